#!/bin/sh
# Builds the WAV reader's fuzz target with clang in its own build folder and
# runs it for a while (60 s unless a number of seconds is given), seeded with
# the hand-made WAV files in seeds/. Usage: SDK/MRKEditSDK/fuzz/run.sh [seconds] [build folder]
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
UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
  exec "$build/fuzz-bin/wave_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 "$corpus" "$here/seeds"
