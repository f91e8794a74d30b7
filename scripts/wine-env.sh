# Sourced by the run, test and benchmark scripts: Wine prefixes that cannot
# reach the user's own files, a virtual display when there is no screen, and
# whether the shipped 32-bit programs can run here.
#
# Facts this relies on (Wine 8 on Debian 12):
#  - a fresh prefix links Desktop, Documents, Downloads, Music, Pictures and
#    Videos to the Unix home folder and maps Z: to "/"; the cleaner walks the
#    desktop and deletes what it finds there, so both are cut before any
#    program of ours runs, and stay cut (Wine does not remake them later);
#  - Wine's shell hands every shortcut it saves to winemenubuilder, which
#    writes menu entries and icons into the Unix home and, while it reads the
#    shortcut's target for its icon, holds that file open: it is switched off;
#  - GetACP() answers 1251 only when Wine starts under a Russian locale;
#  - /usr/lib/wine/wine64 starts only x86_64 programs; /usr/bin/wine starts
#    i686 ones too once wine32:i386 is installed (its loader is
#    /usr/lib/wine/wine), which needs a kernel that runs 32-bit code, and some
#    do not (their IA-32 emulation is off). A prefix booted by that loader
#    holds C:\windows\syswow64 and HKLM\Software\Wow6432Node, as 64-bit
#    Windows does; one booted by wine64 alone has neither.
#
# WINE is the loader of the x86_64 programs. VELTRANA_WINE32 is the loader of
# the i686 ones, or empty when they cannot run here; VELTRANA_WINE32_WHY then
# says why. Set VELTRANA_WINE32 beforehand to choose another loader (or to a
# missing file, to see how the scripts behave on a machine without 32-bit runs).

export WINE=/usr/lib/wine/wine64
export WINESERVER=/usr/lib/wine/wineserver
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export LANG=ru_RU.UTF-8
export LC_ALL=ru_RU.UTF-8

# True when the kernel runs a 32-bit x86 program: a 96-byte static i386 ELF,
# written into the folder $1, that only exits with code 42.
veltrana_kernel_runs_i386() {
    probe=$(mktemp "${1:-${TMPDIR:-/tmp}}/veltrana-i386-probe.XXXXXX") || return 1
    printf '\177ELF\001\001\001\000\000\000\000\000\000\000\000\000\002\000\003\000\001\000\000\000' >"$probe"
    printf '\124\200\004\010\064\000\000\000\000\000\000\000\000\000\000\000\064\000\040\000\001\000' >>"$probe"
    printf '\000\000\000\000\000\000\001\000\000\000\000\000\000\000\000\200\004\010\000\200\004\010' >>"$probe"
    printf '\140\000\000\000\140\000\000\000\005\000\000\000\000\020\000\000' >>"$probe"
    # mov eax, 1 (exit); mov ebx, 42; int 0x80
    printf '\270\001\000\000\000\273\052\000\000\000\315\200' >>"$probe"
    chmod +x "$probe"
    "$probe" 2>/dev/null
    code=$?
    rm -f "$probe"
    [ "$code" -eq 42 ]
}

# Sets VELTRANA_WINE32 to the loader of the i686 programs when they can run
# here, else to empty with the reason in VELTRANA_WINE32_WHY.
veltrana_find_wine32() {
    inherited_why=${VELTRANA_WINE32_WHY:-}
    VELTRANA_WINE32_WHY=
    loader=${VELTRANA_WINE32-/usr/bin/wine}
    if [ -z "$loader" ]; then
        # Empty as a calling script found it: its reason stands.
        VELTRANA_WINE32_WHY=${inherited_why:-"VELTRANA_WINE32 is set empty"}
    elif [ ! -f "$loader" ] || [ ! -x "$loader" ]; then
        VELTRANA_WINE32_WHY="the 32-bit loader $loader is missing"
    elif ! veltrana_kernel_runs_i386; then
        VELTRANA_WINE32_WHY="this machine's kernel does not run 32-bit programs"
    elif [ "${VELTRANA_WINE32+set}" != set ] && [ ! -x /usr/lib/wine/wine ]; then
        VELTRANA_WINE32_WHY="the 32-bit Wine (wine32:i386) is not installed"
    fi
    if [ -n "$VELTRANA_WINE32_WHY" ]; then
        VELTRANA_WINE32=
    else
        VELTRANA_WINE32=$loader
    fi
    export VELTRANA_WINE32 VELTRANA_WINE32_WHY
}
veltrana_find_wine32

