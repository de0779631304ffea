#!/usr/bin/env python3
"""Build vga.fnt, the 256-glyph 6x8 screen font, from the misc-fixed 5x8 PCF font.

vga.fnt is 2,048 bytes: glyph 0 first, 8 row bytes per glyph (top row first),
bit 0 the leftmost pixel and bit 5 the sixth; bits 6 and 7 stay clear.
The glyph rules are listed in README.md beside this file.

    mkfont.py [--source FONT.pcf[.gz]] [--out vga.fnt]
    mkfont.py --check vga.fnt

Exits non-zero with a message when the source cannot be used or the result
fails its checks.
"""

import argparse
import os
import sys

import pcf

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(HERE, "..", ".."))
DEFAULT_SOURCE = os.path.join(REPO, "assets", "fonts", "5x8.pcf.gz")
DEFAULT_OUT = os.path.join(REPO, "assets", "vga.fnt")

CELL_W = 6
CELL_H = 8
SOURCE_W = 5
GLYPHS = 256
FONT_SIZE = GLYPHS * CELL_H

# Code page 437's pictures for the control codes 0x01-0x1F; 0x00 stays blank.
CONTROL_PICTURES = (
    "\u263a\u263b\u2665\u2666\u2663\u2660\u2022\u25d8"  # 01-08 ☺☻♥♦♣♠•◘
    "\u25cb\u25d9\u2642\u2640\u266a\u266b\u263c"  # 09-0F ○◙♂♀♪♫☼
    "\u25ba\u25c4\u2195\u203c\u00b6\u00a7\u25ac\u21a8"  # 10-17 ►◄↕‼¶§▬↨
    "\u2191\u2193\u2192\u2190\u221f\u2194\u25b2\u25bc"  # 18-1F ↑↓→←∟↔▲▼
)
HOUSE = "\u2302"  # 0x7F ⌂

BLANK = {0x00, 0x20, 0xFF}
SHADES = range(0xB0, 0xB3)
BOX_AND_BLOCKS = range(0xB3, 0xE0)

# Arms of the box-drawing characters 0xB3-0xDA: (up, down, left, right),
# 0 = none, 1 = single line, 2 = double line.
BOX_ARMS = {
    0xB3: (1, 1, 0, 0), 0xB4: (1, 1, 1, 0), 0xB5: (1, 1, 2, 0), 0xB6: (2, 2, 1, 0),
    0xB7: (0, 2, 1, 0), 0xB8: (0, 1, 2, 0), 0xB9: (2, 2, 2, 0), 0xBA: (2, 2, 0, 0),
    0xBB: (0, 2, 2, 0), 0xBC: (2, 0, 2, 0), 0xBD: (2, 0, 1, 0), 0xBE: (1, 0, 2, 0),
    0xBF: (0, 1, 1, 0), 0xC0: (1, 0, 0, 1), 0xC1: (1, 0, 1, 1), 0xC2: (0, 1, 1, 1),
    0xC3: (1, 1, 0, 1), 0xC4: (0, 0, 1, 1), 0xC5: (1, 1, 1, 1), 0xC6: (1, 1, 0, 2),
    0xC7: (2, 2, 0, 1), 0xC8: (2, 0, 0, 2), 0xC9: (0, 2, 0, 2), 0xCA: (2, 0, 2, 2),
    0xCB: (0, 2, 2, 2), 0xCC: (2, 2, 0, 2), 0xCD: (0, 0, 2, 2), 0xCE: (2, 2, 2, 2),
    0xCF: (1, 0, 2, 2), 0xD0: (2, 0, 1, 1), 0xD1: (0, 1, 2, 2), 0xD2: (0, 2, 1, 1),
    0xD3: (2, 0, 0, 1), 0xD4: (1, 0, 0, 2), 0xD5: (0, 1, 0, 2), 0xD6: (0, 2, 0, 1),
    0xD7: (2, 2, 1, 1), 0xD8: (1, 1, 2, 2), 0xD9: (1, 0, 1, 0), 0xDA: (0, 1, 0, 1),
}
SINGLE_HORIZONTAL, DOUBLE_HORIZONTAL = 0xC4, 0xCD
SINGLE_VERTICAL, DOUBLE_VERTICAL = 0xB3, 0xBA

