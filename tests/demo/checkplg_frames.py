#!/usr/bin/env python3
"""The model checker (tools/models/checkplg.py) against the program: the demo run by the
recorder with a model of no symmetry (an irregular tetrahedron, off centre, each face its
own colour), whose frames tell one turn from its mirror. For each frame of a stretch of
the run, checkplg's frame of the same number must draw what the model window drew: the box
of the window's lit pixels is the box of the vertices of checkplg's drawn faces, and each
of those vertices lies on a lit pixel.

Usage: checkplg_frames.py BIN_DIR. Exit 0 pass, 1 fail.
"""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "models"))
import checkplg  # noqa: E402

# Four vertices in no symmetric place, and four faces of four hues.
MODEL = """tetra 4 4
-520 -310 -180
430 -360 120
90 410 -330
-60 -120 520
0x100 3 0 1 2
0x300 3 0 3 1
0x500 3 1 3 2
0x700 3 2 3 0
"""
W, H = 156, 104          # the demo's model window: 26 x 13 cells at the top-left of the screen
FIRST, LAST = 121, 144   # a stretch the bouncing message does not cover


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    zavrec = os.path.join(os.path.abspath(sys.argv[1]), "zavrec")
    with tempfile.TemporaryDirectory() as tmp:
        # The recorder takes the model from the folder it runs in.
        with open(os.path.join(tmp, "zav-hack.plg"), "w") as f:
            f.write(MODEL)
        shutil.copy(os.path.join(os.path.dirname(zavrec), "vga.fnt"), tmp)
        args = [zavrec, "--strict"]
        for n in range(FIRST, LAST + 1):
            args += ["--raw", "%d:%d.raw" % (n, n)]
        p = subprocess.run(args, cwd=tmp, capture_output=True, timeout=60)
        if p.returncode != 0:
            print("checkplg_frames: FAIL: zavrec: status %d: %s" % (p.returncode, p.stderr.decode(errors="replace")))
            return 1
        screens = {n: open(os.path.join(tmp, "%d.raw" % n), "rb").read() for n in range(FIRST, LAST + 1)}
        verts, polys = checkplg.load_plg(os.path.join(tmp, "zav-hack.plg"))

    # checkplg's frame 0 is the window's first picture, drawn before the loop; frame n the
    # loop's pass n.
    frames = checkplg.play([v[:] for v in verts], polys, W, H, 5000.0, LAST, -15, False)
    bad = 0
    for n in range(FIRST, LAST + 1):
        screen = screens[n]
        lit = [(x, y) for y in range(H) for x in range(W) if screen[320 * y + x] != checkplg.BACKGROUND]
        drawn, want_box = frames[n][0], frames[n][1]
        got_box = checkplg.box(lit)
        # The vertices of the faces drawn: play() keeps only their box, so project again.
        off = [v for v in frames_vertices(verts, polys, n) if screen[320 * v[1] + v[0]] == checkplg.BACKGROUND]
        if got_box != want_box or off:
            bad += 1
            print("frame %d: the window's lit box %s, checkplg's %s (%d faces); %d of its vertices on no line%s"
                  % (n, got_box, want_box, drawn, len(off), ": %s" % off[:4] if off else ""))
    if bad:
        print("checkplg_frames: FAIL: %d of %d frames differ" % (bad, LAST - FIRST + 1))
        return 1
    print("checkplg_frames: frames %d to %d as the recorder draws them" % (FIRST, LAST))
    return 0


def frames_vertices(verts, polys, n):
    """The window's pixels of the vertices of the faces drawn at frame n."""
    vs = [v[:] for v in verts]
    for _ in range(n):
        checkplg.rotate_y(vs, -15)
    pts = [checkplg.project(v, W, H, 5000.0) for v in vs]
    used = {i for _, idx in polys if not checkplg.backface(vs, idx) for i in idx}
    return [pts[i] for i in sorted(used) if 0 <= pts[i][0] < W and 0 <= pts[i][1] < H]


if __name__ == "__main__":
    sys.exit(main())
