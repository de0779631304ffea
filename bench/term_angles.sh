#!/bin/sh
# Whether the terminal shows every frame: zavdemo in an 80x30 tmux window, N captures of the
# pane taken one after the other (about 20 ms apart), each matched against the recorder's 24
# angles of the model as the terminal host draws them. Paced, the angles follow on; with
# --unpaced they jump. Prints the time between captures, the angles and the statistics.
# Usage: bench/term_angles.sh [bin-dir] [captures] [zavdemo options]. Needs tmux.
set -eu
bin=$(cd "${1:-build/bin}" && pwd)
shots=${2:-12}
[ $# -ge 2 ] && shift 2 || shift $#
work=$(mktemp -d)
sock="zav-angles-$$"
cleanup() {
  tmux -L "$sock" kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The angles: 24 passes in a row, late enough that the bouncing message is off the model.
mkdir "$work/frames"
args=""
for n in $(seq 1 24); do args="$args --raw $((n + 120)):$work/frames/$n.raw"; done
(cd "$bin" && ./zavrec $args >/dev/null)

tmux -L "$sock" -f /dev/null new-session -d -x 80 -y 30 "cd '$bin' && env -u DISPLAY -u WAYLAND_DISPLAY ./zavdemo $*; sleep 30"
sleep 2.5   # the bouncing message down, off the model
i=0
start=$(date +%s%N)
while [ "$i" -lt "$shots" ]; do
  tmux -L "$sock" capture-pane -p >"$work/$i.txt"
  i=$((i + 1))
  sleep 0.015
done
end=$(date +%s%N)
tmux -L "$sock" send-keys q
sleep 1.5
tmux -L "$sock" capture-pane -p >"$work/stats.txt"
tmux -L "$sock" send-keys q
list=""
i=0
while [ "$i" -lt "$shots" ]; do list="$list $work/$i.txt"; i=$((i + 1)); done
echo "zavdemo $*: a capture every $(( (end - start) / shots / 1000000 )) ms"
echo "angles (frame of 24, share of the model's cells that agree):"
# The 53x25 screen in the middle of the 80x30 pane.
"$bin/term_angles" "$bin/vga.fnt" "$work/frames" 13 2 $list | tr '\n' ' '
echo
sed -n 's/^.*\(Program took [0-9]* ticks\).*/\1/p; s/^.*\(Program rendered [0-9]* frames\).*/\1/p; s/^.*\(Framerate = [0-9.]*\).*/\1/p' "$work/stats.txt"
