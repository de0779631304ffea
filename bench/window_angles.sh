#!/bin/sh
# Whether the window shows every frame: zavdemo on a virtual X display, N screenshots taken
# one after the other (about 20 ms apart), each matched against the recorder's 24 angles of
# the model. Paced, the angles follow on (a step or two a shot); with --unpaced they jump.
# Prints the time between shots, the angles, and the statistics' frame rate.
# Usage: bench/window_angles.sh [bin-dir] [shots] [zavdemo options]. Needs Xvfb, xdotool,
# xwd, netpbm and python3.
set -eu
bin=$(cd "${1:-build/bin}" && pwd)
shots=${2:-12}
[ $# -ge 2 ] && shift 2 || shift $#
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# The angles: 24 passes in a row, late enough that the bouncing message is off the model.
mkdir "$work/frames"
args=""
for n in $(seq 1 24); do args="$args --raw $((n + 120)):$work/frames/$n.raw"; done
(cd "$bin" && ./zavrec $args >/dev/null)

Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp >"$work/display" 2>/dev/null &
xvfb_pid=$!
n=0
while [ ! -s "$work/display" ] && [ "$n" -lt 50 ]; do sleep 0.1; n=$((n + 1)); done
export DISPLAY=":$(cat "$work/display")"
(cd "$bin" && exec ./zavdemo "$@") >/dev/null 2>&1 </dev/null &
demo=$!
win=""
while [ -z "$win" ]; do sleep 0.2; win=$(xdotool search --onlyvisible --pid "$demo" 2>/dev/null | head -n 1); done
sleep 2   # the bouncing message down, off the model
i=0
start=$(date +%s%N)
while [ "$i" -lt "$shots" ]; do
  xwd -id "$win" -silent >"$work/$i.xwd"
  i=$((i + 1))
done
end=$(date +%s%N)
xdotool windowfocus --sync "$win" 2>/dev/null || true
xdotool key q
sleep 0.5
xwd -id "$win" -silent | xwdtopnm >"$work/stats.ppm" 2>/dev/null
xdotool key q
wait "$demo" || true
list=""
i=0
while [ "$i" -lt "$shots" ]; do
  xwdtopnm "$work/$i.xwd" >"$work/$i.ppm" 2>/dev/null
  list="$list $work/$i.ppm"
  i=$((i + 1))
done
echo "zavdemo $*: a shot every $(( (end - start) / shots / 1000000 )) ms"
echo "angles (frame of 24, share of lit pixels that agree):"
python3 "$here/model_angle.py" "$work/frames" $list | tr '\n' ' '
echo
python3 "$here/read_screen.py" "$work/stats.ppm" "$bin/vga.fnt" | sed -n 's/^[^P]*\(Program took [0-9]* ticks\).*/\1/p; s/^[^P]*\(Program rendered [0-9]* frames\).*/\1/p; s/^[^F]*\(Framerate = [0-9.]*\).*/\1/p'
