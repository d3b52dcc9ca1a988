#!/bin/sh
# Builds the annotation file readers' fuzz target with clang in its own build folder
# and runs it for a while (60 s unless a number of seconds is given), seeded
# with the test fixtures. Usage: annotation-file/fuzz/run.sh [seconds] [build folder]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
seconds=${1:-60}
build=${2:-"$root/build-annot-fuzz"}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTALVERO_FUZZ=ON \
  -DTALVERO_NO_GUI=ON -DTALVERO_BUILD_TESTS=OFF -DTALVERO_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target brannock_fuzz -j3

corpus="$build/fuzz-corpus/brannock"
mkdir -p "$corpus"
# The reader allocates and frees many small blocks per input: with the
# default 256 MB quarantine every new one is fresh memory, faulted in and
# filled, which made most of a run. 16 MB still holds what an input freed for
# the rest of it.
ASAN_OPTIONS="quarantine_size_mb=16" \
  UBSAN_OPTIONS="suppressions=$here/ubsan.supp:halt_on_error=1:print_stacktrace=1" \
  exec "$build/fuzz-bin/brannock_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  "$corpus" "$root/tests/annotation-file/data"
