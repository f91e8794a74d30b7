#!/bin/sh
# Runs the Windows-side tests under Wine. Every test suite of windows_tests.exe
# runs in a fresh copy of one sealed template prefix, on a virtual display of
# its own, so that a suite may fill and empty system folders and leave
# programs behind without touching the next; the suites run side by side in
# lanes, the longest first.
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
# the layout suites run so at the DPIs and screens of the DPI table below,
# some twice at one DPI: SUITE@120dpi-800x600 is such a second run.
# The suites of the heap table run with Wine's heap checks on, and fail when
# Wine reports a damaged heap.
#
# Environment (all optional; BUILD is win32 or win64):
#   AUTOCLEAN_EXE         the cleaner to test       (build/BUILD/bin/autoclean.exe)
#   ADVISOR_EXE           the advisor to test       (build/BUILD/bin/Advisor.exe)
#   WINDOWS_TESTS_EXE     the test program          (build/BUILD/bin/windows_tests.exe)
#   SETUP_EXE             the setup program to test (build/BUILD/Veltrana-*setup.exe)
#   VELTRANA_TEST_PREFIXES  where prefixes are made (build/test-prefixes/BUILD)
#   VELTRANA_TEST_SHOTS   where screenshots go      (build/test-shots/BUILD)
#   VELTRANA_TEST_LOGS    where suite logs go       (build/test-logs/BUILD)
#   VELTRANA_TEST_COUNTS  the file the run's counts go to (build/test-logs/BUILD/counts)
#   VELTRANA_TEST_TIMES   each run's last time, to order the runs by (build/test-times/BUILD)
#   VELTRANA_TEST_LANES   suites run side by side (half the processors, at least 2)
#   VELTRANA_SUITE_TIMEOUT  seconds per suite       (120; the suites of suite_timeouts below, that many times more)
#   VELTRANA_TESTS_BUDGET wall seconds for the whole run; suites left then fail unrun (1200)
#   VELTRANA_KEEP_PREFIXES=1  keep the prefix of a failed suite for a look
#   DISPLAY               with VELTRANA_TEST_LANES=1, the X display for the suites
#                         without a screen of their own (else each gets a virtual one)
#
# The counts file holds one "name value" a line: passed, failed and skipped
# test cases, failed suites, the run's wall seconds, the seconds its runs took
# in sum and those of them under other locales and at other DPIs, the lanes;
# or only "not_run REASON" when the build cannot run here.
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
logs=${VELTRANA_TEST_LOGS:-$root/build/test-logs/$build}
counts_file=${VELTRANA_TEST_COUNTS:-$logs/counts}
mkdir -p "$logs" "$(dirname "$counts_file")"
loader=$WINE
if [ "$build" = win32 ]; then
    if [ -z "$VELTRANA_WINE32" ]; then
        echo "windows-tests (win32): not run: $VELTRANA_WINE32_WHY"
        echo "not_run $VELTRANA_WINE32_WHY" >"$counts_file"
        exit 3
    fi
    loader=$VELTRANA_WINE32
fi
rm -f "$counts_file"
autoclean_exe=${AUTOCLEAN_EXE:-$root/build/$build/bin/autoclean.exe}
advisor_exe=${ADVISOR_EXE:-$root/build/$build/bin/Advisor.exe}
tests_exe=${WINDOWS_TESTS_EXE:-$root/build/$build/bin/windows_tests.exe}
setup_exe=${SETUP_EXE:-$(ls "$root/build/$build"/Veltrana-*setup.exe 2>/dev/null | head -n 1)}
prefixes=${VELTRANA_TEST_PREFIXES:-$root/build/test-prefixes/$build}
shots=${VELTRANA_TEST_SHOTS:-$root/build/test-shots/$build}
times_file=${VELTRANA_TEST_TIMES:-$root/build/test-times/$build}
suite_timeout=${VELTRANA_SUITE_TIMEOUT:-120}
budget=${VELTRANA_TESTS_BUDGET:-1200}
# A suite keeps about one processor busy (the program under test, the test
# program and the wineserver take turns), and much of a suite's time is spent
# waiting for windows and processes: half the processors leaves the rest of
# the machine room, and two lanes are worth it even on two.
lanes=${VELTRANA_TEST_LANES:-$(($(nproc) / 2))}
[ "$lanes" -ge 1 ] 2>/dev/null || { echo "windows-tests: VELTRANA_TEST_LANES=$lanes is not a number of lanes" >&2; exit 2; }
[ -n "${VELTRANA_TEST_LANES:-}" ] || [ "$lanes" -ge 2 ] || lanes=2

