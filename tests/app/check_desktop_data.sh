#!/usr/bin/env bash
# What the desktop reads of an installed Vexmir, as the build made it: the
# AppStream metainfo valid for appstreamcli (offline) with the project's
# version as its release, the desktop entry valid with its texts in every
# language of po/LINGUAS, the manual page free of mandoc and groff warnings
# and readable by man, and every icon size rendered.
# Arguments: the source folder, the build folder, the project version.
set -uo pipefail
source=$1 build=$2 version=$3
status=0
fail() {
    echo "FAIL: $*" >&2
    status=1
}

metainfo=$build/share/metainfo/vexmir.metainfo.xml
if ! out=$(appstreamcli validate --no-net --no-color "$metainfo" 2>&1); then
    fail "metainfo: $out"
fi
grep -q "<release version=\"$version\"" "$metainfo" || fail "metainfo: no release $version"
grep -q '<mediatype>text/plain</mediatype>' "$metainfo" || fail "metainfo: text/plain not provided"
grep -q '<binary>vexmir</binary>' "$metainfo" || fail "metainfo: the binary is not provided"
# The screenshots are files of the repository.
for image in $(sed -n 's|.*<image[^>]*>[^<]*/\(data/[^<]*\)</image>.*|\1|p' "$metainfo"); do
    [ -s "$source/$image" ] || fail "metainfo: screenshot $image is not in the repository"
done

entry=$source/data/vexmir.desktop
if ! out=$(desktop-file-validate "$entry" 2>&1) || [ -n "$out" ]; then
    fail "desktop entry: $out"
fi
for lang in $(grep -v '^\s*$' "$source/po/LINGUAS"); do
    for key in GenericName Comment Keywords; do
        grep -q "^$key\[$lang\]=" "$entry" || fail "desktop entry: no $key[$lang]"
    done
done

page=$build/share/man/man1/vexmir.1
if ! out=$(mandoc -T lint -W warning "$page" 2>&1) || [ -n "$out" ]; then
    fail "manual page: $out"
fi
if ! out=$(groff -ww -z -man "$page" 2>&1) || [ -n "$out" ]; then
    fail "manual page (groff): $out"
fi
grep -q "^\.TH VEXMIR 1 .*\"vexmir $version\"" "$page" || fail "manual page: not of version $version"
text=$(MANWIDTH=80 man -l "$build/share/man/man1/vexmir.1.gz" 2>&1)
for section in SYNOPSIS OPTIONS ENVIRONMENT FILES "EXIT STATUS" "RUNNING INSTANCE"; do
    grep -q "^$section" <<<"$text" || fail "manual page: no section $section"
done

for size in 16 22 24 32 48 64 128 256; do
    icon=$build/share/icons/hicolor/${size}x${size}/apps/vexmir.png
    file -b "$icon" | grep -q "PNG image data, $size x $size" || fail "icon $size: $(file -b "$icon")"
done
[ $status -eq 0 ] && echo "desktop data: metainfo, desktop entry, manual page and icons in order"
exit $status
