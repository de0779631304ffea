#!/bin/sh
# End to end, the terminal host in cells at 80x24, the size most terminals open at (tmux):
# the demo runs, its words and its model are shown, the view of 24 of the 25 rows follows the
# bouncing message (never cut, "▲ more" or "▼ more" beside the row out of sight), and the
# model window's lines survive: of its cells that hold a line in the recorder's frame of the
# same angle, at least 90 % show one (bench's term_cell_lines reads the captures).
#
# Usage: term_cells.sh BIN_DIR. Exit 0 pass, 1 fail, 77 skipped (tmux is missing).
# Needs (Debian): tmux.
set -u
bin=${1:?usage: term_cells.sh BIN_DIR}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/tools.sh"
need_tools term_cells tmux
need_programs term_cells "$bin" zavdemo zavrec term_cell_lines

tmp=$(mktemp -d)
sock="zav-cells-$$"
tm() { tmux -L "$sock" -f /dev/null "$@"; }
cleanup() {
  tm kill-server 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'echo "term_cells: FAIL: ended by a signal"; exit 1' INT TERM HUP
fail() {
  echo "term_cells: FAIL: $*"
  echo "--- the screen:"
  tm capture-pane -p -t e2e 2>/dev/null
  exit 1
}
screen_text() { tm capture-pane -p -t e2e; }

# The recorder's 24 angles of the model, one a frame from the first.
args=""
for n in $(seq 1 24); do args="$args --raw $n:$tmp/$n.raw"; done
(cd "$bin" && ./zavrec $args >/dev/null) || fail "the recorder could not make the model's angles"
frames=$(for n in $(seq 1 24); do printf '%s ' "$tmp/$n.raw"; done)

cat >"$tmp/run.sh" <<EOS
cd '$bin' && ./zavdemo 2>'$tmp/stderr'
echo \$? >'$tmp/status.new'
mv '$tmp/status.new' '$tmp/status'   # whole when it appears
EOS
tm new-session -d -s e2e -x 80 -y 24 "env -u ZAV_TERM_GRAPHICS -u ZAV_HOST -u DISPLAY TERM=tmux-256color COLORTERM=truecolor sh '$tmp/run.sh'" ||
  fail "tmux could not start"
tm set-option -t e2e remain-on-exit on >/dev/null
n=0
until screen_text | grep -F -q "ZAV windowing system"; do
  n=$((n + 1))
  [ -e "$tmp/status" ] && fail "zavdemo ended at 80x24 (status $(cat "$tmp/status")): $(cat "$tmp/stderr")"
  [ "$n" -gt 100 ] && fail "no words on the screen at 80x24 within 10 s"
  sleep 0.1
done
# The model in Braille dots (U+2800-28FF, UTF-8 E2 A0-A3 xx). Edge on, with the bouncing
# message over it, it shows as few as 20, so the most in some seconds of captures counts.
braille_cells() { screen_text | LC_ALL=C grep -o "$(printf '\342')[$(printf '\240-\243')]" | wc -l; }
dots=0
n=0
while [ "$dots" -lt 30 ] && [ "$n" -lt 30 ]; do
  sleep 0.1
  n=$((n + 1))
  d=$(braille_cells)
  [ "$d" -gt "$dots" ] && dots=$d
done
[ "$dots" -ge 30 ] || fail "the model window shows at most $dots Braille cells in 3 s of captures, want 30 or more"

# Some seconds of the message bouncing (it crosses the screen in about 2): its window is
# whole in every capture, and the view has shown both the top and the bottom row.
above=0 below=0 caps=0 shares=""
i=0
while [ "$i" -lt 60 ]; do
  i=$((i + 1))
  tm capture-pane -p -e -t e2e >"$tmp/cap.e"
  sed 's/\x1b\[[0-9;:]*m//g' "$tmp/cap.e" >"$tmp/cap.txt"
  grep -q "▲ more" "$tmp/cap.txt" && above=$((above + 1))
  grep -q "▼ more" "$tmp/cap.txt" && below=$((below + 1))
  line=$(grep -n "Bouncing Message" "$tmp/cap.txt" | head -n 1 | cut -d: -f1)
  if [ -n "$line" ]; then
    sed -n "$((line - 2))p" "$tmp/cap.txt" | grep -q "╔═════════════════╗" &&
      sed -n "$((line + 1))p" "$tmp/cap.txt" | grep -q "╚═════════════════╝" ||
      { cat "$tmp/cap.txt"; fail "the message window is cut by the view (capture $i)"; }
  else
    cat "$tmp/cap.txt"
    fail "the message window is out of sight (capture $i)"
  fi
  if [ $((i % 12)) = 0 ]; then
    # The screen's first column is the terminal's 14th; its top row is out of sight when
    # the word above says so.
    row0=0
    grep -q "▲ more" "$tmp/cap.txt" && row0=-1
    share=$("$bin/term_cell_lines" capture 13 "$row0" "$tmp/cap.e" $frames) || fail "could not read capture $i"
    shares="$shares ${share%% *}"
    caps=$((caps + 1))
  fi
  sleep 0.1
done
[ "$above" -gt 0 ] || fail "the view never showed the bottom row (no \"▲ more\" in $i captures)"
[ "$below" -gt 0 ] || fail "the view never showed the top row (no \"▼ more\" in $i captures)"
echo "term_cells: 80x24: the view moved ($above captures scrolled, $below not); line cells shown:$shares"
for s in $shares; do
  awk -v s="$s" 'BEGIN { exit !(s >= 0.9) }' || fail "only $s of the model window's line cells show a line, want 0.9"
done

tm send-keys -t e2e q
sleep 0.3
tm send-keys -t e2e q
await_file "$tmp/status" 50 || fail "zavdemo still running 5 s after its quit keys"
[ "$(cat "$tmp/status")" = 0 ] || fail "zavdemo ended with status $(cat "$tmp/status"): $(cat "$tmp/stderr")"
echo "term_cells: passed"
exit 0
