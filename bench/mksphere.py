#!/usr/bin/env python3
"""Write sphere.plg, the benchmark model: a UV sphere of 16 segments by 8 rings, radius 500.

Every face is listed so that, seen from the viewer (x right, y up, looking along +z), the faces
turning towards the viewer run counter-clockwise: the model window's back-face test then keeps
the near half. Usage: mksphere.py [output]  (default: sphere.plg beside this script).
"""
import math
import os
import sys

SEGMENTS, RINGS, RADIUS = 16, 8, 500.0
COLOR = "0xF00"


def num(v):
    s = f"{v:.3f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def build():
    verts = [(0.0, RADIUS, 0.0)]
    for i in range(1, RINGS):
        phi = math.pi * i / RINGS
        y, r = RADIUS * math.cos(phi), RADIUS * math.sin(phi)
        for j in range(SEGMENTS):
            t = 2 * math.pi * j / SEGMENTS
            verts.append((r * math.cos(t), y, r * math.sin(t)))
    verts.append((0.0, -RADIUS, 0.0))
    top, bottom = 0, len(verts) - 1

    def ring(i, j):
        return 1 + (i - 1) * SEGMENTS + j % SEGMENTS

    faces = []
    for j in range(SEGMENTS):
        faces.append([top, ring(1, j), ring(1, j + 1)])
    for i in range(1, RINGS - 1):
        for j in range(SEGMENTS):
            faces.append([ring(i, j), ring(i + 1, j), ring(i + 1, j + 1), ring(i, j + 1)])
    for j in range(SEGMENTS):
        faces.append([ring(RINGS - 1, j), bottom, ring(RINGS - 1, j + 1)])

    # Counter-clockwise as seen from -z with y up means the right-handed normal of a near
    # face points into the sphere: turn every face so that it does.
    for f in faces:
        a, b, c = (verts[k] for k in f[:3])
        u = [b[n] - a[n] for n in range(3)]
        v = [c[n] - a[n] for n in range(3)]
        normal = (u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0])
        centre = [sum(verts[k][n] for k in f) / len(f) for n in range(3)]
        if sum(normal[n] * centre[n] for n in range(3)) > 0:
            f.reverse()
    return verts, faces


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "sphere.plg")
    verts, faces = build()
    edges = sum(len(f) for f in faces)
    with open(out, "w") as f:
        f.write(f"# A UV sphere of {SEGMENTS} segments x {RINGS} rings, radius {RADIUS:g}.\n")
        f.write("# Made by bench/mksphere.py; regenerate rather than edit.\n")
        f.write(f"# {len(verts)} vertices, {len(faces)} polygons, {edges} edges.\n")
        f.write(f"sphere {len(verts)} {len(faces)}\n")
        for v in verts:
            f.write(" ".join(num(c) for c in v) + "\n")
        for face in faces:
            f.write(f"{COLOR} {len(face)} " + " ".join(map(str, face)) + "\n")


if __name__ == "__main__":
    main()
