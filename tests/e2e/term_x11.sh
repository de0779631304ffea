#!/bin/sh
# End to end, the terminal host's pixels in a real terminal on a virtual X display: xterm
# started as a VT340 (sixel graphics, 256 colour registers), or kitty (its graphics
# protocol). A screenshot of the terminal's window must show the picture at 4:3, its text
# window as the recorder draws it and its model window as one of the recorder's frames
# (match_frame.py finds the scale and offset from the picture), at the whole scale that
# fits the window and the terminal's largest image; quitting must leave no picture behind,
# end with status 0, and leave the terminal nothing to complain of (kitty's log).
#
# Usage: term_x11.sh BIN_DIR xterm|xterm-max|xterm-small|kitty. xterm is 110x40 cells of
# 6x13 (the picture at 2x); xterm-max fills a 1920x1080 display (under xterm's largest image,
# 1000x1000: 3x); xterm-small is 80x24 (1x). Exit 0 pass, 1 fail, 77 skipped (a tool is
# missing).
# Needs (Debian): xterm or kitty, xvfb, xdotool, x11-apps (xwd), x11-utils (xwininfo), netpbm,
# python3.
set -u

bin=${1:?usage: term_x11.sh BIN_DIR xterm|xterm-max|xterm-small|kitty}
size=${2:?usage: term_x11.sh BIN_DIR xterm|xterm-max|xterm-small|kitty}
name=term_$size
here=$(cd "$(dirname "$0")" && pwd)
# The display, the terminal's size and the picture's width the fit gives there.
case $size in
  xterm) terminal=xterm display=1024x768 geometry=110x40+0+0 want=640 ;;
  xterm-max) terminal=xterm display=1920x1080 geometry=318x82+0+0 want=960 ;;
  xterm-small) terminal=xterm display=1024x768 geometry=80x24+0+0 want=320 ;;
  kitty) terminal=kitty display=1024x768 want=640 ;;
  *) echo "$name: FAIL: no such terminal here: $size"; exit 1 ;;
esac
. "$here/../support/tools.sh"
need_tools "$name" "$terminal" Xvfb xdotool xwd xwdtopnm xwininfo pamcut pngtopnm python3
for f in zavdemo zavrec; do
  [ -x "$bin/$f" ] || { echo "$name: FAIL: no $bin/$f"; exit 1; }
done
bin=$(cd "$bin" && pwd)

tmp=$(mktemp -d)
xvfb_pid=""
term_pid=""
cleanup() {
  [ -n "$term_pid" ] && kill "$term_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  stop_watch
  [ -n "${KEEP:-}" ] && echo "kept $tmp" || rm -rf "$tmp"
}
trap cleanup EXIT
watch_harness "$name" "${ZAV_HARNESS_SECONDS:-150}"
trap 'exit 1' INT TERM HUP

fail() {
  echo "$name: FAIL: $*"
  [ -s "$tmp/stderr" ] && { echo "--- zavdemo said:"; cat "$tmp/stderr"; }
  exit 1
}

. "$here/recorder_frames.sh"
record_frames "$bin" "$tmp" || fail "zavrec could not record the frames"

. "$here/../support/xvfb.sh"
start_xvfb "$display" "$tmp" || fail "Xvfb did not start: $(cat "$tmp/xvfb.log")"

bg=ff00ff
cat >"$tmp/run.sh" <<EOS
cd '$bin'
env -u DISPLAY ZAV_TERM_GRAPHICS='${ZAV_E2E_GRAPHICS-}' ./zavdemo 2>'$tmp/stderr'
echo \$? >'$tmp/status.new'
mv '$tmp/status.new' '$tmp/status'   # whole when it appears
sleep 30
EOS
# Room for the picture at scale 2 (640x480): xterm 110x40 cells of the 6x13 font; kitty
# 800x600 pixels, drawn with the processor (Mesa) on the virtual display.
if [ "$terminal" = xterm ]; then
  xterm -ti vt340 -xrm 'XTerm*decTerminalID: vt340' -xrm 'XTerm*numColorRegisters: 256' \
    -fn fixed -geometry "$geometry" -bg "#$bg" -fg black -e sh "$tmp/run.sh" &
else
  kitty --config NONE -o font_size=10 -o "background=#$bg" -o foreground=black \
    -o remember_window_size=no -o initial_window_width=800 -o initial_window_height=600 \
    sh "$tmp/run.sh" >"$tmp/terminal.log" 2>&1 &
fi
term_pid=$!
started "$term_pid"
win=""
n=0
while [ -z "$win" ]; do
  n=$((n + 1))
  [ "$n" -gt 100 ] && fail "no $terminal window within 10 s"
  sleep 0.1
  win=$(xdotool search --onlyvisible --class "$terminal" 2>/dev/null | head -n 1)
done

shot() {
  xwd -id "$win" -silent >"$tmp/shot.xwd" 2>/dev/null && xwdtopnm "$tmp/shot.xwd" >"$tmp/shot.ppm" 2>/dev/null
}

sleep 2
demo_running() { [ ! -e "$tmp/status" ]; }
match_window "$win" "$bg" 2 "$tmp" demo_running
matched=$?
[ "$matched" = 2 ] && fail "zavdemo ended at once with status $(cat "$tmp/status")"
[ -e "$tmp/match" ] || fail "no screenshot of the $terminal window"
cat "$tmp/match"
[ "$matched" = 0 ] || fail "the picture in $terminal is not the recorder's"
grep -q "^picture at [0-9-]*,[0-9-]*, ${want}x" "$tmp/match" || fail "the picture is not $want pixels wide"

# Quit (the statistics window, then any key); the picture must go with the program. Kitty
# takes only real key events, to its focused window.
xdotool windowfocus --sync "$win" 2>/dev/null || true
press() {
  if [ "$terminal" = xterm ]; then xdotool key --window "$win" "$1"; else xdotool key "$1"; fi
}
press q
sleep 0.5
press q
await_file "$tmp/status" 50 || fail "zavdemo still running 5 s after the quit keys"
[ "$(cat "$tmp/status")" = 0 ] || fail "zavdemo exited with status $(cat "$tmp/status")"
sleep 0.3
shot || fail "no screenshot after the end"
left=$(python3 - "$tmp/shot.ppm" "$bg" <<'EOP'
import sys
data = open(sys.argv[1], "rb").read()
parts = data.split(b"\n", 3)   # netpbm writes P6, size, maxval on lines of their own
w, h = map(int, parts[1].split())
px = parts[3]
bg = bytes.fromhex(sys.argv[2])
# Inside the window's own border, a pixel or two at its edge.
print(sum(1 for y in range(2, h - 2) for x in range(2, w - 2) if px[3 * (y * w + x):3 * (y * w + x) + 3] != bg))
EOP
)
# The shell's cursor, a cell of 6x13 (8x19 in kitty), may be all that is left.
[ "$left" -le 160 ] || fail "$left pixels of the picture are left on the screen after the end"
if [ "$terminal" = kitty ]; then
  # What kitty says of the bytes it was sent (a question it does not know, an update ended
  # twice): nothing.
  complaints=$(grep -i -E "error|warn|unknown|unsupported|unhandled|not in pending mode" "$tmp/terminal.log" |
    grep -v -i -E "XIO|opengl|mesa|libGL|EGL|glx|fontconfig|dbus|ibus|wayland" || true)
  [ -z "$complaints" ] || fail "kitty complains: $complaints"
fi
echo "$name: passed"
exit 0
