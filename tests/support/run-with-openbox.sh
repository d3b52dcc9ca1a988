#!/usr/bin/env bash
# Runs a program on a display of its own with a window manager, as a user's
# desktop has one: a virtual X server (1920x1080, 24 bits) on a free display
# number, openbox on it, then the program with QT_QPA_PLATFORM=xcb. Both are
# stopped when the program ends; its exit code is this script's.
#   run-with-openbox.sh <program> [arguments...]
set -u

if [ $# -lt 1 ]; then
  echo "usage: $0 <program> [arguments...]" >&2
  exit 2
fi
for tool in Xvfb openbox xprop; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$0: $tool is missing (scripts/setup installs it)" >&2
    exit 2
  fi
done

work=$(mktemp -d)
xvfb_pid=""
wm_pid=""
stop() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap stop EXIT
trap 'exit 130' INT TERM

# The server picks its own free display number (-displayfd) and tells it on
# a pipe: no race with other servers started at the same moment.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 100); do
  [ -s "$work/display" ] && break
  if ! kill -0 "$xvfb_pid" 2>/dev/null; then
    echo "$0: Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 2
  fi
  sleep 0.1
done
if [ ! -s "$work/display" ]; then
  echo "$0: Xvfb gave no display number" >&2
  exit 2
fi
export DISPLAY=":$(head -n1 "$work/display")"

# openbox takes the screen once it owns the window manager selection; a
# client that maps a window before that would meet no window manager.
HOME="$work" openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
for _ in $(seq 1 100); do
  if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then
    break
  fi
  if ! kill -0 "$wm_pid" 2>/dev/null; then
    echo "$0: openbox did not start:" >&2
    cat "$work/openbox.log" >&2
    exit 2
  fi
  sleep 0.1
done

QT_QPA_PLATFORM=xcb "$@"
