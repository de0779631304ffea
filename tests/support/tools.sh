# Sourced by the test scripts that need programs the build does not: need_tools NAME TOOL...
# ends the script with 77, which CTest reports as skipped, naming the first TOOL that is not
# installed.
need_tools() {
  _name=$1
  shift
  for _tool in "$@"; do
    command -v "$_tool" >/dev/null 2>&1 && continue
    echo "$_name: skipped: $_tool is not installed"
    exit 77
  done
}

# need_programs NAME DIR PROGRAM...: ends the script with 1 (the build's fault, not a missing
# tool), naming the first PROGRAM that is not in DIR; sets bin to DIR's absolute path.
need_programs() {
  _name=$1
  _dir=$2
  shift 2
  for _program in "$@"; do
    [ -x "$_dir/$_program" ] || { echo "$_name: FAIL: no $_dir/$_program"; exit 1; }
  done
  bin=$(cd "$_dir" && pwd)
}

# await_exit PID TENTHS: waits up to TENTHS tenths of a second for PID, a child of this
# shell, to end, and leaves its exit status in $status; 1 when it is still running.
await_exit() {
  _n=0
  while kill -0 "$1" 2>/dev/null; do
    _n=$((_n + 1))
    [ "$_n" -gt "$2" ] && return 1
    sleep 0.1
  done
  wait "$1"
  status=$?
}

# await_file FILE TENTHS: waits up to TENTHS tenths of a second for FILE to appear (a script
# run in a terminal writes its program's status there); 1 when it has not.
await_file() {
  _n=0
  until [ -e "$1" ]; do
    _n=$((_n + 1))
    [ "$_n" -gt "$2" ] && return 1
    sleep 0.1
  done
}

# watch_harness NAME SECONDS: a watchdog for the calling script, so that it never waits out
# the test's CTest TIMEOUT (which would leave what it started running). Past SECONDS it says
# so and sends the script SIGTERM, whose trap ends what it started; 5 s later it kills what
# `started` named, which unblocks a script waiting on one of them, and 5 s after that the
# script. Should the script die without stop_watch (killed as CTest gives up), the watchdog
# kills what `started` named.
#
# started PID...: processes for the watchdog to kill (with their process groups, when they
# lead one). Each is named with its start time, so that a number the system has since given
# to another process (another test's, say) is left alone. Does nothing without a watchdog.
# stop_watch: the watchdog's end, in the script's cleanup, after it has ended what it started.
_watch_file=""
_watch_pid=""
watch_harness() {
  _watch_file=$(mktemp)
  (
    _parent=$$
    _i=0
    while kill -0 "$_parent" 2>/dev/null; do
      [ "$_i" = "$2" ] && { echo "$1: FAIL: still running after $2 s"; kill -TERM "$_parent"; }
      [ "$_i" = "$(($2 + 5))" ] && _kill_started
      [ "$_i" = "$(($2 + 10))" ] && kill -KILL "$_parent"
      sleep 1
      _i=$((_i + 1))
    done
    _kill_started
    rm -f "$_watch_file"
  ) </dev/null &
  _watch_pid=$!
}
# _start_time PID: when PID started, in clock ticks since boot; nothing when it is gone.
_start_time() {
  sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | awk '{ print $20 }'
}
_kill_started() {
  [ -f "$_watch_file" ] || return 0
  while read -r _p _t; do
    _now=$(_start_time "$_p")
    # Still running as another process: ours ended and its number went to that one. (While
    # a group of ours lives on without its leader, the number is not given to another.)
    [ -n "$_now" ] && [ "$_now" != "$_t" ] && continue
    kill -KILL -- "-$_p" 2>/dev/null
    kill -KILL "$_p" 2>/dev/null
  done <"$_watch_file"
}
started() {
  [ -n "$_watch_file" ] && [ -f "$_watch_file" ] || return 0
  for _p in "$@"; do
    [ -n "$_p" ] && echo "$_p $(_start_time "$_p")" >>"$_watch_file"
  done
  return 0
}
stop_watch() {
  [ -n "$_watch_pid" ] && kill "$_watch_pid" 2>/dev/null
  [ -n "$_watch_file" ] && rm -f "$_watch_file"
  _watch_pid=""
}