# This machine as the kernel describes it, for the SystemInfo suite to compare
# the platform's answers with (the sealed prefixes cannot read /proc).
cpu_flags=$(sed -n 's/^flags[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
has_flag() { case " $cpu_flags " in *" $1 "*) echo 1 ;; *) echo 0 ;; esac; }
VELTRANA_EXPECT_CPU_VENDOR=$(sed -n 's/^vendor_id[[:space:]]*: //p' /proc/cpuinfo | head -n 1)
VELTRANA_EXPECT_SSE2=$(has_flag sse2)
VELTRANA_EXPECT_3DNOW=$(has_flag 3dnow)
# The processors online, as Wine counts them: nproc counts only those this
# process may run on, fewer under taskset or a container's CPU set.
VELTRANA_EXPECT_PROCESSORS=$(getconf _NPROCESSORS_ONLN)
VELTRANA_EXPECT_MEMORY_KB=$(sed -n 's/^MemTotal:[[:space:]]*\([0-9]*\) kB$/\1/p' /proc/meminfo)
export VELTRANA_EXPECT_CPU_VENDOR VELTRANA_EXPECT_SSE2 VELTRANA_EXPECT_3DNOW VELTRANA_EXPECT_PROCESSORS \
    VELTRANA_EXPECT_MEMORY_KB

for exe in "$autoclean_exe" "$advisor_exe" "$tests_exe" "${setup_exe:-the setup program}"; do
    [ -f "$exe" ] || { echo "windows-tests: $exe is missing (build the $build preset first)" >&2; exit 2; }
done
command -v convert >/dev/null 2>&1 || { echo "windows-tests: ImageMagick's convert is missing" >&2; exit 2; }

