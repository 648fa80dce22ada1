#!/usr/bin/env bash
# Extracts the program's texts into po/vexmir.pot and merges the template into
# every catalogue listed in po/LINGUAS (new texts arrive untranslated, changed
# ones fuzzy: the catalogue test fails until a translator has seen them).
# With --template FILE, only writes the template, to FILE.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
template=$root/po/vexmir.pot
merge=1
if [ "${1:-}" = "--template" ]; then
    template=$(realpath -m "$2")
    merge=0
fi
cd "$root"
version=$(sed -n 's/^project(vexmir VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
# The marking macros the code uses: _() and wxGetTranslation() translate at
# once, wxTRANSLATE() marks a text translated later, wxPLURAL() counts.
keywords=(--keyword=_ --keyword=wxTRANSLATE --keyword=wxGetTranslation:1 --keyword=wxPLURAL:1,2
          --keyword=wxGETTEXT_IN_CONTEXT:1c,2 --keyword=wxTRANSLATE_IN_CONTEXT:1c,2
          --keyword=wxGETTEXT_IN_CONTEXT_PLURAL:1c,2,3)
sources=$(mktemp)
log=$(mktemp)
trap 'rm -f "$sources" "$log"' EXIT
find src -name '*.cpp' -o -name '*.h' | LC_ALL=C sort >"$sources"
# References name the file only: moving code does not change the catalogues.
xgettext --from-code=UTF-8 --language=C++ "${keywords[@]}" --add-comments=TRANSLATORS: --add-location=file \
    --package-name=vexmir --package-version="$version" --msgid-bugs-address= \
    --files-from="$sources" --output="$template" 2>"$log" || { cat "$log" >&2; exit 1; }
# The project has no address for reports on its texts: xgettext's reminder
# of that is left out.
grep -v -e 'msgid-bugs-address' -e 'Makevars' -e 'MSGID_BUGS_ADDRESS' -e 'specify an --msgid' "$log" >&2 || true
[ $merge -eq 1 ] || exit 0
while read -r lang; do
    [ -n "$lang" ] || continue
    msgmerge --quiet --update --backup=none --no-fuzzy-matching --add-location=file "po/$lang.po" "$template"
done <po/LINGUAS
