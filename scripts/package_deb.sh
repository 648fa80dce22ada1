#!/usr/bin/env bash
# Builds the Debian package (Release, installed under /usr) with cpack -G DEB,
# then, unless --build-only is given, installs it with apt, checks what it
# installed and that the installed program starts (in German, from the
# installed catalogue, on a virtual X display), and removes it again.
# Needs root (or sudo) for apt; refuses to touch a Vexmir installed otherwise.
#   scripts/package_deb.sh [--build-only]
# The package is left in $VX_DEB_BUILD_DIR (default ./build-deb).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VX_DEB_BUILD_DIR:-$root/build-deb}
"$root/scripts/deps.sh"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DVX_BUILD_TESTS=OFF -DVX_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)"
rm -f "$build"/vexmir_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
package=$(ls "$build"/vexmir_*.deb)
echo "Package: $package"
dpkg-deb --info "$package" | sed -n 's/^ \(Package\|Version\|Architecture\|Depends\|Recommends\):/  \1:/p'
[ "${1:-}" = "--build-only" ] && exit 0

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
if dpkg-query -W -f='${Status}' vexmir 2>/dev/null | grep -q "install ok installed"; then
    echo "A vexmir package is installed already: not replacing it." >&2
    exit 1
fi
if [ -e /usr/bin/vexmir ]; then
    echo "/usr/bin/vexmir exists outside any package: not replacing it." >&2
    exit 1
fi

version=$(sed -n 's/^project(vexmir VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
work=$(mktemp -d)
remove() {
    "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq vexmir >/dev/null || true
    rm -rf "$work"
}
trap remove EXIT
status=0
fail() {
    echo "FAIL: $*" >&2
    status=1
}

# apt resolves the declared library dependencies from the archive.
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt install -y -q "$package" 2>&1 |
    grep -v "^WARNING: apt does not have a stable CLI" | tail -3
dpkg-query -W -f='${Status}' vexmir | grep -q "install ok installed" || { echo "not installed" >&2; exit 1; }

# What the desktop, man and the program itself read.
files=(
    /usr/bin/vexmir
    /usr/share/applications/org.vexmir.Vexmir.desktop
    /usr/share/metainfo/vexmir.metainfo.xml
    /usr/share/man/man1/vexmir.1.gz
    /usr/share/icons/hicolor/scalable/apps/vexmir.svg
    /usr/share/vexmir/themes/Light.xml
    /usr/share/vexmir/themes/Dark.xml
)
for size in 16 22 24 32 48 64 128 256; do files+=("/usr/share/icons/hicolor/${size}x${size}/apps/vexmir.png"); done
for lang in $(grep -v '^\s*$' "$root/po/LINGUAS"); do files+=("/usr/share/locale/$lang/LC_MESSAGES/vexmir.mo"); done
for file in "${files[@]}"; do
    [ -s "$file" ] || fail "missing: $file"
    dpkg -S "$file" >/dev/null 2>&1 || fail "not in the package: $file"
done
dpkg -L vexmir | grep -q '^/usr/share/vexmir/desktop' && fail "the desktop's own files under /usr/share/vexmir"

[ "$(vexmir --version)" = "vexmir $version" ] || fail "vexmir --version: $(vexmir --version)"
[ "$(man -w vexmir 2>/dev/null)" = /usr/share/man/man1/vexmir.1.gz ] || fail "man -w vexmir: $(man -w vexmir 2>&1)"
MANWIDTH=80 man vexmir 2>/dev/null | grep -q "FILE:LINE" || fail "man vexmir does not read"
desktop-file-validate /usr/share/applications/org.vexmir.Vexmir.desktop || fail "desktop entry"
appstreamcli validate --no-net /usr/share/metainfo/vexmir.metainfo.xml >/dev/null || fail "metainfo"
dpkg-deb -f "$package" Depends | grep -q "libwxgtk3.2" || fail "no toolkit library in Depends"

# The installed program starts, finds its shipped themes (it copies them for
# the user at the first start) and reads German from the installed
# catalogue: Alt+X opens E&xtras, whose first item is Einstellungen.
cat >"$work/start.sh" <<'START'
set -u
export HOME=$1 XDG_RUNTIME_DIR=$1 XDG_DATA_HOME=$1/data VEXMIR_SETTINGS=$1/Vexmir.xml
export LANGUAGE=de LANG=de_DE.UTF-8 LC_ALL= LC_MESSAGES=
cd "$HOME"
/usr/bin/vexmir 2>/dev/null &
pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --pid $pid --name Vexmir | head -1)
[ -n "$window" ] || { echo "no window"; kill -9 $pid; exit 1; }
xdotool windowfocus --sync "$window" key --delay 100 alt+x sleep 0.3 key Return
found=
for _ in $(seq 50); do
    dialog=$(xdotool search --onlyvisible --pid $pid --name '^Einstellungen$' 2>/dev/null | head -1)
    if [ -n "$dialog" ]; then found=1; break; fi
    sleep 0.2
done
[ -n "$found" ] && xdotool windowfocus --sync "$dialog" key Escape && sleep 0.5
kill -TERM $pid
wait $pid
code=$?
[ -n "$found" ] || { echo "no German Preferences dialog"; exit 1; }
[ $code -eq 0 ] || { echo "exit status $code"; exit 1; }
# The user's copy sits beside the settings file VEXMIR_SETTINGS names.
[ -s "$HOME/themes/Light.xml" ] || { echo "the shipped themes were not found: $(ls -R "$HOME")"; exit 1; }
START
mkdir -p "$work/home"
if ! out=$("$root/tests/support/with_display.sh" bash "$work/start.sh" "$work/home" 2>&1); then
    fail "the installed program: $out"
fi

"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq vexmir >/dev/null
[ ! -e /usr/bin/vexmir ] || fail "/usr/bin/vexmir left after removal"
[ ! -e /usr/share/locale/de/LC_MESSAGES/vexmir.mo ] || fail "translations left after removal"
trap 'rm -rf "$work"' EXIT
[ $status -eq 0 ] && echo "The package installs, starts in German and removes cleanly."
exit $status
