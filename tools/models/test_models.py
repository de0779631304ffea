#!/usr/bin/env python3
"""Tests of the generated models: python3 -m unittest discover -s tools/models

Each model is written to a temporary folder and read back the way the model
window reads it, then checked on its own geometry: every face must face out
of the solid in the winding the window's back-face test expects, and the
model must stay inside a 156x104 window while it turns.
"""

import math
import os
import tempfile
import unittest

import checkplg
import mkmodels

RAY = (0.3137, 0.5772, 0.7541)  # an odd direction, to miss edges and vertices


def sub(a, b):
    return tuple(x - y for x, y in zip(a, b))


def add(a, b, k=1.0):
    return tuple(x + k * y for x, y in zip(a, b))


def crosses(point, poly):
    """Whether the ray from point along RAY passes through the planar polygon."""
    return crosses_along(point, poly, RAY)


def crosses_along(point, poly, ray):
    n = mkmodels.newell_normal(poly)
    denom = mkmodels.dot(n, ray)
    if abs(denom) < 1e-12:
        return False
    t = mkmodels.dot(n, sub(poly[0], point)) / denom
    if t <= 0:
        return False
    hit = add(point, ray, t)
    # Even-odd test in the plane, dropping the normal's largest axis.
    drop = max(range(3), key=lambda k: abs(n[k]))
    u, v = [k for k in range(3) if k != drop]
    inside = False
    for a, b in zip(poly, poly[1:] + poly[:1]):
        if (a[v] > hit[v]) != (b[v] > hit[v]):
            x = a[u] + (hit[v] - a[v]) * (b[u] - a[u]) / (b[v] - a[v])
            if x > hit[u]:
                inside = not inside
    return inside


def within(point, face, other):
    """Whether point, on face, also lies inside the coplanar polygon other."""
    n = mkmodels.newell_normal(other)
    unit = tuple(c / mkmodels.length(n) for c in n)
    if abs(mkmodels.dot(unit, sub(face[0], other[0]))) > 1e-6:
        return False
    if mkmodels.length(mkmodels.cross(unit, mkmodels.newell_normal(face))) > 1e-6 * mkmodels.length(n):
        return False
    # Shoot from just off the plane straight through it.
    return crosses_along(add(point, unit, -1.0), other, unit)


def inside_solid(point, faces):
    # A hole's outline lies on its face, so a ray through a hole crosses both: even-odd holds.
    return sum(crosses(point, f) for f in faces) % 2 == 1


class ModelTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        mkmodels.main(["--out-dir", cls.tmp.name])
        mkmodels.main(["--sphere", os.path.join(cls.tmp.name, "sphere.plg")])
        mkmodels.main(["--sphere", os.path.join(cls.tmp.name, "sphere_colours.plg"), "--many-colours"])
        names = [rel for rel, _, _ in mkmodels.MODELS] + ["sphere.plg", "sphere_colours.plg"]
        cls.models = {n: checkplg.load_plg(os.path.join(cls.tmp.name, n)) for n in names}

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def test_faces_are_wound_for_the_back_face_test(self):
        for name, (verts, polys) in self.models.items():
            faces = [[tuple(verts[i]) for i in idx] for _, idx in polys]
            for n, face in enumerate(faces):
                with self.subTest(model=name, face=n):
                    normal = mkmodels.newell_normal(face)
                    unit = tuple(c / mkmodels.length(normal) for c in normal)
                    # The window turns counter-clockwise-as-seen-by-the-viewer into a
                    # right-handed normal pointing into the solid.
                    a, b, c = face[0], face[1], face[2]
                    corner = add(add(b, sub(a, b), 0.01), sub(c, b), 0.01)
                    outer = [g for g in faces if g is not face and within(corner, face, g)]
                    if outer:
                        # A hole's outline: it must run the same way as the face it lies in.
                        self.assertGreater(mkmodels.dot(mkmodels.newell_normal(outer[0]), unit), 0)
                        continue
                    self.assertTrue(inside_solid(add(corner, unit, 0.5), faces), "normal points out")
                    self.assertFalse(inside_solid(add(corner, unit, -0.5), faces), "outside is inside")
                    # The test reads only the first three vertices: they must agree.
                    first = mkmodels.cross(sub(b, a), sub(c, a))
                    self.assertGreater(mkmodels.dot(first, unit), 1.0)

    def test_turning_models_stay_in_the_window(self):
        for name, (verts, polys) in self.models.items():
            with self.subTest(model=name):
                frames = checkplg.play([v[:] for v in verts], polys, 156, 104, 5000.0, 24, -15, False)
                x0, y0, x1, y1 = checkplg.union(f[2] for f in frames)
                self.assertGreaterEqual(min(x0, y0), 0)
                self.assertLess(x1, 156)
                self.assertLess(y1, 104)

    def test_convex_models_show_what_faces_the_viewer(self):
        # For a convex solid about the origin a face is drawn exactly when its
        # centre lies on the viewer's side of it (orthographic, as the test is).
        for name in ("models/cube.plg", "models/pyramid.plg", "sphere.plg"):
            verts, polys = self.models[name]
            verts = [v[:] for v in verts]
            for step in range(24):
                checkplg.rotate_y(verts, -15)
                for _, idx in polys:
                    face = [verts[i] for i in idx]
                    centre = [sum(p[k] for p in face) / len(face) for k in range(3)]
                    normal = mkmodels.newell_normal(face)
                    outward_z = normal[2] * math.copysign(1, mkmodels.dot(normal, centre))
                    if abs(normal[2]) < 1e-3 * mkmodels.length(normal):
                        continue  # edge-on: either answer is right
                    with self.subTest(model=name, step=step, face=idx):
                        self.assertEqual(not checkplg.backface(verts, idx), outward_z < 0)

    def test_sphere_counts(self):
        verts, polys = self.models["sphere.plg"]
        self.assertEqual(len(verts), 114)
        self.assertEqual(len(polys), 128)
        self.assertEqual(sum(len(idx) for _, idx in polys), 480)
        for v in verts:
            self.assertAlmostEqual(math.sqrt(sum(c * c for c in v)), 500.0, delta=0.01)

    def test_coloured_sphere_has_no_two_neighbours_in_one_colour(self):
        verts, polys = self.models["sphere_colours.plg"]
        self.assertEqual([idx for _, idx in polys], [idx for _, idx in self.models["sphere.plg"][1]])
        by_edge = {}
        for n, (colour, idx) in enumerate(polys):
            for j in range(len(idx)):
                by_edge.setdefault(frozenset((idx[j], idx[(j + 1) % len(idx)])), []).append(n)
        for faces in by_edge.values():
            self.assertEqual(len(faces), 2)
            a, b = (polys[f][0] for f in faces)   # palette indices
            self.assertNotEqual(a, b, f"faces {faces}")
            self.assertNotIn(9, (a, b))   # the background
        self.assertEqual(len({c for c, _ in polys}), 12)

    def test_files_are_what_the_loader_reads(self):
        for rel, _, _ in mkmodels.MODELS:
            with self.subTest(model=rel), open(os.path.join(self.tmp.name, rel)) as f:
                for line in f:
                    self.assertLess(len(line), 256)  # the loader's line buffer
                    self.assertFalse(line[:1].isspace() and line != "\n", "leading blank")

    def test_generator_is_repeatable(self):
        with tempfile.TemporaryDirectory() as again:
            mkmodels.main(["--out-dir", again])
            for rel, _, _ in mkmodels.MODELS:
                with self.subTest(model=rel):
                    with open(os.path.join(again, rel)) as a, open(os.path.join(self.tmp.name, rel)) as b:
                        self.assertEqual(a.read(), b.read())

    def test_committed_files_are_the_generators_output(self):
        bench = os.path.normpath(os.path.join(mkmodels.HERE, "..", "..", "bench"))
        pairs = [(os.path.join(mkmodels.DEFAULT_OUT, rel), rel) for rel, _, _ in mkmodels.MODELS]
        pairs.append((os.path.join(bench, "sphere.plg"), "sphere.plg"))
        pairs.append((os.path.join(bench, "sphere_colours.plg"), "sphere_colours.plg"))
        for committed, rel in pairs:
            with self.subTest(model=committed), open(committed) as a, open(os.path.join(self.tmp.name, rel)) as b:
                self.assertEqual(a.read(), b.read(), "regenerate it with tools/models/mkmodels.py")


if __name__ == "__main__":
    unittest.main()
