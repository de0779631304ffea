#!/bin/sh
# End to end, the window host: zavdemo on a virtual X display. Waits for its window, checks
# a screenshot (as lit as the demo's picture is, and the recorder's frame, pixel for pixel,
# with the scale and offset found from it), types keys, quits with keys and checks the exit
# status, the window gone and the display server stopped; then a run typed shifted letters
# and a Ctrl key; one ended by SIGTERM (which SDL turns into the quit request of a window
# close) must end promptly with status 0; the last, --fps 20, must run at that pace.
#
# Usage: sdl_xvfb.sh BIN_DIR. Exit 0 pass, 1 fail, 77 skipped (a tool is missing).
# Needs (Debian): xvfb, xauth, xdotool, x11-apps (xwd), x11-utils (xwininfo), netpbm, python3.
#
# What the scene must do, overridable from the environment (xdotool key names):
#   ZAV_E2E_KEYS       keys after which the demo must still be running
#   ZAV_E2E_QUIT_KEYS  keys that end it (the last of them must end it)
#   ZAV_E2E_MIN_LIT    per cent of the picture's pixels that must be other than black
set -u

default_keys="question a q"   # help, a key that closes it, quit: statistics
ZAV_E2E_KEYS=${ZAV_E2E_KEYS-$default_keys}
ZAV_E2E_QUIT_KEYS=${ZAV_E2E_QUIT_KEYS-"q"}
ZAV_E2E_MIN_LIT=${ZAV_E2E_MIN_LIT-10}

bin=${1:?usage: sdl_xvfb.sh BIN_DIR}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/tools.sh"
need_tools sdl_xvfb Xvfb xdotool xwd xwdtopnm xwininfo pamcut pngtopnm pamfile ppmhist awk python3
for f in zavdemo zavrec; do
  [ -x "$bin/$f" ] || { echo "sdl_xvfb: FAIL: no $bin/$f"; exit 1; }
done

tmp=$(mktemp -d)
xvfb_pid=""
demo_pid=""
cleanup() {
  [ -n "$demo_pid" ] && kill "$demo_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  stop_watch
  rm -rf "$tmp"
}
trap cleanup EXIT
watch_harness sdl_xvfb "${ZAV_HARNESS_SECONDS:-150}"
trap 'exit 1' INT TERM HUP

fail() {
  echo "sdl_xvfb: FAIL: $*"
  if [ -s "$tmp/demo.log" ]; then
    echo "--- zavdemo said:"
    cat "$tmp/demo.log"
  fi
  exit 1
}

running() { kill -0 "$demo_pid" 2>/dev/null; }

# Wait up to $1 tenths of a second for the demo to end; its status in $status.
wait_end() {
  await_exit "$demo_pid" "$1" || return 1
  demo_pid=""
}

# The display: our own server, so we know it is gone at the end.
. "$here/../support/xvfb.sh"
start_xvfb 1280x1024 "$tmp" || fail "Xvfb did not start: $(cat "$tmp/xvfb.log")"
unset WAYLAND_DISPLAY

start_demo() {
  (cd "$bin" && exec ./zavdemo "$@") >"$tmp/demo.log" 2>&1 </dev/null &
  demo_pid=$!
  started "$demo_pid"
  if ! await_window "$demo_pid" 100; then
    running || { wait "$demo_pid"; fail "zavdemo ended (status $?) before showing a window"; }
    fail "no window of zavdemo within 10 s"
  fi
  xdotool windowfocus --sync "$wid" 2>/dev/null
  sleep 0.5   # a few pictures presented
}

# The frame rate the statistics window shows now, or nothing.
statistics_rate() {
  window_shot "$wid" "$tmp/stats.ppm" || return 0
  python3 "$here/../../bench/read_screen.py" "$tmp/stats.ppm" "$bin/vga.fnt" |
    sed -n 's/.*Framerate = \([0-9]*\).*/\1/p'
}

# Per cent of the pixels of a PPM that are not black, and its size: "PERCENT W H".
lit_percent() {
  set -- $(pamfile -size "$1") $(ppmhist -noheader "$1" | awk '$1 == 0 && $2 == 0 && $3 == 0 { print $5 }')
  [ "$#" -ge 2 ] || return 1
  echo "$(( ($1 * $2 - ${3:-0}) * 100 / ($1 * $2) )) $1 $2"
}

. "$here/recorder_frames.sh"

