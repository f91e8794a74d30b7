#!/bin/sh
# Runs the Windows-side tests under Wine. Every test suite of windows_tests.exe
# runs in a fresh copy of one sealed template prefix, so that a suite may fill
# and empty system folders and leave programs behind without touching the next.
#
#   scripts/windows-tests.sh [win32|win64] [SUITE | SUITE@LOCALE | SUITE@all | SUITE@NNNdpi ...]
#
# runs all suites, or only those named, of one build: win64 (the default, the
# x86_64 programs under wine64) or win32 (the shipped i686 programs under the
# 32-bit loader, VELTRANA_WINE32 of wine-env.sh). When the 32-bit programs
# cannot run here, a win32 run says why and exits with status 3.
#
# Every suite runs under the Russian locale (system code page 1251); the
# suites of the code-page table below run again under the other locales it
# gives them. SUITE@en_US runs one suite under one locale of the table's
# list, SUITE@all under each locale the table gives it and the Russian one.
# SUITE@120dpi runs one suite with the screen set to 120 DPI (any number);
# the layout suites run so at the DPIs and screens of the DPI table below.
#
# Environment (all optional; BUILD is win32 or win64):
#   AUTOCLEAN_EXE         the cleaner to test       (build/BUILD/bin/autoclean.exe)
#   ADVISOR_EXE           the advisor to test       (build/BUILD/bin/Advisor.exe)
#   WINDOWS_TESTS_EXE     the test program          (build/BUILD/bin/windows_tests.exe)
#   SETUP_EXE             the setup program to test (build/BUILD/Veltrana-*setup.exe)
#   VELTRANA_TEST_PREFIXES  where prefixes are made (build/test-prefixes/BUILD)
#   VELTRANA_TEST_SHOTS   where screenshots go      (build/test-shots/BUILD)
#   VELTRANA_TEST_LOGS    where suite logs go       (build/test-logs/BUILD)
#   VELTRANA_SUITE_TIMEOUT  seconds per suite       (120)
#   VELTRANA_TESTS_BUDGET seconds for the whole run; suites left then fail unrun (1200)
#   VELTRANA_KEEP_PREFIXES=1  keep the prefix of a failed suite for a look
#   VELTRANA_DISPLAY_FROM the first display number a suite with its own screen may take (91)
#   DISPLAY               an X display to use; without one a virtual display is started
set -u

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
    if [ -z "$VELTRANA_WINE32" ]; then
        echo "windows-tests (win32): not run: $VELTRANA_WINE32_WHY"
        exit 3
    fi
    loader=$VELTRANA_WINE32
fi
autoclean_exe=${AUTOCLEAN_EXE:-$root/build/$build/bin/autoclean.exe}
advisor_exe=${ADVISOR_EXE:-$root/build/$build/bin/Advisor.exe}
tests_exe=${WINDOWS_TESTS_EXE:-$root/build/$build/bin/windows_tests.exe}
setup_exe=${SETUP_EXE:-$(ls "$root/build/$build"/Veltrana-*setup.exe 2>/dev/null | head -n 1)}
prefixes=${VELTRANA_TEST_PREFIXES:-$root/build/test-prefixes/$build}
shots=${VELTRANA_TEST_SHOTS:-$root/build/test-shots/$build}
logs=${VELTRANA_TEST_LOGS:-$root/build/test-logs/$build}
suite_timeout=${VELTRANA_SUITE_TIMEOUT:-120}
budget=${VELTRANA_TESTS_BUDGET:-1200}

