#!/usr/bin/env python3
"""Finds the 320x200 picture in a screenshot of a terminal and checks it against the
recorder's frames.

Usage: match_frame.py SHOT.ppm BG FRAME.ppm...
  SHOT.ppm   the terminal window (binary PPM); the terminal's background is BG (rrggbb)
  FRAME.ppm  the recorder's frames at 320x200, one for each angle the model takes; the
             first is frame 1, which has the message window at the top-left cell

The picture is the box of pixels other than the background; its scale and offset follow
from that box, and each screen pixel is read in the middle of the picture pixels that show
it (picture pixel k of n shows screen pixel k * 320 // n across, k * 200 // n down).
Sixel colours are percentages, so colours count as equal within 3 of each channel.
Checked: the box has the 4:3 shape; the text window on the right (static) is the
recorder's, pixel for pixel; the model window's pixels are those of one of the frames
(the bouncing message window, placed by the clock, is left out of both).
Prints what it found; exit 0 when it matches, 1 when not, 2 on bad input.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "bench"))
import read_screen  # noqa: E402  (bench/read_screen.py: its PPM reader)


def read_ppm(path):
    """Width, height and pixel bytes of an 8-bit binary PPM, read as the benchmarks read it."""
    w, h, bpp, px = read_screen.read_ppm(path)
    if bpp != 3:
        raise ValueError(path + ": not an 8-bit binary PPM")
    return w, h, px[:3 * w * h]


def near(a, b):
    return all(abs(x - y) <= 3 for x, y in zip(a, b))


def main():
    if len(sys.argv) < 4:
        print(__doc__)
        return 2
    sw, sh, shot = read_ppm(sys.argv[1])
    bg = tuple(int(sys.argv[2][i:i + 2], 16) for i in (0, 2, 4))
    frames = []
    for path in sys.argv[3:]:
        w, h, px = read_ppm(path)
        if (w, h) != (320, 200):
            print(path + ": not 320x200")
            return 2
        frames.append([tuple(px[3 * i:3 * i + 3]) for i in range(w * h)])

    def spx(x, y):
        o = 3 * (y * sw + x)
        return tuple(shot[o:o + 3])

    # The window's own border (a pixel or two at its edge) is not the terminal's.
    xs = [x for x in range(2, sw - 2) for y in range(2, sh - 2, 4) if not near(spx(x, y), bg)]
    ys = [y for y in range(2, sh - 2) for x in range(2, sw - 2, 4) if not near(spx(x, y), bg)]
    if not xs or not ys:
        print("no picture in the screenshot")
        return 1
    x0, x1, y0, y1 = min(xs), max(xs) + 1, min(ys), max(ys) + 1
    bw, bh = x1 - x0, y1 - y0
    print("picture at %d,%d, %dx%d (scale %.3f across)" % (x0, y0, bw, bh, bw / 320))
    if abs(bw * 3 - bh * 4) > 8:
        print("not the 4:3 shape")
        return 1
    # Picture pixel k of n shows screen pixel k * 320 // n (or 200): screen pixel x is shown
    # from ceil(x * n / 320) on; read the middle of that run (at 1.2 rows a row, some runs
    # are one row, some two, so the centre of the scaled rectangle can fall a row off).
    def middle(v, n, of):
        a, b = -(-v * n // of), -(-(v + 1) * n // of) - 1
        return (a + b) // 2
    pic = [spx(x0 + middle(x, bw, 320), y0 + middle(y, bh, 200)) for y in range(200) for x in range(320)]

    # The bouncing message window, placed by the clock: 19 x 4 cells, drawn as in the
    # first recorded frame (where it starts, at the top-left cell). Where it covers the
    # picture, in the screenshot or in a frame, the pixels are not compared.
    mw, mh = 19 * 6, 4 * 8
    template = [frames[0][y * 320 + x] for y in range(mh) for x in range(mw)]

    def message_box(img):
        for cy in range(0, 200 - mh + 1, 8):
            for cx in range(0, 320 - mw + 1, 6):
                if all(near(img[(cy + y) * 320 + cx + x], template[y * mw + x])
                       for y in range(0, mh, 3) for x in range(0, mw, 2)):
                    return (cx, cy, cx + mw - 1, cy + mh - 1)
        return None

    def inside(box, x, y):
        return box is not None and box[0] <= x <= box[2] and box[1] <= y <= box[3]

    # The static text window: everything right of column 160.
    ref = frames[0]
    ref_msg, shot_msg = message_box(ref), message_box(pic)
    bad = [(x, y) for y in range(200) for x in range(160, 320)
           if not inside(ref_msg, x, y) and not inside(shot_msg, x, y) and not near(pic[y * 320 + x], ref[y * 320 + x])]
    if bad:
        x, y = bad[0]
        print("the text window differs at %d pixels, first at %d,%d: %s want %s"
              % (len(bad), x, y, pic[y * 320 + x], ref[y * 320 + x]))
        return 1

    # The model window: the box of its light blue ground in the first frame, in the
    # top-left quarter.
    ground = ref[90 * 320 + 150]
    cells = [(i % 320, i // 320) for i, c in enumerate(ref) if c == ground and i % 320 < 160 and i // 320 < 120]
    mx0, my0 = min(x for x, _ in cells), min(y for _, y in cells)
    mx1, my1 = max(x for x, _ in cells), max(y for _, y in cells)
    best = None
    for k, fr in enumerate(frames):
        fr_msg = message_box(fr)
        n = diff = 0
        for y in range(my0, my1 + 1):
            for x in range(mx0, mx1 + 1):
                if inside(shot_msg, x, y) or inside(fr_msg, x, y):
                    continue
                n += 1
                if not near(pic[y * 320 + x], fr[y * 320 + x]):
                    diff += 1
        if n and (best is None or diff < best[1]):
            best = (k, diff, n)
    if best is None:
        print("the model window is covered")
        return 1
    k, diff, n = best
    print("model window %d,%d-%d,%d: closest frame %s, %d of %d pixels differ"
          % (mx0, my0, mx1, my1, sys.argv[3 + k], diff, n))
    return 0 if diff == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