FULL_ROW = (1 << CELL_W) - 1
LEFT_HALF = 0b000111  # columns 0-2
RIGHT_HALF = 0b111000  # columns 3-5
EXACT_BLOCKS = {
    0xDB: [FULL_ROW] * 8,
    0xDC: [0] * 4 + [FULL_ROW] * 4,
    0xDD: [LEFT_HALF] * 8,
    0xDE: [RIGHT_HALF] * 8,
    0xDF: [FULL_ROW] * 4 + [0] * 4,
}


class FontError(Exception):
    pass


def unicode_for(code):
    """The character that code page 437 shows for a byte."""
    if 0x01 <= code <= 0x1F:
        return CONTROL_PICTURES[code - 1]
    if code == 0x7F:
        return HOUSE
    return bytes([code]).decode("cp437")


def cell_from_source(font, char, baseline_row):
    """The 8 row bytes of a source glyph placed in columns 0-4 of a cell."""
    glyph = font.glyph(ord(char))
    if glyph is None:
        raise FontError(f"{font.name}: no glyph for U+{ord(char):04X} {char}")
    rows = [0] * CELL_H
    top = baseline_row - glyph.ascent
    for i, pixels in enumerate(glyph.rows):
        for j, lit in enumerate(pixels):
            if not lit:
                continue
            x, y = glyph.left_bearing + j, top + i
            if not (0 <= x < SOURCE_W and 0 <= y < CELL_H):
                raise FontError(
                    f"{font.name}: U+{ord(char):04X} {char} has ink at ({x}, {y}), "
                    f"outside the {SOURCE_W}x{CELL_H} cell"
                )
            rows[y] |= 1 << x
    return rows


def copy_column(rows, src, dst):
    return [r | (((r >> src) & 1) << dst) for r in rows]


def build(font):
    """The 2,048-byte font and the list of notes on glyphs that had to be made up."""
    ascent, descent = font.vertical_extent()
    if ascent + descent > CELL_H:
        raise FontError(f"{font.name}: {ascent}+{descent} rows do not fit an {CELL_H}-row cell")
    # A shorter font is centred; 5x8 fills the cell exactly.
    baseline_row = ascent + (CELL_H - ascent - descent) // 2
    notes = []
    out = bytearray(FONT_SIZE)
    for code in range(GLYPHS):
        if code in BLANK:
            continue
        rows = cell_from_source(font, unicode_for(code), baseline_row)
        if code in SHADES:
            rows = copy_column(rows, 3, 5)
        elif code in BOX_AND_BLOCKS:
            rows = copy_column(rows, 4, 5)
        if code in EXACT_BLOCKS and rows != EXACT_BLOCKS[code]:
            rows = EXACT_BLOCKS[code]
            notes.append(f"glyph {code:#04x}: source block is not exact, synthesised")
        out[code * CELL_H : (code + 1) * CELL_H] = bytes(rows)
    return bytes(out), notes


def glyph_rows(data, code):
    return list(data[code * CELL_H : (code + 1) * CELL_H])


def edge_profile(rows):
    """Lit positions on each edge: (top columns, bottom columns, left rows, right rows)."""
    top = frozenset(c for c in range(CELL_W) if rows[0] >> c & 1)
    bottom = frozenset(c for c in range(CELL_W) if rows[CELL_H - 1] >> c & 1)
    left = frozenset(r for r in range(CELL_H) if rows[r] & 1)
    right = frozenset(r for r in range(CELL_H) if rows[r] >> (CELL_W - 1) & 1)
    return top, bottom, left, right