# This machine as the kernel describes it, for the SystemInfo suite to compare
# the platform's answers with (the sealed prefixes cannot read /proc).
cpu_flags=$(sed -n 's/^flags[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
has_flag() { case " $cpu_flags " in *" $1 "*) echo 1 ;; *) echo 0 ;; esac; }
VELTRANA_EXPECT_CPU_VENDOR=$(sed -n 's/^vendor_id[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
VELTRANA_EXPECT_SSE2=$(has_flag sse2)
VELTRANA_EXPECT_3DNOW=$(has_flag 3dnow)
VELTRANA_EXPECT_PROCESSORS=$(nproc)
VELTRANA_EXPECT_MEMORY_KB=$(sed -n 's/^MemTotal:[[:space:]]*\([0-9]*\) kB$/\1/p' /proc/meminfo)
export VELTRANA_EXPECT_CPU_VENDOR VELTRANA_EXPECT_SSE2 VELTRANA_EXPECT_3DNOW VELTRANA_EXPECT_PROCESSORS \
    VELTRANA_EXPECT_MEMORY_KB

for exe in "$autoclean_exe" "$advisor_exe" "$tests_exe" "${setup_exe:-the setup program}"; do
    [ -f "$exe" ] || { echo "windows-tests: $exe is missing (build the $build preset first)" >&2; exit 2; }
done
command -v convert >/dev/null 2>&1 || { echo "windows-tests: ImageMagick's convert is missing" >&2; exit 2; }

started_display=no
cleanup() {
    for prefix in "$prefixes"/*; do
        [ -d "$prefix" ] && WINEPREFIX=$prefix "$WINESERVER" -k >/dev/null 2>&1
    done
    [ "$started_display" = yes ] && veltrana_stop_display
    # A suite's own display, when the run was cut short during that suite.
    [ -n "${suite_xvfb:-}" ] && kill "$suite_xvfb" 2>/dev/null
}
trap cleanup EXIT
trap 'exit 130' INT TERM

if [ -z "${DISPLAY:-}" ]; then
    veltrana_start_display
    started_display=yes
fi

mkdir -p "$prefixes" "$shots" "$logs"
rm -f "$shots"/*.png "$logs"/*.log

# Refuses to run anything in a prefix that can still reach the Unix file system.
check_sealed() {
    if [ -e "$1/dosdevices/z:" ] || [ -L "$(veltrana_profile_dir "$1")/Desktop" ]; then
        echo "windows-tests: $1 is not sealed; refusing to run in it" >&2
        exit 2
    fi
}

# Copies the template to $1 and puts the programs and the tests into its C:\veltrana.
make_clone() {
    veltrana_clone_prefix "$template" "$1" || return 1
    check_sealed "$1"
    mkdir -p "$1/drive_c/veltrana"
    cp "$autoclean_exe" "$1/drive_c/veltrana/autoclean.exe"
    cp "$advisor_exe" "$1/drive_c/veltrana/Advisor.exe"
    cp "$tests_exe" "$1/drive_c/veltrana/windows_tests.exe"
    cp "$setup_exe" "$1/drive_c/veltrana/setup.exe"
}

# Suites that need a screen of another size than the shared display's run on a
# display of their own: the suite's name and its screen, one a line.
# AdvisorWindows clicks every advice link the run shows: on a screen above
# 1024 x 1280 the resolution row shows one whatever the processor is.
suite_screens='
AdvisorTallScreen 1600x1400
AdvisorNarrowScreen 600x1280
AdvisorWindows 1280x1400
'
screen_of() {
    printf '%s\n' "$suite_screens" | awk -v suite="$1" '$1 == suite { print $2 }'
}

# The locales the suites run under, each with the system code page Wine gives
# a program started under it (whatever locale the prefix was booted under).
# A run tells its suites the code page through VELTRANA_EXPECT_ACP, and every
# suite fails when GetACP() answers another: a locale that did not take shows.
run_locales='
ru_RU 1251
en_US 1252
kk_KZ 65001
'
code_page_of() {
    printf '%s\n' "$run_locales" | awk -v locale="$1" '$1 == locale { print $2 }'
}

# The suites whose outcome depends on text, run again under these locales:
# what the cleaner finds, fixes and restores with Cyrillic and with Unicode
# names (CodePages holds all of it in one run), the names the conversion could
# turn into other names or path syntax, the real registry, file system and
# system answers against their contracts, the cleaner's window texts and
# message box (CodePages), every window, menu and message box kind of the
# window layer (WindowText), the tray's, and the advisor's windows. The Russian
# run of every suite comes first. Left out, for the half's budget:
# RegistryScan (its seeds are FixCommand's), StartupError (CodePages reads a
# message box) and MainWindowLayout (CodePages reads the same texts).
code_page_suites='
CodePages           en_US kk_KZ
FixCommand          en_US kk_KZ
CommandLine         en_US kk_KZ
Restore             en_US kk_KZ
ExactRestore        en_US kk_KZ
RestoreCommand      en_US kk_KZ
ShellLinksTest      en_US kk_KZ
SeededTemp          en_US kk_KZ
WalkSafety          en_US kk_KZ
Safety              en_US kk_KZ
FileSystemContract  en_US kk_KZ
RegistryContract    en_US kk_KZ
SystemInfo          en_US kk_KZ
TrayIconTest        en_US kk_KZ
WindowText          en_US kk_KZ
AdvisorWindows      en_US kk_KZ
'

# The windows' layout suites run again with the screen set to other DPIs
# (120 is "125 %", 144 "150 %"), each on a screen of the size given, so that
# between them every window is seen scaled and kept on 800 x 600, 1024 x 768
# and 1280 x 1024 screens (AdvisorWindows clicks the resolution row's advice
# link, which needs its tall screen at 144 DPI). Each run tells its suite the
# DPI in VELTRANA_EXPECT_DPI, and the suite fails when Windows answers another.
dpi_runs='
MainWindowLayout@96dpi   800x600
MainWindowLayout@120dpi  1280x1024
MainWindowLayout@144dpi  800x600
Splash@120dpi            1280x1024
Splash@144dpi            800x600
AdvisorWindows@96dpi     800x600
AdvisorWindows@120dpi    1024x768
AdvisorWindows@144dpi    1280x1400
'
dpi_screen_of() {
    printf '%s\n' "$dpi_runs" | awk -v run="$1" '$1 == run { print $2 }'
}

# Sets the screen's DPI of the prefix $1, whose Wine is not running, to $2:
# HKCU\Control Panel\Desktop LogPixels, which Wine reads as a program starts.
set_dpi() {
    awk -v dpi="$(printf '%08x' "$2")" '
        /^\[/ { desktop = /^\[Control Panel\\\\Desktop\]/ }
        desktop && /^"LogPixels"=/ { next }
        { print }
        desktop && /^\[/ { print "\"LogPixels\"=dword:" dpi; done = 1 }
        END { if (!done) { print ""; print "[Control Panel\\\\Desktop]"; print "\"LogPixels\"=dword:" dpi } }
    ' "$1/user.reg" >"$1/user.reg.new" && mv "$1/user.reg.new" "$1/user.reg"
}

# Runs windows_tests.exe with arguments $2... in the clone $1, output to
# stdout, under the locale run_locale (ru_RU) with its code page run_code_page,
# telling it the screen's DPI run_dpi.
run_locale=ru_RU
run_code_page=1251
run_dpi=96
run_in() {
    clone=$1
    shift
    (cd "$clone/drive_c/veltrana" &&
        LANG=$run_locale.UTF-8 LC_ALL=$run_locale.UTF-8 VELTRANA_EXPECT_ACP=$run_code_page \
        VELTRANA_EXPECT_DPI=$run_dpi \
        WINEPREFIX=$clone VELTRANA_SANDBOX=1 timeout -k 10 "$suite_timeout" \
            "$loader" windows_tests.exe "$@" 2>&1)
    status=$?
    WINEPREFIX=$clone "$WINESERVER" -k >/dev/null 2>&1
    WINEPREFIX=$clone "$WINESERVER" -w >/dev/null 2>&1
    return $status
}

begin=$(date +%s)
template=$prefixes/template
echo "windows-tests ($build): booting the template prefix"
veltrana_make_prefix "$template" || exit 2
check_sealed "$template"

# The runs: SUITE for its Russian run, SUITE@LOCALE for another.
if [ $# -gt 0 ]; then
    runs=""
    for run in "$@"; do
        case $run in
            *@all)
                runs="$runs ${run%@all}"
                for locale in $(printf '%s\n' "$code_page_suites" | awk -v suite="${run%@all}" '$1 == suite { $1 = ""; print }'); do
                    runs="$runs ${run%@all}@$locale"
                done ;;
            *@ru_RU) runs="$runs ${run%@ru_RU}" ;;
            *) runs="$runs $run" ;;
        esac
    done
else
    clone=$prefixes/list
    make_clone "$clone" || exit 2
    suites=$(run_in "$clone" --gtest_list_tests | tr -d '\r' | sed -n 's/^\([A-Za-z0-9_]*\)\.$/\1/p')
    rm -rf "$clone"
    [ -n "$suites" ] || { echo "windows-tests: windows_tests.exe lists no suites" >&2; exit 2; }
    runs=$suites
    # A table row whose suite is gone (renamed, say) runs, and fails as no such suite.
    runs="$runs $(printf '%s\n' "$code_page_suites" | awk 'NF > 1 { for (i = 2; i <= NF; i++) print $1 "@" $i }')"
    runs="$runs $(printf '%s\n' "$dpi_runs" | awk 'NF > 1 { print $1 }')"
fi

# Counts of the test cases a suite log reports, and "Suite.Test: reason" for
# each skipped one (the reason is the line after gtest's "Skipped").
count_cases() {
    grep -c "^\[ *$2 *\] [A-Za-z0-9_]*\.[^ ]* (" "$1" 2>/dev/null
}
skipped_cases() {
    awk '/: Skipped$/ { getline reason; next }
         /^\[  SKIPPED \] [^ ]* \(/ { print $4 ": " (reason == "" ? "(no reason given)" : reason); reason = "" }' "$1" 2>/dev/null
}

summary=""
failed=0
cases_passed=0
cases_failed=0
cases_skipped=0
skipped_list=""
extra_seconds=0
dpi_seconds=0
for run in $runs; do
    suite=${run%@*}
    locale=ru_RU
    dpi=96
    case $run in
        *@*dpi) dpi=${run#*@} dpi=${dpi%dpi} ;;
        *@*) locale=${run#*@} ;;
    esac
    code_page=$(code_page_of "$locale")
    clone=$prefixes/$run
    log=$logs/$run.log
    suite_begin=$(date +%s)
    if [ $((suite_begin - begin)) -ge "$budget" ]; then
        result="FAILED (not run: the ${budget}s budget is spent)"
    elif [ -z "$code_page" ]; then
        result="FAILED (no locale $locale in this script's table)"
    elif ! [ "$dpi" -gt 0 ] 2>/dev/null; then
        result="FAILED (no DPI in the run's name)"
    elif ! locale -a 2>/dev/null | grep -qi "^$locale\.utf-\?8\$"; then
        result="FAILED (the locale $locale.UTF-8 is not installed: run scripts/setup.sh)"
    elif ! make_clone "$clone"; then
        result="FAILED (no prefix)"
    elif [ "$dpi" != 96 ] && ! set_dpi "$clone" "$dpi"; then
        result="FAILED (could not set the DPI)"
    else
        screen=$(screen_of "$suite")
        dpi_screen=$(dpi_screen_of "$run")
        [ -n "$dpi_screen" ] && screen=$dpi_screen
        if [ -n "$screen" ]; then
            shared_display=$DISPLAY shared_xvfb=${VELTRANA_XVFB_PID:-}
            veltrana_start_display "${VELTRANA_DISPLAY_FROM:-91}" "$screen"
            suite_xvfb=$VELTRANA_XVFB_PID VELTRANA_XVFB_PID=$shared_xvfb
        fi
        run_locale=$locale run_code_page=$code_page run_dpi=$dpi
        run_in "$clone" "--gtest_filter=$suite.*" --gtest_color=no >"$log.raw"
        status=$?
        if [ -n "$screen" ]; then
            kill "$suite_xvfb" 2>/dev/null
            suite_xvfb= DISPLAY=$shared_display
        fi
        iconv -f CP1251 -t UTF-8 -c <"$log.raw" | tr -d '\r' >"$log"
        rm -f "$log.raw"
        # A program that ends with 0 before gtest's closing line (Wine has
        # ended a 32-bit one so while it started a Unix program) ran only some
        # of its tests, or none.
        case $status in
            0) if grep -q '^\[==========\] 0 tests from .* ran\.' "$log"; then
                   result="FAILED (no such suite)"
               elif grep -q '^\[==========\] [0-9]* tests\? from .* ran\.' "$log"; then
                   result=passed
               else
                   result="FAILED (ended before its tests did)"
               fi ;;
            124 | 137) result="FAILED (timed out after ${suite_timeout}s)" ;;
            *) result="FAILED (exit code $status)" ;;
        esac
        for bmp in "$clone"/drive_c/shots/*.bmp; do
            [ -f "$bmp" ] || continue
            convert "$bmp" "$shots/$run-$(basename "$bmp" .bmp).png"
        done
    fi
    seconds=$(( $(date +%s) - suite_begin ))
    case $run in
        *@*dpi) dpi_seconds=$((dpi_seconds + seconds)) ;;
        *@*) extra_seconds=$((extra_seconds + seconds)) ;;
    esac
    passed_here=$(count_cases "$log" OK)
    failed_here=$(count_cases "$log" FAILED)
    skipped_here=$(count_cases "$log" SKIPPED)
    : "${passed_here:=0}" "${failed_here:=0}" "${skipped_here:=0}"
    # A suite that failed without reporting a failed case (a crash, a timeout,
    # no prefix, no time left) counts as one failed case.
    [ "$result" != passed ] && [ "$failed_here" -eq 0 ] && failed_here=1
    cases_passed=$((cases_passed + passed_here))
    cases_failed=$((cases_failed + failed_here))
    cases_skipped=$((cases_skipped + skipped_here))
    [ "$skipped_here" -gt 0 ] && skipped_list="$skipped_list$(skipped_cases "$log" | sed 's/^/  /')
"
    case $result in
        passed) ;;
        *)
            failed=$((failed + 1))
            echo "---- $run: $result; its log ($log):"
            grep -v '^\[       OK \]\|^\[ RUN      \]' "$log" 2>/dev/null | sed 's/^/    /'
            ;;
    esac
    if [ "$result" = passed ] || [ "${VELTRANA_KEEP_PREFIXES:-0}" != 1 ]; then
        rm -rf "$clone"
    fi
    summary="$summary$(printf '  %-30s %-30s %4ss   %3s passed %2s failed %2s skipped' "$run" "$result" "$seconds" \
        "$passed_here" "$failed_here" "$skipped_here")
"
done
rm -rf "$template"

echo "windows-tests ($build): $(( $(date +%s) - begin )) s in all, $extra_seconds s of them in the runs under other locales, $dpi_seconds s at other DPIs"
printf '%s' "$summary"
ls "$shots"/*.png >/dev/null 2>&1 && echo "screenshots: $shots/" && ls "$shots" | sed 's/^/  /'
if [ "$cases_skipped" -gt 0 ]; then
    echo "skipped ($cases_skipped):"
    printf '%s' "$skipped_list"
fi
echo "windows-tests ($build): logs in $logs/"
echo "windows-tests ($build): $cases_passed passed, $cases_failed failed, $cases_skipped skipped (test cases)"
if [ $failed -gt 0 ]; then
    echo "windows-tests ($build): $failed suite(s) failed"
    exit 1
fi
echo "windows-tests ($build): all suites passed"
