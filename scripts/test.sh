#!/bin/sh
# The project's test command: installs what is missing, builds the host, win32
# and win64 presets with warnings as errors, runs the host unit tests, runs them
# again under AddressSanitizer and UndefinedBehaviorSanitizer, runs the fuzz run
# and the Windows-side tests under Wine, once for each build: the shipped i686
# programs under the 32-bit loader (skipped, with the reason, where this machine
# cannot run them) and the x86_64 ones under wine64. Ends with
# "N passed, N failed" over all of it and exits non-zero when any of it fails.
#
# VELTRANA_BUILD_PREFIX=name- builds into build/name-host, build/name-win32,
# build/name-win64 and build/name-host-asan instead of the presets' own folders.
# VELTRANA_BUILD_JOBS sets the builds' parallel jobs (one a processor);
# VELTRANA_TEST_LANES the Windows-side suites run side by side (see
# scripts/windows-tests.sh).
set -u

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root" || exit 1
build_prefix=${VELTRANA_BUILD_PREFIX:-}
logs=$root/build/test-logs/host
begin=$(date +%s)
mkdir -p "$logs"

step() { echo "==== test: $*"; }

passed=0
failed=0
failed_parts=""
windows_summary=""

# Ends the run: what was counted, the closing line, the exit status.
finish() {
    echo "==== test: $(($(date +%s) - begin)) s in all"
    [ -n "$failed_parts" ] && echo "test: FAILED:$failed_parts"
    [ -n "$windows_summary" ] && printf 'Windows-side tests:\n%s' "$windows_summary"
    echo "counted: the import check, the formatting check, host unit test cases, the same cases under the sanitizers, the fuzz run, Windows-side test cases of both builds (under each locale they run under)"
    echo "$passed passed, $failed failed"
    [ "$failed" -eq 0 ] && [ -z "$failed_parts" ]
    exit $?
}

step "set-up"
sh scripts/setup.sh || {
    failed_parts=" set-up"
    failed=1
    finish
}

jobs=${VELTRANA_BUILD_JOBS:-$(nproc)}

# Configures one preset with warnings as errors and builds the targets named.
build() {
    preset=$1
    shift
    dir=build/$build_prefix$preset
    targets=""
    for target in "$@"; do targets="$targets --target $target"; done
    # shellcheck disable=SC2086
    cmake --preset "$preset" -B "$dir" -DVELTRANA_WERROR=ON >/dev/null && cmake --build "$dir" -j"$jobs" $targets
}

# What the steps below use, each once: the host unit tests; of each Windows
# build the two programs (the import check reads the win32 ones), the test
# program and the setup program. The win32 test program is built even where
# its half cannot run, so that the suites compile for the shipped build. The
# benchmarks are scripts/bench.sh's to build.
windows_targets="autoclean advisor windows_tests setup"
for preset in host win32 win64; do
    step "build $preset"
    targets=unit_tests
    [ "$preset" = host ] || targets=$windows_targets
    # shellcheck disable=SC2086
    build "$preset" $targets || {
        failed_parts="$failed_parts build-$preset"
        failed=$((failed + 1))
        finish
    }
done

# Runs one gtest program with its output in the log $1 and counts its cases;
# a run that ends without gtest's summary (a sanitizer stops it) counts as one
# failed case. The log's failures are shown when it fails.
run_gtest() {
    log=$1
    shift
    "$@" --gtest_color=no >"$log" 2>&1
    status=$?
    ok=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\{0,1\}\..*/\1/p' "$log")
    bad=$(sed -n 's/^\[  FAILED  \] \([0-9]*\) tests\{0,1\}, listed below:.*/\1/p' "$log")
    : "${ok:=0}" "${bad:=0}"
    [ "$status" -ne 0 ] && [ "$bad" -eq 0 ] && bad=1
    passed=$((passed + ok))
    failed=$((failed + bad))
    echo "test: $ok passed, $bad failed (log: $log)"
    if [ "$status" -ne 0 ]; then
        grep -v '^\[       OK \]\|^\[ RUN      \]' "$log" | tail -n 60 | sed 's/^/    /'
        return 1
    fi
}

