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
UBSAN_OPTIONS="suppressions=$here/ubsan.supp:halt_on_error=1:print_stacktrace=1" \
  exec "$build/fuzz-bin/brannock_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  "$corpus" "$root/tests/annotation-file/data"
