#!/bin/sh
# Builds the annotation tool's text file readers' fuzz targets with clang in
# their own build folder and runs them side by side for a while (60 s each
# unless a number of seconds is given), seeded with the files in seeds/.
# Usage: annotation-tool/fuzz/run.sh [seconds] [build folder]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
seconds=${1:-60}
build=${2:-"$root/build-tool-fuzz"}
targets="sizerectify shapetype prevopenpath propertypage"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTALVERO_FUZZ=ON \
  -DTALVERO_NO_GUI=ON -DTALVERO_BUILD_TESTS=OFF -DTALVERO_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target sizerectify_fuzz shapetype_fuzz prevopenpath_fuzz propertypage_fuzz -j3

status=0
pids=""
for target in $targets; do
  corpus="$build/fuzz-corpus/$target"
  mkdir -p "$corpus"
  "$build/fuzz-bin/${target}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/fuzz-$target-" "$corpus" "$here/seeds/$target" >"$build/fuzz-$target.log" 2>&1 &
  pids="$pids $!"
done
for pid in $pids; do
  wait "$pid" || status=1
done
for target in $targets; do
  echo "== $target: $(grep -E '^stat::number_of_executed_units' "$build/fuzz-$target.log" || true)"
  grep -E 'ERROR|SUMMARY|runtime error|Test unit written' "$build/fuzz-$target.log" || true
done
exit $status
