#!/bin/sh
# Builds the libFuzzer target over the file-reference string functions with
# clang (address and undefined-behaviour sanitizers) and runs it for a bounded
# time. Exits non-zero when it cannot be built or when the fuzzer finds a crash,
# a sanitizer report or a broken invariant; the input is kept in the build folder.
#
# FUZZ_SECONDS (default 60) bounds the run; VELTRANA_BUILD_PREFIX=name- builds
# into build/name-fuzz instead of build/fuzz.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
out=build/${VELTRANA_BUILD_PREFIX:-}fuzz
seconds=${FUZZ_SECONDS:-60}
mkdir -p "$out/corpus"

clang++ -std=c++17 -O1 -g -Wall -Wextra -Wshadow -I. \
    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
    tests/fuzz/file_reference_fuzz.cpp autoclean/file_reference.cpp autoclean/path_parts.cpp \
    -o "$out/file_reference_fuzz"

# The starting corpus: the shapes of text the registry holds.
n=0
while IFS= read -r sample; do
    n=$((n + 1))
    printf '%s' "$sample" > "$out/corpus/sample$n"
done <<'SAMPLES'
C:\Program Files\Tool\tool.exe -min
C:\WINDOWS\system32\shell32.dll,-21
"C:\Program Files\App\app.exe" "%1"
C:\Tools\run.exe lib.dll,Main
C:\Backup\data.cab.cab
C:\a%b.
C:\a.txt;D:\b.txt
\\server\share\a.txt
\\\SOFTWARE\Vendor\
SAMPLES

"$out/file_reference_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 -max_len=512 \
    -artifact_prefix="$out/" -print_final_stats=1 "$out/corpus"
