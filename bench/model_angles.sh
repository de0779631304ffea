#!/bin/sh
# Whether a real-time host shows every frame: zavdemo in a window on a virtual X display, or
# in an 80x30 tmux window, pictured N times about 20 ms apart (window screenshots, pane
# captures), each picture matched against the recorder's 24 angles of the model. Paced, the
# angles follow on, a step or two a picture; with --unpaced they jump. Prints the time
# between pictures, the angles and the statistics.
# Usage: bench/model_angles.sh window|terminal [bin-dir] [pictures] [zavdemo options]
# Needs Xvfb, xdotool, xwd, netpbm and python3 for the window; tmux for the terminal.
set -eu
host=${1:?usage: model_angles.sh window|terminal [bin-dir] [pictures] [zavdemo options]}
bin=$(cd "${2:-build/bin}" && pwd)
shots=${3:-12}
[ $# -ge 3 ] && shift 3 || shift $#
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
xvfb_pid=""
sock="zav-angles-$$"
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  tmux -L "$sock" kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The angles: 24 passes in a row, late enough that the bouncing message is off the model.
mkdir "$work/frames"
args=""
for n in $(seq 1 24); do args="$args --raw $((n + 120)):$work/frames/$n.raw"; done
(cd "$bin" && ./zavrec $args >/dev/null)

# picture N: the host's picture into $work/N; stats: the statistics' three lines; quit.
case $host in
window)
  Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp >"$work/display" 2>/dev/null &
  xvfb_pid=$!
  n=0
  while [ ! -s "$work/display" ] && [ "$n" -lt 50 ]; do sleep 0.1; n=$((n + 1)); done
  export DISPLAY=":$(cat "$work/display")"
  (cd "$bin" && exec ./zavdemo "$@") >/dev/null 2>&1 </dev/null &
  demo=$!
  win=""
  while [ -z "$win" ]; do sleep 0.2; win=$(xdotool search --onlyvisible --pid "$demo" 2>/dev/null | head -n 1); done
  picture() { xwd -id "$win" -silent >"$work/$1.xwd"; }
  key() { xdotool windowfocus --sync "$win" key "$1" 2>/dev/null || true; }
  stats() { xwd -id "$win" -silent | xwdtopnm 2>/dev/null >"$work/stats.ppm"; python3 "$here/read_screen.py" "$work/stats.ppm" "$bin/vga.fnt"; }
  angles() {
    list=""
    for i in $(seq 0 $((shots - 1))); do xwdtopnm "$work/$i.xwd" >"$work/$i.ppm" 2>/dev/null; list="$list $work/$i.ppm"; done
    python3 "$here/model_angle.py" "$work/frames" $list
  }
  ;;
terminal)
  tmux -L "$sock" -f /dev/null new-session -d -x 80 -y 30 \
    "cd '$bin' && env -u DISPLAY -u WAYLAND_DISPLAY ./zavdemo $*; sleep 30"
  picture() { tmux -L "$sock" capture-pane -p >"$work/$1.txt"; sleep 0.015; }
  key() { tmux -L "$sock" send-keys "$1"; }
  stats() { tmux -L "$sock" capture-pane -p; }
  angles() {   # the 53x25 screen in the middle of the 80x30 pane
    list=""
    for i in $(seq 0 $((shots - 1))); do list="$list $work/$i.txt"; done
    "$bin/term_angles" "$bin/vga.fnt" "$work/frames" 13 2 $list
  }
  ;;
*) echo "model_angles: window or terminal, not $host" >&2; exit 2 ;;
esac

sleep 2.5   # the bouncing message down, off the model
start=$(date +%s%N)
for i in $(seq 0 $((shots - 1))); do picture "$i"; done
end=$(date +%s%N)
key q
sleep 1.5
stats >"$work/stats.txt"
key q
echo "zavdemo${*:+ $*} in the $host: a picture every $(( (end - start) / shots / 1000000 )) ms"
echo "angles (frame of 24, share that agrees):"
angles | tr '\n' ' '
echo
sed -n 's/^.*\(Program took [0-9]* ticks\).*/\1/p; s/^.*\(Program rendered [0-9]* frames\).*/\1/p; s/^.*\(Framerate = [0-9.]*\).*/\1/p' "$work/stats.txt"
