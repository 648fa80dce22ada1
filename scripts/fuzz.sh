#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and AddressSanitizer in ./build-fuzz
# and runs one of them: scripts/fuzz.sh <target> [seconds] (default 120).
# Targets: the tests/fuzz/*.cpp file names.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
target=${1:?usage: scripts/fuzz.sh <target> [seconds]}
seconds=${2:-120}
"$root/scripts/deps.sh"
build=$root/build-fuzz
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVX_FUZZ=ON -DVX_BUILD_TESTS=ON -DVX_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target "$target"
corpus=$build/corpus/$target
mkdir -p "$corpus"
seeds=$root/tests/fuzz/seeds/$target
[ -d "$seeds" ] && cp -n "$seeds"/* "$corpus"/ 2>/dev/null || true
artifacts=$build/artifacts/$target
mkdir -p "$artifacts"
echo "Findings, if any, go to $artifacts/"
"$build/tests/$target" -max_total_time="$seconds" -rss_limit_mb=4096 -artifact_prefix="$artifacts/" "$corpus"
