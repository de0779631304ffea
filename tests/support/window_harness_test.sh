#!/bin/sh
# The harnesses' shared prologue (window_harness.sh over tools.sh), without a display: a
# harness of its own starts long-running programs as its program, terminal, window manager
# and X server, then ends each way a harness ends: passing, failing, on SIGTERM, past its
# watchdog, and killed outright. Each time every one of them must be gone (within the
# watchdog's 10 s margin when the harness is killed outright), and so must its temporary
# folder; a failure must say so in the harness's words, then what its program said.
#
# Usage: window_harness_test.sh. Exit 0 pass, 1 fail.
set -u

here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "window_harness: FAIL: $*"; exit 1; }

# The programs: one that says it is up and runs on, named after each of its parts.
mkdir "$work/bin"
printf '#!/bin/sh\necho "sleeper: up" >&2\nexec sleep 600\n' >"$work/bin/sleeper"
chmod +x "$work/bin/sleeper"

# The harness: HOW ends it (pass, fail, wait); its pids and tmp go to $work/pids.
cat >"$work/harness.sh" <<EOS
set -u
here='$here'
. '$here/window_harness.sh'
need_programs fake '$work/bin' sleeper
start_harness fake \${SECONDS_LEFT:-60} sleeper said
start_program sleeper
# Other parts, as a harness starts them: each of them named to the watchdog.
sleep 600 & term_pid=\$!; started "\$term_pid"
sleep 600 & wm_pid=\$!; started "\$wm_pid"
sleep 600 & xvfb_pid=\$!; started "\$xvfb_pid"
await_file "\$tmp/said" 50
sleep 0.2
echo "\$demo_pid \$term_pid \$wm_pid \$xvfb_pid" >'$work/pids'
echo "\$tmp" >'$work/tmp'
case \$1 in
  pass) echo "fake: passed"; exit 0 ;;
  fail) fail "planted" ;;
  wait) while :; do sleep 0.1; done ;;
esac
EOS

# ends TENTHS: every pid the harness wrote gone within TENTHS tenths of a second, and tmp.
ends() {
  n=0
  for p in $(cat "$work/pids"); do
    while kill -0 "$p" 2>/dev/null; do
      n=$((n + 1))
      [ "$n" -gt "$1" ] && { kill -KILL $(cat "$work/pids") 2>/dev/null; return 1; }
      sleep 0.1
    done
  done
  [ ! -e "$(cat "$work/tmp")" ]
}

# run HOW [SIGNAL]: the harness, signalled SIGNAL once it has started everything.
run() {
  rm -f "$work/pids" "$work/tmp"
  sh "$work/harness.sh" "$1" >"$work/out" 2>&1 &
  h=$!
  n=0
  until [ -s "$work/tmp" ] || ! kill -0 "$h" 2>/dev/null; do
    n=$((n + 1))
    [ "$n" -gt 100 ] && { kill -KILL "$h"; fail "$1: the harness did not start its programs"; }
    sleep 0.1
  done
  [ -n "${2:-}" ] && kill "-$2" "$h"
  wait "$h" 2>/dev/null
  status=$?
  [ -s "$work/pids" ] || fail "$1: the harness wrote no pids; it said: $(cat "$work/out")"
}

run pass
[ "$status" = 0 ] || fail "passing, the harness ended with $status"
ends 20 || fail "passing, the harness left a program it started running, or its folder"

run fail
[ "$status" = 1 ] || fail "failing, the harness ended with $status"
ends 20 || fail "failing, the harness left a program it started running, or its folder"
printf 'fake: FAIL: planted\n--- sleeper said:\nsleeper: up\n' | cmp -s - "$work/out" ||
  fail "failing, the harness said: $(cat "$work/out")"

run wait TERM
[ "$status" = 1 ] || fail "on SIGTERM, the harness ended with $status"
ends 20 || fail "on SIGTERM, the harness left a program it started running, or its folder"

SECONDS_LEFT=1 run wait
[ "$status" = 1 ] || fail "past its watchdog, the harness ended with $status"
grep -q "^fake: FAIL: still running after 1 s" "$work/out" || fail "past its watchdog, it said: $(cat "$work/out")"
ends 20 || fail "past its watchdog, the harness left a program it started running, or its folder"

# Killed outright there is no cleanup: the watchdog ends what was started (the folder stays).
run wait KILL
[ "$status" = 137 ] || fail "on SIGKILL, the harness ended with $status"
rm -rf "$(cat "$work/tmp")"
ends 30 || fail "on SIGKILL, a program the harness started is still running 3 s later"

echo "window_harness: passed"
