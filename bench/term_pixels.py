#!/usr/bin/env python3
"""The terminal host's output while the demo runs: bytes and pictures a second, and the
frame rate the statistics give, for each way of drawing.

Usage: [PIN=CPUS] term_pixels.py BIN_DIR MODE SECONDS [--unpaced]
  MODE: sixel, kitty or blocks: what this script's model terminal answers when the host
  asks what it shows (sixel: a VT340 with 256 colour registers; kitty: kitty's graphics).

zavdemo runs on a pseudo-terminal of 100x40 cells of 10x20 pixels (the picture at scale
3, 960x720). Everything it writes is counted, and a picture is one synchronized update
(ESC [ ? 2026 h). After SECONDS the key q brings up the statistics; their text is read
back from what the terminal would show (kitty's and sixel images decoded here, cells
read as characters) and the frame rate printed with the counts. PIN runs zavdemo on those
CPUs only (taskset -c); SHOW=1 prints the text read back. Exit 0 when the statistics were
read back and zavdemo ended with status 0, else 1, within seconds when zavdemo shows no
picture (10 s) or does not end (5 s after the keys); zavdemo is killed whenever this script
ends before it.
"""
import os
import pty
import re
import select
import signal
import struct
import subprocess
import sys
import termios
import time
import fcntl
import zlib
import base64

COLS, ROWS, CW, CH = 100, 40, 10, 20


def answers(mode):
    cells = b"\x1b[6;%d;%dt" % (CH, CW)
    if mode == "sixel":
        return cells + b"\x1b[?1;0;256S\x1b[?63;1;2;4;6;9;15;22c"
    if mode == "kitty":
        return b"\x1b_Gi=31;OK\x1b\\" + cells + b"\x1b[?62;22c"
    return b"\x1b[?62;22c"


class Canvas:
    """What the terminal shows: pixels for images, characters for cells."""

    def __init__(self):
        self.px = bytearray(COLS * CW * ROWS * CH * 3)
        self.text = [[" "] * COLS for _ in range(ROWS)]
        self.row = self.col = 0
        self.kitty = None

    def put_image(self, w, h, rgb, drawn=None):
        """At the cursor; only the pixels set in drawn (one byte a pixel) when given."""
        x0, y0, W = self.col * CW, self.row * CH, COLS * CW
        for y in range(min(h, ROWS * CH - y0)):
            n = min(w, W - x0)
            o = ((y0 + y) * W + x0) * 3
            if drawn is None:
                self.px[o:o + 3 * n] = rgb[3 * w * y:3 * w * y + 3 * n]
                continue
            for x in range(n):
                if drawn[y * w + x]:
                    self.px[o + 3 * x:o + 3 * x + 3] = rgb[3 * (w * y + x):3 * (w * y + x) + 3]

    def sixel(self, body):
        m = re.match(rb'\x1bP[0-9;]*q"[0-9]+;[0-9]+;([0-9]+);([0-9]+)', body)
        w, h = int(m.group(1)), int(m.group(2))
        rgb = bytearray(w * h * 3)
        drawn = bytearray(w * h)   # P2=1: a pixel of no colour keeps what the screen had
        pal = {}
        colour, x, band = 0, 0, 0
        data = body[m.end():-2]
        i = 0
        while i < len(data):
            c = data[i]
            if c == 0x23:   # '#'
                j = i + 1
                while j < len(data) and (48 <= data[j] <= 57 or data[j] == 0x3B):
                    j += 1
                f = [int(v) for v in data[i + 1:j].split(b";")]
                colour = f[0]
                if len(f) == 5:
                    pal[colour] = tuple(round(v * 255 / 100) for v in f[2:5])
                i = j
                continue
            rep = 1
            if c == 0x21:   # '!'
                j = i + 1
                while 48 <= data[j] <= 57:
                    j += 1
                rep = int(data[i + 1:j])
                i = j
                c = data[i]
            if c == 0x24:   # '$'
                x = 0
            elif c == 0x2D:   # '-'
                x, band = 0, band + 1
            elif 63 <= c <= 126:
                bits = c - 63
                col = bytes(pal.get(colour, (0, 0, 0)))
                for b in range(6):
                    y = band * 6 + b
                    if bits >> b & 1 and y < h:
                        for k in range(x, min(x + rep, w)):
                            o = (y * w + k) * 3
                            rgb[o:o + 3] = col
                            drawn[y * w + k] = 1
                x += rep
            i += 1
        self.put_image(w, h, rgb, drawn)

    def apc(self, body):
        head, _, data = body[3:-2].partition(b";")
        keys = dict(kv.split(b"=", 1) for kv in head.split(b",") if b"=" in kv)
        if keys.get(b"a") == b"d":
            return
        if self.kitty is None:
            self.kitty = [keys, b""]
        self.kitty[1] += data
        if keys.get(b"m") == b"1":
            return
        first, payload = self.kitty
        self.kitty = None
        rgb = zlib.decompress(base64.b64decode(payload))
        self.put_image(int(first[b"s"]), int(first[b"v"]), rgb)

    def play(self, out, images):
        i = 0
        while i < len(out):
            if out[i] == 0x1B and i + 1 < len(out):
                k = out[i + 1]
                if k == 0x5B:   # CSI
                    j = i + 2
                    while j < len(out) and not 0x40 <= out[j] <= 0x7E:
                        j += 1
                    if j >= len(out):
                        return out[i:]
                    if out[j] == 0x48:   # 'H'
                        f = out[i + 2:j].split(b";")
                        self.row = int(f[0] or 1) - 1
                        self.col = int(f[1] or 1) - 1 if len(f) > 1 else 0
                    i = j + 1
                    continue
                if k in (0x50, 0x5F):   # DCS, APC
                    end = out.find(b"\x1b\\", i)
                    if end < 0:
                        return out[i:]
                    if images:
                        (self.sixel if k == 0x50 else self.apc)(out[i:end + 2])
                    i = end + 2
                    continue
                i += 2
                continue
            # A character (UTF-8): one cell.
            n = 1
            if out[i] >= 0xF0:
                n = 4
            elif out[i] >= 0xE0:
                n = 3
            elif out[i] >= 0xC0:
                n = 2
            if i + n > len(out):
                return out[i:]
            ch = out[i:i + n].decode("utf-8", "replace")
            if 0 <= self.row < ROWS and 0 <= self.col < COLS:
                self.text[self.row][self.col] = ch
            self.col += 1
            i += n
        return b""


