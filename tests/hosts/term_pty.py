#!/usr/bin/env python3
"""The terminal host in a terminal of the test's own (a pty), under whatever arrives.

Runs zavdemo on the slave side of a pty and plays the user's terminal on the master side:
reads everything the demo writes, sends it signals and keys. After each way out it checks
that the terminal came back as it was, exactly once: the same termios modes, the main
screen (the last alternate-screen switch is the one back), the cursor shown, and nothing
written after the give-back. The cases:

  pairs     two ending signals close together (INT then TERM, INT then HUP, ...)
  others    ending signals the host did not use to handle (USR1, ALRM, a real-time one)
  burst     a paste of many ^C or ^\\ bytes, read late (each one flushed the output)
  suspend   Ctrl-Z again and again while the terminal is resized: nothing painted from
            the give-back to the take-over
  flood     keys without end: pictures keep coming, the resident size stays bounded
  escape    an escape sequence of 1,200 bytes is no typed key (which would end the demo)
  late      the answers to the start-up questions come late, each cut in two a third of a
            second apart: none is read as keys (which would end the demo)
  hangup    the terminal hangs up (its master closed) while SIGHUP is ignored: the demo
            ends at once, as at the end of input, and does not spin meanwhile
  words     with one end of the terminal redirected, the message names that end
  hostile   the start-up questions answered with cells of 100000 and 500x250 pixels, and a
            largest image of 100000 pixels: the demo runs, its images no larger than 4096
            pixels a side, in bounded memory
  slowexit  in pixels (kitty and sixel), leaving ends the image in flight and the
            synchronized update once; over a link read at 10 KB/s the terminal is given
            back within a second of the key, or of SIGTERM
  mouse     a program that resets the mouse (mouse_probe): the terminal's reports go on,
            in cells and in pixels, what it sends is what the program's driver says, and
            every way out (q, ^C, signals, a fault, Ctrl-Z) switches them off again

Every run of zavdemo, which never resets the mouse, is checked to send no byte of mouse
reporting; every run of mouse_probe, to switch each mode it set off again after the last time.

Usage: term_pty.py BIN_DIR [CASE...]. Exit 0 pass, 1 fail, 77 skipped (no pty).
A sanitizer's report on the demo's standard error fails the case that caused it. Each
case has CASE_SECONDS: a watchdog then kills its demos and fails it, and ends this script
if the case still does not return. Every demo started is killed when its case ends, when
this script is stopped by a signal, and (the kernel's parent-death signal) when it dies.
"""
import ctypes
import errno
import fcntl
import os
import select
import signal
import struct
import sys
import tempfile
import termios
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import pty_harness  # noqa: E402

ALT_ON, ALT_OFF = b"\x1b[?1049h", b"\x1b[?1049l"
MOUSE_MODES = (b"1000", b"1002", b"1003", b"1006", b"1016")   # tracking, and its encodings
CURSOR_ON, CURSOR_OFF = b"\x1b[?25h", b"\x1b[?25l"
REPORTS = (b"Sanitizer", b"runtime error:", b"WARNING: ThreadSanitizer")
CASE_SECONDS = 90   # the longest case takes about 10 s, several times that under a sanitizer
RUN_SECONDS = 360   # all the cases: within CTest's TIMEOUT (400 s), which would leave them running

# The demos still running, so that a watchdog or a signal can end them.
live = set()
live_lock = threading.RLock()   # a signal handler in the thread holding it takes it again
timed_out = threading.Event()   # set by the watchdog: every wait fails at once


def die_with_parent():
    """The calling (forked) process gets SIGKILL when its parent dies; the setting is kept
    across exec."""
    try:
        ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGKILL, 0, 0, 0)   # PR_SET_PDEATHSIG
    except (OSError, AttributeError):
        pass   # not Linux: the watchdog and the signal handlers remain


class Fail(Exception):
    pass


