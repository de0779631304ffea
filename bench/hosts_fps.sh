#!/bin/sh
# The frame rate the demo reports on each real-time host, beside the headless host's wall
# rate: the window host on a virtual X display, and the terminal host in tmux, run with
# --unpaced (paced, each would give its 70 refreshes a second). Each run lasts about N seconds
# (default 5) and is ended with the key q (and one more for the statistics window).
# Usage: bench/hosts_fps.sh [bin-dir] [seconds] [model.plg]. Needs Xvfb, xdotool, xwd, netpbm, python3 and tmux.
set -eu
bin=$(cd "${1:-build/bin}" && pwd)
secs=${2:-5}
model=$(cd "$(dirname "${3:-$bin/zav-hack.plg}")" && pwd)/$(basename "${3:-zav-hack.plg}")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  tmux -L zavfps kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
[ -n "${KEEP:-}" ] && trap - EXIT

rate() { sed -n 's/.*Framerate = \([0-9.]*\).*/\1/p' "$1" | head -n 1; }

# Headless: the recorder's wall rate over as many frames as the window run is likely to do.
cd "$work"
cp "$bin/vga.fnt" .
cp "$model" zav-hack.plg
start=$(date +%s.%N)
"$bin/zavrec" --key "1000000:q" >/dev/null
end=$(date +%s.%N)
echo "headless: $(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.0f", 1000000 / (b - a) }') frames/s wall"

# Window.
Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp >"$work/display" 2>/dev/null &
xvfb_pid=$!
n=0
while [ ! -s "$work/display" ] && [ "$n" -lt 50 ]; do sleep 0.1; n=$((n + 1)); done
export DISPLAY=":$(cat "$work/display")"
(cd "$work" && exec "$bin/zavdemo" --unpaced) >/dev/null 2>&1 </dev/null &
demo=$!
sleep "$secs"
win=$(xdotool search --onlyvisible --pid "$demo" 2>/dev/null | head -n 1)
xdotool windowfocus --sync "$win" 2>/dev/null || true
xdotool key --delay 50 q   # ends the run; the statistics window waits for one more
sleep 0.5
xwd -id "$win" -silent >"$work/stats.xwd"
xwdtopnm "$work/stats.xwd" >"$work/stats.ppm" 2>/dev/null
"$here/read_screen.py" "$work/stats.ppm" "$bin/vga.fnt" >"$work/sdl.out"
xdotool key --delay 50 q
wait "$demo" || true
echo "sdl (Xvfb): $(rate "$work/sdl.out") frames/s"
unset DISPLAY

# Terminal.
tmux -L zavfps new-session -d -x 80 -y 30 "cd '$work' && '$bin/zavdemo' --unpaced; sleep 60"
sleep "$secs"
tmux -L zavfps send-keys q
sleep 0.5
tmux -L zavfps capture-pane -p >"$work/term.out"
tmux -L zavfps send-keys q
echo "term (tmux): $(rate "$work/term.out") frames/s"
