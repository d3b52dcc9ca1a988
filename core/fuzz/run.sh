#!/bin/sh
# Builds the core's fuzz targets (platform replies, mark files, the upload
# parsers over them, picture headers) with clang in their own build folder and
# runs them side by side for a while (60 s each unless a number of seconds is
# given), seeded with the replies the fake platform sends and the upload
# tests' fixtures.
# Usage: core/fuzz/run.sh [seconds] [build folder]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
seconds=${1:-60}
build=${2:-"$root/build-annot-fuzz"}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTALVERO_FUZZ=ON \
  -DTALVERO_NO_GUI=ON -DTALVERO_BUILD_TESTS=OFF -DTALVERO_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target reply_fuzz markfile_fuzz markparse_fuzz picture_fuzz -j3

export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
# Whole allocation stacks, so that lsan.supp's frame inside Qt is seen; it
# costs the targets speed on every allocation. Qt's JSON parser recurses a
# few frames for every level of nesting: the default 30 frames end inside it,
# before the suppressed QJsonDocument::fromJson, on any input nested a few
# levels deep. The most the runtime keeps (255) reaches it through about 80
# levels.
export LSAN_OPTIONS="suppressions=$here/lsan.supp:fast_unwind_on_malloc=0:malloc_context_size=255"
export QT_LOGGING_RULES="*=false"
# The mark-file targets also read their input from a file: keep that in memory.
export TMPDIR=/dev/shm
exec sh "$root/scripts/fuzz-side-by-side" "$build" "$seconds" "$here/seeds" reply markfile markparse picture