class Demo:
    """zavdemo (or another program) on a pty of 80x30 that this process holds both ends of."""

    def __init__(self, bin_dir, cols=80, rows=30, graphics="sextants", ignore_hup=False, read_rate=None, answers=(),
                 program="zavdemo"):
        self.program = program
        if not os.access(os.path.join(bin_dir, program), os.X_OK):
            raise Fail("no %s in %s: is it among this build's targets?" % (program, bin_dir))
        self.read_rate = read_rate   # bytes a second the terminal reads, None: all at once
        self.answers = list(answers)   # what the terminal says to each round of questions
        self.rounds_answered = 0
        self.master, self.slave = os.openpty()
        set_size(self.master, cols, rows)
        self.modes = termios.tcgetattr(self.slave)
        self.err = tempfile.TemporaryFile()
        self.out = bytearray()
        self.lock = threading.Lock()
        self.reading = threading.Event()
        self.reading.set()
        self.stop_reading = threading.Event()
        self.status = None
        self.leader = None
        self.pid = None
        self.reader = self.waiter = None
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env.update(TERM="xterm-256color", COLORTERM="truecolor")
        if graphics:
            env["ZAV_TERM_GRAPHICS"] = graphics   # else the demo asks, and nobody answers in time
        # A session of its own with the pty as its terminal, led by a small job-control
        # shell (a forked child of this script): the demo runs in a process group of its
        # own in the foreground, which is not orphaned, so Ctrl-Z stops it as in a shell.
        # The shell reports the demo's pid and each change of its state on a pipe.
        r, w = os.pipe()
        self.leader = os.fork()
        if self.leader == 0:
            try:
                die_with_parent()
                os.close(r)
                os.close(self.master)   # the test's alone: closing it hangs the terminal up
                if ignore_hup:   # as nohup or `trap '' HUP` leave it, for the demo too
                    signal.signal(signal.SIGHUP, signal.SIG_IGN)
                os.setsid()
                fcntl.ioctl(self.slave, termios.TIOCSCTTY, 0)
                pid = os.fork()
                if pid == 0:
                    die_with_parent()
                    signal.signal(signal.SIGTTOU, signal.SIG_IGN)   # taking the foreground
                    os.setpgid(0, 0)
                    os.tcsetpgrp(self.slave, os.getpid())
                    os.dup2(self.slave, 0)
                    os.dup2(self.slave, 1)
                    os.dup2(self.err.fileno(), 2)
                    os.chdir(bin_dir)
                    signal.signal(signal.SIGTTOU, signal.SIG_DFL)
                    os.execve("./" + program, [program], env)
                signal.signal(signal.SIGTTOU, signal.SIG_IGN)
                try:
                    os.setpgid(pid, pid)
                except OSError:
                    pass   # the child has already done it, or exec'd
                os.tcsetpgrp(self.slave, pid)
                os.write(w, b"pid %d\n" % pid)
                while True:
                    _, st = os.waitpid(pid, os.WUNTRACED | os.WCONTINUED)
                    os.write(w, b"status %d\n" % st)
                    if os.WIFEXITED(st) or os.WIFSIGNALED(st):
                        break
            finally:
                os._exit(0)
        os.close(w)
        with live_lock:
            live.add(self)
        try:
            self.events = os.fdopen(r, "rb", buffering=0)
            ready, _, _ = select.select([self.events], [], [], 10)
            line = self.events.readline() if ready else b""
            if not line.startswith(b"pid "):
                raise Fail("the demo did not start")
            self.pid = int(line.split()[1])
            self.state = None   # the last wait status reported
            self.waiter = threading.Thread(target=self._watch, daemon=True)
            self.waiter.start()
            fcntl.fcntl(self.master, fcntl.F_SETFL, fcntl.fcntl(self.master, fcntl.F_GETFL) | os.O_NONBLOCK)
            self.reader = threading.Thread(target=self._read, daemon=True)
            self.reader.start()
            self.wait_for(lambda: ALT_ON in self.output(), 10, "the demo did not take the terminal")
            time.sleep(0.3)   # a few pictures
        except BaseException:
            self.close()
            raise

    def _watch(self):
        for line in self.events:
            st = int(line.split()[1])
            self.state = st
            if os.WIFEXITED(st) or os.WIFSIGNALED(st):
                self.status = st
        try:
            os.waitpid(self.leader, 0)
        except ChildProcessError:
            pass   # killed and waited for by kill()

    def _read(self):
        while not self.stop_reading.is_set():
            if not self.reading.wait(0.05):
                continue
            r, _, _ = select.select([self.master], [], [], 0.05)
            if not r:
                if self.status is not None:
                    return
                continue
            try:
                data = os.read(self.master, int(self.read_rate / 20) if self.read_rate else 65536)
            except OSError:
                return
            if self.read_rate:
                time.sleep(0.05)
            with self.lock:
                self.out += data
                asked = self.out.count(b"\x1b[c")
            while self.answers and asked > self.rounds_answered:   # a round of questions ends with ESC [ c
                os.write(self.master, self.answers.pop(0))
                self.rounds_answered += 1

    def output(self):
        with self.lock:
            return bytes(self.out)

    def wait_for(self, cond, secs, why):
        end = time.time() + secs
        while not cond():
            if time.time() > end:
                raise Fail(why)
            if timed_out.is_set():
                raise Fail("timed out: " + why)
            time.sleep(0.02)

    def poll(self, stopped=False):
        """The wait status once the demo has ended (or stopped, if asked), else None."""
        st = self.state
        if st is not None and (self.status is not None or (stopped and os.WIFSTOPPED(st))):
            return st
        return None

    def ended(self, secs=10):
        self.wait_for(lambda: self.poll() is not None, secs, "the demo is still running")
        time.sleep(0.1)   # the last bytes read
        return self.status

    def type(self, data):
        os.write(self.master, data)

    def kill(self):
        """The demo and its job-control shell killed, and waited for."""
        if self.status is None and self.pid is not None:
            try:
                os.kill(self.pid, signal.SIGKILL)
                os.kill(self.pid, signal.SIGCONT)
            except ProcessLookupError:
                pass   # ended meanwhile
        if self.waiter is not None:
            self.waiter.join(5)   # it waits for the shell once the demo has ended
        if self.leader and (self.waiter is None or self.waiter.is_alive()):
            try:
                os.kill(self.leader, signal.SIGKILL)
                os.waitpid(self.leader, 0)
            except (ProcessLookupError, ChildProcessError):
                pass   # waited for by the watcher meanwhile

    def quit(self, what):
        """q ends the loop, a second key the statistics window: status 0."""
        self.type(b"q")
        time.sleep(0.3)
        self.type(b" ")
        st = self.ended(30)
        if not (os.WIFEXITED(st) and os.WEXITSTATUS(st) == 0):
            raise Fail("%s: wait status %#x" % (what, st))

    def quit_probe(self, what, give_backs=1):
        """mouse_probe: q ends it, status 0, the terminal as it was."""
        self.type(b"q")
        st = self.ended()
        if not (os.WIFEXITED(st) and os.WEXITSTATUS(st) == 0):
            raise Fail("%s: wait status %#x" % (what, st))
        self.check_restored(what, give_backs)

    def stderr(self):
        self.err.seek(0)
        return self.err.read()

    def resident_kb(self):
        try:
            with open("/proc/%d/status" % self.pid) as f:
                for line in f:
                    if line.startswith("VmRSS:"):
                        return int(line.split()[1])
        except OSError:
            pass
        return 0

    def check_restored(self, what, give_backs=1):
        """The terminal as it was, given back give_backs times, nothing written after."""
        out = self.output()
        if termios.tcgetattr(self.slave) != self.modes:
            raise Fail("%s: the terminal's modes are not restored" % what)
        if out.rfind(ALT_OFF) < out.rfind(ALT_ON):
            raise Fail("%s: left on the alternate screen" % what)
        if out.rfind(CURSOR_ON) < out.rfind(CURSOR_OFF):
            raise Fail("%s: the cursor is left hidden" % what)
        if out.count(ALT_OFF) != give_backs:
            raise Fail("%s: the terminal was given back %d times, want %d" % (what, out.count(ALT_OFF), give_backs))
        # What the terminal itself echoes once its modes are back (keys typed meanwhile) is
        # not the demo's; a flush can cut the echo of a ^C to its ^.
        tail = out[out.rfind(ALT_OFF) + len(ALT_OFF):].translate(None, b"^C\\?\r\n")
        if tail:
            raise Fail("%s: %d bytes written after the terminal was given back: %r"
                       % (what, len(tail), tail[:60]))
        reports = [r for r in REPORTS if r in self.stderr()]
        if reports:
            raise Fail("%s: the demo's standard error has a report:\n%s" % (what, self.stderr().decode(errors="replace")[-3000:]))
        self.check_mouse_off(what)

    def check_mouse_off(self, what):
        """zavdemo never resets the mouse: not a byte of mouse reporting. A program that does:
        each mode it switched on, off again after the last time, before the main screen."""
        out = self.output()
        for mode in MOUSE_MODES:
            on, off = out.rfind(b"\x1b[?" + mode + b"h"), out.rfind(b"\x1b[?" + mode + b"l")
            if self.program == "zavdemo":
                if on >= 0 or off >= 0 or b"\x1b[?1016$p" in out:
                    raise Fail("%s: mouse mode %s said to a program that never resets the mouse" % (what, mode.decode()))
            elif on > off or (on >= 0 and off > out.rfind(ALT_OFF)):
                raise Fail("%s: mouse mode %s left on (last on at byte %d, off at %d, main screen at %d)"
                           % (what, mode.decode(), on, off, out.rfind(ALT_OFF)))

    def said(self, line, secs=5):
        """Wait for the program to say line on its standard error."""
        self.wait_for(lambda: (line + "\n").encode() in self.stderr(), secs,
                      "never said %r; it said:\n%s" % (line, self.stderr().decode(errors="replace")[-600:]))

    def hang_up(self):
        """The terminal goes away: its master side closed, as an emulator's window closed or
        a dropped line leave it. The kernel hangs the slave side up."""
        self.stop_reading.set()
        self.reader.join(5)
        os.close(self.master)
        self.master = None

    def cpu_seconds(self):
        """User and system time the demo has used so far (0 once it is gone)."""
        try:
            with open("/proc/%d/stat" % self.pid) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
        except (OSError, IndexError, ValueError):
            return 0.0

    def close(self):
        """Kills the demo, then stops the reader before the pty goes: a reader left running
        would read the next demo's pty, opened on the same descriptor."""
        with live_lock:
            if self not in live:
                return
            live.discard(self)
        self.kill()
        self.stop_reading.set()
        self.reading.set()   # a reader held by a test goes on, to see the stop
        if self.reader is not None:
            self.reader.join(5)
        if self.master is not None:
            os.close(self.master)
        os.close(self.slave)