def main():
    bin_dir, mode, secs = sys.argv[1], sys.argv[2], float(sys.argv[3])
    unpaced = "--unpaced" in sys.argv[4:]
    master, slave = pty.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLS, COLS * CW, ROWS * CH))
    env = dict(os.environ, TERM="xterm-256color", COLORTERM="truecolor")
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    env.pop("ZAV_TERM_GRAPHICS", None)
    args = ["./zavdemo"] + (["--unpaced"] if unpaced else [])
    if os.environ.get("PIN"):   # CPUs for zavdemo, as taskset -c takes them
        args = ["taskset", "-c", os.environ["PIN"]] + args
    # The pty as its terminal, so that a resize reaches it (SIGWINCH).
    proc = subprocess.Popen(args, cwd=bin_dir, stdin=slave, stdout=slave, stderr=subprocess.DEVNULL,
                            env=env, start_new_session=True,
                            preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
    os.close(slave)
    try:
        return run(proc, master, bin_dir, mode, secs, unpaced)
    finally:
        if proc.poll() is None:
            os.killpg(proc.pid, signal.SIGKILL)
            proc.wait()


def run(proc, master, bin_dir, mode, secs, unpaced):
    canvas = Canvas()
    total = pictures = 0
    counting = False
    t0 = t_end = None
    answered = False
    tail = b""
    phase = "run"
    quit_at = None
    resized = None
    stats_out = b""
    started = time.monotonic()
    while True:
        r, _, _ = select.select([master], [], [], 0.05)
        now = time.monotonic()
        if t0 is None and now - started > 10:
            print("%s: no picture from zavdemo within 10 s" % mode)
            return 1
        if r:
            try:
                out = os.read(master, 1 << 16)
            except OSError:
                break
            if not out:
                break
            if not answered and b"\x1b[c" in out:
                os.write(master, answers(mode))
                answered = True
            if counting:
                total += len(out)
                pictures += (tail + out).count(b"\x1b[?2026h")
            tail = out[-8:]
            if phase == "stats":
                stats_out += out
            elif b"\x1b[?2026h" in out and not counting:
                counting, t0 = True, now
        if counting and phase == "run" and now - t0 >= secs:
            t_end = now
            counting = False
            phase = "stats"
            stats_out = b""
            os.write(master, b"q")
            quit_at = now
        # Only what changed is drawn: a resize and back has the statistics drawn whole.
        if phase == "stats" and quit_at is not None and now - quit_at > 1.5 and not resized:
            fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS + 1, COLS, COLS * CW, (ROWS + 1) * CH))
            time.sleep(0.3)
            fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLS, COLS * CW, ROWS * CH))
            resized = now
        if phase == "stats" and now - quit_at > 3:
            os.write(master, b"q")
            phase = "end"
        if phase == "end" and proc.poll() is not None:
            break
        if phase == "end" and now - quit_at > 5:
            os.killpg(proc.pid, signal.SIGTERM)
            break
    try:
        proc.wait(5)
    except subprocess.TimeoutExpired:
        print("%s: zavdemo still running 5 s after SIGTERM" % mode)
        return 1
    # The last whole picture (after the clear a resize sends) and what followed it.
    k = stats_out.rfind(b"\x1b[2J")
    if k >= 0:
        canvas.play(stats_out[k:], True)

    # The statistics, read back.
    rate = "?"
    if mode == "blocks":
        text = "\n".join("".join(r) for r in canvas.text)
    else:
        x0, y0 = 2 * CW, 1 * CH   # where the host puts a 960x720 picture in 100x40 cells
        W = COLS * CW
        ppm = bytearray(b"P6\n960 720\n255\n")
        for y in range(720):
            o = ((y0 + y) * W + x0) * 3
            ppm += canvas.px[o:o + 960 * 3]
        path = os.path.join(os.environ.get("TMPDIR", "/tmp"), "term_pixels_%d.ppm" % os.getpid())
        with open(path, "wb") as f:
            f.write(ppm)
        here = os.path.dirname(os.path.abspath(__file__))
        text = subprocess.run([sys.executable, os.path.join(here, "read_screen.py"), path,
                               os.path.join(bin_dir, "vga.fnt")], capture_output=True, text=True).stdout
        os.unlink(path)
    if os.environ.get("SHOW"):
        print(text)
    m = re.search(r"Framerate = ([0-9.]+)", text)
    if m:
        rate = "%.0f" % float(m.group(1))
    span = t_end - t0
    print("%s %s: %.0f bytes/s, %.1f pictures/s, statistics %s frames/s (status %d)"
          % (mode, "unpaced" if unpaced else "paced", total / span, pictures / span, rate, proc.returncode))
    # Exit 1 when the statistics could not be read back from the picture, or zavdemo failed.
    return 0 if m and proc.returncode == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
