#!/bin/sh
# Runs the temporary-file walk benchmark in a sealed Wine prefix of its own and
# prints the ratio of CollectFiles to a bare find-first walk (goal: at most 1.2).
# The prefix and its tree of 100 000 files are kept for the next run.
#
#   scripts/bench.sh [rounds]
#
# Environment: BENCH_EXE (build/win64/bin/temp_scan_bench.exe), BENCH_PREFIX
# (build/bench-prefix).
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/wine-env.sh"

bench_exe=${BENCH_EXE:-$root/build/win64/bin/temp_scan_bench.exe}
prefix=${BENCH_PREFIX:-$root/build/bench-prefix}
rounds=${1:-5}

[ -f "$bench_exe" ] || { echo "bench: $bench_exe is missing (build the win64 preset first)" >&2; exit 2; }

if [ ! -d "$prefix/drive_c/windows" ]; then
    echo "bench: booting a prefix at $prefix"
    veltrana_make_prefix "$prefix"
fi
veltrana_seal_prefix "$prefix"
[ ! -e "$prefix/dosdevices/z:" ] || { echo "bench: $prefix is not sealed" >&2; exit 2; }

mkdir -p "$prefix/drive_c/bench"
cp "$bench_exe" "$prefix/drive_c/bench/temp_scan_bench.exe"
status=0
(cd "$prefix/drive_c/bench" && WINEPREFIX=$prefix "$WINE" temp_scan_bench.exe 'C:\bench\tree\' "$rounds") || status=$?
WINEPREFIX=$prefix "$WINESERVER" -k >/dev/null 2>&1 || true
exit $status