mkdir -p "$prefixes" "$shots"
rm -f "$shots"/*.png "$logs"/*.log
# The lanes' shared state: the claims on the runs, their results, the lanes'
# displays, a lock for the output.
state=$(mktemp -d "${TMPDIR:-/tmp}/veltrana-windows-tests.XXXXXX") || exit 2

# With one lane and a DISPLAY given, the suites without a screen of their own
# share it; else every suite starts a virtual display of its own.
shared_display=${DISPLAY:-}
[ "$lanes" -eq 1 ] || shared_display=

started_display=no
lane_pids=""
cleanup() {
    for pid in $lane_pids; do kill "$pid" 2>/dev/null; done
    for prefix in "$prefixes"/*; do
        [ -d "$prefix" ] && WINEPREFIX=$prefix "$WINESERVER" -k >/dev/null 2>&1
    done
    [ "$started_display" = yes ] && veltrana_stop_display
    # The lanes' own displays, when the run was cut short during a suite.
    for pid_file in "$state"/xvfb.*; do
        [ -f "$pid_file" ] && kill "$(cat "$pid_file")" 2>/dev/null
    done
    rm -rf "$state"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The template's boot and the listing of the suites need a screen too.
if [ -z "${DISPLAY:-}" ]; then
    veltrana_start_display || { echo "windows-tests: no virtual display" >&2; exit 2; }
    started_display=yes
fi

# Refuses to run anything in a prefix that can still reach the Unix file
# system: the whole run stops, every lane with it.
check_sealed() {
    if [ -e "$1/dosdevices/z:" ] || [ -L "$(veltrana_profile_dir "$1")/Desktop" ]; then
        echo "windows-tests: $1 is not sealed; refusing to run in it" >&2
        : >"$state/unsealed"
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

# The rest of the row of the table $1 (one row a line, its key first) whose
# key is $2; fails when there is no such row.
lookup() {
    printf '%s\n' "$1" | awk -v key="$2" '
        $1 == key { found = 1; $1 = ""; sub(/^ +/, ""); print; exit }
        END { exit !found }'
}

# Suites that need a screen of another size than the usual 1024 x 768: the
# suite's name and its screen, one a line.
# AdvisorWindows clicks every advice link the run shows: on a screen above
# 1024 x 1280 the resolution row shows one whatever the processor is.
suite_screens='
AdvisorTallScreen 1600x1400
AdvisorNarrowScreen 600x1280
AdvisorWindows 1280x1400
'

# The locales the suites run under, each with the system code page Wine gives
# a program started under it (whatever locale the prefix was booted under).
# A run tells its suites the code page through VELTRANA_EXPECT_ACP, and every
# suite fails when GetACP() answers another: a locale that did not take shows.
run_locales='
ru_RU 1251
en_US 1252
kk_KZ 65001
'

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
CommandLineExits    en_US kk_KZ
Restore             en_US kk_KZ
ExactRestore        en_US kk_KZ
KillSoakImport      en_US kk_KZ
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
# link, which needs its tall screen at 144 DPI). AdvisorScrolling sees the
# advisor's windows cut to an 800 x 600 screen at 144 and at 120 DPI and
# scrolled, and on a laptop's 1366 x 768 at both, whole at 120; the cleaner's
# window stands on both screens at both DPIs, and its fix runs to its closing
# message at 120 DPI on the laptop's screen and at 144 on 800 x 600: a run named
# SUITE@NNNdpi-WxH is one more run at that DPI, on the screen its row gives.
# Each run tells its suite the DPI in VELTRANA_EXPECT_DPI, and the suite fails
# when Windows answers another.
dpi_runs='
MainWindowLayout@96dpi           800x600
MainWindowLayout@120dpi          1280x1024
MainWindowLayout@144dpi          800x600
Splash@120dpi                    1280x1024
Splash@144dpi                    800x600
AdvisorWindows@96dpi             800x600
AdvisorWindows@120dpi            1024x768
AdvisorWindows@144dpi            1280x1400
AdvisorScrolling@120dpi          1366x768
AdvisorScrolling@120dpi-800x600  800x600
AdvisorScrolling@144dpi          800x600
AdvisorScrolling@144dpi-1366x768 1366x768
MainWindowLayout@120dpi-800x600  800x600
MainWindowLayout@144dpi-1366x768 1366x768
FixCommand@120dpi                1366x768
FixCommand@144dpi                800x600
'

# The suites that delete, free and restore the most run, under every locale
# they run under, with Wine's heap checks (WINEDEBUG=warn+heap validates the
# heap at every allocation and free): a double free or a write past a block
# fails them even when the program goes on as if nothing happened. A row
# whose suite is not (yet) in windows_tests.exe is only not applied.
heap_checked_suites='
FixCommand
Safety
RestoreRace
CommandLine
CommandLineExits
RestoreCommand
KillSoakImport
KillSoakSettleEarly
KillSoakSettleLate
'

# Suites whose work takes longer than most, each with how many times the usual
# time they may take: the installer suites install, start both programs and
# uninstall, the restore and command-line suites fix and give back a whole
# seeded prefix, which on a busy two-core machine comes near the usual limit,
# and the kill soak's suites kill, import and fix again some sixty times each.
suite_timeouts='
InstallerDefaultFolder  3
InstallerCyrillicFolder 3
InstallerNewFolders     3
InstallerUserParent     3
InstallerEmptyParent    3
RestoreCommand          2
CommandLine             2
CommandLineExits        2
KillSoakImport          3
KillSoakSettleEarly     3
KillSoakSettleLate      3
'
# The other channels stay off, so that the log holds the heap's reports only.
heap_debug=-all,err+heap,warn+heap
# How Wine reports a damaged heap: "0128:err:heap:..." or "0128:warn:heap:...".
heap_report='^[0-9a-f]*:\(err\|warn\):heap:'

# The rough time of a run, in seconds on a busy machine, when it has not run
# here yet: the lanes start the longest first so that they end together.
# Every other run counts as 20.
rough_seconds='
InstallerDefaultFolder  90
InstallerCyrillicFolder 90
InstallerNewFolders     90
InstallerUserParent     90
InstallerEmptyParent    90
KillSoakImport          150
KillSoakSettleEarly     150
KillSoakSettleLate      150
'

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
# telling it the screen's DPI run_dpi, with Wine's debug channels run_debug.
run_locale=ru_RU
run_code_page=1251
run_dpi=96
run_debug=$WINEDEBUG
run_timeout=$suite_timeout
run_in() {
    clone=$1
    shift
    (cd "$clone/drive_c/veltrana" &&
        LANG=$run_locale.UTF-8 LC_ALL=$run_locale.UTF-8 VELTRANA_EXPECT_ACP=$run_code_page \
        VELTRANA_EXPECT_DPI=$run_dpi WINEDEBUG=$run_debug \
        WINEPREFIX=$clone VELTRANA_SANDBOX=1 timeout -k 10 "$run_timeout" \
            "$loader" windows_tests.exe "$@" </dev/null 2>&1)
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
                for locale in $(lookup "$code_page_suites" "${run%@all}"); do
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
[ "$started_display" = yes ] && veltrana_stop_display && started_display=no

# Counts of the test cases a suite log reports, and "Suite.Test: reason" for
# each skipped one (the reason is the line after gtest's "Skipped").
count_cases() {
    grep -c "^\[ *$2 *\] [A-Za-z0-9_]*\.[^ ]* (" "$1" 2>/dev/null
}
skipped_cases() {
    awk '/: Skipped$/ { getline reason; next }
         /^\[  SKIPPED \] [^ ]* \(/ { print $4 ": " (reason == "" ? "(no reason given)" : reason); reason = "" }' "$1" 2>/dev/null
}

# Runs the run $2 (SUITE, SUITE@LOCALE, SUITE@NNNdpi or SUITE@NNNdpi-WxH), number $1 of the
# list, in lane $3: its own clone and display, its log, its screenshots. Shows
# a failure with its log at once; leaves its counts, time and summary line in
# the files result.$1 and skipped.$1 of the lanes' state.
run_suite() {
    index=$1
    run=$2
    lane=$3
    suite=${run%@*}
    locale=ru_RU
    dpi=96
    case $run in
        *@*dpi-*) dpi=${run#*@} dpi=${dpi%%dpi-*} ;;
        *@*dpi) dpi=${run#*@} dpi=${dpi%dpi} ;;
        *@*) locale=${run#*@} ;;
    esac
    code_page=$(lookup "$run_locales" "$locale")
    clone=$prefixes/$run
    log=$logs/$run.log
    shown=""
    ran=no
    run_debug=$WINEDEBUG
    lookup "$heap_checked_suites" "$suite" >/dev/null && run_debug=$heap_debug
    run_timeout=$suite_timeout
    times=$(lookup "$suite_timeouts" "$suite") && run_timeout=$((suite_timeout * times))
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
        screen=$(lookup "$dpi_runs" "$run") || screen=$(lookup "$suite_screens" "$suite")
        own_display=yes
        [ -n "$shared_display" ] && [ -z "$screen" ] && own_display=no
        if [ "$own_display" = yes ]; then
            veltrana_start_display "${screen:-1024x768}"
            display_status=$?
            echo "$VELTRANA_XVFB_PID" >"$state/xvfb.$lane"
        else
            DISPLAY=$shared_display display_status=0
        fi
        if [ "$display_status" -ne 0 ]; then
            result="FAILED (no virtual display)"
        else
            ran=yes
            run_locale=$locale run_code_page=$code_page run_dpi=$dpi
            run_in "$clone" "--gtest_filter=$suite.*" --gtest_color=no >"$log.raw"
            status=$?
        fi
        if [ "$own_display" = yes ]; then
            veltrana_stop_display
            rm -f "$state/xvfb.$lane"
        fi
    fi
    if [ "$ran" = yes ]; then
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
            124 | 137) result="FAILED (timed out after ${run_timeout}s)" ;;
            *) result="FAILED (exit code $status)" ;;
        esac
        if [ "$run_debug" = "$heap_debug" ]; then
            heap_lines=$(grep -c "$heap_report" "$log")
            if [ "$heap_lines" -gt 0 ]; then
                case $result in
                    passed) result="FAILED (Wine reported a damaged heap: $heap_lines lines)" ;;
                    *) result="${result%)}; Wine reported a damaged heap: $heap_lines lines)" ;;
                esac
            else
                [ "$result" = passed ] && shown="passed, heap checked"
            fi
        fi
        for bmp in "$clone"/drive_c/shots/*.bmp; do
            [ -f "$bmp" ] || continue
            convert "$bmp" "$shots/$run-$(basename "$bmp" .bmp).png"
        done
    fi
    seconds=$(($(date +%s) - suite_begin))
    passed_here=$(count_cases "$log" OK)
    failed_here=$(count_cases "$log" FAILED)
    skipped_here=$(count_cases "$log" SKIPPED)
    : "${passed_here:=0}" "${failed_here:=0}" "${skipped_here:=0}"
    # A suite that failed without reporting a failed case (a crash, a timeout,
    # no prefix, no time left, a damaged heap) counts as one failed case.
    [ "$result" != passed ] && [ "$failed_here" -eq 0 ] && failed_here=1
    [ "$skipped_here" -gt 0 ] && skipped_cases "$log" | sed 's/^/  /' >"$state/skipped.$index"
    if [ "$result" != passed ]; then
        # One lane's failure at a time, whole.
        until mkdir "$state/output.lock" 2>/dev/null; do sleep 0.1; done
        echo "---- $run: $result; its log ($log):"
        grep -v '^\[       OK \]\|^\[ RUN      \]' "$log" 2>/dev/null | sed 's/^/    /'
        rmdir "$state/output.lock"
    fi
    if [ "$result" = passed ] || [ "${VELTRANA_KEEP_PREFIXES:-0}" != 1 ]; then
        rm -rf "$clone"
    fi
    kind=base
    case $run in
        *@*dpi | *@*dpi-*) kind="dpi" ;;
        *@*) kind="locale" ;;
    esac
    {
        ok=no
        [ "$result" = passed ] && ok=yes
        echo "$passed_here $failed_here $skipped_here $seconds $kind $ran $ok $run"
        printf '  %-30s %-30s %4ss   %3s passed %2s failed %2s skipped\n' "$run" "${shown:-$result}" "$seconds" \
            "$passed_here" "$failed_here" "$skipped_here"
    } >"$state/result.$index.new" && mv "$state/result.$index.new" "$state/result.$index"
}

# A lane: takes the runs of the queue in its order, each run that no other
# lane has taken yet (mkdir claims it, atomically), until none is left.
lane() {
    trap 'exit 130' INT TERM
    # A display this lane started and had not stopped yet.
    trap '[ -n "${VELTRANA_XVFB_PID:-}" ] && kill "$VELTRANA_XVFB_PID" 2>/dev/null' EXIT
    VELTRANA_XVFB_PID=
    while read -r index run <&3; do
        [ -e "$state/unsealed" ] && exit 2
        mkdir "$state/claim.$index" 2>/dev/null || continue
        run_suite "$index" "$run" "$1"
    done 3<"$state/queue"
}

# The queue: every run numbered in the list's order, the longest first by its
# last time here, else by the table of rough times.
run_count=0
for run in $runs; do run_count=$((run_count + 1)); done
index=0
for run in $runs; do
    index=$((index + 1))
    cost=$(awk -v run="$run" '$1 == run { seconds = $2 } END { print seconds }' "$times_file" 2>/dev/null)
    [ -n "$cost" ] || cost=$(lookup "$rough_seconds" "${run%@*}") || cost=20
    echo "$index $run $cost"
done | sort -s -k3,3nr | cut -d' ' -f1,2 >"$state/queue"
[ "$lanes" -le "$run_count" ] || lanes=$run_count

echo "windows-tests ($build): $run_count runs in $lanes lanes"
n=0
while [ "$n" -lt "$lanes" ]; do
    n=$((n + 1))
    lane "$n" &
    lane_pids="$lane_pids $!"
done
for pid in $lane_pids; do wait "$pid"; done
lane_pids=""
if [ -e "$state/unsealed" ]; then
    echo "windows-tests ($build): stopped: a prefix was not sealed" >&2
    exit 2
fi
rm -rf "$template"

# The results in the list's order.
summary=""
skipped_list=""
failed=0
cases_passed=0
cases_failed=0
cases_skipped=0
run_seconds=0
extra_seconds=0
dpi_seconds=0
measured=""
index=0
for run in $runs; do
    index=$((index + 1))
    if [ -f "$state/result.$index" ]; then
        # shellcheck disable=SC2046
        set -- $(head -n 1 "$state/result.$index")
        line=$(sed -n 2p "$state/result.$index")
    else
        # A lane that ended before it could write the run's result.
        set -- 0 1 0 0 base no no "$run"
        line=$(printf '  %-30s %-30s' "$run" "FAILED (no result)")
    fi
    cases_passed=$((cases_passed + $1))
    cases_failed=$((cases_failed + $2))
    cases_skipped=$((cases_skipped + $3))
    run_seconds=$((run_seconds + $4))
    case $5 in
        dpi) dpi_seconds=$((dpi_seconds + $4)) ;;
        locale) extra_seconds=$((extra_seconds + $4)) ;;
    esac
    [ "$6" = yes ] && measured="$measured$8 $4
"
    [ "$7" = yes ] || failed=$((failed + 1))
    summary="$summary$line
"
    [ -f "$state/skipped.$index" ] && skipped_list="$skipped_list$(cat "$state/skipped.$index")
"
done
seconds=$(($(date +%s) - begin))

# This run's times replace the last ones of the same runs.
mkdir -p "$(dirname "$times_file")"
{
    printf '%s' "$measured" | sed 's/^/new /'
    sed 's/^/old /' "$times_file" 2>/dev/null
} | awk '$1 == "new" { seen[$2] = 1; print $2, $3; next } !($2 in seen) { print $2, $3 }' >"$times_file.$$" &&
    mv "$times_file.$$" "$times_file"

{
    echo "passed $cases_passed"
    echo "failed $cases_failed"
    echo "skipped $cases_skipped"
    echo "suites_failed $failed"
    echo "seconds $seconds"
    echo "run_seconds $run_seconds"
    echo "locale_seconds $extra_seconds"
    echo "dpi_seconds $dpi_seconds"
    echo "lanes $lanes"
} >"$counts_file"

echo "windows-tests ($build): $seconds s in all, in $lanes lanes; the runs took $run_seconds s together, $extra_seconds s of them under other locales, $dpi_seconds s at other DPIs"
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
