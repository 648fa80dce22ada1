#!/usr/bin/env bash
# Runs clang-tidy with the checked-in .clang-tidy over every source file of
# src/, using the compile commands of a build folder (default build/, which
# scripts/build.sh makes); fails on any finding.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VX_BUILD_DIR:-$root/build}
[ -f "$build/compile_commands.json" ] || { echo "no compile commands in $build: build first" >&2; exit 1; }
run-clang-tidy -quiet -p "$build" -j "$(nproc)" -extra-arg=-Woverloaded-virtual \
    "$root/src/.*\.cpp\$" >"$build/clang-tidy.log" 2>&1 || {
    sed 's/\x1b\[[0-9;]*m//g' "$build/clang-tidy.log" | grep -E "(warning|error):" | sort -u >&2
    exit 1
}
