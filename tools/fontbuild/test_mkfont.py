#!/usr/bin/env python3
"""Tests of the font builder: python3 -m unittest discover -s tools/fontbuild"""

import os
import subprocess
import sys
import tempfile
import unittest

import mkfont
import pcf


def rows_of(data, code):
    return mkfont.glyph_rows(data, code)


def with_rows(data, code, rows):
    out = bytearray(data)
    out[code * 8 : code * 8 + 8] = bytes(rows)
    return bytes(out)


class PatchedFont:
    """The real source font with some code points replaced or removed."""

    def __init__(self, base, replace=None, remove=()):
        self.base, self.replace, self.remove = base, replace or {}, set(remove)
        self.name = "patched"

    def vertical_extent(self):
        return self.base.vertical_extent()

    def glyph(self, code):
        if code in self.remove:
            return None
        if code in self.replace:
            return pcf.Glyph(0, 5, 5, 7, 1, self.replace[code])
        return self.base.glyph(code)


class FontBuildTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.source = pcf.PcfFont.load(mkfont.DEFAULT_SOURCE)
        cls.font, cls.notes = mkfont.build(cls.source)

    def test_built_font_passes_its_checks(self):
        self.assertEqual(len(self.font), 2048)
        self.assertEqual(mkfont.check(self.font), [])
        self.assertEqual(self.notes, [])

    def test_committed_font_is_the_builders_output(self):
        with open(mkfont.DEFAULT_OUT, "rb") as f:
            self.assertEqual(f.read(), bytes(self.font), "rebuild it with tools/fontbuild/mkfont.py")

    def test_known_glyphs(self):
        cases = [
            # (code, rows top to bottom; bit 0 = leftmost pixel)
            (0x41, [0x00, 0x06, 0x09, 0x09, 0x0F, 0x09, 0x09, 0x00]),  # A, column 5 blank
            (0xC4, [0, 0, 0, 0x3F, 0, 0, 0, 0]),  # ─ spans all six columns
            (0xB3, [0x04] * 8),  # │ in column 2, no column-5 copy needed
            (0xDA, [0, 0, 0, 0x3C, 0x04, 0x04, 0x04, 0x04]),  # ┌
            (0xB1, [0x2A, 0x15] * 4),  # ▒ keeps its checkerboard across column 5
            (0x00, [0] * 8),  # the source's placeholder box is not used
            (0xFF, [0] * 8),
        ]
        for code, rows in cases:
            with self.subTest(code=hex(code)):
                self.assertEqual(rows_of(self.font, code), rows)

    def test_source_baseline_is_used(self):
        # g descends to the last row; A's top row is blank: 7 rows above the baseline, 1 below.
        self.assertNotEqual(rows_of(self.font, ord("g"))[7], 0)
        self.assertEqual(rows_of(self.font, ord("A"))[0], 0)

    def test_check_finds_faults(self):
        good = self.font
        col5_cleared = [r & 0x1F for r in rows_of(good, 0xC4)]
        moved_corner = [0, 0, 0, 0x38, 0x08, 0x08, 0x08, 0x08]  # ┌ with its stem in column 3
        cases = [
            ("short file", good[:-1], "size is 2047"),
            ("bit 6 set", with_rows(good, ord("A"), [0x40] + rows_of(good, ord("A"))[1:]),
             "bits 6-7 set"),
            ("─ stops short", with_rows(good, 0xC4, col5_cleared),
             "glyph 0xc4 ─: right edge"),
            ("┌ misses the lines", with_rows(good, 0xDA, moved_corner),
             "glyph 0xda ┌: bottom edge"),
            ("╔ with a single arm", with_rows(good, 0xC9, rows_of(good, 0xDA)),
             "glyph 0xc9 ╔"),
            ("┐ reaching the top", with_rows(good, 0xBF, [r | 0x04 for r in rows_of(good, 0xBF)]),
             "glyph 0xbf ┐: top edge"),
            ("narrow left half", with_rows(good, 0xDD, [0x03] * 8), "0xdd ▌ is not the exact block"),
            ("empty letter", with_rows(good, ord("A"), [0] * 8), "glyph 0x41 A is empty"),
            ("ink in space", with_rows(good, 0x20, [1] + [0] * 7), "glyph 0x20 must be blank"),
        ]
        for name, data, message in cases:
            with self.subTest(name):
                errors = mkfont.check(data)
                self.assertTrue(any(message in e for e in errors), errors)

    def test_inexact_source_block_is_synthesised(self):
        two_columns = [[1, 1, 0, 0, 0]] * 8
        font, notes = mkfont.build(PatchedFont(self.source, replace={0x258C: two_columns}))
        self.assertEqual(rows_of(font, 0xDD), [0x07] * 8)
        self.assertEqual(notes, ["glyph 0xdd: source block is not exact, synthesised"])

    def test_missing_source_glyph_is_an_error(self):
        with self.assertRaisesRegex(mkfont.FontError, "U\\+263A"):
            mkfont.build(PatchedFont(self.source, remove={0x263A}))

    def test_check_command_fails_loudly(self):
        with tempfile.TemporaryDirectory() as tmp:
            bad = os.path.join(tmp, "bad.fnt")
            with open(bad, "wb") as f:
                f.write(with_rows(self.font, 0xCD, [0] * 8))
            tool = os.path.join(os.path.dirname(os.path.abspath(__file__)), "mkfont.py")
            run = subprocess.run([sys.executable, tool, "--check", bad],
                                 capture_output=True, text=True)
        self.assertEqual(run.returncode, 1)
        self.assertIn("glyph 0xcd", run.stderr)


if __name__ == "__main__":
    unittest.main()
