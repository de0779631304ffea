#!/usr/bin/env python3
"""The terminal host on terminals that cannot show everything, in a pty of the test's own:
what terminfo says of TERM decides what is sent.

  dumb      TERM=dumb cannot move the cursor: the demo says so, naming TERM, ends with
            status 2 and sends the terminal not one escape byte
  console   TERM=linux, the console, whose font is the PC's character set: the model in the
            half blocks alone (no sextant, Braille or quadrant), in its 8 colours only, and
            no question about pictures (the console would print an APC's body)
  host      with a display there (Xvfb), --host terminal and ZAV_HOST=terminal still take
            the terminal, and a bad --host or ZAV_HOST is a clear error

Usage: term_terminals.py BIN_DIR [CASE...]. Exit 0 pass, 1 fail, 77 skipped (no pty; for
host, no Xvfb).
"""
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import pty_harness  # noqa: E402

ALT_ON = b"\x1b[?1049h"


class Fail(Exception):
    pass


class Skip(Exception):
    pass


def run_in_pty(bin_dir, env, args=(), secs=1.5, keys=b"q", cols=80, rows=30):
    """zavdemo on a pty of cols x rows; after secs the keys, then a space. Returns its
    status, everything it wrote to the terminal and its standard error."""
    import fcntl
    import struct
    import termios
    master, slave = os.openpty()
    fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack("HHHH", rows, cols, 0, 0))
    err = tempfile.TemporaryFile()
    p = subprocess.Popen(["./zavdemo", *args], cwd=bin_dir, stdin=slave, stdout=slave, stderr=err, env=env,
                         start_new_session=True)
    os.close(slave)
    out = bytearray()
    t0 = time.time()
    sent = False
    while True:
        r, _, _ = select.select([master], [], [], 0.05)
        if r:
            try:
                data = os.read(master, 65536)
            except OSError:
                data = b""   # EIO: the slave side is closed
            out += data
            if not data and p.poll() is not None:
                break
        elif p.poll() is not None:
            break
        if not sent and time.time() - t0 > secs and p.poll() is None:
            os.write(master, keys)
            time.sleep(0.3)
            os.write(master, b" ")
            sent = True
        if time.time() - t0 > secs + 20:
            if p.poll() is None:
                os.killpg(p.pid, signal.SIGKILL)
            p.wait()
            os.close(master)
            raise Fail("zavdemo did not end 20 s after its keys")
    status = p.wait()
    os.close(master)
    err.seek(0)
    return status, bytes(out), err.read().decode(errors="replace")


def plain_env(**more):
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "ZAV_TERM_GRAPHICS", "ZAV_HOST", "COLORTERM")}
    env.update(more)
    return env


def case_dumb(bin_dir):
    status, out, err = run_in_pty(bin_dir, plain_env(TERM="dumb"))
    if status != 2:
        raise Fail("status %d, want 2; it said: %s" % (status, err))
    if b"\x1b" in out:
        raise Fail("%d escape bytes sent to a dumb terminal, first at %d: %r"
                   % (out.count(b"\x1b"), out.index(b"\x1b"), out[out.index(b"\x1b"):][:40]))
    if "TERM=dumb" not in err or "cannot move the cursor" not in err:
        raise Fail("the refusal does not name TERM and why: %s" % err)


# UTF-8 of the finer blocks: sextants U+1FB00-1FB3B, Braille U+2800-28FF, quadrants
# U+2596-259F.
FINER = [(re.compile(b"\xf0\x9f\xac[\x80-\xbb]"), "sextant"), (re.compile(b"\xe2[\xa0-\xa3][\x80-\xbf]"), "Braille"),
         (re.compile(b"\xe2\x96[\x96-\x9f]"), "quadrant")]
HALVES = (b"\xe2\x96\x80", b"\xe2\x96\x84", b"\xe2\x96\x88")   # U+2580, U+2584, U+2588


