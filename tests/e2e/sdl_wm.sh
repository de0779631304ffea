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
. "$here/../support/window_harness.sh"
need_tools sdl_wm Xvfb xdotool openbox xprop xwininfo xwd xwdtopnm pamcut pngtopnm python3
need_programs sdl_wm "$bin" zavdemo zavrec
start_harness sdl_wm 150 zavdemo demo.err head -n 40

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

start_xvfb 1280x1024 "$tmp" || fail "Xvfb did not start: $(cat "$tmp/xvfb.log")"
start_wm "$tmp" || fail "openbox did not start within 10 s: $(cat "$tmp/wm.log")"

start_program zavdemo
await_program_window 200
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
