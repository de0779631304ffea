#!/bin/sh
# The harness's watchdog (tools.sh) kills what a script named with `started`, and only that:
# a process that has the number of one named but another start time (ours ended and the
# number went to it: another test's, say) lives on.
#
# Usage: tools_test.sh. Exit 0 pass, 1 fail.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/tools.sh"
_watch_file=$(mktemp)
ours="" theirs=""
cleanup() {
  for p in $ours $theirs; do kill -KILL "$p" 2>/dev/null; done
  rm -f "$_watch_file"
}
trap cleanup EXIT
fail() {
  echo "tools_test: FAIL: $*"
  exit 1
}

# Ours: one leading a process group of its own (as a tmux server does), one in ours.
setsid sleep 60 &
ours=$!
sleep 60 &
ours="$ours $!"
# Theirs: named once, when it was another process (its start time then was another).
sleep 60 &
theirs=$!
echo "$theirs 1" >>"$_watch_file"
# A number named after its process ended, and an empty one, are let be too.
started $ours "" 999999999
sleep 0.2   # setsid has made its group
_kill_started
sleep 0.2
for p in $ours; do
  kill -0 "$p" 2>/dev/null && fail "a process it was told of ($p) is still running"
done
kill -0 "$theirs" 2>/dev/null || fail "it killed a process that only has the number of one it was told of"
echo "tools_test: passed"
