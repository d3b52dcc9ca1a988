#!/bin/sh
# Builds the core's fuzz targets (platform replies, mark files, the upload
# parsers over them, picture headers, the listing of an upload's package) with
# clang in their own build folder and runs them side by side for a while (60 s
# each unless a number of seconds is given), seeded with the replies the fake
# platform sends, the upload tests' fixtures and packages 7za makes here
# (make-package-seeds).
# Usage: core/fuzz/run.sh [seconds] [build folder]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
seconds=${1:-60}
build=${2:-"$root/build-annot-fuzz"}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTALVERO_FUZZ=ON \
  -DTALVERO_NO_GUI=ON -DTALVERO_BUILD_TESTS=OFF -DTALVERO_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target reply_fuzz markfile_fuzz markparse_fuzz picture_fuzz package_fuzz -j3

# The seeds: the ones kept beside this file, and packages as 7za makes them.
seeds="$build/fuzz-seeds"
rm -rf "$seeds"
mkdir -p "$seeds"
for kept in "$here"/seeds/*; do
  ln -s "$kept" "$seeds/$(basename "$kept")"
done
sh "$here/make-package-seeds" "$seeds/package"

export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
# The readers free buffers of several kilobytes on every input: with the
# default 256 MB quarantine every new buffer is fresh memory, faulted in and
# filled. 16 MB still holds what an input freed for the rest of it. (What Qt's
# JSON parser loses on a repeated key is left out of the leak checks by
# QtJsonLeakFence.cpp, linked into the targets.)
export ASAN_OPTIONS="quarantine_size_mb=16"
export QT_LOGGING_RULES="*=false"
# The mark-file targets also read their input from a file: keep that in memory.
export TMPDIR=/dev/shm
status=0
sh "$root/scripts/fuzz-side-by-side" "$build" "$seconds" "$seeds" reply markfile markparse picture package || status=1

# The package target compares with 7za only a sample of the packages it
# reads the quick way; the packages it kept for the coverage they grew are
# compared, every one, here.
echo "== package: every kept package against 7za"
if ! PACKAGE_FUZZ_COMPARE_EVERY=1 "$build/fuzz-bin/package_fuzz" -runs=0 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$build/fuzz-package-kept-" "$build/fuzz-corpus/package" "$seeds/package" \
  >"$build/fuzz-package-kept.log" 2>&1; then
  grep -E 'ERROR|SUMMARY|runtime error|disagree|Test unit written' "$build/fuzz-package-kept.log" || true
  status=1
fi
exit $status
