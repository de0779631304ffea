#!/usr/bin/env python3
"""Check that PLG models fit the demo's model window while they turn.

    checkplg.py MODEL.plg... [--cells 26x13] [--distance 5000] [--frames 24]
                [--step -15] [--png SHEET.png] [--scale 2]

Reads each model as the window's loader does, then plays the demo: an
initial render, then before every further frame a turn about the vertical
axis by --step degrees applied to the stored single-precision vertices (so
rounding accumulates as it does in the program). Each frame uses the
window's projection (x factor 3 x width, y factor -4 x height in pixels,
eye at -distance) and its back-face test. Prints the pixel bounding box of
the vertices of the faces drawn, and of all vertices, over all frames, and
exits with status 1 if a drawn vertex falls outside the window.
--png draws the frames as wire frames side by side, to look at.
"""

import argparse
import math
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fontbuild"))
from pngwrite import write_png  # noqa: E402
from showfont import VGA16  # noqa: E402

COLORTAB16 = [0, 4, 5, 12, 6, 14, 14, 10, 2, 9, 9, 1, 13, 12, 8, 15]
BACKGROUND = 9


def f32(v):
    return struct.unpack("<f", struct.pack("<f", v))[0]


SIN = [f32(math.sin(f32(i / 180.0) * math.pi)) for i in range(360)]
COS = [f32(math.cos(f32(i / 180.0) * math.pi)) for i in range(360)]


class PlgError(Exception):
    pass


def load_plg(path):
    """(vertices, polygons) as the loader reads them; polygons are (palette index, indices)."""
    with open(path) as f:
        lines = [(n, line) for n, line in enumerate(f, 1) if line[:1] not in ("#", "\n")]
    if not lines:
        raise PlgError(f"{path}: no header")
    try:
        n, header = lines[0]
        _, nverts, npolys = header.split()[:3]
        nverts, npolys = int(nverts), int(npolys)
        if len(lines) < 1 + nverts + npolys:
            raise PlgError(f"{path}: {len(lines) - 1} data lines, header promises {nverts + npolys}")
        verts = []
        for n, line in lines[1 : 1 + nverts]:
            x, y, z = (f32(float(v)) for v in line.split()[:3])
            verts.append([x, y, z])
        polys = []
        for n, line in lines[1 + nverts : 1 + nverts + npolys]:
            if not line.startswith("0x"):
                raise PlgError(f"{path}:{n}: polygon line must start with 0x")
            fields = line.split()
            colour, count = int(fields[0][2:], 16), int(fields[1])
            idx = [int(v) for v in fields[2 : 2 + count]]
            if len(idx) != count or not all(0 <= i < nverts for i in idx):
                raise PlgError(f"{path}:{n}: bad vertex list")
            polys.append((COLORTAB16[(colour & 0x0F00) >> 8], idx))
    except ValueError as e:
        raise PlgError(f"{path}:{n}: {e}") from None
    return verts, polys


def rotate_y(verts, angle):
    a = angle + 360 if angle < 0 else angle
    c, s = COS[a], SIN[a]
    for v in verts:
        x, z = v[0], v[2]
        v[0], v[2] = f32(x * c + z * s), f32(z * c - x * s)


def backface(verts, idx):
    v0, v1, v2 = verts[idx[0]], verts[idx[1]], verts[idx[2]]
    ax, ay = f32(v1[0] - v0[0]), f32(v1[1] - v0[1])
    bx, by = f32(v2[0] - v0[0]), f32(v2[1] - v0[1])
    return f32(ax * by - ay * bx) < 0


def project(v, xpixels, ypixels, distance):
    d = f32(v[2] + distance)
    tx, ty = f32(f32(xpixels * 3.0) / d), f32(f32(ypixels * -4.0) / d)
    return math.floor(v[0] * tx + 0.5) + xpixels // 2, math.floor(v[1] * ty + 0.5) + ypixels // 2


def draw_line(store, w, h, p, q, colour):
    """Plain stepping; pixels outside the store are dropped, as clipping would."""
    (x0, y0), (x1, y1) = p, q
    dx, dy = abs(x1 - x0), -abs(y1 - y0)
    sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
    err = dx + dy
    for _ in range(4 * (w + h) + dx - dy + 1):
        if 0 <= x0 < w and 0 <= y0 < h:
            store[y0 * w + x0] = colour
        if (x0, y0) == (x1, y1):
            break
        e2 = 2 * err
        if e2 >= dy:
            err += dy
            x0 += sx
        if e2 <= dx:
            err += dx
            y0 += sy


