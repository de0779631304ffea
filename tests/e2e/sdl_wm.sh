#!/bin/sh
# End to end, the window host under a window manager (openbox on a virtual X display of
# 1280x1024, whose frame adds a title bar and borders): the framed window must lie wholly
# on the screen, 4:3 within a pixel; Alt+Enter must make it cover the whole screen, and
# again give back the framed window as it was; the quit keys then end the demo with status 0.
# Framed, full screen and framed again, the picture must be the recorder's (match_frame.py,
# its scale and offset found from the picture).
#
# Usage: sdl_wm.sh BIN_DIR. Exit 0 pass, 1 fail, 77 skipped (a tool is missing).
# Needs (Debian): xvfb, xdotool, openbox, x11-utils (xprop, xwininfo), x11-apps (xwd),
# netpbm, python3.
set -u

bin=${1:?usage: sdl_wm.sh BIN_DIR}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/tools.sh"
need_tools sdl_wm Xvfb xdotool openbox xprop xwininfo xwd xwdtopnm pamcut pngtopnm python3
for f in zavdemo zavrec; do
  [ -x "$bin/$f" ] || { echo "sdl_wm: FAIL: no $bin/$f"; exit 1; }
done
bin=$(cd "$bin" && pwd)

tmp=$(mktemp -d)
xvfb_pid=""
wm_pid=""
demo_pid=""
cleanup() {
  [ -n "$demo_pid" ] && kill "$demo_pid" 2>/dev/null
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  stop_watch
  rm -rf "$tmp"
}
trap cleanup EXIT
watch_harness sdl_wm "${ZAV_HARNESS_SECONDS:-150}"
trap 'exit 1' INT TERM HUP
export SDL_AUDIODRIVER=dummy

fail() {
  echo "sdl_wm: FAIL: $*"
  [ -s "$tmp/demo.err" ] && { echo "--- zavdemo said:"; head -40 "$tmp/demo.err"; }
  exit 1
}

. "$here/recorder_frames.sh"
record_frames "$bin" "$tmp" || fail "zavrec could not record the frames"

# picture WHEN: the window's picture must be the recorder's.
running() { kill -0 "$demo_pid" 2>/dev/null; }
picture() {
  match_window "$win" 000000 0 "$tmp" running
  _matched=$?
  [ "$_matched" = 2 ] && fail "zavdemo ended $1"
  sed "s/^/  /" "$tmp/match"
  [ "$_matched" = 0 ] || fail "$1, the picture is not the recorder's"
}

. "$here/../support/xvfb.sh"
start_xvfb 1280x1024 "$tmp" || fail "Xvfb did not start: $(cat "$tmp/xvfb.log")"
openbox >"$tmp/wm.log" 2>&1 &
wm_pid=$!
started "$wm_pid"
n=0
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
  n=$((n + 1))
  [ "$n" -gt 100 ] && fail "openbox did not start within 10 s: $(cat "$tmp/wm.log")"
  sleep 0.1
done

(cd "$bin" && exec ./zavdemo) </dev/null >/dev/null 2>"$tmp/demo.err" &
demo_pid=$!
started "$demo_pid"
win=""
n=0
while [ -z "$win" ]; do
  n=$((n + 1))
  [ "$n" -gt 200 ] && fail "no window within 20 s"
  kill -0 "$demo_pid" 2>/dev/null || fail "zavdemo ended before its window showed"
  sleep 0.1
  win=$(xdotool search --onlyvisible --name '^ZAV$' 2>/dev/null | head -n 1)
done
sleep 1.5   # framed, and fitted to the frame

# "x y width height" of the window, without its frame.
geometry() {
  xwininfo -id "$win" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF }
    /^ *Width:/ { w = $NF } /^ *Height:/ { h = $NF } END { print x, y, w, h }'
}
# The frame's left, right, top and bottom.
extents=$(xprop -id "$win" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ',')
[ -n "$extents" ] || fail "openbox gave the window no frame"
framed=$(geometry)
echo "framed window: $framed, frame $extents"
# shellcheck disable=SC2086
set -- $framed $extents
awk -v x="$1" -v y="$2" -v w="$3" -v h="$4" -v l="$5" -v r="$6" -v t="$7" -v b="$8" 'BEGIN {
  if (x - l < 0 || y - t < 0 || x + w + r > 1280 || y + h + b > 1024) { print "off the screen"; exit 1 }
  if (w * 3 - h * 4 > 4 || h * 4 - w * 3 > 4) { print "not 4:3"; exit 1 }
}' || fail "the framed window does not lie on the screen at 4:3"
picture "framed"

xdotool windowactivate --sync "$win" 2>/dev/null || true
xdotool key alt+Return
sleep 1.5
full=$(geometry)
echo "after Alt+Enter: $full"
[ "$full" = "0 0 1280 1024" ] || fail "Alt+Enter did not make the window cover the screen"
picture "full screen"
xdotool key alt+Return
sleep 1.5
back=$(geometry)
echo "after Alt+Enter again: $back"
[ "$back" = "$framed" ] || fail "Alt+Enter again did not give back the framed window"
picture "framed again"

xdotool key q
sleep 0.5
xdotool key q
await_exit "$demo_pid" 100 || fail "zavdemo still running 10 s after the quit keys"
demo_pid=""
[ "$status" = 0 ] || fail "zavdemo exited with status $status"
echo "sdl_wm: passed"
exit 0
