#!/usr/bin/env python3
"""Draw a 6x8 font file as PNG pictures, to look at glyphs and how they join.

    showfont.py FONT.fnt --sheet SHEET.png [--sample SAMPLE.png] [--scale N]

The sheet is the 16x16 table of glyphs (row = high nibble, column = low
nibble) with a grid line around every cell. The sample is a screen of
abutting cells: the border styles of the window library as boxes, a table
drawn with the box characters, the shades and blocks, and some text.
"""

import argparse
import sys

from mkfont import unicode_for
from pngwrite import write_png

CELL_W, CELL_H = 6, 8

# The 16 colours of the default VGA palette.
VGA16 = [
    (0, 0, 0), (0, 0, 170), (0, 170, 0), (0, 170, 170),
    (170, 0, 0), (170, 0, 170), (170, 85, 0), (170, 170, 170),
    (85, 85, 85), (85, 85, 255), (85, 255, 85), (85, 255, 255),
    (255, 85, 85), (255, 85, 255), (255, 255, 85), (255, 255, 255),
]

# The window library's border styles: vertical, horizontal, top-left,
# top-right, bottom-right, bottom-left.
BORDER_STYLES = [
    [0x20] * 6,
    [0x20] * 6,
    [0xB3, 0xC4, 0xDA, 0xBF, 0xD9, 0xC0],
    [0xB3, 0xCD, 0xD5, 0xB8, 0xBE, 0xD4],
    [0xBA, 0xC4, 0xD6, 0xB7, 0xBD, 0xD3],
    [0xBA, 0xCD, 0xC9, 0xBB, 0xBC, 0xC8],
    [0xB0] * 6,
    [0xB1] * 6,
    [0xB2] * 6,
    [0xDB] * 6,
    [0x23] * 6,
    [0x2A] * 6,
    [0x15, 0xF7, 0x2F, 0x5C, 0x2F, 0x5C],
    [0x2B] * 6,
    [0xCE] * 6,
    [0xFE] * 6,
]


def lit(font, code, x, y):
    return font[code * CELL_H + y] >> x & 1


def write_sheet(font, path, scale):
    pitch_x, pitch_y = CELL_W * scale + 1, CELL_H * scale + 1
    width, height = 16 * pitch_x + 1, 16 * pitch_y + 1
    grid, ink, paper = (90, 90, 140), (255, 255, 255), (0, 0, 0)

    def pixel(x, y):
        if x % pitch_x == 0 or y % pitch_y == 0:
            return grid
        col, cx = divmod(x, pitch_x)
        row, cy = divmod(y, pitch_y)
        code = row * 16 + col
        return ink if lit(font, code, (cx - 1) // scale, (cy - 1) // scale) else paper

    write_png(path, width, height, pixel)


CODE_OF = {unicode_for(c): c for c in range(1, 256)}
CODE_OF[" "] = 0x20


class Screen:
    def __init__(self, cols, rows):
        self.cols, self.rows = cols, rows
        self.cells = [[(0x20, 0x07)] * cols for _ in range(rows)]

    def put(self, x, y, code, attr):
        if 0 <= x < self.cols and 0 <= y < self.rows:
            self.cells[y][x] = (code, attr)

    def text(self, x, y, s, attr):
        for i, ch in enumerate(s):
            self.put(x + i, y, CODE_OF[ch], attr)

    def box(self, x1, y1, x2, y2, style, attr):
        v, h, tl, tr, br, bl = BORDER_STYLES[style]
        for x in range(x1 + 1, x2):
            self.put(x, y1, h, attr)
            self.put(x, y2, h, attr)
        for y in range(y1 + 1, y2):
            self.put(x1, y, v, attr)
            self.put(x2, y, v, attr)
        self.put(x1, y1, tl, attr)
        self.put(x2, y1, tr, attr)
        self.put(x2, y2, br, attr)
        self.put(x1, y2, bl, attr)


def sample_screen():
    s = Screen(53, 25)
    # Border styles 2-15 as boxes, seven to a row, each labelled with its number.
    for i, style in enumerate(range(2, 16)):
        x, y = (i % 7) * 7 + 2, (i // 7) * 5
        s.box(x, y, x + 5, y + 3, style, 0x1E if style % 2 else 0x14 | 0x0B)
        s.text(x + 2, y + 1, f"{style:2d}", 0x0F)
    # A table of single and double lines with every junction.
    table = [
        "╔═══╤═══╦═══╗",
        "║abc│ d ║ e ║",
        "╟───┼───╫───╢",
        "╠═══╪═══╬═══╣",
        "║ f │ g ║ h ║",
        "╚═══╧═══╩═══╝",
    ]
    for i, line in enumerate(table):
        s.text(2, 10 + i, line, 0x0A)
    mixed = [
        "┌──┬──┐ ╒═╤═╕ ╓─╥─╖",
        "├──┼──┤ ╞═╪═╡ ╟─╫─╢",
        "└──┴──┘ ╘═╧═╛ ╙─╨─╜",
    ]
    for i, line in enumerate(mixed):
        s.text(17, 10 + i, line, 0x0E)
    # Shades and blocks in runs, to show whether they tile.
    for i, code in enumerate([0xB0, 0xB1, 0xB2, 0xDB, 0xDC, 0xDF]):
        row, x0 = 14 + i // 2, 17 + (i % 2) * 10
        for x in range(x0, x0 + 10):
            s.put(x, row, code, 0x0F if i < 3 else 0x0C)
    for x in range(38, 51):
        s.put(x, 14, 0xDD if x % 2 else 0xDE, 0x0B)
        s.put(x, 15, 0xDE if x % 2 else 0xDD, 0x0B)
        s.put(x, 16, 0xDC if x % 2 else 0xDF, 0x0D)
    s.text(2, 18, "ZAV windowing system: 53x25 cells.", 0x0F)
    s.text(2, 19, "The quick brown fox jumps over the lazy dog.", 0x07)
    s.text(2, 20, "0123456789 !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~", 0x07)
    s.text(2, 21, "☺☻♥♦♣♠ ►◄↕‼¶§ ÇüéâäàÅ ½¼«» αßΓπΣσµ √²≈°±", 0x0E)
    s.text(2, 23, "Hit ? for more info...", 0x1E)
    return s


def write_sample(font, path, scale):
    s = sample_screen()
    width, height = s.cols * CELL_W * scale, s.rows * CELL_H * scale

    def pixel(x, y):
        px, py = x // scale, y // scale
        code, attr = s.cells[py // CELL_H][px // CELL_W]
        on = code != 0x20 and lit(font, code, px % CELL_W, py % CELL_H)
        return VGA16[attr & 15] if on else VGA16[attr >> 4]

    write_png(path, width, height, pixel)


def main(argv=None):
    parser = argparse.ArgumentParser(description="Draw a 6x8 font file as PNG pictures.")
    parser.add_argument("font")
    parser.add_argument("--sheet", help="PNG of the 16x16 glyph table")
    parser.add_argument("--sample", help="PNG of a sample screen of boxes and text")
    parser.add_argument("--scale", type=int, default=4)
    args = parser.parse_args(argv)
    with open(args.font, "rb") as f:
        font = f.read()
    if len(font) != 256 * CELL_H:
        print(f"showfont: {args.font}: {len(font)} bytes, not {256 * CELL_H}", file=sys.stderr)
        sys.exit(1)
    if args.sheet:
        write_sheet(font, args.sheet, args.scale)
    if args.sample:
        write_sample(font, args.sample, args.scale)


if __name__ == "__main__":
    main()
