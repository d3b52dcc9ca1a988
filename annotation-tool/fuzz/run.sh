#!/bin/sh
# Builds the fuzz targets of the annotation tool's file readers (and of the
# player's video reader) with clang in their own build folder and runs them
# side by side for a while (60 s each unless a number of seconds is given),
# seeded with the files in seeds/.
# Usage: annotation-tool/fuzz/run.sh [seconds] [build folder]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
seconds=${1:-60}
build=${2:-"$root/build-tool-fuzz"}
targets="sizerectify shapetype prevopenpath propertypage xmlnesting templatefile videoinput"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTALVERO_FUZZ=ON \
  -DTALVERO_NO_GUI=ON -DTALVERO_BUILD_TESTS=OFF -DTALVERO_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target $(for t in $targets; do printf "%s_fuzz " "$t"; done) -j3

export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
# The readers free buffers of several kilobytes on every input: with the
# default 256 MB quarantine every new buffer is fresh memory, faulted in and
# filled, which makes that most of a run. 16 MB still holds what an input
# freed for the rest of it.
export ASAN_OPTIONS="quarantine_size_mb=16"
export QT_LOGGING_RULES="*=false"
# The targets read their input from a file: keep that in memory.
export TMPDIR=/dev/shm
exec sh "$root/scripts/fuzz-side-by-side" "$build" "$seconds" "$here/seeds" $targets
