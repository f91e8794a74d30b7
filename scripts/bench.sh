#!/bin/sh
# Runs the benchmarks in a sealed Wine prefix of their own and prints each
# one's ratio against its bare baseline, measured in the same run:
#   temp_scan      CollectFiles against a bare find-first walk (goal: at most 1.2)
#   registry_scan  the registry scan against a bare registry walk, over the
#                  prefix's registry and with 10 000 and 100 000 more keys, and
#                  on request 1 000 000 (goal: at most 1.2)
#   fix_command    Button2Click against a bare DeleteFileA loop (goal: at most 1.1)
#   assessment     the advisor's whole run without the clock's sleeps against the
#                  same platform queries made bare (goal: at most 50 ms a run),
#                  and its peak working set
# The prefix and the temporary-file walk's tree of 100 000 files are kept for
# the next run; the registry scan removes its keys again.
#
#   scripts/bench.sh [win32|win64] [--huge] [rounds] [bench ...]
#
# runs all of them, or only those named, for one build: win64 (the default, the
# x86_64 programs under wine64) or win32 (the shipped i686 ones under the
# 32-bit loader, VELTRANA_WINE32 of wine-env.sh). --huge adds the registry
# scan's size of 1 000 000 more keys (passed on as VELTRANA_BENCH_HUGE=1).
#
# Environment: BENCH_BUILD_DIR (build/BUILD, built first unless BENCH_NO_BUILD=1),
# BENCH_EXE (the temporary-file walk's program, $BENCH_BUILD_DIR/bin/temp_scan_bench.exe),
# BENCH_PREFIX (build/bench-prefix).
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/wine-env.sh"

build=win64
case ${1:-} in
    win32 | win64)
        build=$1
        shift
        ;;
esac
loader=$WINE
if [ "$build" = win32 ]; then
    [ -n "$VELTRANA_WINE32" ] || { echo "bench: the 32-bit programs cannot run here: $VELTRANA_WINE32_WHY" >&2; exit 2; }
    loader=$VELTRANA_WINE32
fi
if [ "${1:-}" = --huge ]; then
    export VELTRANA_BENCH_HUGE=1
    shift
fi
build_dir=${BENCH_BUILD_DIR:-$root/build/$build}
bench_exe=${BENCH_EXE:-$build_dir/bin/temp_scan_bench.exe}
prefix=${BENCH_PREFIX:-$root/build/bench-prefix}
rounds=${1:-5}
[ $# -gt 0 ] && shift
benches=${*:-temp_scan registry_scan fix_command assessment}

if [ "${BENCH_NO_BUILD:-0}" != 1 ]; then
    echo "bench: building $build_dir"
    (cd "$root" && cmake --preset "$build" -B "$build_dir" >/dev/null && cmake --build "$build_dir" -j2 >/dev/null) ||
        { echo "bench: building the $build preset failed" >&2; exit 2; }
fi

for name in $benches; do
    case $name in
        temp_scan) exe=$bench_exe ;;
        registry_scan|fix_command|assessment) exe=$build_dir/bin/${name}_bench.exe ;;
        *) echo "bench: no benchmark named $name" >&2; exit 2 ;;
    esac
    [ -f "$exe" ] || { echo "bench: $exe is missing (build the $build preset first)" >&2; exit 2; }
done

# The 32-bit programs need a prefix with its 32-bit side, which one booted by
# wine64 alone lacks.
if [ -n "$VELTRANA_WINE32" ] && [ -d "$prefix/drive_c/windows" ] && [ ! -d "$prefix/drive_c/windows/syswow64" ]; then
    echo "bench: $prefix has no 32-bit side; booting it again"
    rm -rf "$prefix"
fi
if [ ! -d "$prefix/drive_c/windows" ]; then
    echo "bench: booting a prefix at $prefix"
    veltrana_make_prefix "$prefix"
fi
veltrana_seal_prefix "$prefix"
[ ! -e "$prefix/dosdevices/z:" ] || { echo "bench: $prefix is not sealed" >&2; exit 2; }

mkdir -p "$prefix/drive_c/bench"
logs=$(mktemp -d)
status=0
for name in $benches; do
    echo "==== bench: $name"
    case $name in
        temp_scan)
            cp "$bench_exe" "$prefix/drive_c/bench/temp_scan_bench.exe"
            set -- 'C:\bench\tree\' "$rounds" ;;
        registry_scan|assessment)
            cp "$build_dir/bin/${name}_bench.exe" "$prefix/drive_c/bench/"
            set -- "$rounds" ;;
        fix_command)
            cp "$build_dir/bin/fix_command_bench.exe" "$prefix/drive_c/bench/"
            set -- 'C:\bench\fix\' "$rounds" ;;
    esac
    (cd "$prefix/drive_c/bench" && WINEPREFIX=$prefix "$loader" "${name}_bench.exe" "$@") >"$logs/$name.log" 2>&1 ||
        status=$?
    cat "$logs/$name.log"
done
WINEPREFIX=$prefix "$WINESERVER" -k >/dev/null 2>&1 || true

echo "==== bench: ratios of the $build build"
for name in $benches; do
    case $name in
        temp_scan) grep -E '^ratio' "$logs/$name.log" | sed 's/^/temp_scan      /' ;;
        registry_scan) grep -E '^((as booted|with [0-9 ]+ more) |growth)' "$logs/$name.log" | sed 's/^/registry_scan  /' ;;
        fix_command) grep -E '^(ratio|median)' "$logs/$name.log" | sed 's/^/fix_command    /' ;;
        assessment) grep -E '^(assessment median|ratio|median|peak)' "$logs/$name.log" | sed 's/^/assessment     /' ;;
    esac
done
rm -rf "$logs"
exit $status
