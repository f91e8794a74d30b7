#!/bin/sh
# Installs what the build, the programs and the tests need on a Debian machine,
# skipping whatever is already there. Safe to run again.
set -eu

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
have clang++ || need="$need clang"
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

# Cyrillic in the ANSI code page: Wine answers GetACP() = 1251 only under a Russian locale.
if ! locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$'; then
    echo "setup: generating the ru_RU.UTF-8 locale"
    if ! grep -q '^ru_RU.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
        echo 'ru_RU.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
    fi
    $SUDO locale-gen >/dev/null
fi
