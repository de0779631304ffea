# Sourced by the scripts that run programs on a display of their own: the prologue they
# share. Sourced as "$here/../support/window_harness.sh" from a folder beside this one, whose
# path is in here, it brings tools.sh and xvfb.sh with it.
. "$here/../support/tools.sh"
. "$here/../support/xvfb.sh"
#
# start_harness NAME SECONDS WHO LOG [SHOW...]: the script's temporary folder in tmp; the pids
# of what it starts, emptied: xvfb_pid (start_xvfb), wm_pid (start_wm), demo_pid (the program
# under test) and term_pid (a terminal running it); a cleanup that ends each of them and the
# watchdog and removes tmp (keeps it and says so when keep_tmp is set) on every exit, SIGINT,
# SIGTERM and SIGHUP included; the watchdog of tools.sh, SECONDS or ZAV_HARNESS_SECONDS; no
# Wayland display and no sound device for the programs. Sets demo_signal (say KILL) before
# it, for a program the cleanup must not wait for to end in its own time.
#
# fail WORDS...: "NAME: FAIL: WORDS", then what WHO wrote to LOG (a file in tmp) if anything,
# through SHOW (say head -n 40; all of it when not given); exit 1.
start_harness() {
  harness=$1
  _seconds=$2
  _said_by=$3
  _said_in=$4
  shift 4
  _said_show=${*:-cat}
  tmp=$(mktemp -d)
  xvfb_pid=""
  wm_pid=""
  demo_pid=""
  term_pid=""
  trap _end_harness EXIT
  watch_harness "$harness" "${ZAV_HARNESS_SECONDS:-$_seconds}"
  trap 'exit 1' INT TERM HUP
  unset WAYLAND_DISPLAY
  export SDL_AUDIODRIVER=dummy
}

_end_harness() {
  [ -n "$demo_pid" ] && kill "-${demo_signal:-TERM}" "$demo_pid" 2>/dev/null
  [ -n "$term_pid" ] && kill "$term_pid" 2>/dev/null
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  stop_watch
  if [ -n "${keep_tmp:-}" ]; then echo "kept $tmp"; else rm -rf "$tmp"; fi
}

fail() {
  echo "$harness: FAIL: $*"
  if [ -s "$tmp/$_said_in" ]; then
    echo "--- $_said_by said:"
    # shellcheck disable=SC2086
    $_said_show "$tmp/$_said_in"
  fi
  exit 1
}

# terminal_script PROGRAM GRAPHICS LOG: tmp/run.sh, for a terminal to run: PROGRAM of bin
# with ZAV_TERM_GRAPHICS=GRAPHICS and no display of its own, its standard error to tmp/LOG,
# its exit status to tmp/status (whole when it appears); then it waits, so that the terminal
# keeps what is left on it.
terminal_script() {
  cat >"$tmp/run.sh" <<EOS
cd '$bin'
env -u DISPLAY ZAV_TERM_GRAPHICS='$2' ./$1 2>'$tmp/$3'
echo \$? >'$tmp/status.new'
mv '$tmp/status.new' '$tmp/status'   # whole when it appears
sleep 30
EOS
}

# start_program PROGRAM [ARG...]: PROGRAM of bin, started in bin with no input, its standard
# error to the LOG fail shows; its pid in demo_pid, named to the watchdog.
start_program() {
  (cd "$bin" && exec "./$@") </dev/null >/dev/null 2>"$tmp/$_said_in" &
  demo_pid=$!
  started "$demo_pid"
}

# await_program_window TENTHS: waits up to TENTHS tenths of a second for a visible window of
# demo_pid, whose id it leaves in wid and win; fails when the program ends first or no window
# comes in time.
await_program_window() {
  await_window "$demo_pid" "$1" && { win=$wid; return 0; }
  kill -0 "$demo_pid" 2>/dev/null || { wait "$demo_pid"; fail "$_said_by ended (status $?) before showing a window"; }
  fail "no window of $_said_by within $(($1 / 10)) s"
}
