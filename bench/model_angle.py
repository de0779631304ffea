#!/usr/bin/env python3
"""Which of the recorder's frames a screenshot of the demo's window shows the model at.

Usage: model_angle.py FRAMES SHOT.ppm...
FRAMES is a folder of the recorder's --raw frames 1.raw ... 24.raw, 24 passes in a row (the
model turns 15 degrees a pass, so these are all its angles). For each screenshot (a binary PPM of the
window, as netpbm's xwdtopnm makes from an XWD dump) prints one line: the frame whose model
window (cells 0,0 to 25,12) has the same lit pixels, and the share of pixels that agree.
Pixels of the bouncing message's colours (blue, red, yellow) are left out of both: it may
pass over the model."""
import os
import sys

import read_screen  # beside this file: the screenshot's picture, as the window host fits it

MODEL_W, MODEL_H = 156, 104   # 26 x 13 cells of 6 x 8 pixels
MESSAGE = {1: b"\x00\x00\xaa", 4: b"\xaa\x00\x00", 14: b"\xff\xff\x55"}   # palette index: RGB


def shot_mask(path):
    """The model window's pixels in the screenshot: True where not the background."""
    pixel = read_screen.picture(path)
    pixels = [pixel(x, y) for y in range(MODEL_H) for x in range(MODEL_W)]
    counts = {}
    for p in pixels:
        counts[p] = counts.get(p, 0) + 1
    bg = max(counts, key=counts.get)
    return [p != bg and p not in MESSAGE.values() for p in pixels]


def raw_mask(path):
    data = open(path, "rb").read()
    pixels = [data[y * 320 + x] for y in range(MODEL_H) for x in range(MODEL_W)]
    counts = {}
    for p in pixels:
        counts[p] = counts.get(p, 0) + 1
    bg = max(counts, key=counts.get)
    return [p != bg and p not in MESSAGE for p in pixels]


def main():
    frames_dir, shots = sys.argv[1], sys.argv[2:]
    frames = [raw_mask(os.path.join(frames_dir, "%d.raw" % n)) for n in range(1, 25)]
    for shot in shots:
        mask = shot_mask(shot)
        best, best_score = 0, -1.0
        for n, frame in enumerate(frames, start=1):
            # Agreement on the pixels lit in either: the background would make all look alike.
            lit = sum(1 for a, b in zip(mask, frame) if a or b)
            same = sum(1 for a, b in zip(mask, frame) if a and b)
            score = same / lit if lit else 0.0
            if score > best_score:
                best, best_score = n, score
        print("%d %.2f" % (best, best_score))


main()