def set_size(fd, cols, rows):
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))


def died_of(status, sigs):
    return os.WIFSIGNALED(status) and os.WTERMSIG(status) in sigs


def run(bin_dir, what, body, **demo_args):
    demo = Demo(bin_dir, **demo_args)
    try:
        body(demo)
    except Fail as e:
        raise Fail("%s: %s" % (what, e))
    finally:
        demo.close()


def case_pairs(bin_dir):
    pairs = [(signal.SIGINT, signal.SIGTERM), (signal.SIGINT, signal.SIGHUP),
             (signal.SIGTERM, signal.SIGINT), (signal.SIGHUP, signal.SIGQUIT), (signal.SIGINT, signal.SIGINT)]
    for rep in range(3):
        for a, b in pairs:
            what = "%s then %s" % (a.name, b.name)

            def body(d, a=a, b=b, what=what):
                os.kill(d.pid, a)
                try:
                    os.kill(d.pid, b)
                except ProcessLookupError:
                    pass   # already ended of the first
                st = d.ended()
                if not died_of(st, (a, b)):
                    raise Fail("ended with wait status %#x, not of %s or %s" % (st, a.name, b.name))
                d.check_restored(what)
            run(bin_dir, what, body)


def case_others(bin_dir):
    for sig in (signal.SIGUSR1, signal.SIGUSR2, signal.SIGALRM, signal.SIGVTALRM, signal.SIGRTMIN + 2):
        name = signal.Signals(sig).name if sig in signal.Signals._value2member_map_ else str(sig)

        def body(d, sig=sig, name=name):
            os.kill(d.pid, sig)
            st = d.ended()
            if not died_of(st, (sig,)):
                raise Fail("ended with wait status %#x, not of %s" % (st, name))
            d.check_restored(name)
        run(bin_dir, name, body)


