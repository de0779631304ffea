#!/usr/bin/env python3
"""Generate the PLG wire-frame models that come with the demo.

    mkmodels.py [--out-dir DIR]     zav-hack.plg and models/*.plg (default: assets/)
    mkmodels.py --sphere FILE.plg   only the benchmark sphere: 16 segments x 8 rings,
                                    114 vertices, 128 faces, 480 edges, radius 500, white

Model space has x to the right, y up and z away from the viewer. The model
window skips a face when its first three vertices turn clockwise as seen by
the viewer (a 2-D cross product on x and y, no perspective), so every face is
written counter-clockwise as seen from outside the solid, starting at a
strictly convex corner; the generator checks both.
"""

import argparse
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_OUT = os.path.normpath(os.path.join(HERE, "..", "..", "assets"))

# PLG colours: the hue sits in bits 8-11; the model window maps it through
# its 16-entry table (hue 1 -> red 4, 2 -> magenta 5, 3 -> light red 12,
# 4 -> brown 6, 5 -> yellow 14, 7 -> light green 10, 14 -> dark grey 8,
# 15 -> white 15). Hues 9 and 10 map to 9, the window's light blue
# background, so they would not show.
HUE_RED, HUE_MAGENTA, HUE_LIGHT_RED, HUE_BROWN, HUE_YELLOW = 1, 2, 3, 4, 5
HUE_LIGHT_GREEN, HUE_GREY, HUE_WHITE = 7, 14, 15


def plg_colour(hue):
    return hue << 8


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def length(a):
    return math.sqrt(dot(a, a))


def newell_normal(points):
    """Area-weighted normal of a polygon, right-handed in vertex order."""
    n = [0.0, 0.0, 0.0]
    for i, p in enumerate(points):
        q = points[(i + 1) % len(points)]
        n[0] += (p[1] - q[1]) * (p[2] + q[2])
        n[1] += (p[2] - q[2]) * (p[0] + q[0])
        n[2] += (p[0] - q[0]) * (p[1] + q[1])
    return tuple(n)


def rotation(x_deg=0.0, z_deg=0.0):
    """A function turning points about x, then about z (right-handed, degrees)."""
    cx, sx = math.cos(math.radians(x_deg)), math.sin(math.radians(x_deg))
    cz, sz = math.cos(math.radians(z_deg)), math.sin(math.radians(z_deg))

    def turn(p):
        x, y, z = p[0], p[1] * cx - p[2] * sx, p[1] * sx + p[2] * cx
        return (x * cz - y * sz, x * sz + y * cz, z)

    return turn


class Mesh:
    def __init__(self, name, turn=None):
        self.name = name
        self.verts = []
        self._index = {}
        self.polys = []
        self.turn = turn or (lambda p: p)

    def vertex(self, p):
        key = tuple(round(c, 6) for c in p)
        if key not in self._index:
            self._index[key] = len(self.verts)
            self.verts.append(key)
        return self._index[key]

    def face(self, points, hue, outward):
        """Add a planar face; outward is any vector pointing out of the solid there.

        The stored order turns counter-clockwise as seen from outside. In the
        viewer's frame (x right, y up, z away) that makes the right-handed
        normal point into the solid, so it is reversed against outward.
        """
        points = [self.turn(p) for p in points]
        outward = self.turn(outward)
        idx = [self.vertex(p) for p in points]
        pts = [self.verts[i] for i in idx]
        normal = newell_normal(pts)
        if length(normal) < 1e-9:
            raise ValueError(f"{self.name}: degenerate face {points}")
        if dot(normal, outward) > 0:
            idx.reverse()
            pts.reverse()
            normal = tuple(-c for c in normal)
        # The window's test reads only the first three vertices: start where
        # they make a clear turn in the face's own direction.
        unit = tuple(c / length(normal) for c in normal)
        n = len(idx)
        best, best_bend = None, 0.0
        for s in range(n):
            a, b, c = pts[s], pts[(s + 1) % n], pts[(s + 2) % n]
            bend = dot(cross(sub(b, a), sub(c, a)), unit)
            if bend > best_bend:
                best, best_bend = s, bend
        if best is None:
            raise ValueError(f"{self.name}: face {points} has no convex corner")
        idx = idx[best:] + idx[:best]
        self.polys.append((plg_colour(hue), idx))

    def edges_drawn(self):
        return sum(len(p[1]) for p in self.polys)

    def bounds(self):
        return [(min(v[k] for v in self.verts), max(v[k] for v in self.verts)) for k in range(3)]

    def write(self, path, comment):
        def num(v):
            text = f"{v:.3f}".rstrip("0").rstrip(".")
            return "0" if text in ("-0", "") else text

        lines = [f"# {line}" for line in comment]
        lines.append(f"{self.name} {len(self.verts)} {len(self.polys)}")
        lines += [" ".join(num(c) for c in v) for v in self.verts]
        lines += [f"0x{colour:03x} {len(idx)} " + " ".join(map(str, idx)) for colour, idx in self.polys]
        os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
        with open(path, "w", newline="\n") as f:
            f.write("\n".join(lines) + "\n")


