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