# Replaces the prefix's links into the Unix file system by plain folders.
veltrana_seal_prefix() {
    prefix=$1
    for user_dir in "$prefix"/drive_c/users/*; do
        [ -d "$user_dir" ] || continue
        for name in Desktop Documents Downloads Music Pictures Videos Templates; do
            if [ -L "$user_dir/$name" ]; then
                rm -f "$user_dir/$name"
                mkdir -p "$user_dir/$name"
            fi
        done
    done
    rm -f "$prefix/dosdevices/z:"
    # Any other drive letter that points outside the prefix goes too.
    for drive in "$prefix"/dosdevices/?:; do
        [ -L "$drive" ] || continue
        case "$(readlink "$drive")" in
            ../drive_c) ;;
            *) rm -f "$drive" ;;
        esac
    done
}

# Boots a new prefix at $1, sealed, with Wine drawing its own window frames;
# by the 32-bit loader when there is one, so that the prefix has the WoW64
# folders and registry view that 64-bit Windows gives a 32-bit program.
veltrana_make_prefix() {
    prefix=$1
    rm -rf "$prefix"
    mkdir -p "$(dirname "$prefix")"
    WINEPREFIX=$prefix "${VELTRANA_WINE32:-$WINE}" wineboot -i >/dev/null 2>&1 || true
    WINEPREFIX=$prefix "$WINESERVER" -w
    veltrana_seal_prefix "$prefix"
    (cd "$prefix/drive_c" &&
        WINEPREFIX=$prefix "$WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1)
    WINEPREFIX=$prefix "$WINESERVER" -w
    veltrana_seal_prefix "$prefix"
    # Wine ships a Tahoma with Cyrillic but, on Debian, does not load it unless
    # it sits in the Windows fonts folder; without it Tahoma becomes Liberation Sans.
    for font in /usr/share/wine/fonts/tahoma.ttf /usr/share/wine/fonts/tahomabd.ttf; do
        [ -f "$font" ] && [ -d "$prefix/drive_c/windows/Fonts" ] && cp "$font" "$prefix/drive_c/windows/Fonts/"
    done
    [ -d "$prefix/drive_c/windows" ] || { echo "wine: prefix $prefix did not boot" >&2; return 1; }
}

# A copy of the template prefix $1 at $2 (its wineserver must have ended).
veltrana_clone_prefix() {
    rm -rf "$2"
    cp -a "$1" "$2"
    veltrana_seal_prefix "$2"
}

# The Windows user's profile folder of a prefix, as a Unix path.
veltrana_profile_dir() {
    for user_dir in "$1"/drive_c/users/*; do
        case "$(basename "$user_dir")" in Public) continue ;; esac
        echo "$user_dir"
        return 0
    done
    return 1
}

# Starts Xvfb with a screen of $1 pixels (1024x768) on a display number it
# takes itself (-displayfd: it binds the first free one, so that two runs
# starting at once cannot take the same), exports DISPLAY and remembers its
# pid; fails when no display is ready within 30 s.
veltrana_start_display() {
    number_file=$(mktemp "${TMPDIR:-/tmp}/veltrana-display.XXXXXX") || return 1
    Xvfb -displayfd 3 -screen 0 "${1:-1024x768}x24" -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
    VELTRANA_XVFB_PID=$!
    # Xvfb writes the number, and a new line, once it takes connections.
    i=0
    while ! grep -q '^[0-9][0-9]*$' "$number_file" && [ $i -lt 300 ] && kill -0 "$VELTRANA_XVFB_PID" 2>/dev/null; do
        sleep 0.1
        i=$((i + 1))
    done
    n=$(sed -n 's/^\([0-9][0-9]*\)$/\1/p' "$number_file")
    rm -f "$number_file"
    if [ -z "$n" ]; then
        veltrana_stop_display
        return 1
    fi
    export DISPLAY=":$n"
}

veltrana_stop_display() {
    [ -n "${VELTRANA_XVFB_PID:-}" ] && kill "$VELTRANA_XVFB_PID" 2>/dev/null
    VELTRANA_XVFB_PID=
}