def check_mesh(mesh):
    """Sanity of a generated mesh: valid numbers and one line per polygon that fits the loader."""
    assert len(mesh.verts) <= 4095 and len(mesh.polys) <= 9362, mesh.name
    for _, idx in mesh.polys:
        assert len(idx) >= 3 and all(0 <= i < len(mesh.verts) for i in idx), mesh.name
        assert len(set(idx)) == len(idx), f"{mesh.name}: repeated vertex in {idx}"


# --- extruded outlines (the letters) -----------------------------------------

def signed_area(outline):
    return 0.5 * sum(
        p[0] * q[1] - q[0] * p[1] for p, q in zip(outline, outline[1:] + outline[:1])
    )


def extrude(mesh, outline, holes, z_front, z_back, face_hue, side_hue):
    """A prism from a 2-D outline (and holes) in the x-y plane, front face at z_front."""
    for ring in [outline] + holes:
        for p in ring:
            if not all(math.isfinite(c) for c in p):
                raise ValueError(f"{mesh.name}: bad point {p}")
    if signed_area(outline) <= 0:
        raise ValueError(f"{mesh.name}: outline must run counter-clockwise")
    # Side walls first: seen edge-on they are still drawn, and the faces drawn
    # after them keep their own colour on the outlines they share.
    for ring, sign in [(outline, 1.0)] + [(h, -1.0) for h in holes]:
        ccw = 1.0 if signed_area(ring) > 0 else -1.0
        for p, q in zip(ring, ring[1:] + ring[:1]):
            # Out of the solid is right of a counter-clockwise outline, left of a hole's.
            dx, dy = q[0] - p[0], q[1] - p[1]
            out = (dy * ccw * sign, -dx * ccw * sign, 0.0)
            mesh.face(
                [(p[0], p[1], z_front), (q[0], q[1], z_front), (q[0], q[1], z_back), (p[0], p[1], z_back)],
                side_hue, out,
            )
    for face_z, out_z in ((z_front, -1.0), (z_back, 1.0)):
        mesh.face([(x, y, face_z) for x, y in outline], face_hue, (0, 0, out_z))
        # A hole is drawn as its own outline on the face; it shows and hides with it.
        for hole in holes:
            mesh.face([(x, y, face_z) for x, y in hole], face_hue, (0, 0, out_z))


def letter_z(w, h, t, d):
    """Z: two bars and a diagonal of horizontal width d; counter-clockwise."""
    return [(0, 0), (w, 0), (w, t), (d, t), (w, h - t), (w, h), (0, h), (0, h - t), (w - d, h - t), (0, t)]


def letter_a(w, h, t, top, bar_y, bar_t):
    """A: slanted legs of horizontal width t meeting in a flat top of width 2*top,
    a crossbar from bar_y to bar_y + bar_t, and a triangular hole above it."""
    slope = (w / 2 - top) / h  # x change of a leg per unit of height
    inner_left = lambda y: t + slope * y
    inner_right = lambda y: w - t - slope * y
    apex_y = (w - 2 * t) / (2 * slope)
    if apex_y >= h - t * 0.8:
        raise ValueError("A: legs too thick for the width")
    outline = [
        (0, 0), (t, 0), (inner_left(bar_y), bar_y), (inner_right(bar_y), bar_y),
        (w - t, 0), (w, 0), (w / 2 + top, h), (w / 2 - top, h),
    ]
    hole_y = bar_y + bar_t
    hole = [(inner_left(hole_y), hole_y), (w / 2, apex_y), (inner_right(hole_y), hole_y)]
    return outline, [hole]


