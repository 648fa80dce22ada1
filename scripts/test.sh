#!/usr/bin/env bash
# Builds Vexmir with its tests and runs every test; programs that open windows
# each run on a virtual X display of their own.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VX_BUILD_DIR:-$root/build}
VX_BUILD_DIR=$build "$root/scripts/build.sh" -DVX_BUILD_TESTS=ON
cd "$build"
# Every test program that opens windows starts a virtual X display of its own.
exec ctest --output-on-failure --parallel 2 "$@"
