#!/bin/sh
# End to end, the window host's picture at every size the window takes: on a virtual X
# display, screenshots of the window at its first size, resized to a whole scale with bars
# and to a size that no whole scale fits, and after Alt+Enter with no window manager to grant
# full screen (the X window keeps its size while SDL takes it to be the screen's); then under
# a window manager (openbox), full screen and back. Each must show the picture whole and
# sharp where the host fits it, black around (tests/e2e/window_scale.py).
#
# Usage: sdl_scale.sh BIN_DIR. Exit 0 pass, 1 fail, 77 skipped (a tool is missing).
# Needs (Debian): xvfb, xdotool, x11-apps (xwd), x11-utils (xwininfo), netpbm, python3;
# openbox and xprop for the second part.
set -u

bin=${1:?usage: sdl_scale.sh BIN_DIR}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/window_harness.sh"
need_tools sdl_scale Xvfb xdotool xwd xwdtopnm xwininfo pamcut python3
. "$here/recorder_frames.sh"   # window_shot
need_programs sdl_scale "$bin" zavdemo
start_harness sdl_scale 150 zavdemo demo.err head -n 40

start_demo() {
  start_program zavdemo
  await_program_window 200
  xdotool windowfocus --sync "$win" 2>/dev/null
  sleep 1
}

# The window, checked: NAME WHAT. Retried for about three seconds, as a resize reaches the
# demo a moment later.
check() {
  for try in $(seq 10); do
    window_shot "$win" "$tmp/$1.ppm" &&
      python3 "$here/window_scale.py" "$tmp/$1.ppm" >"$tmp/$1.txt" 2>&1 && {
        echo "sdl_scale: $2: $(sed 's/^[^:]*: //' "$tmp/$1.txt")"
        return
      }
    sleep 0.3
  done
  fail "$2: $(sed 's/^[^:]*: //' "$tmp/$1.txt")"
}

start_xvfb 1280x1024 "$tmp" || fail "Xvfb did not start: $(cat "$tmp/xvfb.log")"

start_demo
check first "the first size"
xdotool windowsize "$win" 800 500
check bars "800x500, two pixels a column, bars around"
xdotool windowsize "$win" 1001 777
check odd "1001x777"
xdotool key alt+Return
sleep 0.5
check ungranted "Alt+Enter, no window manager to grant it"
kill "$demo_pid" && wait "$demo_pid" 2>/dev/null
demo_pid=""

if command -v openbox >/dev/null 2>&1 && command -v xprop >/dev/null 2>&1; then
  start_wm "$tmp" || fail "openbox did not start within 10 s: $(cat "$tmp/wm.log")"
  start_demo
  check framed "framed by openbox"
  xdotool key alt+Return
  sleep 0.5
  check full "full screen"
  xdotool key alt+Return
  sleep 0.5
  check back "back from full screen"
else
  echo "sdl_scale: openbox (and xprop) not installed: no window manager's part"
fi
echo "sdl_scale: passed"
exit 0
