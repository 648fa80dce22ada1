#!/usr/bin/env bash
# Checks that every C++ source follows the repository's .clang-format style;
# fails and names the files that do not. With --fix, formats them instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
mapfile -t files < <(git ls-files 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h')
if [ "${1:-}" = "--fix" ]; then
    clang-format -i "${files[@]}"
    exit 0
fi
if ! clang-format --dry-run --Werror "${files[@]}" 2>/tmp/vx-format.$$; then
    grep -oE '^[^ :]+:[0-9]+:[0-9]+: (error|warning)' /tmp/vx-format.$$ | cut -d: -f1 | sort -u |
        sed 's/^/not formatted: /' >&2
    rm -f /tmp/vx-format.$$
    echo "Run scripts/check_format.sh --fix to format them." >&2
    exit 1
fi
rm -f /tmp/vx-format.$$
echo "Source formatting: clean (${#files[@]} files)."
