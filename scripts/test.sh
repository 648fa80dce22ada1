#!/usr/bin/env bash
# Builds Vexmir with its tests and runs every test: the formatting check, every
# test program (each program that opens windows on a virtual X display of its
# own), clang-tidy, then the programs that need no display and the search in
# files once more, built with AddressSanitizer and UndefinedBehaviorSanitizer,
# and the programs that start threads without a display under
# ThreadSanitizer.
# Arguments go to the first ctest run (for example -R config); with arguments
# clang-tidy and the sanitizer runs are left out.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VX_BUILD_DIR:-$root/build}
sanitize=${VX_SANITIZE_BUILD_DIR:-$root/build-sanitize}
threads=${VX_TSAN_BUILD_DIR:-$root/build-tsan}

VX_BUILD_DIR=$build "$root/scripts/build.sh" -DVX_BUILD_TESTS=ON
status=0
"$root/scripts/check_format.sh" || status=$?
ctest --test-dir "$build" --output-on-failure --parallel 2 "$@" || status=$?
[ $# -eq 0 ] || exit $status
# Hidden virtuals, overrides not marked and their kin (.clang-tidy).
"$root/scripts/tidy.sh" || status=$?

cmake -S "$root" -B "$sanitize" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVX_SANITIZE=address,undefined \
    -DVX_BUILD_TESTS=ON -DVX_BUILD_BENCH=OFF >/dev/null
cmake --build "$sanitize" --parallel "$(nproc)" --target test_config test_encodings test_documents test_recovery test_searchinfiles
export UBSAN_OPTIONS=print_stacktrace=1
ctest --test-dir "$sanitize" --output-on-failure --parallel 2 -R '^(config|encodings|documents|recovery)$' || status=$?
# The search in files with its worker threads, stopped and let go; the
# toolkit's font and display libraries keep what they allocate to the end,
# so leaks are not looked for in this one.
ASAN_OPTIONS=detect_leaks=0 ctest --test-dir "$sanitize" --output-on-failure -R '^searchinfiles$' || status=$?

# The programs that start threads without a display (the journals' writer
# thread), under ThreadSanitizer.
cmake -S "$root" -B "$threads" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVX_SANITIZE=thread \
    -DVX_BUILD_TESTS=ON -DVX_BUILD_BENCH=OFF >/dev/null
cmake --build "$threads" --parallel "$(nproc)" --target test_recovery
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    ctest --test-dir "$threads" --output-on-failure -R '^recovery$' || status=$?
exit $status
