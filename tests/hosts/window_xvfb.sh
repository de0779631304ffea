#!/bin/sh
# The window host's ways out, on a virtual X display of its own, for any build (plain,
# AddressSanitizer, ThreadSanitizer): SIGTERM with standard error closed and a note sounding,
# the quit keys, SIGTERM, the window destroyed by another
# client, the demo's connection killed, and the display going away under the demo (the X
# server killed while the frame loop runs, and while the window opens). Each must end with its
# status, and the demo's standard error must hold no sanitizer report: a display lost on the
# display thread used to end the process there, running the program's destructors under its
# frame loop. The system's display and bus libraries' own leaks are suppressed by the
# programs themselves (tests/hosts/lsan.supp, compiled in).
#
# Usage: window_xvfb.sh BIN_DIR. Exit 0 pass, 1 fail, 77 skipped (a tool is missing).
# Needs (Debian): xvfb, xdotool.
set -u

bin=${1:?usage: window_xvfb.sh BIN_DIR}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/window_harness.sh"
need_tools window_xvfb Xvfb xdotool
need_programs window_xvfb "$bin" zavdemo
demo_signal=KILL
start_harness window_xvfb 270 zavdemo demo.err head -n 60
# No sanitizer options of the test's own: the sanitizer builds' programs carry their
# suppressions (cmake/sanitizer_suppressions.cpp.in), so a leak report, or a race, fails a
# run's status here as it would for anyone who runs the program.
unset LSAN_OPTIONS ASAN_OPTIONS UBSAN_OPTIONS TSAN_OPTIONS

start_display() {
  start_xvfb 1024x768 "$tmp" || fail "Xvfb did not start: $(cat "$tmp/xvfb.log")"
}

# start_window PROGRAM TITLE [closed]: PROGRAM of $bin, until its window titled TITLE shows;
# its standard error goes to demo.err, or is closed (with the sound device this machine has).
start_window() {
  if [ "${3:-}" = closed ]; then
    (cd "$bin" && exec env -u SDL_AUDIODRIVER "./$1") </dev/null >/dev/null 2>&- &
  else
    (cd "$bin" && exec "./$1") </dev/null >/dev/null 2>"$tmp/demo.err" &
  fi
  demo_pid=$!
  started "$demo_pid"
  n=0
  until xdotool search --onlyvisible --name "^$2\$" >"$tmp/window" 2>/dev/null; do
    n=$((n + 1))
    [ "$n" -gt 200 ] && fail "no window titled '$2' of $1 within 20 s"
    kill -0 "$demo_pid" 2>/dev/null || fail "$1 ended before its window showed"
    sleep 0.1
  done
  sleep 1   # the frame loop well under way
}
start_demo() { start_window zavdemo ZAV; }

# $1 the status wanted, $2 what ended it.
check_end() {
  await_exit "$demo_pid" 150 || fail "zavdemo still running 15 s after $2"
  demo_pid=""
  [ "$status" = "$1" ] || fail "zavdemo exited with status $status after $2, want $1"
  if grep -s -E -q 'ERROR: AddressSanitizer|ThreadSanitizer|runtime error|pure virtual' "$tmp/demo.err"; then
    fail "a report after $2"
  fi
  # A leak is ours when a frame of its stack is in our sources.
  if grep -s -q 'LeakSanitizer' "$tmp/demo.err" &&
     grep -E ' in .*/(src|tools|tests)/' "$tmp/demo.err" | grep -v -q libsanitizer; then
    fail "a leak of ours after $2"
  fi
}

start_display

# Standard error closed, and a note that opens the sound device (in a window of the program's
# own title): what the sound library says of a machine without a sound card must not go into
# the display's socket (given number 2 when it is free), which froze the window for ever.
start_window note_window "ZAV note" closed
[ "$(readlink "/proc/$demo_pid/fd/2")" = /dev/null ] ||
  fail "started with standard error closed, note_window has $(readlink "/proc/$demo_pid/fd/2") as its standard error"
kill -TERM "$demo_pid"
check_end 0 "SIGTERM to a window sounding a note, started with standard error closed"

start_demo
# Real key events (XTEST) to the focused window. Sent to the window by id instead, a key
# whose press ends the demo has its release refused (the window is gone), and on a loaded
# machine the next demo on this display was seen to quit at once, as if keys still came.
xdotool windowfocus --sync "$(head -n 1 "$tmp/window")" 2>/dev/null || true
xdotool key q
sleep 0.5
xdotool key space
check_end 0 "the quit keys"

start_demo
kill -TERM "$demo_pid"
check_end 0 "SIGTERM"

start_demo
xdotool windowclose "$(head -n 1 "$tmp/window")"   # destroyed by another client
check_end 1 "the window destroyed under the demo"
grep -q "refused a request" "$tmp/demo.err" || fail "no word of the window destroyed"

start_demo
xdotool windowkill "$(head -n 1 "$tmp/window")"    # the demo's connection closed
check_end 1 "the connection killed"
grep -q "display went away" "$tmp/demo.err" || fail "no word of the connection killed"

start_demo
kill -9 "$xvfb_pid"   # the display goes away
wait "$xvfb_pid" 2>/dev/null
xvfb_pid=""
check_end 1 "the display going away"
grep -q "display went away" "$tmp/demo.err" || fail "no word of the display going away"

# The display going away while the window opens and shows: the display thread met it inside
# SDL with the host's lock held, and the demo waited for that lock for ever, deaf to SIGTERM.
for after in 0.2 0.4 0.6 0.8; do
  start_display
  start_program zavdemo
  sleep "$after"
  kill -9 "$xvfb_pid"
  wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=""
  check_end 1 "the display going away $after s after the start"
done

echo "window_xvfb: passed"
exit 0
