#!/bin/sh
# The project's test command: installs what is missing, builds the host, win32
# and win64 presets, runs the host unit tests, the fuzz run and the
# Windows-side tests under Wine. Exits non-zero when any of it fails.
#
# VELTRANA_BUILD_PREFIX=name- builds into build/name-host, build/name-win32 and
# build/name-win64 instead of the presets' own folders.
set -u

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root" || exit 1
build_prefix=${VELTRANA_BUILD_PREFIX:-}
begin=$(date +%s)

step() { echo "==== test: $*"; }

step "set-up"
sh scripts/setup.sh || { echo "test: set-up failed" >&2; exit 1; }

for preset in host win32 win64; do
    step "build $preset"
    if [ -z "$build_prefix" ]; then
        cmake --preset "$preset" >/dev/null && cmake --build --preset "$preset" -j2
    else
        dir=build/$build_prefix$preset
        cmake --preset "$preset" -B "$dir" >/dev/null && cmake --build "$dir" -j2
    fi || { echo "test: building $preset failed" >&2; exit 1; }
done

failed=""

step "host unit tests"
if [ -z "$build_prefix" ]; then
    ctest --preset host
else
    ctest --test-dir "build/${build_prefix}host" --output-on-failure
fi || failed="$failed unit-tests"

# Fuzzing: a bounded libFuzzer run of the string functions, when scripts/fuzz.sh exists.
if [ -f scripts/fuzz.sh ]; then
    step "fuzzing"
    sh scripts/fuzz.sh || failed="$failed fuzzing"
fi

step "Windows-side tests under Wine"
AUTOCLEAN_EXE=${AUTOCLEAN_EXE:-$root/build/${build_prefix}win64/bin/autoclean.exe} \
WINDOWS_TESTS_EXE=${WINDOWS_TESTS_EXE:-$root/build/${build_prefix}win64/bin/windows_tests.exe} \
    sh scripts/windows-tests.sh || failed="$failed windows-tests"

echo "==== test: $(( $(date +%s) - begin )) s in all"
if [ -n "$failed" ]; then
    echo "test: FAILED:$failed"
    exit 1
fi
echo "test: everything passed"
