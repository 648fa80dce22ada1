#!/usr/bin/env bash
# Soak of the recovery after a kill: the real program is killed with SIGKILL
# at random moments of a typing session, restarted, its journal recovered and
# saved, and the recovered text checked against what was typed, this many
# times (default 300). The end-to-end test does the same a few dozen times.
#
#   bench/recovery_soak.sh [kills]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kills=${1:-300}
build=${VX_BUILD_DIR:-$root/build}
VX_BUILD_DIR=$build "$root/scripts/build.sh" -DVX_BUILD_TESTS=ON >/dev/null
export VX_TEST_BINARY=$build/vexmir VX_SOURCE_DIR=$root VX_BUILD_DIR=$build VX_RECOVERY_SOAK_KILLS=$kills
exec "$root/tests/support/with_display.sh" "$build/tests/test_e2e" \
    --gtest_filter='RecoveryEndToEnd.RandomKillsLoseAtMostTheLastSecondOfTyping' \
    --gtest_output="xml:${TMPDIR:-/tmp}/vexmir_recovery_soak.xml"