def play(verts, polys, xpixels, ypixels, distance, frames, step, draw):
    """Per frame: (drawn face count, box of drawn vertices, box of all vertices, store)."""
    out = []
    for frame in range(frames + 1):
        if frame:
            rotate_y(verts, step)
        pts = [project(v, xpixels, ypixels, distance) for v in verts]
        store = bytearray([BACKGROUND]) * (xpixels * ypixels) if draw else None
        used, drawn = set(), 0
        for colour, idx in polys:
            if backface(verts, idx):
                continue
            drawn += 1
            used.update(idx)
            if draw:
                for a, b in zip(idx, idx[1:] + idx[:1]):
                    draw_line(store, xpixels, ypixels, pts[a], pts[b], colour)
        out.append((drawn, box(pts[i] for i in used), box(pts), store))
    return out


def box(points):
    points = list(points)
    if not points:
        return None
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    return min(xs), min(ys), max(xs), max(ys)


def union(boxes):
    boxes = [b for b in boxes if b]
    return box([(b[0], b[1]) for b in boxes] + [(b[2], b[3]) for b in boxes])


def write_sheet(path, stores, w, h, scale, per_row=5):
    gap = 2
    rows = (len(stores) + per_row - 1) // per_row
    width, height = per_row * (w * scale + gap) + gap, rows * (h * scale + gap) + gap

    def pixel(x, y):
        col, cx = divmod(x - gap, w * scale + gap)
        row, cy = divmod(y - gap, h * scale + gap)
        i = row * per_row + col
        if x < gap or y < gap or cx >= w * scale or cy >= h * scale or i >= len(stores):
            return (40, 40, 40)
        return VGA16[stores[i][(cy // scale) * w + cx // scale] & 15]

    write_png(path, width, height, pixel)


def main(argv=None):
    parser = argparse.ArgumentParser(description="Check PLG models against the model window.")
    parser.add_argument("models", nargs="+")
    parser.add_argument("--cells", default="26x13", help="window size in cells (default 26x13)")
    parser.add_argument("--distance", type=float, default=5000.0)
    parser.add_argument("--frames", type=int, default=24, help="turns after the first render")
    parser.add_argument("--step", type=int, default=-15, help="degrees turned before each frame")
    parser.add_argument("--png", help="draw the frames of the first model to this PNG")
    parser.add_argument("--scale", type=int, default=2)
    args = parser.parse_args(argv)
    cols, rows = (int(v) for v in args.cells.lower().split("x"))
    w, h = cols * 6, rows * 8
    ok = True
    for n, path in enumerate(args.models):
        try:
            verts, polys = load_plg(path)
        except (OSError, PlgError) as e:
            print(f"checkplg: {e}", file=sys.stderr)
            sys.exit(1)
        draw = bool(args.png) and n == 0
        frames = play(verts, polys, w, h, args.distance, args.frames, args.step, draw)
        drawn_box = union(f[1] for f in frames)
        all_box = union(f[2] for f in frames)
        counts = [f[0] for f in frames]
        inside = drawn_box[0] >= 0 and drawn_box[1] >= 0 and drawn_box[2] < w and drawn_box[3] < h
        ok &= inside
        print(
            f"{path}: {len(verts)} vertices, {len(polys)} polygons, "
            f"{sum(len(p[1]) for p in polys)} edges; window {w}x{h}, "
            f"{args.frames + 1} frames of {args.step} degrees\n"
            f"  drawn vertices x {drawn_box[0]}..{drawn_box[2]}, y {drawn_box[1]}..{drawn_box[3]}"
            f"{'' if inside else '  OUTSIDE THE WINDOW'}\n"
            f"  all vertices   x {all_box[0]}..{all_box[2]}, y {all_box[1]}..{all_box[3]}\n"
            f"  faces drawn per frame {min(counts)}..{max(counts)} of {len(polys)}"
        )
        if draw:
            write_sheet(args.png, [f[3] for f in frames], w, h, args.scale)
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
