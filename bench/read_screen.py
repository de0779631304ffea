#!/usr/bin/env python3
"""Reads the text of the 53x25 cell screen from a screenshot of the demo's window.

Usage: read_screen.py SHOT.ppm FONT  -- prints the 25 rows of text; cells whose pixels
match no glyph of the font print as '?'. The screenshot is a binary PPM, as netpbm's
xwdtopnm makes from an XWD dump."""
import sys


def read_ppm(path):
    """Width, height, bytes per pixel and the pixel bytes of a binary PPM (P6)."""
    dump = open(path, "rb").read()
    fields, at = [], 0
    while len(fields) < 4:
        while dump[at:at + 1].isspace():
            at += 1
        if dump[at:at + 1] == b"#":
            at = dump.index(b"\n", at)
            continue
        end = at
        while not dump[end:end + 1].isspace():
            end += 1
        fields.append(dump[at:end])
        at = end
    if fields[0] != b"P6":
        sys.exit("read_screen: %s is not a binary PPM" % path)
    w, h, maxval = (int(f) for f in fields[1:])
    return w, h, 3 if maxval < 256 else 6, dump[at + 1:]


def box(w, h):
    """The picture's box (x, y, w, h) in a window of w x h, as the window host fits it: the
    largest 4:3, a whole number of pixels per picture column when that keeps most of it."""
    bw, bh = w, w * 3 // 4
    if bh > h:
        bh, bw = h, h * 4 // 3
    k = bw // 320
    if k >= 1 and 320 * k * 100 >= bw * 85:
        bw, bh = 320 * k, 240 * k
    return (w - bw) // 2, (h - bh) // 2, bw, bh


def picture(path):
    """The window's picture as pixel(x, y) -> its colour bytes, for x < 320 and y < 200: the
    screenshot's pixel in the middle of where the window host puts that pixel."""
    w, h, bpp, data = read_ppm(path)
    x0, y0, bw, bh = box(w, h)

    def pixel(px, py):
        x = x0 + int((px + 0.5) * bw / 320)
        y = y0 + int((py + 0.5) * bh / 200)
        o = (y * w + x) * bpp
        return data[o:o + bpp]

    return pixel


def main():
    pixel = picture(sys.argv[1])
    font = open(sys.argv[2], "rb").read()

    glyphs = {}
    for code in list(range(32, 127)) + list(range(32)) + list(range(127, 256)):   # text first
        rows = tuple(font[8 * code + r] & 0x3F for r in range(8))
        glyphs.setdefault(rows, chr(code) if 32 <= code < 127 else "?")
    for row in range(25):
        text = []
        for col in range(53):
            cells = [[pixel(6 * col + i, 8 * row + j) for i in range(6)] for j in range(8)]
            # The background is the colour of most pixels; the rest is the glyph.
            counts = {}
            for line in cells:
                for c in line:
                    counts[c] = counts.get(c, 0) + 1
            bg = max(counts, key=counts.get)
            rows = tuple(sum(1 << i for i in range(6) if cells[j][i] != bg) for j in range(8))
            text.append(glyphs.get(rows, "?"))
        print("".join(text))


if __name__ == "__main__":
    main()