def case_burst(bin_dir):
    for char, sig in ((b"\x03", signal.SIGINT), (b"\x1c", signal.SIGQUIT)):
        for rep in range(10):   # the race is the terminal's reading: a run in a dozen or so
            what = "a burst of %r" % char

            def body(d, char=char, sig=sig, what=what):
                # One paste of keys with signal characters among them: each signal character
                # flushed the output, the restore just written with it, unless the terminal
                # had read it already; and the rest of the paste, arriving as the demo ended,
                # did so once the user's modes were back. (A key typed after the end, read
                # late, can still drop it: that is the kernel's way, not the host's, so the
                # terminal here reads as one does, at once.)
                os.write(d.master, (b"?" * 7 + char) * 1500)
                st = d.ended()
                if not died_of(st, (sig,)):
                    raise Fail("ended with wait status %#x, not of %s" % (st, sig.name))
                d.check_restored(what)
            run(bin_dir, what, body)


def case_suspend(bin_dir):
    """Ctrl-Z, many times, while the terminal is resized without pause: each SIGWINCH has the
    painter write a whole picture, which it must not finish once the terminal is given back.
    While stopped, not a byte may follow the give-back; after SIGCONT the demo takes the
    terminal again."""
    rounds = 30

    def body(d):
        done = threading.Event()

        def resize():
            big = False
            while not done.is_set():
                big = not big
                set_size(d.master, *((100, 40) if big else (80, 30)))   # a SIGWINCH each
                time.sleep(0.001)
        resizer = threading.Thread(target=resize, daemon=True)
        resizer.start()
        try:
            for n in range(1, rounds + 1):
                time.sleep(0.02 * (n % 5))   # Ctrl-Z at different points of a picture
                d.type(b"\x1a")
                d.wait_for(lambda: d.poll(stopped=True) is not None, 5, "round %d: Ctrl-Z did not stop the demo" % n)
                st = d.poll(stopped=True)
                if not os.WIFSTOPPED(st):
                    raise Fail("round %d: Ctrl-Z ended the demo: wait status %#x" % (n, st))
                time.sleep(0.1)   # what a painter still wrote, read
                d.check_restored("stopped, round %d" % n, give_backs=n)
                os.kill(d.pid, signal.SIGCONT)
                d.wait_for(lambda: d.state is not None and not os.WIFSTOPPED(d.state), 5,
                           "round %d: SIGCONT did not continue the demo" % n)
                d.wait_for(lambda: d.output().count(ALT_ON) == n + 1, 5,
                           "round %d: the demo did not take the terminal again" % n)
                # Nor between SIGCONT and the take-over: a write cut short by the stop,
                # finished then, would land on the user's main screen.
                out = d.output()
                given = out.rfind(ALT_OFF) + len(ALT_OFF)
                between = out[given:out.rfind(ALT_ON)]
                if between:
                    raise Fail("round %d: %d bytes written between the give-back and the take-over: %r"
                               % (n, len(between), between[:60]))
        finally:
            done.set()
            resizer.join()
        time.sleep(0.3)
        d.quit("quit after the suspends")
        d.check_restored("quit after the suspends", give_backs=rounds + 1)
    # In pixels: each picture takes the painter long to make, so that a Ctrl-Z often comes
    # while it makes one.
    run(bin_dir, "Ctrl-Z while resized", body, graphics="kitty")


