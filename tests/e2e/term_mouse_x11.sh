#!/bin/sh
# End to end, the mouse in a real terminal on a virtual X display: mouse_probe (it resets the
# mouse and says what its driver tells it) in xterm, the X pointer moved, clicked and dragged
# with xdotool. In cells (xterm 110x40 of the 6x13 font, the screen's cells from its column 28,
# row 7) each place must reach the driver as the middle of the screen cell under it; in pixels
# (xterm as a VT340: sixel, SGR-pixels asked for and answered) as the picture pixel under it
# (640x480 from terminal pixel (6, 13)). Quitting ends it with status 0. A screenshot with the
# pointer drawn is left in the folder KEEP names, if set.
#
# Usage: term_mouse_x11.sh BIN_DIR cells|pixels. Exit 0 pass, 1 fail, 77 skipped (a tool is
# missing). Needs (Debian): xterm, xvfb, xdotool, x11-apps (xwd).
set -u

bin=${1:?usage: term_mouse_x11.sh BIN_DIR cells|pixels}
shown=${2:?usage: term_mouse_x11.sh BIN_DIR cells|pixels}
name=term_mouse_$shown
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/tools.sh"
need_tools "$name" xterm Xvfb xdotool xwd
[ -x "$bin/mouse_probe" ] || { echo "$name: FAIL: no $bin/mouse_probe"; exit 1; }
bin=$(cd "$bin" && pwd)

tmp=$(mktemp -d)
xvfb_pid=""
term_pid=""
cleanup() {
  [ -n "$term_pid" ] && kill "$term_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  stop_watch
  rm -rf "$tmp"
}
trap cleanup EXIT
watch_harness "$name" "${ZAV_HARNESS_SECONDS:-120}"
trap 'exit 1' INT TERM HUP

fail() {
  echo "$name: FAIL: $*"
  [ -s "$tmp/said" ] && { echo "--- mouse_probe said:"; tail -n 20 "$tmp/said"; }
  exit 1
}

. "$here/../support/xvfb.sh"
start_xvfb 1024x768 "$tmp" || fail "Xvfb did not start: $(cat "$tmp/xvfb.log")"

case $shown in
  cells) graphics=sextants; kind="-ti vt220" ;;
  pixels) graphics=""; kind="-ti vt340 -xrm XTerm*decTerminalID:vt340 -xrm XTerm*numColorRegisters:256" ;;
  *) fail "no such way of showing: $shown" ;;
esac
cat >"$tmp/run.sh" <<EOS
cd '$bin'
env -u DISPLAY ZAV_TERM_GRAPHICS='$graphics' ./mouse_probe 2>'$tmp/said'
echo \$? >'$tmp/status.new'
mv '$tmp/status.new' '$tmp/status'   # whole when it appears
sleep 30
EOS
# No inner border: terminal pixel (x, y) is window pixel (x, y).
# shellcheck disable=SC2086
xterm $kind -b 0 -fn fixed -geometry 110x40+0+0 -e sh "$tmp/run.sh" &
term_pid=$!
started "$term_pid"
await_window "$term_pid" 100 || fail "no xterm window within 10 s"
win=$wid

# Wait for the probe to say $1 (a whole line), up to 5 s.
said() {
  n=0
  until grep -qx "$1" "$tmp/said" 2>/dev/null; do
    n=$((n + 1))
    [ "$n" -gt 50 ] && fail "the probe never said '$1'"
    sleep 0.1
  done
}
said "reset 3"
sleep 0.5   # reporting on, the first picture drawn
at() { xdotool mousemove --window "$win" "$1" "$2"; }

if [ "$shown" = cells ]; then
  # The middle of terminal cell (38, 12), which shows screen cell (10, 5): pixel (63, 44).
  at 231 162
  said "status 0 126 44"
  xdotool click 1
  said "press 0 1 126 44"
  said "release 0 1 126 44"
  # Screen cell (16, 17), the right button: pixel (99, 140).
  at 267 318
  xdotool click 3
  said "press 1 1 198 140"
  # A drag from screen cell (10, 5) to (20, 5): pixel (123, 44).
  at 231 162
  xdotool mousedown 1
  said "press 0 1 126 44"
  at 291 162
  said "status 1 246 44"
  xdotool mouseup 1
  said "release 0 1 246 44"
else
  # SGR-pixels: picture pixel (100, 50) shows at terminal pixels 206-207 x 133-135.
  at 207 134
  said "status 0 200 50"
  xdotool click 1
  said "press 0 1 200 50"
  at 6 13
  said "status 0 0 0"
  at 645 492
  said "status 0 638 199"
  xdotool mousedown 3
  said "press 1 1 638 199"
  at 327 253   # dragged to picture pixel (160, 100)
  said "status 2 320 100"
  xdotool mouseup 3
  said "release 1 1 320 100"
fi
if [ -n "${KEEP:-}" ]; then
  at 231 162
  sleep 0.3
  xwd -id "$win" -silent >"$KEEP/$name.xwd" 2>/dev/null && echo "$name: screenshot $KEEP/$name.xwd"
fi
xdotool windowfocus --sync "$win" 2>/dev/null || true
xdotool key q   # xterm takes no synthetic key events: the real key, to its focus
await_file "$tmp/status" 50 || fail "mouse_probe still running 5 s after q"
[ "$(cat "$tmp/status")" = 0 ] || fail "mouse_probe exited with status $(cat "$tmp/status")"
echo "$name: passed"
exit 0