# Run 1: window, picture, keys, quit.
start_demo
# The first size: the largest 4:3 in the 1280x1024 display, four pixels per picture column.
geometry=$(xdotool getwindowgeometry "$wid" | awk '/Geometry/ { print $2 }')
[ "$geometry" = "1280x960" ] || fail "window is $geometry, not 1280x960"
window_shot "$wid" "$tmp/shot.ppm" || fail "could not take a screenshot"
set -- $(lit_percent "$tmp/shot.ppm")
[ "$#" -eq 3 ] || fail "could not read the screenshot"
echo "sdl_xvfb: screenshot $2x$3, $1 % lit"
[ "$1" -ge "$ZAV_E2E_MIN_LIT" ] || fail "only $1 % of the picture is lit, want $ZAV_E2E_MIN_LIT %"
# The picture is the recorder's: its text window pixel for pixel, its model window one of
# the recorder's angles. The window's black surrounds it, and it reaches the window's edge.
mkdir "$tmp/frames"
record_frames "$bin" "$tmp/frames" || fail "the recorder could not make its frames"
match_window "$wid" 000000 0 "$tmp/frames" running
matched=$?
[ "$matched" = 2 ] && fail "zavdemo ended while its picture was being compared"
cat "$tmp/frames/match"
[ "$matched" = 0 ] || fail "the picture in the window is not the recorder's"

# Paced, the model turns a step a picture: screenshots one after another, each matched with
# the recorder's 24 angles, never move on by more than the refreshes between them allow (it
# looks alike half a turn apart, so steps count mod 12). Unpaced, it jumps anywhere.
if [ "$ZAV_E2E_KEYS" = "$default_keys" ] && command -v python3 >/dev/null 2>&1 && [ -x "$bin/zavrec" ]; then
  mkdir "$tmp/angles"
  args=""
  # 24 passes in a row with the bouncing message below the model, as it is by then here.
  for n in $(seq 1 24); do args="$args --raw $((n + 120)):$tmp/angles/$n.raw"; done
  (cd "$bin" && ./zavrec $args >/dev/null) || fail "the recorder could not make the model's angles"
  sleep 1
  for i in $(seq 1 12); do
    start=$(date +%s%N)
    xwd -id "$wid" -silent >"$tmp/turn$i.xwd"
    echo "$start $(date +%s%N)" >>"$tmp/turn.times"
  done
  shots=""
  for i in $(seq 1 12); do
    xwdtopnm "$tmp/turn$i.xwd" >"$tmp/turn$i.ppm" 2>/dev/null
    shots="$shots $tmp/turn$i.ppm"
  done
  python3 "$here/../../bench/model_angle.py" "$tmp/angles" $shots >"$tmp/angles.txt" || fail "could not match the angles"
  sh "$here/paced_steps.sh" "$tmp/angles.txt" "$tmp/turn.times" >"$tmp/steps.txt"
  ok=$?
  echo "sdl_xvfb: paced, $(cat "$tmp/steps.txt" | head -n 1)"
  [ "$ok" = 0 ] || fail "paced, yet $(sed -n 2p "$tmp/steps.txt")"
fi

# Resizing keeps the program going and the picture in the window.
xdotool windowsize "$wid" 800 500 || fail "could not resize the window"
sleep 0.3
running || fail "zavdemo ended when its window was resized"
# At 800x500 the picture is 640x480 in the middle, black around it on every side.
match_window "$wid" 000000 0 "$tmp/frames" running
matched=$?
[ "$matched" = 2 ] && fail "zavdemo ended while its resized picture was being compared"
sed "s/^/  /" "$tmp/frames/match"
[ "$matched" = 0 ] || fail "resized to 800x500, the picture in the window is not the recorder's"

for k in $ZAV_E2E_KEYS; do
  xdotool key --delay 50 "$k"
  sleep 0.3
  running || fail "zavdemo ended after key $k"
done
# Paced: one frame a refresh, so the statistics give the 70 refreshes a second (give or take
# a tick of the 18.2 a second they count in), never the thousands of an unpaced run.
if [ "$ZAV_E2E_KEYS" = "$default_keys" ] && command -v python3 >/dev/null 2>&1; then
  rate=$(statistics_rate)
  echo "sdl_xvfb: paced, the statistics give ${rate:-?} frames a second"
  [ -n "$rate" ] || fail "no frame rate on the statistics window"
  [ "$rate" -le 75 ] || fail "paced, yet $rate frames a second: more than one a refresh"