step "import tables of the shipped programs"
if sh scripts/check-imports.sh "build/${build_prefix}win32/bin"; then
    passed=$((passed + 1))
else
    failed=$((failed + 1))
    failed_parts="$failed_parts imports"
fi

step "formatting of the sources"
if sh scripts/check-format.sh; then
    passed=$((passed + 1))
else
    failed=$((failed + 1))
    failed_parts="$failed_parts format"
fi

step "host unit tests"
run_gtest "$logs/unit-tests.log" "build/${build_prefix}host/bin/unit_tests" || failed_parts="$failed_parts unit-tests"

step "host unit tests under AddressSanitizer and UndefinedBehaviorSanitizer (build log: $logs/host-asan-build.log)"
if build host-asan unit_tests >"$logs/host-asan-build.log" 2>&1; then
    # A task that writes through a reference into a frame that has returned is
    # caught only with the returned frames kept apart.
    ASAN_OPTIONS=detect_stack_use_after_return=1:detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
        run_gtest "$logs/unit-tests-asan.log" "build/${build_prefix}host-asan/bin/unit_tests" ||
        failed_parts="$failed_parts sanitizers"
else
    tail -n 40 "$logs/host-asan-build.log" | sed 's/^/    /'
    failed_parts="$failed_parts build-host-asan"
    failed=$((failed + 1))
fi

# Fuzzing: a bounded libFuzzer run of the string functions, counted as one.
if [ -f scripts/fuzz.sh ]; then
    step "fuzzing"
    if sh scripts/fuzz.sh; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        failed_parts="$failed_parts fuzzing"
    fi
fi

# The value named $1 in the counts file of the Windows half being run.
half_count() {
    sed -n "s/^$1 //p" "$half_counts" 2>/dev/null
}

# Runs every Windows-side suite of one build ($1: win32 or win64) with its own
# prefixes, logs and screenshots, and counts its cases; a build whose programs
# cannot run on this machine is named as skipped, with the reason.
windows_tests() {
    half=$1
    step "Windows-side tests under Wine: $half"
    half_log=$logs/windows-tests-$half.log
    half_counts=$logs/windows-tests-$half.counts
    rm -f "$half_counts"
    half_begin=$(date +%s)
    {
        VELTRANA_TEST_COUNTS=$half_counts \
        AUTOCLEAN_EXE=$root/build/$build_prefix$half/bin/autoclean.exe \
        ADVISOR_EXE=$root/build/$build_prefix$half/bin/Advisor.exe \
        WINDOWS_TESTS_EXE=$root/build/$build_prefix$half/bin/windows_tests.exe \
        SETUP_EXE=$(ls "$root/build/$build_prefix$half"/Veltrana-*setup.exe 2>/dev/null | head -n 1) \
            sh scripts/windows-tests.sh "$half"
        echo $? >"$half_log.status"
    } 2>&1 | tee "$half_log"
    status=$(cat "$half_log.status" 2>/dev/null || echo 1)
    rm -f "$half_log.status"
    seconds=$(($(date +%s) - half_begin))
    if [ "$status" -eq 3 ]; then
        windows_summary="$windows_summary  $half: skipped: $(half_count not_run)
"
        return
    fi
    # The runs of the code-page and DPI tables are suites like any other in
    # the half's count; their time is named apart.
    set -- "$(half_count passed)" "$(half_count failed)" "$(half_count skipped)" "$(half_count run_seconds)" \
        "$(half_count locale_seconds)" "$(half_count dpi_seconds)" "$(half_count lanes)"
    if [ -n "$1" ] && [ -n "$2" ] && [ -n "$3" ]; then
        passed=$((passed + $1))
        failed=$((failed + $2))
        windows_summary="$windows_summary  $half: $1 passed, $2 failed, $3 skipped in $seconds s, in $7 lanes (its runs $4 s together, $5 s of them under other locales, $6 s at other DPIs)
"
    else
        windows_summary="$windows_summary  $half: no count (log: $half_log)
"
    fi
    if [ "$status" -ne 0 ]; then
        failed_parts="$failed_parts windows-tests-$half"
        [ -n "$1" ] || failed=$((failed + 1))
    fi
}

windows_tests win32
windows_tests win64

finish