def case_console(bin_dir):
    status, out, err = run_in_pty(bin_dir, plain_env(TERM="linux"))
    if status != 0:
        raise Fail("status %d, want 0; it said: %s" % (status, err))
    if ALT_ON not in out:
        raise Fail("the demo did not take the terminal: %s" % err)
    # No question about pictures: the console's parser knows no APC and prints its body.
    for question, name in ((b"\x1b_", "an APC (kitty's question)"), (b"\x1b[16t", "the cell size question")):
        if question in out:
            raise Fail("%s sent to the console" % name)
    for pattern, name in FINER:
        n = len(pattern.findall(out))
        if n:
            raise Fail("%d %s characters sent to the console" % (n, name))
    halves = sum(out.count(h) for h in HALVES)
    if halves < 20:
        raise Fail("only %d half blocks: the model is not drawn in them" % halves)
    # Colours: SGR 30-37 and 40-47 (and 0) only: no 256-colour, 24-bit or bright codes.
    for params in re.findall(rb"\x1b\[([0-9;]*)m", out):
        for p in params.split(b";"):
            if p and not (p == b"0" or 30 <= int(p) <= 37 or 40 <= int(p) <= 47):
                raise Fail("colour code %r sent to an 8-colour console" % params)
    print("term_terminals: console: %d half blocks, no finer ones, 8 colours" % halves)


def case_host(bin_dir):
    if not shutil.which("Xvfb"):
        raise Skip("Xvfb is not installed")
    tmp = tempfile.mkdtemp()
    r, w = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-noreset", "-displayfd", str(w), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                            pass_fds=(w,), stderr=open(os.path.join(tmp, "xvfb.log"), "wb"))
    os.close(w)
    try:
        ready, _, _ = select.select([r], [], [], 10)
        display = os.read(r, 64).decode().strip() if ready else ""
        if not display:
            raise Fail("Xvfb did not start")
        env = plain_env(TERM="xterm-256color", COLORTERM="truecolor", DISPLAY=":" + display, SDL_AUDIODRIVER="dummy")
        for what, args, e in (("--host terminal", ["--host", "terminal"], env),
                              ("--host=terminal", ["--host=terminal"], env),
                              ("ZAV_HOST=terminal", [], dict(env, ZAV_HOST="terminal"))):
            status, out, err = run_in_pty(bin_dir, e, args, secs=1.0)
            if ALT_ON not in out or b"\x1b[38;2;" not in out:
                raise Fail("%s with a display: the demo did not draw in the terminal (status %d): %s" % (what, status, err))
            if status != 0:
                raise Fail("%s: status %d: %s" % (what, status, err))
        for what, args, e, want in (("--host tty", ["--host", "tty"], env, "--host takes window or terminal, not 'tty'"),
                                    ("ZAV_HOST=tty", [], dict(env, ZAV_HOST="tty"), "ZAV_HOST=tty is not one of window, terminal")):
            status, out, err = run_in_pty(bin_dir, e, args, secs=5)
            if status != 2 or want not in err or ALT_ON in out:
                raise Fail("%s: status %d, want 2 and %r; it said: %s" % (what, status, want, err))
    finally:
        xvfb.terminate()
        xvfb.wait()
        os.close(r)
        shutil.rmtree(tmp, ignore_errors=True)


CASES = {"dumb": case_dumb, "console": case_console, "host": case_host}


def main():
    bin_dir = pty_harness.bin_dir("term_terminals", __doc__)
    failed = skipped = 0
    names = sys.argv[2:] or list(CASES)
    for name in names:
        try:
            CASES[name](bin_dir)
            print("term_terminals: %s ok" % name)
        except Skip as e:
            print("term_terminals: %s skipped: %s" % (name, e))
            skipped += 1
        except Fail as e:
            print("term_terminals: %s FAILED: %s" % (name, e))
            failed = 1
        sys.stdout.flush()
    if failed:
        print("term_terminals: FAILED")
        return 1
    if skipped == len(names):
        return 77
    print("term_terminals: passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
