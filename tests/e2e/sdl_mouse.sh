#!/bin/sh
# End to end, the mouse in the window host: the desk example on a virtual X display, moved
# and clicked with xdotool. The program's pointer must be drawn where the system's pointer is,
# through the picture's fit, and the system's hidden over the picture only (cursor_shown.py
# asks the server); a click must raise the window under it; a press on a window's border must
# drag it. Screenshots are read at the centres of picture pixels.
#
# Usage: sdl_mouse.sh BIN_DIR [SHOT_DIR]. Exit 0 pass, 1 fail, 77 skipped (a tool is missing).
# With SHOT_DIR, the screenshot taken mid-drag is left there as desk-window-drag.ppm.
# Needs (Debian): xvfb, xdotool, x11-apps (xwd), x11-utils (xwininfo), netpbm, python3.
set -u

bin=${1:?usage: sdl_mouse.sh BIN_DIR [SHOT_DIR]}
keep=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/tools.sh"
. "$here/recorder_frames.sh"
need_tools sdl_mouse Xvfb xdotool xwd xwdtopnm xwininfo pamcut python3
[ -x "$bin/desk" ] || { echo "sdl_mouse: FAIL: no $bin/desk"; exit 1; }

tmp=$(mktemp -d)
xvfb_pid=""
desk_pid=""
cleanup() {
  [ -n "$desk_pid" ] && kill "$desk_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  stop_watch
  rm -rf "$tmp"
}
trap cleanup EXIT
watch_harness sdl_mouse "${ZAV_HARNESS_SECONDS:-90}"
trap 'exit 1' INT TERM HUP

fail() {
  echo "sdl_mouse: FAIL: $*"
  [ -s "$tmp/desk.log" ] && { echo "--- desk said:"; cat "$tmp/desk.log"; }
  exit 1
}

. "$here/../support/xvfb.sh"
start_xvfb 1280x1024 "$tmp" || fail "Xvfb did not start: $(cat "$tmp/xvfb.log")"
unset WAYLAND_DISPLAY

(cd "$bin" && exec ./desk) >"$tmp/desk.log" 2>&1 </dev/null &
desk_pid=$!
started "$desk_pid"
await_window "$desk_pid" 100 || fail "desk showed no window within 10 s"
xdotool windowfocus --sync "$wid" 2>/dev/null
sleep 0.5
geometry=$(xdotool getwindowgeometry "$wid" | awk '/Geometry/ { print $2 }')
[ "$geometry" = "1280x960" ] || fail "window is $geometry, not 1280x960"

