#!/bin/sh
# Checks every C++ source file of the tree against .clang-format with the
# clang-format the set-up installs (Debian 12's clang-format 14: another
# version lays some constructs out differently). Lists each file that differs
# and exits non-zero when any does; `clang-format-14 -i FILE` mends it.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root" || exit 1
format=clang-format-14
command -v "$format" >/dev/null 2>&1 || { echo "check-format: $format is missing (scripts/setup.sh installs it)" >&2; exit 1; }
differ=0
files=$(git ls-files '*.cpp' '*.h' 2>/dev/null || find . -name '*.cpp' -o -name '*.h' | grep -v '^./build/')
for file in $files; do
    if ! "$format" --dry-run --Werror "$file" >/dev/null 2>&1; then
        echo "check-format: $file differs from .clang-format"
        differ=1
    fi
done
[ "$differ" -eq 0 ] && echo "check-format: every source file is formatted"
exit "$differ"
