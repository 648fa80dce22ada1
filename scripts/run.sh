#!/usr/bin/env bash
# Builds Vexmir and starts it; the arguments are files to open.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
VX_BUILD_DIR=${VX_BUILD_DIR:-$root/build} "$root/scripts/build.sh" >&2
exec "${VX_BUILD_DIR:-$root/build}/vexmir" "$@"
