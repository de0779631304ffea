#!/bin/sh
# End to end, the terminal host's pixels: zavdemo in xterm started as a VT340 (sixel
# graphics, 256 colour registers) on a virtual X display. A screenshot of the xterm window
# must show the picture at 4:3, its text window as the recorder draws it and its model
# window as one of the recorder's frames (match_frame.py finds the scale and offset from the
# picture); quitting must leave no picture behind and end with status 0.
#
# Usage: term_xterm.sh BIN_DIR. Exit 0 pass, 1 fail, 77 skipped (a tool is missing).
# Needs (Debian): xterm, xvfb, xdotool, x11-apps (xwd), netpbm, python3.
set -u

bin=${1:?usage: term_xterm.sh BIN_DIR}
here=$(cd "$(dirname "$0")" && pwd)
for tool in xterm Xvfb xdotool xwd xwdtopnm pngtopnm python3; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "term_xterm: skipped: $tool is not installed"
    exit 77
  fi
done
for f in zavdemo zavrec; do
  [ -x "$bin/$f" ] || { echo "term_xterm: FAIL: no $bin/$f"; exit 1; }
done
bin=$(cd "$bin" && pwd)

tmp=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  [ -n "${KEEP:-}" ] && echo "kept $tmp" || rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

fail() {
  echo "term_xterm: FAIL: $*"
  [ -s "$tmp/stderr" ] && { echo "--- zavdemo said:"; cat "$tmp/stderr"; }
  exit 1
}

# The recorder's frames for every angle of the model (it turns 15 degrees a frame).
frames="$tmp/f1.ppm"
args="--png 1:$tmp/f1.png"
for n in $(seq 30 53); do
  args="$args --png $n:$tmp/f$n.png"
  frames="$frames $tmp/f$n.ppm"
done
# shellcheck disable=SC2086
(cd "$bin" && ./zavrec $args >/dev/null) || fail "zavrec could not record the frames"
for n in 1 $(seq 30 53); do pngtopnm "$tmp/f$n.png" >"$tmp/f$n.ppm" 2>/dev/null || fail "bad frame $n"; done

. "$here/../support/xvfb.sh"
start_xvfb 1024x768 "$tmp" || fail "Xvfb did not start: $(cat "$tmp/xvfb.log")"

# 110x40 cells of the 6x13 font: room for the picture at scale 2 (640x480).
bg=ff00ff
cat >"$tmp/run.sh" <<EOS
cd '$bin'
env -u DISPLAY ZAV_TERM_GRAPHICS='${ZAV_E2E_GRAPHICS-}' ./zavdemo 2>'$tmp/stderr'
echo \$? >'$tmp/status'
sleep 30
EOS
xterm -ti vt340 -xrm 'XTerm*decTerminalID: vt340' -xrm 'XTerm*numColorRegisters: 256' \
  -fn fixed -geometry 110x40+0+0 -bg "#$bg" -fg black -e sh "$tmp/run.sh" &
win=""
n=0
while [ -z "$win" ]; do
  n=$((n + 1))
  [ "$n" -gt 100 ] && fail "no xterm window within 10 s"
  sleep 0.1
  win=$(xdotool search --class xterm 2>/dev/null | head -n 1)
done

shot() {
  xwd -id "$win" -silent >"$tmp/shot.xwd" 2>/dev/null && xwdtopnm "$tmp/shot.xwd" >"$tmp/shot.ppm" 2>/dev/null
}

# The picture, taken a few times: a screenshot may fall between two bands of an update.
sleep 2
ok=""
for try in 1 2 3 4 5 6 7 8 9 10; do
  [ -e "$tmp/status" ] && fail "zavdemo ended at once with status $(cat "$tmp/status")"
  shot || fail "no screenshot"
  if python3 "$here/match_frame.py" "$tmp/shot.ppm" "$bg" $frames >"$tmp/match" 2>&1; then
    ok=1
    break
  fi
  sleep 0.3
done
cat "$tmp/match"
[ -n "$ok" ] || fail "the picture in xterm is not the recorder's"

# Quit (the statistics window, then any key); the picture must go with the program.
xdotool windowfocus --sync "$win" 2>/dev/null || true
xdotool key --window "$win" q
sleep 0.5
xdotool key --window "$win" q
n=0
until [ -e "$tmp/status" ]; do
  n=$((n + 1))
  [ "$n" -gt 50 ] && fail "zavdemo still running 5 s after the quit keys"
  sleep 0.1
done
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
# The shell's cursor, a cell of 6x13, may be all that is left.
[ "$left" -le 100 ] || fail "$left pixels of the picture are left on the screen after the end"
echo "term_xterm: passed"
exit 0