def case_flood(bin_dir):
    def body(d):
        base = d.resident_kb()
        keys = b"xXyY" * 4096
        end = time.time() + 4
        windows, most = [], base
        while time.time() < end:
            before, t0 = len(d.output()), time.time()
            while time.time() - t0 < 0.5:
                try:
                    os.write(d.master, keys)
                except OSError as e:
                    if e.errno != errno.EAGAIN:
                        raise
                    time.sleep(0.001)
            windows.append(len(d.output()) - before)
            most = max(most, d.resident_kb())
            if d.poll() is not None:
                raise Fail("the demo ended during the flood: wait status %#x" % d.status)
        if min(windows) == 0:
            raise Fail("no picture for half a second of the flood: bytes a half second %s" % windows)
        if most - base > 64 * 1024:
            raise Fail("the resident size grew from %d to %d kB" % (base, most))
        termios.tcflush(d.slave, termios.TCIFLUSH)   # the keys still waiting in the terminal
        time.sleep(3)   # the keys the demo has queued, one a picture
        d.quit("quit after the flood")
        d.check_restored("quit after the flood")
    run(bin_dir, "flood", body)


def case_escape(bin_dir):
    def body(d):
        d.type(b"\x1b[" + b"1;" * 600 + b"A")
        time.sleep(0.5)
        if d.poll() is not None:
            raise Fail("the demo ended: the sequence was read as keys")
        d.quit("quit after the sequence")
        d.check_restored("quit after the sequence")
    run(bin_dir, "a 1,200-byte escape sequence", body)


def case_late(bin_dir):
    def body(d):
        pieces = [(b"\x1b", b"_Gi=31;OK\x1b\\"), (b"\x1b_", b"Gi=31;OK\x1b\\"), (b"\x1b[", b"6;20;10t"),
                  (b"\x1b[6;", b"20;10t"), (b"\x1b[?", b"1;0;256S"), (b"\x1b[?", b"62;4c")]   # the last comes last
        for first, rest in pieces:
            d.type(first)
            time.sleep(0.3)
            d.type(rest)
        time.sleep(0.3)
        # Any key ends the demo's loop, then the next its statistics: q must be the first.
        d.type(b"q")
        time.sleep(0.5)
        if d.poll() is not None:
            raise Fail("q ended the demo: a late answer was read as a key before it")
        d.type(b" ")
        st = d.ended(10)
        if not (os.WIFEXITED(st) and os.WEXITSTATUS(st) == 0):
            raise Fail("wait status %#x" % st)
        d.check_restored("the late answers")
    run(bin_dir, "late answers", body, graphics=None)


def case_hangup(bin_dir):
    """With SIGHUP ignored the hang-up reaches the demo only through its terminal: reads at
    end of file or failing, poll saying POLLHUP at once. It must end as at the end of its
    input (status 0), promptly, not spin on the poll that no longer waits."""
    for graphics in ("sextants", "kitty"):
        def body(d):
            cpu = d.cpu_seconds()
            d.hang_up()
            t0 = time.time()
            try:
                st = d.ended(5)
            except Fail:
                time.sleep(1)
                used = d.cpu_seconds() - cpu
                raise Fail("still running %.0f s after the hang-up, %.0f %% of a core in its last"
                           " %.0f s" % (time.time() - t0, 100 * used / (time.time() - t0), time.time() - t0))
            if not (os.WIFEXITED(st) and os.WEXITSTATUS(st) == 0):
                raise Fail("ended with wait status %#x, want status 0 as at the end of input" % st)
            if time.time() - t0 > 2:
                raise Fail("took %.1f s to end after the hang-up" % (time.time() - t0))
            reports = [r for r in REPORTS if r in d.stderr()]
            if reports:
                raise Fail("the demo's standard error has a report:\n%s" % d.stderr().decode(errors="replace")[-3000:])
        run(bin_dir, "hang-up in %s" % graphics, body, graphics=graphics, ignore_hup=True)


