#!/usr/bin/env python3
"""Finds the 320x200 picture in a screenshot of a terminal or of the window and checks it
against the recorder's frames.

Usage: match_frame.py [--margin N] SHOT.ppm BG FRAME.ppm...
  SHOT.ppm   the terminal's or the window's picture (binary PPM); around the picture is BG
             (rrggbb): the terminal's background, or the window's black
  FRAME.ppm  the recorder's frames at 320x200, one for each angle the model takes; the
             first is frame 1, which has the message window at the top-left cell
  --margin N the pixels at the screenshot's edge that are left out: a terminal's own
             border (default 2); 0 for the window, whose picture may touch its edge

The picture's scale and offset follow from the box of pixels other than BG: its left, top
and right edges are those of the same box in frame 1 (the model window's top-left corner
and the text window's right edge, never covered), which holds for a background the picture
itself uses, as the window's black is; the height follows from the 4:3 shape. Each screen
pixel is read in the middle of the picture pixels that show it (picture pixel k of n shows
screen pixel k * 320 // n across, k * 200 // n down).
Sixel colours are percentages, so colours count as equal within 3 of each channel.
Checked: when the picture does not use BG, the box has the 4:3 shape; the text window on the right (static) is the
recorder's, pixel for pixel; the model window's pixels are those of one of the frames
(the bouncing message window, placed by the clock, is left out of both).
Prints what it found; exit 0 when it matches, 1 when not, 2 on bad input.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "bench"))
import read_screen  # noqa: E402  (bench/read_screen.py: its PPM reader)


def read_ppm(path):
    """Width, height and 8-bit RGB bytes of a binary PPM, read as the benchmarks read it; of
    a 16-bit one (xwdtopnm's of a deep window) the high byte of each channel."""
    w, h, bpp, px = read_screen.read_ppm(path)
    if bpp == 6:
        px = px[0:6 * w * h:2]
    return w, h, px[:3 * w * h]


def near(a, b):
    return all(abs(x - y) <= 3 for x, y in zip(a, b))


def main():
    args = sys.argv[1:]
    margin = 2
    if args[:1] == ["--margin"] and len(args) > 1 and args[1].isdigit():
        margin = int(args[1])
        args = args[2:]
    if len(args) < 3:
        print(__doc__)
        return 2
    sw, sh, shot = read_ppm(args[0])
    bg = tuple(int(args[1][i:i + 2], 16) for i in (0, 2, 4))
    paths = args[2:]
    frames = []
    for path in paths:
        w, h, px = read_ppm(path)
        if (w, h) != (320, 200):
            print(path + ": not 320x200")
            return 2
        frames.append([tuple(px[3 * i:3 * i + 3]) for i in range(w * h)])

    def spx(x, y):
        o = 3 * (y * sw + x)
        return tuple(shot[o:o + 3])

    def box(w, h, at, m, step):
        """The box x0, y0, x1, y1 (x1, y1 past it) of the pixels other than BG, m in from the
        edges, every step-th row and column looked at; None when there are none."""
        xs = [x for x in range(m, w - m) for y in range(m, h - m, step) if not near(at(x, y), bg)]
        ys = [y for y in range(m, h - m) for x in range(m, w - m, step) if not near(at(x, y), bg)]
        return (min(xs), min(ys), max(xs) + 1, max(ys) + 1) if xs and ys else None

    ref_box = box(320, 200, lambda x, y: frames[0][y * 320 + x], 0, 1)
    found = box(sw, sh, spx, margin, 4)
    if ref_box is None or found is None:
        print("no picture in frame 1" if ref_box is None else "no picture in the screenshot")
        return 1
    rx0, ry0, rx1, ry1 = ref_box
    x0, y0, x1, y1 = found
    scale = (x1 - x0) / (rx1 - rx0)
    px0, py0 = x0 - rx0 * scale, y0 - ry0 * scale * 1.2
    bw, bh = 320 * scale, 240 * scale
    print("picture at %d,%d, %dx%d (scale %.3f across)" % (px0, py0, bw, bh, scale))
    # Below the picture there must be nothing but BG; when frame 1 reaches the bottom, the
    # box must too (the 4:3 shape).
    if y1 > py0 + bh + 3 or (ry1 == 200 and y1 < py0 + bh - 3):
        print("not the 4:3 shape: the picture ends at row %d, not %d" % (y1, py0 + bh))
        return 1
    if px0 < -1 or py0 < -1 or px0 + bw > sw + 1 or py0 + bh > sh + 1:
        print("the picture does not lie in the screenshot")
        return 1
    # Picture pixel k of n shows screen pixel k * 320 // n (or 200): screen pixel x is shown
    # from ceil(x * n / 320) on; read the middle of that run (at 1.2 rows a row, some runs
    # are one row, some two, so the centre of the scaled rectangle can fall a row off).
    ox, oy, nw, nh = round(px0), round(py0), round(bw), round(bh)

    def middle(v, n, of):
        a, b = -(-v * n // of), -(-(v + 1) * n // of) - 1
        return (a + b) // 2

    def at(x, y):
        return spx(max(0, min(sw - 1, ox + middle(x, nw, 320))), max(0, min(sh - 1, oy + middle(y, nh, 200))))

    pic = [at(x, y) for y in range(200) for x in range(320)]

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
          % (mx0, my0, mx1, my1, paths[k], diff, n))
    return 0 if diff == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
