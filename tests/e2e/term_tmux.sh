#!/bin/sh
# End to end, the terminal host: zavdemo in a detached 80x30 tmux window. Reads the screen
# with capture-pane, types keys, quits with keys, and checks the exit status and that the
# terminal came back as it was (main screen, cursor shown, same stty modes). Then: Ctrl-C,
# SIGTERM and a fatal signal each restore the terminal too; shrunk below 53x24 while it runs
# it says so in place of the picture and draws it again once large enough; the 256-colour
# palette where the terminal has no 24-bit colour; and a terminal smaller than 53x24 at the
# start is refused with a clear message and status 2, and so is a ZAV_TERM_GRAPHICS the host
# does not know. The pixel cells of the model window are Braille dots, the text is text.
#
# Usage: term_tmux.sh BIN_DIR. Exit 0 pass, 1 fail, 77 skipped (tmux is missing).
# Needs (Debian): tmux.
#
# What the scene must do, overridable from the environment:
#   ZAV_E2E_TEXT       text the screen must show once the demo is up ("" for none)
#   ZAV_E2E_STEPS      lines of "KEY [TEXT]": after each key (a tmux key name) the demo must
#                      still run and, if given, the screen must show the text
#   ZAV_E2E_QUIT_KEYS  keys that end it after the steps (the last of them must end it)
#   ZAV_E2E_END_KEYS   keys that end it from its first screen
set -u

ZAV_E2E_TEXT=${ZAV_E2E_TEXT-"ZAV windowing system"}
default_steps="? written entirely in C++17
a
q Framerate ="
ZAV_E2E_STEPS=${ZAV_E2E_STEPS-$default_steps}
ZAV_E2E_QUIT_KEYS=${ZAV_E2E_QUIT_KEYS-"q"}
ZAV_E2E_END_KEYS=${ZAV_E2E_END_KEYS-"q q"}

bin=${1:?usage: term_tmux.sh BIN_DIR}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/tools.sh"
need_tools term_tmux tmux
need_programs term_tmux "$bin" zavdemo

tmp=$(mktemp -d)
sessions=0
sock="zav-e2e-$$-0"
tm() { tmux -L "$sock" -f /dev/null "$@"; }
cleanup() {
  tm kill-server 2>/dev/null
  stop_watch
  rm -rf "$tmp"
}
trap cleanup EXIT
watch_harness term_tmux "${ZAV_HARNESS_SECONDS:-150}"
trap 'exit 1' INT TERM HUP

fail() {
  echo "term_tmux: FAIL: $*"
  echo "--- the screen:"
  tm capture-pane -p -t e2e 2>/dev/null | sed -e '/^ *$/d'
  exit 1
}

pane() { tm display-message -p -t e2e "$1"; }
screen_text() { tm capture-pane -p -t e2e; }

# Wait up to $2 tenths of a second for the pane to show text $1.
wait_text() {
  n=0
  until screen_text | grep -F -q -- "$1"; do
    n=$((n + 1))
    [ "$n" -gt "$2" ] && return 1
    sleep 0.1
  done
}

# A fresh session of W x H running a shell, with the stty modes saved.
new_session() {
  # A server of its own each time: a new one on a socket just killed may fail to start.
  tm kill-server 2>/dev/null
  sessions=$((sessions + 1))
  sock="zav-e2e-$$-$sessions"
  tm new-session -d -s e2e -x "$1" -y "$2" "env PS1='$ ' COLORTERM=${3-truecolor} TERM=tmux-256color sh" ||
    fail "tmux could not start"
  started "$(tm display-message -p '#{pid}')"   # the server, should this script be killed
  tm set-option -t e2e remain-on-exit on >/dev/null
  tm send-keys -t e2e "ulimit -c 0; cd '$bin' && stty -g > '$tmp/stty.before'; clear" Enter
  sleep 0.3
}

# Start the demo from a small script that keeps its status and the stty modes after it;
# the script traps SIGINT (a handler, which the demo does not inherit) so that Ctrl-C ends
# only the demo.
cat >"$tmp/run.sh" <<EOF
trap 'true' INT
echo \$\$ >'$tmp/run.pid'
./zavdemo 2>'$tmp/stderr'
echo \$? >'$tmp/status.new'
stty -g >'$tmp/stty.after'
mv '$tmp/status.new' '$tmp/status'
EOF
start_demo() {
  rm -f "$tmp/status" "$tmp/stty.after"
  tm send-keys -t e2e "clear; sh '$tmp/run.sh'" Enter
  n=0
  until [ "$(pane '#{alternate_on}')" = 1 ]; do
    n=$((n + 1))
    [ "$n" -gt 100 ] && fail "zavdemo did not take the terminal within 10 s: $(cat "$tmp/stderr" 2>/dev/null)"
    sleep 0.1
  done
  sleep 0.3   # a few pictures drawn
}