def case_words(bin_dir):
    """Without a terminal at one end, the demo names that end, and offers no virtual display
    when a display was there but would not take a window."""
    import subprocess
    master, slave = os.openpty()
    set_size(master, 80, 30)
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    # A sanitizer build: what the system's display libraries keep is theirs.
    env["LSAN_OPTIONS"] = "suppressions=%s:print_suppressions=0" % os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "lsan.supp")
    cases = [
        ("input redirected", subprocess.DEVNULL, slave, env, "standard input (where the keys come from) is not a terminal"),
        ("output redirected", slave, subprocess.DEVNULL, env, "standard output is not a terminal"),
        ("a display that fails", subprocess.DEVNULL, subprocess.DEVNULL, dict(env, DISPLAY=":65000"),
         "(on DISPLAY=:65000)"),
        ("a window asked for with no display", subprocess.DEVNULL, subprocess.DEVNULL, dict(env, ZAV_HOST="window"),
         "(no display: DISPLAY is not set)"),
    ]
    try:
        for what, stdin, stdout, e, want in cases:
            p = subprocess.run(["./zavdemo"], cwd=bin_dir, stdin=stdin, stdout=stdout, stderr=subprocess.PIPE,
                               env=e, timeout=30, preexec_fn=die_with_parent)
            said = p.stderr.decode(errors="replace")
            if p.returncode != 2 or want not in said:
                raise Fail("%s: status %d, want 2 and %r; it said:\n%s" % (what, p.returncode, want, said))
            if what == "a display that fails" and "xvfb-run" in said:
                raise Fail("%s: a virtual display is offered where a display is there:\n%s" % (what, said))
    finally:
        os.close(master)
        os.close(slave)


def open_at_end(out):
    """What the terminal is left in the middle of by out: an unended string (DCS or APC),
    a kitty transfer awaiting chunks, how many synchronized updates were begun and ended."""
    in_transfer, i = False, 0
    while True:
        i = out.find(b"\x1b_", i)
        if i < 0:
            break
        end = out.find(b"\x1b\\", i)
        if end < 0:
            return "a kitty command not ended"
        keys = out[i + 3:end].split(b";", 1)[0].split(b",")
        if in_transfer and any(k[:2] not in (b"m=", b"q=") for k in keys):
            # Kitty would take it as the transfer's next chunk (a deletion then deletes nothing).
            return "a kitty command inside a transfer: %r" % b",".join(keys)
        if b"a=d" not in keys:
            in_transfer = b"m=1" in keys
        i = end + 2
    if out.rfind(b"\x1bP") > out.rfind(b"\x1b\\"):
        return "a sixel image not ended"
    if in_transfer:
        return "a kitty transfer not ended"
    return None


