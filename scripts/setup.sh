#!/bin/sh
# Installs what the build, the programs and the tests need on a Debian machine,
# skipping whatever is already there. Safe to run again.
set -eu

scripts=$(cd "$(dirname "$0")" && pwd)
need=""
have() { command -v "$1" >/dev/null 2>&1; }
have cmake || need="$need cmake"
have g++ || need="$need g++"
have i686-w64-mingw32-g++-posix || need="$need g++-mingw-w64-i686-posix"
have x86_64-w64-mingw32-g++-posix || need="$need g++-mingw-w64-x86-64-posix"
[ -x /usr/lib/wine/wine64 ] || need="$need wine wine64"
have Xvfb || need="$need xvfb"
have import || need="$need imagemagick"
have xdotool || need="$need xdotool"
have makensis || need="$need nsis"
have clang++ || need="$need clang"
have clang-format-14 || need="$need clang-format-14"
[ -d /usr/src/googletest ] || need="$need googletest"
ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1 || need="$need libclang-rt-14-dev"
[ -f /usr/share/i18n/SUPPORTED ] || need="$need locales"

SUDO=""
[ "$(id -u)" = 0 ] || SUDO="sudo"

if [ -n "$need" ]; then
    echo "setup: installing$need"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $need >/dev/null
fi

# The system code pages the Windows-side tests run under: Wine answers GetACP()
# 1251 under a Russian locale, 1252 under an English one and 65001 under the
# Kazakh UTF-8 one.
for wanted in ru_RU en_US kk_KZ; do
    locale -a 2>/dev/null | grep -qi "^$wanted\\.utf-\\?8\$" && continue
    echo "setup: generating the $wanted.UTF-8 locale"
    if ! grep -q "^$wanted.UTF-8 UTF-8" /etc/locale.gen 2>/dev/null; then
        echo "$wanted.UTF-8 UTF-8" | $SUDO tee -a /etc/locale.gen >/dev/null
    fi
    if have locale-gen || [ -x /usr/sbin/locale-gen ]; then
        PATH=$PATH:/usr/sbin $SUDO locale-gen >/dev/null
    fi
    # Without locale-gen, or where it left the entry out, localedef makes it alone.
    if ! locale -a 2>/dev/null | grep -qi "^$wanted\\.utf-\\?8\$"; then
        $SUDO localedef -i "$wanted" -f UTF-8 "$wanted.UTF-8"
    fi
done

# The shipped programs are 32-bit: their tests need Debian's 32-bit Wine, which
# only a kernel that runs 32-bit code can start. Without it the rest is built
# and tested all the same.
chosen_wine32=${VELTRANA_WINE32+chosen}
. "$scripts/wine-env.sh"
if [ -z "$VELTRANA_WINE32" ] && [ -z "$chosen_wine32" ]; then
    if veltrana_kernel_runs_i386; then
        echo "setup: installing the 32-bit Wine (wine32:i386)"
        dpkg --print-foreign-architectures | grep -qx i386 || $SUDO dpkg --add-architecture i386
        $SUDO apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq wine32:i386 >/dev/null
        unset VELTRANA_WINE32
        veltrana_find_wine32
    fi
fi
[ -n "$VELTRANA_WINE32" ] || echo "setup: no 32-bit Wine here ($VELTRANA_WINE32_WHY): the 32-bit programs are built, not run or tested"
