#!/usr/bin/env bash
# Runs a command on a virtual X display of its own. Xvfb chooses a free
# display number itself (-displayfd), so test programs that run side by side
# never share windows, focus, pointer or keystrokes. The server listens on its
# local socket only and goes away with the command.
set -uo pipefail
work=$(mktemp -d "${TMPDIR:-/tmp}/vx-display.XXXXXX")
mkfifo "$work/number"
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp -ac -noreset 3>"$work/number" 2>"$work/log" &
server=$!
cleanup() {
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
if ! read -r -t 30 number <"$work/number"; then
    echo "with_display: Xvfb did not start:" >&2
    cat "$work/log" >&2
    exit 1
fi
export DISPLAY=":$number"
unset XAUTHORITY
# GTK wants no accessibility bus in a bare session.
export NO_AT_BRIDGE=1 GTK_A11Y=none
"$@"
