#!/usr/bin/env bash
# Runs each replay program over its seeds (arguments: program seeds ...) and
# fails when one leaves files of its process behind.
set -u
status=0
while [ $# -ge 2 ]; do
  program="$1" seeds="$2"
  shift 2
  "$program" "$seeds" >/dev/null 2>&1 &
  pid=$!
  if ! wait "$pid"; then
    echo "$(basename "$program"): the replay failed"
    status=1
  fi
  for left in /dev/shm/marquell-fuzz-"$pid"* "${TMPDIR:-/tmp}"/marquell-fuzz-"$pid"*; do
    if [ -e "$left" ]; then
      echo "$(basename "$program") left $left behind"
      status=1
    fi
  done
done
exit "$status"
