# Sourced by the run and test scripts: Wine prefixes that cannot reach the
# user's own files, and a virtual display when there is no screen.
#
# Facts this relies on (Wine 8 on Debian 12):
#  - a fresh prefix links Desktop, Documents, Downloads, Music, Pictures and
#    Videos to the Unix home folder and maps Z: to "/"; the cleaner walks the
#    desktop and deletes what it finds there, so both are cut before any
#    program of ours runs, and stay cut (Wine does not remake them later);
#  - GetACP() answers 1251 only when Wine starts under a Russian locale;
#  - /usr/bin/wine cannot start here (no 32-bit support in the kernel): wine64.

export WINE=/usr/lib/wine/wine64
export WINESERVER=/usr/lib/wine/wineserver
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export LANG=ru_RU.UTF-8
export LC_ALL=ru_RU.UTF-8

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

# Boots a new prefix at $1, sealed, with Wine drawing its own window frames.
veltrana_make_prefix() {
    prefix=$1
    rm -rf "$prefix"
    mkdir -p "$(dirname "$prefix")"
    WINEPREFIX=$prefix "$WINE" wineboot -i >/dev/null 2>&1 || true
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

# Starts Xvfb on a free display from number $1 (91) with a screen of $2 pixels
# (1024x768) and exports DISPLAY; remembers its pid.
veltrana_start_display() {
    n=${1:-91}
    while [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
    Xvfb ":$n" -screen 0 "${2:-1024x768}x24" -nolisten tcp >/dev/null 2>&1 &
    VELTRANA_XVFB_PID=$!
    export DISPLAY=":$n"
    i=0
    while [ ! -e "/tmp/.X11-unix/X$n" ] && [ $i -lt 50 ]; do sleep 0.1; i=$((i + 1)); done
}

veltrana_stop_display() {
    [ -n "${VELTRANA_XVFB_PID:-}" ] && kill "$VELTRANA_XVFB_PID" 2>/dev/null || true
    VELTRANA_XVFB_PID=
}
