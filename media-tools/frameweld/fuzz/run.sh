#!/bin/sh
# Builds Frameweld's fuzz target with clang in its own build folder and runs
# it for a while (60 s unless a number of seconds is given), seeded with the
# pictures in seeds/ (make-seeds). Usage:
# media-tools/frameweld/fuzz/run.sh [seconds] [build folder]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
seconds=${1:-60}
build=${2:-"$root/build-frameweld-fuzz"}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTALVERO_FUZZ=ON \
  -DTALVERO_NO_GUI=ON -DTALVERO_BUILD_TESTS=OFF -DTALVERO_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target frameweld_fuzz -j3

corpus="$build/fuzz-corpus/frameweld"
mkdir -p "$corpus"
# A picture may announce up to 64 megapixels: its decoded frame, the frame the
# scaler writes and the result take a few hundred megabytes, which a 1 GB
# limit holds only without the default 256 MB quarantine of freed memory.
ASAN_OPTIONS="quarantine_size_mb=16" UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
  exec "$build/fuzz-bin/frameweld_fuzz" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=1024 -max_len=4096 \
  -print_final_stats=1 -artifact_prefix="$build/fuzz-frameweld-" "$corpus" "$here/seeds"
