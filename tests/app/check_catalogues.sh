#!/usr/bin/env bash
# Every catalogue in po/LINGUAS: accepted by msgfmt --check (header, plural
# forms, every format string in agreement with the English one), complete
# (no untranslated and no fuzzy entry) for the texts the sources mark today,
# and a mnemonic ("&") wherever the English text has one, and only there.
# The template po/vexmir.pot is the one the sources give.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() {
    echo "FAIL: $*" >&2
    status=1
}

"$root/scripts/update_po.sh" --template "$work/current.pot" || exit 1
# The committed template holds the texts the sources give (where in the
# files they stand does not matter).
texts() { msgcat --no-location --sort-output --no-wrap "$1" | grep -v '^"POT-Creation-Date'; }
if ! diff <(texts "$root/po/vexmir.pot") <(texts "$work/current.pot") >"$work/pot.diff"; then
    fail "po/vexmir.pot is not the one the sources give (run scripts/update_po.sh):"
    head -20 "$work/pot.diff" >&2
fi

languages=$(grep -v '^\s*$' "$root/po/LINGUAS")
[ -n "$languages" ] || fail "po/LINGUAS names no language"
for lang in $languages; do
    po=$root/po/$lang.po
    if ! statistics=$(LC_ALL=C msgfmt --check -c --statistics -o /dev/null "$po" 2>&1); then
        fail "$lang: msgfmt --check: $statistics"
        continue
    fi
    case $statistics in
        *fuzzy* | *untranslated*) fail "$lang: $statistics" ;;
    esac
    # Every text of the sources is in the catalogue, translated.
    if ! missing=$(LC_ALL=C msgcmp "$po" "$work/current.pot" 2>&1); then
        fail "$lang: texts of the sources missing: $missing"
    fi
    # Mnemonics: one "&" (not "&&") in the translation exactly where the
    # English text has one.
    msgcat --no-wrap "$po" | awk -v lang="$lang" '
        function mnemonics(text,   copy) {
            copy = text
            gsub(/&&/, "", copy)
            return gsub(/&/, "", copy)
        }
        /^msgid "/ { id = substr($0, 8, length($0) - 8); next }
        /^msgid_plural "/ { next }
        /^msgstr(\[[0-9]+\])? "/ {
            text = $0
            sub(/^msgstr(\[[0-9]+\])? "/, "", text)
            text = substr(text, 1, length(text) - 1)
            if (id != "" && mnemonics(id) != mnemonics(text)) {
                printf "FAIL: %s: mnemonic of \"%s\" in \"%s\"\n", lang, id, text > "/dev/stderr"
                bad = 1
            }
        }
        END { exit bad }' || status=1
done
[ $status -eq 0 ] && echo "catalogues complete and valid:" $languages
exit $status