def case_hostile(bin_dir):
    da_sixel = b"\x1b[?63;1;2;4;6;9;15;22c"
    cases = [
        ("kitty with cells of 100000x100000: cells", 80, 30, [b"\x1b_Gi=31;OK\x1b\\\x1b[6;100000;100000t\x1b[?62;22c"]),
        ("kitty with cells of 500x250", 80, 30, [b"\x1b_Gi=31;OK\x1b\\\x1b[6;250;500t\x1b[?62;22c"]),
        ("sixel, a largest image of 100000x100000", 250, 100,
         [b"\x1b[6;20;10t" + da_sixel, b"\x1b[?2;0;100000;100000S\x1b[?1;0;256S" + da_sixel]),
    ]
    import re
    for what, cols, rows, answers in cases:
        def body(d, what=what, pictures=not what.endswith(": cells")):
            time.sleep(1.5)
            kb = d.resident_kb()
            if kb > 1024 * 1024:   # a sanitizer's build takes some times more than the 80 MB
                raise Fail("resident %d MB" % (kb // 1024))
            # No image larger than a terminal can show (4096 pixels a side).
            sizes = []
            for m in re.finditer(rb"a=T,f=24,o=z,s=(\d+),v=(\d+)|\"1;1;(\d+);(\d+)", d.output()):
                w, h = (int(v) for v in (m.group(1, 2) if m.group(1) else m.group(3, 4)))
                if w > 4096 or h > 4096:
                    raise Fail("an image of %dx%d" % (w, h))
                sizes.append((w, h))
            if bool(sizes) != pictures:
                raise Fail("%d images, want %s" % (len(sizes), "some" if pictures else "none"))
            d.quit(what)
            d.check_restored(what)
        run(bin_dir, what, body, graphics="", cols=cols, rows=rows, answers=answers)


def case_slowexit(bin_dir):
    for graphics in ("kitty", "sixel"):
        def fast(d, graphics=graphics):
            time.sleep(1)
            d.quit("quit in %s" % graphics)
            d.check_restored("quit in %s" % graphics)
            out = d.output()
            began, ended = out.count(b"\x1b[?2026h"), out.count(b"\x1b[?2026l")
            if began != ended:
                raise Fail("%d synchronized updates begun, %d ended" % (began, ended))
            left = open_at_end(out[:out.rfind(ALT_OFF)])
            if left:
                raise Fail(left)
        run(bin_dir, "%s at full speed" % graphics, fast, graphics=graphics, cols=160, rows=60)

        def slow(d, graphics=graphics):
            time.sleep(2)   # the link full
            d.type(b"q")
            time.sleep(0.5)
            t0 = time.time()
            d.type(b" ")
            d.wait_for(lambda: ALT_OFF in d.output(), 10, "not given back within 10 s")
            took = time.time() - t0
            st = d.ended(5)
            if not (os.WIFEXITED(st) and os.WEXITSTATUS(st) == 0):
                raise Fail("wait status %#x" % st)
            d.check_restored("quit on a slow link")
            if took > 1.0:
                raise Fail("given back %.1f s after the key" % took)
            out = d.output()
            left = open_at_end(out[:out.rfind(ALT_OFF)])
            if left:
                raise Fail(left)
            if out.rfind(b"\x1b[?2026l") < out.rfind(b"\x1b[?2026h"):
                raise Fail("a synchronized update not ended")
        run(bin_dir, "%s on a link of 10 KB/s" % graphics, slow, graphics=graphics, cols=250, rows=100,
            read_rate=10000)

        def killed(d, graphics=graphics):
            time.sleep(2)
            t0 = time.time()
            os.kill(d.pid, signal.SIGTERM)
            d.wait_for(lambda: ALT_OFF in d.output(), 10, "not given back within 10 s")
            took = time.time() - t0
            st = d.ended(5)
            if not died_of(st, (signal.SIGTERM,)):
                raise Fail("wait status %#x" % st)
            d.check_restored("SIGTERM on a slow link")
            if took > 1.0:
                raise Fail("given back %.1f s after SIGTERM" % took)
            left = open_at_end(d.output()[:d.output().rfind(ALT_OFF)])
            if left:
                raise Fail(left)
        run(bin_dir, "SIGTERM in %s on a link of 10 KB/s" % graphics, killed, graphics=graphics, cols=250, rows=100,
            read_rate=10000)


def sgr(b, x, y, release=False):
    """A mouse report as a terminal sends it in SGR: button code b, cell or pixel (x, y) from 1."""
    return b"\x1b[<%d;%d;%d%s" % (b, x, y, b"m" if release else b"M")


def case_mouse(bin_dir):
    """mouse_probe resets the mouse: reporting goes on only then, after the take-over, and what
    the terminal reports reaches the program's driver in its units (x 0-639, y 0-199)."""
    on_cells, on_pixels = b"\x1b[?1003h", b"\x1b[?1016h"

    def cells(d):
        d.said("reset 3")
        d.wait_for(lambda: on_cells in d.output(), 5, "mouse reporting never went on")
        out = d.output()
        if out.find(on_cells) < out.find(ALT_ON):
            raise Fail("mouse reporting on before the terminal was taken")
        if on_pixels in out:
            raise Fail("SGR-pixels asked for in cells")
        d.said("status 0 320 100")   # reset: the middle
        # 80x30: the 53x25 cells from the terminal's column 14, row 3 (from 1). Cell (24, 8)
        # shows screen cell (10, 5), whose middle is pixel (63, 44): x 126 in the driver's units.
        steps = [
            (sgr(0, 24, 8), ["status 1 126 44", "press 0 1 126 44"]),
            (sgr(0, 24, 8, release=True), ["status 0 126 44", "release 0 1 126 44"]),
            (sgr(18, 30, 20), ["status 2 198 140", "press 1 1 198 140"]),      # right, with ctrl
            (sgr(34, 31, 20), ["status 2 210 140"]),                           # dragged a cell
            (sgr(2, 31, 20, release=True), ["status 0 210 140", "release 1 1 210 140"]),
            (sgr(1, 14, 3), ["status 4 6 4", "press 2 1 6 4"]),                 # middle, top-left cell
            (sgr(1, 14, 3, release=True) + sgr(35, 1, 1), ["status 0 0 0"]),   # outside: the edge
            (sgr(64, 40, 10) + sgr(4, 66, 27), ["status 1 630 196"]),          # the wheel; shift+left
        ]
        for report, lines in steps:
            d.type(report)
            for line in lines:
                d.said(line)
        # A report cut across two reads.
        d.type(b"\x1b[<0;24")
        time.sleep(0.01)
        d.type(b";8m")
        d.said("release 0 1 126 44")
        d.quit_probe("q after the reports")

    def pixels(d):
        d.wait_for(lambda: on_cells in d.output(), 5, "mouse reporting never went on")
        out = d.output()
        ask = out.find(b"\x1b[?1016$p")
        if not (0 <= out.find(on_pixels) < ask < out.find(on_cells)):
            raise Fail("SGR-pixels not asked for, and whether it is on, before the tracking: %r"
                       % out[out.find(b"\x1b[?1006h"):][:80])
        # Reports of cells until the terminal says: 64x25 cells of 10x20 pixels (the host's
        # guess without an answer) hold a picture of 640x480 from the top left corner.
        d.type(sgr(0, 11, 3))
        d.said("status 1 104 20")   # cell (10, 2) from 0: pixel (105, 50), picture (52, 20)
        d.type(b"\x1b[?1016;1$y" + sgr(0, 201, 101, release=True) + sgr(0, 640, 480))
        d.said("release 0 1 200 41")
        d.said("status 1 638 199")
        d.quit_probe("q in pixels")

    run(bin_dir, "in cells", cells, program="mouse_probe")
    run(bin_dir, "in pixels", pixels, program="mouse_probe", graphics="kitty", cols=64, rows=25)

    def ending(sig):
        def body(d):
            d.wait_for(lambda: on_cells in d.output(), 5, "mouse reporting never went on")
            d.type(sgr(35, 20, 20))
            if sig == "^C":
                d.type(b"\x03")
                want = (signal.SIGINT,)
            else:
                os.kill(d.pid, sig)
                want = (sig,)
            st = d.ended()
            if not died_of(st, want):
                raise Fail("ended with wait status %#x" % st)
            d.check_restored("ended")
        return body
    for sig in ("^C", signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT, signal.SIGSEGV, signal.SIGBUS):
        run(bin_dir, "ended by %s" % (sig if sig == "^C" else sig.name), ending(sig), program="mouse_probe")

    def suspend(d):
        d.wait_for(lambda: on_cells in d.output(), 5, "mouse reporting never went on")
        for n in range(1, 4):
            d.type(b"\x1a")
            d.wait_for(lambda: d.poll(stopped=True) is not None, 5, "Ctrl-Z did not stop the probe")
            time.sleep(0.1)
            d.check_restored("stopped, round %d" % n, give_backs=n)
            os.kill(d.pid, signal.SIGCONT)
            d.wait_for(lambda: d.output().count(on_cells) == n + 1, 5, "round %d: reporting not on again" % n)
        d.type(sgr(0, 24, 8))
        d.said("press 0 1 126 44")
        d.quit_probe("q after the suspends", give_backs=4)
    run(bin_dir, "Ctrl-Z", suspend, program="mouse_probe")


CASES = {"pairs": case_pairs, "others": case_others, "burst": case_burst,
         "suspend": case_suspend, "flood": case_flood, "escape": case_escape, "late": case_late, "hangup": case_hangup,
         "words": case_words, "hostile": case_hostile, "slowexit": case_slowexit, "mouse": case_mouse}


def kill_live():
    with live_lock:
        demos = list(live)
    for d in demos:
        d.close()


def run_case(case, bin_dir, secs):
    """Runs a case under its watchdog: after secs its demos are killed, which ends the
    waits of the case at once (it fails); a case still running 10 s after that ends this
    script."""
    timed_out.clear()

    def watchdog():
        timed_out.set()
        print("term_pty: the case is still running after %d s: its demos are killed" % secs)
        sys.stdout.flush()
        kill_live()
        time.sleep(10)
        print("term_pty: FAILED: the case did not end once its demos were killed")
        sys.stdout.flush()
        os._exit(1)
    timer = threading.Timer(secs, watchdog)
    timer.daemon = True
    timer.start()
    try:
        case(bin_dir)
    except Fail:
        if timed_out.is_set():
            raise Fail("timed out after %d s" % secs)
        raise
    finally:
        timer.cancel()
        kill_live()
    if timed_out.is_set():
        raise Fail("timed out after %d s" % secs)


def on_signal(sig, _frame):
    print("term_pty: FAILED: stopped by %s" % signal.Signals(sig).name)
    sys.stdout.flush()
    kill_live()
    os._exit(1)


def main():
    for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(sig, on_signal)
    bin_dir = pty_harness.bin_dir("term_pty", __doc__)
    names = sys.argv[2:] or list(CASES)
    failed = 0
    end = time.time() + RUN_SECONDS
    for name in names:
        t0 = time.time()
        try:
            if t0 >= end - 1:
                raise Fail("not run: the cases before it took the %d s of the run" % RUN_SECONDS)
            run_case(CASES[name], bin_dir, min(CASE_SECONDS, end - t0))
            print("term_pty: %s ok (%.1f s)" % (name, time.time() - t0))
        except Exception as e:   # a Fail, or the harness's own error: the next case still runs
            print("term_pty: %s FAILED: %s" % (name, e if isinstance(e, Fail) else repr(e)))
            failed = 1
        sys.stdout.flush()
    print("term_pty: %s" % ("FAILED" if failed else "passed"))
    return failed


if __name__ == "__main__":
    sys.exit(main())
