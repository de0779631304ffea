# Sourced by the scripts that need a display of their own: start_xvfb, await_window.
#
# start_xvfb SIZE DIR: a virtual X server of SIZE (say 1280x1024) that picks its own free
# display number; sets xvfb_pid (named to the watchdog of tools.sh) and exports DISPLAY.
# Returns 1 when it has not started within 10 s; what the server said is in DIR/xvfb.log.
#
# -noreset: a server that resets when its last client leaves drops every connection still
# being set up when it does, so a client connecting just as another leaves (a script's xdotool
# polls, a program starting) cannot open the display.
start_xvfb() {
  rm -f "$2/display"
  Xvfb -noreset -displayfd 3 -screen 0 "${1}x24" -nolisten tcp 3>"$2/display" 2>"$2/xvfb.log" &
  xvfb_pid=$!
  started "$xvfb_pid"
  _n=0
  while [ ! -s "$2/display" ]; do
    _n=$((_n + 1))
    [ "$_n" -gt 100 ] && return 1
    sleep 0.1
  done
  DISPLAY=:$(cat "$2/display")
  export DISPLAY
}

# await_window PID TENTHS: waits up to TENTHS tenths of a second for a visible window of
# PID, whose id it leaves in wid; 1 when PID ended first or no window came in time.
await_window() {
  _n=0
  wid=""
  while [ -z "$wid" ]; do
    kill -0 "$1" 2>/dev/null || return 1
    _n=$((_n + 1))
    [ "$_n" -gt "$2" ] && return 1
    sleep 0.1
    wid=$(xdotool search --onlyvisible --pid "$1" 2>/dev/null | head -n 1)
  done
}