def letter_v(w, h, t, foot):
    """V: slanted arms of horizontal width t meeting in a flat foot of width 2*foot."""
    slope = (w / 2 - foot) / h
    notch_y = h - (w / 2 - t) / slope
    if notch_y <= t * 0.8:
        raise ValueError("V: arms too thick for the width")
    return [(w / 2 - foot, 0), (w / 2 + foot, 0), (w, h), (w - t, h), (w / 2, notch_y), (t, h), (0, h)]


def zav_model():
    """The letters ZAV, 1,460 units wide, 700 high and 160 deep, centred on the origin."""
    w, h, t, gap, depth = 460, 700, 100, 40, 160
    mesh = Mesh("zav")
    letters = [
        (letter_z(w, h, t, 1.2 * t), [], HUE_LIGHT_RED, HUE_RED),
        (*letter_a(w, h, t, 70, 180, 100), HUE_YELLOW, HUE_BROWN),
        (letter_v(w, h, t, 70), [], HUE_WHITE, HUE_GREY),
    ]
    x0 = -(3 * w + 2 * gap) / 2
    for i, (outline, holes, face_hue, side_hue) in enumerate(letters):
        dx, dy = x0 + i * (w + gap), -h / 2
        move = lambda ring: [(x + dx, y + dy) for x, y in ring]
        extrude(mesh, move(outline), [move(hl) for hl in holes], -depth / 2, depth / 2, face_hue, side_hue)
    return mesh


# --- solids of revolution and simple solids ------------------------------------

# The hues that show as different palette colours, none of them the background.
DISTINCT_HUES = (0, 1, 2, 3, 4, 5, 7, 8, 11, 12, 14, 15)


def neighbour_hue(ring, seg):
    """A hue per face of a 16-segment sphere such that faces sharing an edge differ: along a
    ring the hue steps by 1 (and by 15, from the last segment to the first), between rings
    by 5; none of these is a multiple of the 12 hues."""
    return DISTINCT_HUES[(seg + 5 * ring) % len(DISTINCT_HUES)]


def uv_sphere(segments=16, rings=8, radius=500.0, hues=(HUE_WHITE, HUE_YELLOW), face_hue=None):
    """Poles on the y axis; ring bands alternate between the given hues, or each face has
    face_hue(ring, seg)."""
    mesh = Mesh("sphere")
    top, bottom = (0.0, radius, 0.0), (0.0, -radius, 0.0)
    mesh.vertex(top)

    def point(ring, seg):
        lat = math.pi * ring / rings
        lon = 2 * math.pi * seg / segments
        return (radius * math.sin(lat) * math.cos(lon), radius * math.cos(lat), radius * math.sin(lat) * math.sin(lon))

    for ring in range(1, rings):
        for seg in range(segments):
            mesh.vertex(point(ring, seg))
    mesh.vertex(bottom)
    for ring in range(rings):
        for seg in range(segments):
            hue = face_hue(ring, seg) if face_hue else hues[ring % len(hues)]
            a, b = point(ring, seg), point(ring, seg + 1)
            c, d = point(ring + 1, seg + 1), point(ring + 1, seg)
            if ring == 0:
                pts = [top, d, c]
            elif ring == rings - 1:
                pts = [a, b, bottom]
            else:
                pts = [a, b, c, d]
            centre = tuple(sum(p[k] for p in pts) / len(pts) for k in range(3))
            mesh.face(pts, hue, centre)
    return mesh


def torus(major=400.0, minor=130.0, segments=16, sides=8):
    """A ring standing in the x-y plane, facing the viewer; it turns edge-on as it spins."""
    mesh = Mesh("torus")

    def point(seg, side):
        u = 2 * math.pi * seg / segments
        v = 2 * math.pi * side / sides
        r = major + minor * math.cos(v)
        return (r * math.cos(u), r * math.sin(u), minor * math.sin(v))

    for seg in range(segments):
        for side in range(sides):
            pts = [point(seg, side), point(seg + 1, side), point(seg + 1, side + 1), point(seg, side + 1)]
            u = 2 * math.pi * (seg + 0.5) / segments
            ring_point = (major * math.cos(u), major * math.sin(u), 0.0)
            centre = tuple(sum(p[k] for p in pts) / 4 for k in range(3))
            mesh.face(pts, HUE_LIGHT_GREEN if side % 2 else HUE_MAGENTA, sub(centre, ring_point))
    return mesh