def check(data):
    """Every fault found in a font image, as messages; an empty list means it is sound."""
    errors = []
    if len(data) != FONT_SIZE:
        return [f"size is {len(data)} bytes, not {FONT_SIZE}"]
    for i, b in enumerate(data):
        if b & 0xC0:
            errors.append(f"glyph {i // CELL_H:#04x} row {i % CELL_H}: bits 6-7 set ({b:#04x})")
    for code in range(GLYPHS):
        lit = any(glyph_rows(data, code))
        if code in BLANK and lit:
            errors.append(f"glyph {code:#04x} must be blank")
        if code not in BLANK and not lit:
            errors.append(f"glyph {code:#04x} {unicode_for(code)} is empty")

    # The lines of every box character must meet the lines of its neighbours,
    # so each edge must show exactly the single or double line profile.
    single_h = edge_profile(glyph_rows(data, SINGLE_HORIZONTAL))[2]
    double_h = edge_profile(glyph_rows(data, DOUBLE_HORIZONTAL))[2]
    single_v = edge_profile(glyph_rows(data, SINGLE_VERTICAL))[0]
    double_v = edge_profile(glyph_rows(data, DOUBLE_VERTICAL))[0]
    for name, profile, size in (
        ("single horizontal line (0xc4) at column 0", single_h, 1),
        ("double horizontal line (0xcd) at column 0", double_h, 2),
        ("single vertical line (0xb3) at row 0", single_v, 1),
        ("double vertical line (0xba) at row 0", double_v, 2),
    ):
        if len(profile) != size:
            errors.append(f"{name} lights {sorted(profile)}, expected {size} position(s)")
    horizontal = (frozenset(), single_h, double_h)
    vertical = (frozenset(), single_v, double_v)
    edge_names = ("top", "bottom", "left", "right")
    for code, arms in sorted(BOX_ARMS.items()):
        got = edge_profile(glyph_rows(data, code))
        want = (vertical[arms[0]], vertical[arms[1]], horizontal[arms[2]], horizontal[arms[3]])
        for edge, g, w in zip(edge_names, got, want):
            if g != w:
                errors.append(
                    f"glyph {code:#04x} {unicode_for(code)}: {edge} edge lights "
                    f"{sorted(g)}, expected {sorted(w)}"
                )

    for code, rows in sorted(EXACT_BLOCKS.items()):
        if glyph_rows(data, code) != rows:
            errors.append(f"glyph {code:#04x} {unicode_for(code)} is not the exact block")
    return errors


def fail(message):
    print(f"mkfont: {message}", file=sys.stderr)
    sys.exit(1)


def main(argv=None):
    parser = argparse.ArgumentParser(description="Build or check the 6x8 screen font vga.fnt.")
    parser.add_argument("--source", default=DEFAULT_SOURCE, help="5x8 PCF font (gzip allowed)")
    parser.add_argument("--out", default=DEFAULT_OUT, help="where to write vga.fnt")
    parser.add_argument("--check", metavar="FNT", help="only check an existing font file")
    args = parser.parse_args(argv)

    if args.check:
        try:
            with open(args.check, "rb") as f:
                data = f.read()
        except OSError as e:
            fail(f"{args.check}: {e.strerror}")
        errors = check(data)
        if errors:
            fail(f"{args.check}: {len(errors)} fault(s):\n  " + "\n  ".join(errors))
        print(f"{args.check}: ok")
        return

    try:
        font = pcf.PcfFont.load(args.source)
        data, notes = build(font)
    except OSError as e:
        fail(f"{args.source}: {e.strerror}")
    except (pcf.PcfError, FontError) as e:
        fail(str(e))
    for note in notes:
        print(f"mkfont: {note}")
    errors = check(data)
    if errors:
        fail(f"built font fails {len(errors)} check(s), nothing written:\n  " + "\n  ".join(errors))
    with open(args.out, "wb") as f:
        f.write(data)
    print(f"{args.out}: {len(data)} bytes written")


if __name__ == "__main__":
    main()