end_demo() {
  for k in $ZAV_E2E_END_KEYS; do
    tm send-keys -t e2e "$k"
    sleep 0.3
  done
}

running() { [ ! -e "$tmp/status" ] && [ "$(pane '#{alternate_on}')" = 1 ]; }

# This run's zavdemo: the child of its script, never another one on the machine.
demo_pid() { pgrep -P "$(cat "$tmp/run.pid")" -x zavdemo; }

# The demo has ended with status $1 and given the terminal back as it found it.
check_ended() {
  await_file "$tmp/status" 50 || fail "zavdemo still running 5 s after $2"
  status=$(cat "$tmp/status")
  [ "$status" = "$1" ] || fail "zavdemo exited with status $status after $2, want $1"
  [ "$(pane '#{alternate_on}')" = 0 ] || fail "still on the alternate screen after $2"
  [ "$(pane '#{cursor_flag}')" = 1 ] || fail "the cursor is still hidden after $2"
  cmp -s "$tmp/stty.before" "$tmp/stty.after" || fail "terminal modes not restored after $2"
}

# Run 1: the picture, keys, quit.
new_session 80 30
start_demo
[ "$(pane '#{cursor_flag}')" = 0 ] || fail "the cursor is shown while the demo runs"
# The 53x25 picture, centred: every one of its rows painted in truecolour.
rows=$(tm capture-pane -p -e -t e2e | grep -c '48;2;')
[ "$rows" -ge 25 ] || fail "only $rows rows of the screen were painted, want 25"
# The model's pixels as Braille dots (U+2800-28FF, UTF-8 E2 A0 80 - E2 A3 BF).
dots=$(screen_text | LC_ALL=C grep -c "$(printf '\342')[$(printf '\240-\243')]")
[ "$dots" -ge 3 ] || fail "the model window shows no Braille dots"
if [ -n "$ZAV_E2E_TEXT" ]; then
  wait_text "$ZAV_E2E_TEXT" 30 || fail "the screen does not show '$ZAV_E2E_TEXT'"
fi
# Paced, the model turns a step a picture: captures one after another, each matched with the
# recorder's 24 angles as this host draws them (bench's term_angles, when built), never move
# on by more than the refreshes between them allow (steps count mod 12: the model looks alike
# half a turn apart). Unpaced, it jumps anywhere.
if [ "$ZAV_E2E_STEPS" = "$default_steps" ] && [ -x "$bin/term_angles" ] && [ -x "$bin/zavrec" ]; then
  mkdir "$tmp/angles"
  args=""
  for n in $(seq 1 24); do args="$args --raw $n:$tmp/angles/$n.raw"; done
  (cd "$bin" && ./zavrec $args >/dev/null) || fail "the recorder could not make the model's angles"
  caps=""
  for i in $(seq 1 12); do
    start=$(date +%s%N)
    tm capture-pane -p -t e2e >"$tmp/turn$i.txt"
    echo "$start $(date +%s%N)" >>"$tmp/turn.times"
    caps="$caps $tmp/turn$i.txt"
    sleep 0.015
  done
  # The 53x25 screen in the middle of the 80x30 pane.
  "$bin/term_angles" "$bin/vga.fnt" "$tmp/angles" 13 2 $caps >"$tmp/angles.txt" || fail "could not match the angles"
  sh "$here/paced_steps.sh" "$tmp/angles.txt" "$tmp/turn.times" >"$tmp/steps.txt"
  ok=$?
  echo "term_tmux: paced, $(cat "$tmp/steps.txt" | head -n 1)"
  [ "$ok" = 0 ] || fail "paced, yet $(sed -n 2p "$tmp/steps.txt")"
fi
while read -r key text; do
  [ -n "$key" ] || continue
  tm send-keys -t e2e "$key"
  sleep 0.3
  running || fail "zavdemo ended after key $key"
  if [ -n "$text" ]; then
    wait_text "$text" 30 || fail "after key $key the screen does not show '$text'"
  fi
done <<EOF
$ZAV_E2E_STEPS
EOF
# Paced: one frame a refresh, so the statistics give the 70 refreshes a second (give or take
# a tick of the 18.2 a second they count in), never the thousands of an unpaced run.
if [ "$ZAV_E2E_STEPS" = "$default_steps" ]; then
  rate=$(screen_text | sed -n 's/.*Framerate = \([0-9]*\).*/\1/p')
  echo "term_tmux: paced, the statistics give ${rate:-?} frames a second"
  [ -n "$rate" ] || fail "no frame rate on the statistics window"
  [ "$rate" -le 75 ] || fail "paced, yet $rate frames a second: more than one a refresh"
fi
last=""
for k in $ZAV_E2E_QUIT_KEYS; do
  running || fail "zavdemo ended before key $k"
  tm send-keys -t e2e "$k"
  sleep 0.2
  last=$k
done
check_ended 0 "the quit key $last"