def cube(half=280.0):
    """A cube tipped over on a corner-ish tilt, so that turning shows its top and bottom too."""
    mesh = Mesh("cube", rotation(x_deg=25.0, z_deg=35.0))
    hues = {0: HUE_LIGHT_RED, 1: HUE_YELLOW, 2: HUE_WHITE}
    for axis in range(3):
        for sign in (-1.0, 1.0):
            # The four corners of the face perpendicular to axis at sign*half.
            u, v = [k for k in range(3) if k != axis]
            pts = []
            for a, b in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                p = [0.0, 0.0, 0.0]
                p[axis], p[u], p[v] = sign * half, a * half, b * half
                pts.append(tuple(p))
            out = [0.0, 0.0, 0.0]
            out[axis] = sign
            mesh.face(pts, hues[axis], tuple(out))
    return mesh


def pyramid(half=380.0, height=700.0):
    """A square pyramid, apex up, centred on the origin."""
    mesh = Mesh("pyramid")
    base_y, apex = -height / 2, (0.0, height / 2, 0.0)
    corners = [(-half, base_y, -half), (half, base_y, -half), (half, base_y, half), (-half, base_y, half)]
    mesh.face(corners, HUE_GREY, (0, -1, 0))
    hues = [HUE_YELLOW, HUE_LIGHT_RED, HUE_WHITE, HUE_RED]
    for i, hue in enumerate(hues):
        a, b = corners[i], corners[(i + 1) % 4]
        centre = tuple((a[k] + b[k] + apex[k]) / 3 for k in range(3))
        out = (centre[0], 0.0, centre[2])
        mesh.face([a, b, apex], hue, out)
    return mesh


MODELS = [
    ("zav-hack.plg", zav_model, "The letters ZAV, extruded, for the demo's model window"),
    ("models/cube.plg", cube, "A tilted cube, one colour per pair of opposite faces"),
    ("models/pyramid.plg", pyramid, "A square pyramid, apex up"),
    ("models/torus.plg", torus, "A torus of 16 x 8 quads standing in the x-y plane"),
]


def describe(mesh, what):
    (x0, x1), (y0, y1), (z0, z1) = mesh.bounds()
    return [
        f"{what}.",
        "Made by tools/models/mkmodels.py; regenerate rather than edit.",
        f"{len(mesh.verts)} vertices, {len(mesh.polys)} polygons, {mesh.edges_drawn()} edges;"
        f" x {x0:g}..{x1:g}, y {y0:g}..{y1:g}, z {z0:g}..{z1:g}.",
    ]


def main(argv=None):
    parser = argparse.ArgumentParser(description="Generate the PLG models.")
    parser.add_argument("--out-dir", default=DEFAULT_OUT, help="where zav-hack.plg and models/ go")
    parser.add_argument("--sphere", metavar="FILE", help="write only the 16x8 benchmark sphere to FILE")
    parser.add_argument("--many-colours", action="store_true",
                        help="with --sphere: no two faces that share an edge in the same colour")
    args = parser.parse_args(argv)
    if args.many_colours and not args.sphere:
        parser.error("--many-colours goes with --sphere")
    if args.sphere and args.many_colours:
        sphere = lambda: uv_sphere(face_hue=neighbour_hue)  # noqa: E731
        jobs = [(args.sphere, sphere, "A UV sphere of 16 segments x 8 rings, radius 500, "
                 "no two neighbouring faces in one colour")]
    elif args.sphere:
        # The benchmark's sphere is in one colour: every line of a frame in one run.
        sphere = lambda: uv_sphere(hues=(HUE_WHITE,))  # noqa: E731
        jobs = [(args.sphere, sphere, "A UV sphere of 16 segments x 8 rings, radius 500")]
    else:
        jobs = [(os.path.join(args.out_dir, rel), make, what) for rel, make, what in MODELS]
    for path, make, what in jobs:
        try:
            mesh = make()
            check_mesh(mesh)
        except (ValueError, AssertionError) as e:
            print(f"mkmodels: {e}", file=sys.stderr)
            sys.exit(1)
        mesh.write(path, describe(mesh, what))
        print(f"{path}: {len(mesh.verts)} vertices, {len(mesh.polys)} polygons, {mesh.edges_drawn()} edges")


if __name__ == "__main__":
    main()
