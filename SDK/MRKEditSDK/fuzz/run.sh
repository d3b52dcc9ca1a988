#!/bin/sh
# Builds the WAV reader's fuzz target with clang in its own build folder and
# runs it for a while (60 s unless a number of seconds is given), seeded with
# a few hand-made WAV files. Usage: SDK/MRKEditSDK/fuzz/run.sh [seconds] [build folder]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
seconds=${1:-60}
build=${2:-"$root/build-wave-fuzz"}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTALVERO_FUZZ=ON \
  -DTALVERO_NO_GUI=ON -DTALVERO_BUILD_TESTS=OFF -DTALVERO_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target wave_fuzz -j3

corpus="$build/fuzz-corpus/wave"
mkdir -p "$corpus"
# Seeds: a canonical header, one with a LIST chunk first, one with an 18-byte
# "fmt " chunk.
printf 'RIFF\044\0\0\0WAVEfmt \020\0\0\0\001\0\002\0\104\254\0\0\020\261\002\0\004\0\020\0data\0\0\0\0' > "$corpus/canonical.wav"
printf 'RIFF\056\0\0\0WAVELIST\002\0\0\0abfmt \020\0\0\0\001\0\001\0\100\037\0\0\200\076\0\0\002\0\020\0data\004\0\0\0abcd' > "$corpus/list.wav"
printf 'RIFF\046\0\0\0WAVEfmt \022\0\0\0\001\0\002\0\104\254\0\0\020\261\002\0\004\0\020\0\0\0data\0\0\0\0' > "$corpus/fmt18.wav"
UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
  exec "$build/fuzz-bin/wave_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 "$corpus"