# Shifted letters and a Ctrl key, as tmux types them: X widens the model window by a column,
# over the intro window's left edge (picture column 26, rows 1 to 12: its border goes, but
# where the bouncing message, 4 rows, may be); Y keeps the demo running; Ctrl+B, a key the
# scene does not use, ends the loop: the statistics, then a key, status 0.
edge_rows() {   # rows 1..12 of picture column 26 (pane column 39, rows 3..14) that show the border
  screen_text | python3 -c "
import sys
rows = sys.stdin.read().split('\n')
print(sum(len(r) > 39 and r[39] == '\u2551' for r in rows[3:15]))"
}
if command -v python3 >/dev/null 2>&1; then
  start_demo
  before=$(edge_rows)
  tm send-keys -t e2e X
  sleep 0.5
  running || fail "zavdemo ended after X"
  screen_text | grep -F -q "Framerate =" && fail "X ended the loop: the statistics window shows"
  after=$(edge_rows)
  echo "term_tmux: X: the intro window's edge shows on $before of 12 rows, then on $after"
  [ "$before" -ge 8 ] && [ "$after" -le 4 ] || fail "X did not widen the model window over the intro's edge"
  tm send-keys -t e2e Y
  sleep 0.3
  running || fail "zavdemo ended after Y"
  screen_text | grep -F -q "Framerate =" && fail "Y ended the loop: the statistics window shows"
  tm send-keys -t e2e C-b
  wait_text "Framerate =" 30 || fail "Ctrl+B did not end the loop: no statistics window"
  tm send-keys -t e2e Space
  check_ended 0 "Ctrl+B and a key"
fi

# Shrunk below 53x24 and grown again while it runs.
start_demo
tm resize-window -t e2e -x 40 -y 15
wait_text "Terminal too small" 30 || fail "shrunk to 40x15, the screen does not say it is too small"
wait_text "40x15, needs 53x24" 1 || fail "shrunk to 40x15, the notice does not give the sizes"
running || fail "zavdemo ended when the terminal shrank"
tm resize-window -t e2e -x 80 -y 30
if [ -n "$ZAV_E2E_TEXT" ]; then
  wait_text "$ZAV_E2E_TEXT" 30 || fail "grown again, the screen does not show '$ZAV_E2E_TEXT'"
fi
screen_text | grep -q "Terminal too small" && fail "grown again, the notice is still there"
end_demo
check_ended 0 "a shrink and regrow"

# Run 2-4: the ways out that are not the program's own.
start_demo
tm send-keys -t e2e C-c
check_ended 130 "Ctrl-C"

start_demo
pid=$(demo_pid) || fail "cannot find the zavdemo process"
kill -TERM "$pid"
check_ended 143 "SIGTERM"

start_demo
pid=$(demo_pid) || fail "cannot find the zavdemo process"
kill -SEGV "$pid"
check_ended 139 "SIGSEGV"

# Run 5: no 24-bit colour in the environment: the 256-colour palette.
new_session 80 30 ""
start_demo
tm capture-pane -p -e -t e2e | grep -q '48;5;' || fail "without COLORTERM, no 256-colour cells"
tm capture-pane -p -e -t e2e | grep -q '48;2;' && fail "without COLORTERM, 24-bit colour was sent"
end_demo
check_ended 0 "the 256-colour run"

# Run 6: too small a terminal is refused, clearly, with no advice that does not fit.
new_session 50 20
tm send-keys -t e2e "./zavdemo; echo ZAV_STATUS=\$?" Enter
wait_text "ZAV_STATUS=" 50 || fail "zavdemo did not end in a 50x20 terminal"
wait_text "ZAV_STATUS=2" 1 || fail "zavdemo in a 50x20 terminal: want status 2"
wait_text "53x24" 1 || fail "zavdemo in a 50x20 terminal does not say it needs 53x24"
screen_text | grep -q "Try one of" && fail "a terminal too small is answered with advice for no terminal"

# Run 7: a way of drawing the host does not have is refused, naming the choices.
new_session 80 30
tm send-keys -t e2e "ZAV_TERM_GRAPHICS=pixels ./zavdemo; echo ZAV_STATUS=\$?" Enter
wait_text "ZAV_STATUS=" 50 || fail "zavdemo did not end with ZAV_TERM_GRAPHICS=pixels"
wait_text "ZAV_STATUS=2" 1 || fail "ZAV_TERM_GRAPHICS=pixels: want status 2"
# The message is longer than a row: read with its wrapped lines joined.
tm capture-pane -p -J -t e2e | grep -F -q "not one of sixel, kitty, blocks, braille, sextants, quadrants, halfblocks" ||
  fail "ZAV_TERM_GRAPHICS=pixels: the choices are not named"
[ "$(pane '#{alternate_on}')" = 0 ] || fail "a refused start left the alternate screen on"

echo "term_tmux: passed"
exit 0
