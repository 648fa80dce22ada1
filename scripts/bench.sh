#!/usr/bin/env bash
# Builds and runs one benchmark program (Release) on a virtual X display:
# scripts/bench.sh <name> [arguments]; the names are the bench/*.cpp files.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
name=${1:?usage: scripts/bench.sh <name> [arguments]}
shift
build=${VX_BUILD_DIR:-$root/build}
VX_BUILD_DIR=$build "$root/scripts/build.sh" -DVX_BUILD_BENCH=ON >/dev/null
export NO_AT_BRIDGE=1
exec xvfb-run -a -s "-screen 0 1600x1200x24" "$build/bench/$name" "$@"
