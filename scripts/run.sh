#!/bin/bash
# Runs the cleaner (or, with the argument "advisor", the advisor) in a sandbox
# Wine prefix of its own (build/run-prefix), with some sample temporary and
# prefetch files for the cleaner to find: the shipped 32-bit program where this
# machine can run it, else the x86_64 build of the same source. On a screen
# (DISPLAY set) the program runs there until it is closed; without one it runs
# on a virtual display until its first window is up, a screenshot is saved, and
# it is ended.
#
#   scripts/run.sh [autoclean|advisor]
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

"$root/scripts/setup.sh"
. "$root/scripts/wine-env.sh"

case "${1:-autoclean}" in
    autoclean) program=autoclean.exe target=autoclean window='Автоочистка' ;;
    advisor) program=Advisor.exe target=advisor window='Приветствие' ;;
    *) echo "usage: scripts/run.sh [autoclean|advisor]" >&2; exit 2 ;;
esac
if [ -n "$VELTRANA_WINE32" ]; then
    build=win32 loader=$VELTRANA_WINE32
    echo "run: the 32-bit $program (build/win32) under $loader"
else
    build=win64 loader=$WINE
    echo "run: the x86_64 $program (build/win64), since the 32-bit one cannot run here: $VELTRANA_WINE32_WHY"
fi
exe=$root/build/$build/bin/$program
prefix=$root/build/run-prefix
shot=$root/build/run-shot.png

# Build when the program is missing or any of its sources is newer.
stale=
if [ ! -f "$exe" ]; then
    stale=yes
elif [ -n "$(find CMakeLists.txt CMakePresets.json cmake platform common autoclean advisor resources \
                 -newer "$exe" -type f -print -quit 2>/dev/null)" ]; then
    stale=yes
fi
if [ -n "$stale" ]; then
    echo "run: building $program ($build)"
    [ -f "build/$build/CMakeCache.txt" ] || cmake --preset "$build" >/dev/null
    cmake --build --preset "$build" -j 2 --target "$target"
fi

# A prefix booted by wine64 alone has no 32-bit side for the 32-bit program.
if [ "$build" = win32 ] && [ -d "$prefix/drive_c/windows" ] && [ ! -d "$prefix/drive_c/windows/syswow64" ]; then
    echo "run: $prefix has no 32-bit side; making it again"
    rm -rf "$prefix"
fi
if [ ! -d "$prefix/drive_c/windows" ]; then
    echo "run: making the sandbox prefix $prefix"
    veltrana_make_prefix "$prefix"
fi
veltrana_seal_prefix "$prefix"
export WINEPREFIX=$prefix

# Writes a file of `size` bytes unless it is there already.
put_sample() {
    mkdir -p "$(dirname "$1")"
    [ -f "$1" ] || head -c "$2" /dev/zero >"$1"
}
profile=$(veltrana_profile_dir "$prefix")
windows=$prefix/drive_c/windows
for temp in "$profile/Temp" "$profile/AppData/Local/Temp"; do
    [ -d "$temp" ] || continue
    put_sample "$temp/~DF3A91.tmp" 1572864
    put_sample "$temp/setup_log.txt" 204800
    put_sample "$temp/Cache/data_1.bin" 716800
    put_sample "$temp/small.tmp" 500
done
put_sample "$windows/temp/install.log" 307200
put_sample "$windows/temp/MSI4f2a.LOG" 1258291
put_sample "$windows/Prefetch/NOTEPAD.EXE-D8414F97.pf" 30720
put_sample "$windows/Prefetch/EXPLORER.EXE-A80E4F97.pf" 81920
put_sample "$windows/Prefetch/Layout.ini" 4096

mkdir -p "$prefix/drive_c/veltrana"
cp "$exe" "$prefix/drive_c/veltrana/$program"
cd "$prefix/drive_c/veltrana"

if [ -n "${DISPLAY:-}" ]; then
    echo "run: starting $program on $DISPLAY"
    "$loader" "C:\\veltrana\\$program"
    "$WINESERVER" -w
    exit 0
fi

finish() {
    "$WINESERVER" -k 2>/dev/null || true
    veltrana_stop_display
}
trap finish EXIT
veltrana_start_display
echo "run: starting $program on the virtual display $DISPLAY"
"$loader" "C:\\veltrana\\$program" &

# The first window after the splash carries its caption; the splash has none.
shown=
for _ in $(seq 1 600); do
    if xdotool search --onlyvisible --name "$window" >/dev/null 2>&1; then
        shown=yes
        break
    fi
    sleep 0.1
done
if [ -z "$shown" ]; then
    echo "run: the window \"$window\" did not appear within 60 s" >&2
    exit 1
fi
sleep 1
import -window root "$shot"
echo "run: screenshot of the window \"$window\": $shot"