# Where the picture is in the window: the box (bx, by, bw, bh), first the whole window.
bx=0 by=0 bw=1280 bh=960
# The window point at the centre of picture pixel (X, Y).
point() { echo "$(( bx + (2 * $1 + 1) * bw / 640 )) $(( by + (2 * $2 + 1) * bh / 400 ))"; }
# The centre of cell (CX, CY) in picture pixels.
cell() { echo "$(( $1 * 6 + 3 )) $(( $2 * 8 + 4 ))"; }
move() { xdotool mousemove --window "$wid" $(point "$1" "$2"); sleep 0.3; }
shot() { window_shot "$wid" "$tmp/$1.ppm" || fail "could not take a screenshot"; }
# The colours at the centres of picture pixels, as RRGGBB: colours SHOT X Y [X Y]...
colours() {
  python3 - "$tmp/$1.ppm" "$bx" "$by" "$bw" "$bh" "$@" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
fields, i = [], 0
while len(fields) < 4:   # P6, width, height, maxval; comments skipped
    while data[i:i+1].isspace(): i += 1
    if data[i:i+1] == b"#":
        while data[i:i+1] != b"\n": i += 1
        continue
    j = i
    while not data[j:j+1].isspace(): j += 1
    fields.append(data[i:j]); i = j
w, maxval = int(fields[1]), int(fields[3])
pixels = data[i + 1:]
size = 2 if maxval > 255 else 1   # bytes a sample, the most significant first
left, top, bw, bh = (int(a) for a in sys.argv[2:6])
args = [int(a) for a in sys.argv[7:]]
out = []
for x, y in zip(args[0::2], args[1::2]):
    px, py = left + (2 * x + 1) * bw // 640, top + (2 * y + 1) * bh // 400
    k = (py * w + px) * 3 * size
    rgb = [int.from_bytes(pixels[k + c * size:k + (c + 1) * size], "big") * 255 // maxval for c in range(3)]
    out.append("%02X%02X%02X" % tuple(rgb))
print(" ".join(out))
PY
}
grey=AAAAAA; red=AA0000; black=000000; white=FFFFFF

# The system's pointer: hidden over the picture while the program shows its own.
cursor() { python3 "$here/cursor_shown.py"; }

# The pointer: the program shows it where the system's pointer is, tip at the pixel, over
# nobody's cells (black): its outline black, its inside white, the picture beside it as it was.
move 270 170
[ "$(cursor)" = hidden ] || fail "the system's pointer is $(cursor) over the picture"
shot pointer
set -- $(colours pointer 270 170 271 172 272 175 268 170 282 170)
echo "sdl_mouse: around the pointer at (270,170): $*"
[ "$1 $2 $3 $4 $5" = "$black $white $white $black $black" ] ||
  fail "the pointer is not drawn with its tip at (270,170): $*"
move 100 100
shot moved
set -- $(colours moved 271 172 101 102)
[ "$1 $2" = "$black $white" ] || fail "the pointer did not follow the mouse to (100,100): $*"

# A click on Life where the FOO window covers it raises Life; cell (30,10) is blank in FOO.
set -- $(cell 30 10)
cx=$1 cy=$2
shot before
[ "$(colours before $((cx - 1)) $((cy + 1)))" = "$red" ] || fail "cell (30,10) is not the FOO window's red"
set -- $(cell 40 3)   # Life's own, away from FOO
move "$1" "$2"
xdotool click 1
sleep 0.5
shot raised
[ "$(colours raised $((cx - 1)) $((cy + 1)))" = "$grey" ] ||
  fail "a click on Life did not raise it over the FOO window: cell (30,10) is $(colours raised $((cx - 1)) $((cy + 1)))"

# Pressed on its top border at cell (40,1) and dragged ten rows down, Life covers cell (45,18),
# nobody's before; mid-drag the pointer is over it.
set -- $(cell 45 18)
dx=$1 dy=$2
[ "$(colours raised "$dx" "$dy")" = "$black" ] || fail "cell (45,18) is not nobody's before the drag"
set -- $(cell 40 1)
move "$1" "$2"
xdotool mousedown 1
sleep 0.3
for row in 3 6 9 11; do
  set -- $(cell 40 "$row")
  move "$1" "$2"
done
shot drag
[ -n "$keep" ] && cp "$tmp/drag.ppm" "$keep/desk-window-drag.ppm"
xdotool mouseup 1
sleep 0.5
shot dragged
[ "$(colours dragged "$dx" "$dy")" = "$grey" ] ||
  fail "Life was not dragged over cell (45,18): it is $(colours dragged "$dx" "$dy")"
set -- $(cell 40 11)
set -- $(colours dragged $(( $1 + 1 )) $(( $2 + 2 )))
[ "$1" = "$white" ] || fail "the pointer is not where the drag ended: $1"

# Narrower, the window shows the picture in a box of 960x720 at (20,120): the pointer is
# still where the mouse is over it.
xdotool windowsize "$wid" 1000 960 || fail "could not resize the window"
sleep 0.5
bx=20 by=120 bw=960 bh=720
move 200 30
shot narrow
set -- $(colours narrow 201 32 204 39 197 30)
[ "$1 $2" = "$white $white" ] || fail "in the narrower window the pointer is not at (200,30): $*"
# Beside the picture, the system's pointer is shown again; back over it, hidden.
xdotool mousemove --window "$wid" 5 500
sleep 0.3
[ "$(cursor)" = shown ] || fail "the system's pointer is $(cursor) beside the picture"
move 200 30
[ "$(cursor)" = hidden ] || fail "the system's pointer is $(cursor) back over the picture"
echo "sdl_mouse: the pointer follows the mouse, a click raised Life, a drag moved it ten rows;"
echo "sdl_mouse: in a narrower window the pointer is still under the mouse, the system's only beside it"

xdotool key q
await_exit "$desk_pid" 50 || fail "desk did not end on q"
desk_pid=""
[ "$status" = 0 ] || fail "desk ended with status $status"
