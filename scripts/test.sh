#!/usr/bin/env bash
# Builds Vexmir with its tests and runs every test on a virtual X display.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VX_BUILD_DIR:-$root/build}
VX_BUILD_DIR=$build "$root/scripts/build.sh" -DVX_BUILD_TESTS=ON
cd "$build"
# GTK wants a runtime folder and no accessibility bus in a bare session.
export NO_AT_BRIDGE=1
export GTK_A11Y=none
exec xvfb-run -a -s "-screen 0 1600x1200x24" ctest --output-on-failure --parallel 2 "$@"
