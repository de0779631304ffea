#!/usr/bin/env python3
"""Checks that a screenshot of the window shows the picture whole and sharp where the window
host puts it: in the box that bench/read_screen.py's box() gives for the window's size, each
of the box's pixels the colour of the picture pixel under its centre (so every picture pixel
is one even rectangle, its width and height those of its share of the box), and black around.

Usage: window_scale.py SHOT.ppm... (binary PPMs, 8 or 16 bits a channel)
Prints one line a shot; exit 0 when all hold, 1 when one does not.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "bench"))
import read_screen  # noqa: E402


def check(path):
    w, h, bpp, px = read_screen.read_ppm(path)
    bx, by, bw, bh = read_screen.box(w, h)
    # The picture pixel that each box column and row shows: the one under its centre.
    sx = [(2 * i + 1) * 320 // (2 * bw) for i in range(bw)]
    sy = [(2 * j + 1) * 200 // (2 * bh) for j in range(bh)]
    # Each picture pixel read at the centre of its rectangle.
    cx = [bx + (2 * x + 1) * bw // 640 for x in range(320)]
    cy = [by + (2 * y + 1) * bh // 400 for y in range(200)]
    if sorted(set(sx)) != list(range(320)) or sorted(set(sy)) != list(range(200)):
        return "%s: a box of %dx%d cannot show every picture pixel" % (path, bw, bh), False
    black = b"\0" * bpp
    bad, first = 0, None
    for j in range(h):
        row = px[j * w * bpp:(j + 1) * w * bpp]
        if by <= j < by + bh:
            y = cy[sy[j - by]]
            src = px[y * w * bpp:(y + 1) * w * bpp]
            cells = [src[cx[x] * bpp:(cx[x] + 1) * bpp] for x in range(320)]
            want = black * bx + b"".join(cells[x] for x in sx) + black * (w - bx - bw)
        else:
            want = black * w
        if row != want:
            for i in range(w):
                if row[i * bpp:(i + 1) * bpp] != want[i * bpp:(i + 1) * bpp]:
                    bad += 1
                    first = first or (i, j)
    where = "box %d,%d %dx%d in %dx%d" % (bx, by, bw, bh, w, h)
    if bad:
        return "%s: %s: %d pixels not their picture pixel's, first at %d,%d" % (path, where, bad, first[0], first[1]), False
    return "%s: %s, every pixel its picture pixel's" % (path, where), True


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    ok = True
    for path in sys.argv[1:]:
        line, good = check(path)
        print(line)
        ok = ok and good
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
