#!/bin/sh
# Reads the import tables of the shipped 32-bit programs and fails on any
# import Windows XP SP3 does not provide (scripts/xp-sp3-imports.txt lists those
# it does), and on any import of the advisor that creates, writes or deletes a
# file or a registry entry: it changes nothing. Each offending import is named
# with its program and DLL.
#
#   scripts/check-imports.sh [BIN_DIR]    (build/win32/bin: autoclean.exe and Advisor.exe)
#
# Environment: OBJDUMP (i686-w64-mingw32-objdump).
set -uf

root=$(cd "$(dirname "$0")/.." && pwd)
bin=${1:-$root/build/win32/bin}
list=$root/scripts/xp-sp3-imports.txt
objdump=${OBJDUMP:-i686-w64-mingw32-objdump}

# The advisor's forbidden imports, as shell patterns.
advisor_never='RegCreate* RegDelete* RegSet* RegSave* RegRestore* RegReplace* RegLoad* RegUnLoad*
CreateDirectory* RemoveDirectory* DeleteFile* MoveFile* CopyFile* ReplaceFile* CreateFile* WriteFile*
SetFileAttributes* SetEndOfFile CreateHardLink* CreateSymbolicLink*'

# "DLL function" for every import of $1 by name, and "DLL #ordinal" for one by ordinal.
imports() {
    "$objdump" -p "$1" | awk '
        /^\tDLL Name: / { dll = toupper($3); next }
        dll != "" && /^\t[0-9a-f]+\t/ { print dll, (NF >= 3 ? $3 : "#" $2) }
        /^$/ { next }
        /^[^\t]/ { dll = "" }'
}

# "DLL function" for every function the list holds.
listed() {
    awk '/^\[/ { dll = toupper(substr($1, 2, length($1) - 2)); next }
         /^[A-Za-z_]/ { print dll, $1 }' "$list"
}

failed=0
allowed=$(mktemp)
trap 'rm -f "$allowed"' EXIT
listed | sort -u >"$allowed"

for program in autoclean.exe Advisor.exe; do
    exe=$bin/$program
    if [ ! -f "$exe" ]; then
        echo "check-imports: $exe is missing (build the win32 preset first)"
        failed=1
        continue
    fi
    table=$(imports "$exe")
    if [ -z "$table" ]; then
        echo "check-imports: $program: no import table read by $objdump"
        failed=1
        continue
    fi
    count=$(echo "$table" | wc -l)
    unknown=$(echo "$table" | sort -u | comm -23 - "$allowed")
    if [ -n "$unknown" ]; then
        echo "$unknown" | while read -r dll function; do
            echo "check-imports: $program imports $dll $function, which is not in scripts/xp-sp3-imports.txt (Windows XP SP3)"
        done
        failed=1
    fi
    if [ "$program" = Advisor.exe ]; then
        echo "$table" | while read -r dll function; do
            for pattern in $advisor_never; do
                # shellcheck disable=SC2254 # the patterns are globs
                case $function in
                    $pattern) echo "check-imports: $program imports $dll $function, which writes or deletes: the advisor changes nothing" ;;
                esac
            done
        done | grep . && failed=1
    fi
    [ -z "$unknown" ] && echo "check-imports: $program: $count imports, all in Windows XP SP3"
done

[ "$failed" -eq 0 ] && echo "check-imports: passed"
exit "$failed"
