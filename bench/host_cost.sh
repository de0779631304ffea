#!/bin/sh
# What the paced demo costs the machine on each host that can start here: the share of one
# processor that zavdemo takes (its user and system time over the wall time, read from
# /proc/PID/stat) over SECONDS, after two seconds to settle, the median of RUNS runs.
#   window    zavdemo on a virtual X display (Xvfb) at 1280x960 and at 640x480, and the X
#             server's own share beside it
#   terminal  zavdemo on bench/term_pixels.py's model terminal, 100x40 cells of 10x20 pixels,
#             as cells, sixel and kitty; the painter's thread alone beside the whole
#   page      the demo's page in headless Chromium: bench/web_cost.js
# A host whose tools are missing is skipped, with a line that says why.
#
# Usage: bench/host_cost.sh [bin-dir] [seconds] [runs] (defaults: build/bin 5 3).
# Needs Xvfb and xdotool for the window; python3 for the terminal; node, chromium, the web
# build (make web) and tests/web's packages (npm ci there) for the page.
set -u
bin=$(cd "${1:-build/bin}" && pwd)
secs=${2:-5}
runs=${3:-3}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
xvfb_pid=""
demo_pid=""
cleanup() {
  [ -n "$demo_pid" ] && kill "$demo_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP
hz=$(getconf CLK_TCK)

# Processor ticks (user + system) of a process, or of one of its threads: PID [TID].
ticks() {
  f=/proc/$1/stat
  [ -n "${2:-}" ] && f=/proc/$1/task/$2/stat
  # The command name (field 2) may hold spaces: count the fields after its closing ')'.
  sed 's/.*) //' "$f" 2>/dev/null | awk '{ print $12 + $13 }'
}
now() { date +%s.%N; }
# Per cent of a processor: TICKS_BEFORE TICKS_AFTER START END.
share() { awk -v a="$1" -v b="$2" -v s="$3" -v e="$4" -v hz="$hz" 'BEGIN { printf "%.1f", (b - a) * 100 / hz / (e - s) }'; }
median() { tr ' ' '\n' | grep . | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
have() { command -v "$1" >/dev/null 2>&1; }

echo "zavdemo paced, per cent of one processor over $secs s, median of $runs runs ($(nproc) processors here)"

# The window: one run on a fresh display of SIZE, prints "DEMO XSERVER".
window_run() {
  start_xvfb "$1" "$work" || { echo "- -"; return; }
  (cd "$bin" && exec ./zavdemo) >/dev/null 2>&1 </dev/null &
  demo_pid=$!
  sleep 2
  d0=$(ticks "$demo_pid") x0=$(ticks "$xvfb_pid") t0=$(now)
  sleep "$secs"
  d1=$(ticks "$demo_pid") x1=$(ticks "$xvfb_pid") t1=$(now)
  echo "$(share "$d0" "$d1" "$t0" "$t1") $(share "$x0" "$x1" "$t0" "$t1")"
  kill "$demo_pid" && wait "$demo_pid" 2>/dev/null
  kill "$xvfb_pid" && wait "$xvfb_pid" 2>/dev/null
  demo_pid="" xvfb_pid=""
  unset DISPLAY
}

if have Xvfb; then
  . "$here/../tests/support/tools.sh"   # started, which start_xvfb calls
  . "$here/../tests/support/xvfb.sh"
  # The screen's size makes the window's first size: the largest 4:3 that fits.
  for size in 1280x1024:1280x960 640x540:640x480; do
    demo="" server=""
    for r in $(seq "$runs"); do
      set -- $(window_run "${size%%:*}")
      demo="$demo ${1:-}" server="$server ${2:-}"
    done
    echo "window ${size#*:} (Xvfb):   zavdemo $(echo "$demo" | median) %   the X server $(echo "$server" | median) %"
  done
else
  echo "window: skipped (no Xvfb)"
fi

# The terminal: one run of the model terminal in MODE, prints "DEMO PAINTER".
term_run() {
  python3 "$here/term_pixels.py" "$bin" "$1" "$((secs + 3))" >"$work/term.out" 2>&1 &
  model=$!
  sleep 2
  demo_pid=$(pgrep -P "$model" zavdemo | head -n 1)
  [ -n "$demo_pid" ] || { wait "$model"; demo_pid=""; return; }
  # Threads other than the program's own (whose id is the process's) paint.
  threads() { ls "/proc/$demo_pid/task" 2>/dev/null | grep -vx "$demo_pid"; }
  others() { s=0; for t in $(threads); do s=$((s + $(ticks "$demo_pid" "$t"))); done; echo "$s"; }
  d0=$(ticks "$demo_pid") p0=$(others) t0=$(now)
  sleep "$secs"
  d1=$(ticks "$demo_pid") p1=$(others) t1=$(now)
  echo "$(share "$d0" "$d1" "$t0" "$t1") $(share "$p0" "$p1" "$t0" "$t1")"
  wait "$model"
  demo_pid=""
}

if have python3; then
  for mode in blocks sixel kitty; do
    demo="" painter=""
    for r in $(seq "$runs"); do
      set -- $(term_run "$mode")
      demo="$demo ${1:-}" painter="$painter ${2:-}"
    done
    name=$mode
    [ "$mode" = blocks ] && name=cells
    printf 'terminal 100x40 %-6s    zavdemo %s %%   its painter %s %%   (%s)\n' "$name" "$(echo "$demo" | median)" \
      "$(echo "$painter" | median)" "$(grep -o '[0-9.]* bytes/s\|[0-9.]* [kKM]*B/s' "$work/term.out" | head -n 1)"
  done
else
  echo "terminal: skipped (no python3)"
fi

if have node; then
  node "$here/web_cost.js" "$secs" "$runs" || echo "page: skipped"
else
  echo "page: skipped (no node)"
fi