fi
last=""
for k in $ZAV_E2E_QUIT_KEYS; do
  running || fail "zavdemo ended before key $k"
  xdotool key --delay 50 "$k"
  sleep 0.2
  last=$k
done
wait_end 50 || fail "zavdemo still running 5 s after the quit key $last"
[ "$status" -eq 0 ] || fail "zavdemo exited with status $status"
[ -z "$(xdotool search --name '^ZAV$' 2>/dev/null)" ] || fail "the window is still there after exit"

# Run 2: shifted letters and a Ctrl key, typed as a person types them. Shift+X widens the
# model window by a column: picture column 26 (cells 0 to 12) takes the colours the recorder
# shows there after 'X', but where the bouncing message (4 rows) may be; Shift+Y keeps it
# running; Ctrl+B, a key the scene does not use, ends the loop: the statistics, then a key,
# status 0.
wide_cells() {   # how many of the cells (26, 0..12) of PPM $1 are the recorder's after X
  python3 - "$1" "$tmp/wide.ppm" "$here/../../bench" <<'EOP'
import sys
sys.path.insert(0, sys.argv[3])
import read_screen
shot, wide = read_screen.picture(sys.argv[1]), read_screen.picture(sys.argv[2])
colour = lambda p, r: bytes(p(6 * 26 + 3, 8 * r + 4)[::2] if len(p(0, 0)) == 6 else p(6 * 26 + 3, 8 * r + 4))
print(sum(colour(shot, r) == colour(wide, r) for r in range(13)))
EOP
}
start_demo
(cd "$bin" && ./zavrec --key 30:X --png 40:"$tmp/wide.png" >/dev/null) && pngtopnm "$tmp/wide.png" >"$tmp/wide.ppm" 2>/dev/null ||
  fail "the recorder could not record after X"
window_shot "$wid" "$tmp/cell.ppm" || fail "could not take a screenshot"
before=$(wide_cells "$tmp/cell.ppm")
xdotool key --delay 50 shift+x
sleep 0.5
running || fail "zavdemo ended after Shift+X"
window_shot "$wid" "$tmp/cell.ppm" || fail "could not take a screenshot"
after=$(wide_cells "$tmp/cell.ppm")
echo "sdl_xvfb: Shift+X: $before of the 13 cells of picture column 26 were the recorder's after X, now $after"
[ "$after" -ge 9 ] && [ "$before" -le 4 ] || fail "Shift+X did not widen the model window"
xdotool key --delay 50 shift+y
sleep 0.5
running || fail "zavdemo ended after Shift+Y"
xdotool key --delay 50 ctrl+b
sleep 0.5
running || fail "zavdemo ended at Ctrl+B, before the statistics' key"
[ -n "$(statistics_rate)" ] || fail "Ctrl+B did not end the loop: no statistics window"
xdotool key --delay 50 space
wait_end 50 || fail "zavdemo still running 5 s after the statistics' key"
[ "$status" -eq 0 ] || fail "zavdemo exited with status $status after Ctrl+B and a key"

# Run 3: SIGTERM (SIGINT is ignored in a background job) becomes the quit request that
# closing the window makes: prompt, clean, status 0.
start_demo
kill -TERM "$demo_pid"
wait_end 30 || fail "zavdemo still running 3 s after SIGTERM"
[ "$status" -eq 0 ] || fail "zavdemo exited with status $status after SIGTERM"

# Run 4: --fps 20 paces the loop at 20 frames a second, not the display's 70.
if command -v python3 >/dev/null 2>&1; then
  start_demo --fps 20
  sleep 2
  xdotool key --delay 50 q
  sleep 0.5
  rate=$(statistics_rate)
  echo "sdl_xvfb: --fps 20, the statistics give ${rate:-?} frames a second"
  [ -n "$rate" ] || fail "--fps 20: no frame rate on the statistics window"
  [ "$rate" -le 22 ] || fail "--fps 20, yet $rate frames a second"
  xdotool key --delay 50 space
  wait_end 50 || fail "zavdemo --fps 20 still running 5 s after its last key"
  [ "$status" -eq 0 ] || fail "zavdemo --fps 20 exited with status $status"
fi

kill "$xvfb_pid" && wait "$xvfb_pid" 2>/dev/null
kill -0 "$xvfb_pid" 2>/dev/null && fail "Xvfb is still running"
xvfb_pid=""
echo "sdl_xvfb: passed"
exit 0
