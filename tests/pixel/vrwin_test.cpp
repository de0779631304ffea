// The model window: tables, rotations, projection, rendering with back faces removed, and
// resizing on the screen.
#include "pixel/vrwin.h"

#include "pixel_support.h"
#include "support/case_name.h"
#include "support/isa_cases.h"
#include "support/cell_window.h"

#include <cctype>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

class ModelWindowTest : public PixelScreen {};

constexpr const char* triangle_ccw = "tri 3 1\n0 0 0\n100 0 0\n0 100 0\n0xF00 3 0 1 2\n";
constexpr const char* triangle_cw = "tri 3 1\n0 0 0\n0 100 0\n100 0 0\n0xF00 3 0 1 2\n";

size_t count_color(const GraphicsWindow& w, uint8_t color) {
    size_t n = 0;
    for (uint8_t v : store_bytes(w)) n += v == color;
    return n;
}

TEST(CosSin, TableEntries) {
    PLGWindow w(0, 0, 1, 1);   // fills the tables
    float c, s;
    CosSin(-15, &c, &s);
    EXPECT_EQ(c, CosTab[345]);
    EXPECT_EQ(s, SinTab[345]);
    EXPECT_NEAR(c, 0.9659258f, 1e-7);
    EXPECT_NEAR(s, -0.2588190f, 1e-7);
    CosSin(0, &c, &s);
    EXPECT_EQ(c, 1.0f);
    EXPECT_EQ(s, 0.0f);
    CosSin(90, &c, &s);
    EXPECT_EQ(s, 1.0f);
    EXPECT_NE(c, 0.0f);
    EXPECT_NEAR(c, 6.1e-17, 1e-18);
    CosSin(-360, &c, &s);
    EXPECT_EQ(c, 1.0f);
    for (int i = 0; i < 360; i++) {
        const double r = (static_cast<double>(i) / 180.0) * 3.141592653589793;
        ASSERT_EQ(SinTab[i], static_cast<float>(std::sin(r)));
        ASSERT_EQ(CosTab[i], static_cast<float>(std::cos(r)));
    }
}

// Angles past the tables read the entry of the same direction, never past the end.
TEST(CosSin, AnglesOutsideTheTablesWrap) {
    PLGWindow w(0, 0, 1, 1);   // fills the tables
    const int cases[][2] = {{360, 0}, {361, 1}, {719, 359}, {720, 0}, {-361, 359}, {-721, 359}};
    for (const auto& c : cases) {
        float cs, sn;
        CosSin(c[0], &cs, &sn);
        EXPECT_EQ(cs, CosTab[c[1]]) << c[0];
        EXPECT_EQ(sn, SinTab[c[1]]) << c[0];
    }
}

TEST_F(ModelWindowTest, RotationsTurnAboutEachAxis) {
    const char* axes = "axes 3 1\n1 0 0\n0 1 0\n0 0 1\n0x100 1 0\n";
    PLGWindow w(0, 0, 25, 12);
    ASSERT_EQ(load_text(w, axes), 1);
    w.rotate_Y(90);   // (1, 0, 0) -> (0, 0, -1)
    EXPECT_NEAR(w.vertex(0).x, 0, 1e-6);
    EXPECT_EQ(w.vertex(0).y, 0);
    EXPECT_EQ(w.vertex(0).z, -1);
    ASSERT_EQ(load_text(w, axes), 1);
    w.rotate_X(90);   // (0, 1, 0) -> (0, 0, 1)
    EXPECT_EQ(w.vertex(1).x, 0);
    EXPECT_NEAR(w.vertex(1).y, 0, 1e-6);
    EXPECT_EQ(w.vertex(1).z, 1);
    ASSERT_EQ(load_text(w, axes), 1);
    w.rotate_Z(90);   // (1, 0, 0) -> (0, 1, 0)
    EXPECT_NEAR(w.vertex(0).x, 0, 1e-6);
    EXPECT_EQ(w.vertex(0).y, 1);
    EXPECT_EQ(w.vertex(0).z, 0);
}

// A whole turn is cosine 1 and sine 0: every vertex stays exactly where it was.
TEST_F(ModelWindowTest, WholeTurnLeavesTheVerticesExactly) {
    const char* model = "v 2 1\n12.5 -3.25 40\n-7 9.75 -0.5\n0x100 2 0 1\n";
    PLGWindow w(0, 0, 25, 12);
    ASSERT_EQ(load_text(w, model), 1);
    w.rotate_X(360);
    w.rotate_Y(360);
    w.rotate_Z(360);
    EXPECT_EQ(w.vertex(0).x, 12.5f);
    EXPECT_EQ(w.vertex(0).y, -3.25f);
    EXPECT_EQ(w.vertex(0).z, 40.0f);
    EXPECT_EQ(w.vertex(1).x, -7.0f);
    EXPECT_EQ(w.vertex(1).y, 9.75f);
    EXPECT_EQ(w.vertex(1).z, -0.5f);
}

TEST_F(ModelWindowTest, RotationRoundsEachSumToSinglePrecision) {
    PLGWindow w(0, 0, 25, 12);
    ASSERT_EQ(load_text(w, "v 1 1\n123.456 -7.5 333.25\n0x100 1 0\n"), 1);
    float c, s;
    CosSin(-15, &c, &s);
    const double x = 123.456f, z = 333.25f;
    w.rotate_Y(-15);
    EXPECT_EQ(w.vertex(0).x, static_cast<float>(x * c + z * s));
    EXPECT_EQ(w.vertex(0).z, static_cast<float>(z * c - x * s));
    EXPECT_EQ(w.vertex(0).y, -7.5f);
}

TEST_F(ModelWindowTest, ProjectionsInA26By13Window) {
    PLGWindow w(0, 0, 25, 12);
    ASSERT_EQ(load_text(w, "pts 5 0\n0 0 0\n100 100 0\n-100 -100 0\n1000 0 0\n100 100 5000\n"), 1);
    w.xform_verts();   // the construction factors, 500 and -500
    EXPECT_EQ(w.projection(1).x, 88);
    EXPECT_EQ(w.projection(1).y, 42);
    w.render();
    EXPECT_EQ(w.get_xscale(), 468.0f);
    EXPECT_EQ(w.get_yscale(), -416.0f);
    w.xform_verts();
    const int want[5][2] = {{78, 52}, {87, 44}, {69, 60}, {172, 52}, {83, 48}};
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(w.projection(i).x, want[i][0]) << i;
        EXPECT_EQ(w.projection(i).y, want[i][1]) << i;
    }
    w.delta_distance(-4000);
    EXPECT_EQ(w.get_distance(), 1000.0f);
    w.xform_vert(1);   // about five times as far from the centre
    EXPECT_EQ(w.projection(1).x, 78 + 47);
    EXPECT_EQ(w.projection(1).y, 52 - 42);
}

TEST_F(ModelWindowTest, ProjectionAtOrBehindTheEyeIsPinnedTo16Bits) {
    PLGWindow w(0, 0, 25, 12);
    ASSERT_EQ(load_text(w, "far 5 2\n0 0 -5000\n100 -100 -5000\n1e9 -1e9 0\n100 100 -6000\n"
                           "0 0 -5000.001\n0x100 3 0 1 2\n0x200 3 2 3 4\n"),
              1);
    w.set_backface_flag(0);
    w.render();   // the clipper takes whatever the projection gives
    w.xform_verts();
    EXPECT_EQ(w.projection(0).x, INT16_MIN);   // 0 / 0
    EXPECT_EQ(w.projection(1).x, INT16_MAX);
    EXPECT_EQ(w.projection(1).y, INT16_MAX);
    EXPECT_EQ(w.projection(2).x, INT16_MAX);
    EXPECT_EQ(w.projection(2).y, INT16_MAX);
    EXPECT_EQ(w.projection(3).x, 78 - 47);   // mirrored behind the eye
    EXPECT_EQ(w.projection(3).y, 52 + 42);
}

// All the vertices projected at once (as render does) land where each one's own projection
// puts it, also at the ends of the 16-bit range, at the eye and behind it, in windows with
// odd and even centres, and for a count that leaves one vertex over.
TEST_F(ModelWindowTest, ProjectingAllAtOnceEqualsProjectingEach) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> near(-600.0f, 600.0f), wide(-3e5f, 3e5f);
    const char* fixed[] = {"0 0 -5000",          "1 -1 -5000",   "100 100 -4999.999",
                           "-100 100 -5000.001", "1e9 -1e9 0",   "-1e30 1e30 1e30",
                           "0 0 1e38",           "7 -7 -1e38",   "33000 -33000 -4000",
                           "0.4999 -0.5 0",      "-0.5 0.5001 0"};
    std::string text;
    int n = 0;
    for (const char* v : fixed) text += std::string(v) + "\n", n++;
    for (int i = 0; i < 200; i++, n++) {
        const bool far = i % 3 == 0;
        text += std::to_string(far ? wide(rng) : near(rng)) + " " +
                std::to_string(far ? wide(rng) : near(rng)) + " " + std::to_string(near(rng) * 9) + "\n";
    }
    n += 1;
    text += "3 -3 -5000\n";   // an odd count
    text = "pts " + std::to_string(n) + " 0\n" + text;
    for (auto size : {std::pair<unsigned, unsigned>{25, 12}, {8, 4}, {0, 0}, {52, 24}}) {
        PLGWindow w(0, 0, size.first, size.second);
        ASSERT_EQ(load_text(w, text), 1);
        for (int pass = 0; pass < 2; pass++) {
            w.xform_verts();
            std::vector<VR_Point> all(n);
            for (int i = 0; i < n; i++) all[i] = w.projection(i);
            for (int i = 0; i < n; i++) {
                w.xform_vert(i);
                ASSERT_EQ(w.projection(i).x, all[i].x) << "vertex " << i << " in " << size.first;
                ASSERT_EQ(w.projection(i).y, all[i].y) << "vertex " << i << " in " << size.first;
            }
            w.render();   // now with the window's own factors
        }
    }
}

TEST_F(ModelWindowTest, WithoutAModelNothingTurnsAndRenderShowsNothing) {
    PLGWindow w(0, 0, 25, 12);
    w.open();
    EXPECT_FALSE(w.has_model());
    w.rotate_X(10), w.rotate_Y(-15), w.rotate_Z(300);
    w.xform_verts();
    w.xform_vert(0);
    const std::vector<uint8_t> before = frame();
    w.render();
    EXPECT_EQ(count_color(w, 9), size_t{156} * 104);
    EXPECT_EQ(frame(), before);   // not shown until the manager repaints it
    w.draw_self(0, 0, 52, 24);
    EXPECT_TRUE(cell_is(10, 5, 9));
    EXPECT_EQ(w.species(), 17);
    EXPECT_EQ(static_cast<VR_Window&>(w).VR_Window::species(), 16);
}

TEST_F(ModelWindowTest, BackFaces) {
    struct {
        const char* name;
        const char* model;
        int flag;
        bool drawn;
    } cases[] = {
        {"counter-clockwise", triangle_ccw, 1, true},
        {"clockwise", triangle_cw, 1, false},
        {"counter-clockwise, removal off", triangle_ccw, 0, true},
        {"clockwise, removal off", triangle_cw, 0, true},
        {"collinear", "line 3 1\n0 0 0\n50 50 0\n100 100 0\n0xF00 3 0 1 2\n", 1, true},
        {"one vertex", "pt 1 1\n0 0 0\n0xF00 1 0\n", 1, true},
        {"two vertices", "seg 2 1\n0 0 0\n100 0 0\n0xF00 2 1 0\n", 1, true},
    };
    for (const auto& c : cases) {
        PLGWindow w(0, 0, 25, 12);
        ASSERT_EQ(load_text(w, c.model), 1) << c.name;
        w.set_backface_flag(c.flag);
        EXPECT_EQ(w.backface(0), c.drawn ? 0 : 1) << c.name;
        w.render();
        EXPECT_EQ(count_color(w, 15) > 0, c.drawn) << c.name;
    }
}

TEST_F(ModelWindowTest, HalfATurnMakesABackFaceAndAnotherUndoesIt) {
    PLGWindow w(0, 0, 25, 12);
    ASSERT_EQ(load_text(w, triangle_ccw), 1);
    w.rotate_Y(180);
    EXPECT_NEAR(w.vertex(1).x, -100, 1e-3);
    EXPECT_EQ(w.backface(0), 1);
    w.render();
    EXPECT_EQ(count_color(w, 15), 0u);
    w.rotate_Y(180);
    EXPECT_EQ(w.backface(0), 0);
    w.render();
    EXPECT_GT(count_color(w, 15), 0u);
}

TEST_F(ModelWindowTest, RenderDrawsTheClippedWireFrameAndCopiesOnce) {
    PLGWindow w(0, 0, 25, 12), ref(0, 0, 25, 12);
    ASSERT_EQ(load_text(w, "sq 4 1\n-100 -100 0\n100 -100 0\n100 100 0\n-100 100 0\n"
                           "0x200 4 0 1 2 3\n"),
              1);
    w.open();
    screen.blits.clear();
    w.render();
    ASSERT_EQ(screen.blits.size(), 1u);
    EXPECT_EQ(screen.blits[0], (Blit{0, 0, 26, 13, false}));
    ref.clear(9, 1);
    const int corner[4][2] = {{69, 60}, {87, 60}, {87, 44}, {69, 44}};
    for (int j = 0; j < 4; j++)
        ref.clipline(corner[j][0], corner[j][1], corner[(j + 1) % 4][0], corner[(j + 1) % 4][1], 5, 1);
    EXPECT_EQ(store_bytes(w), store_bytes(ref));
    EXPECT_EQ(px(69, 60), 5);
}

// A grid of quads sharing their edges, bent in z, in colour runs: every frame must be what
// drawing each front-facing polygon's edges one by one with clipline gives (render may skip
// an edge only where that changes no pixel).
std::string grid_model(int n, bool one_color, std::mt19937& rng) {
    std::string s = "grid " + std::to_string((n + 1) * (n + 1)) + " " + std::to_string(n * n) + "\n";
    for (int i = 0; i <= n; i++)
        for (int j = 0; j <= n; j++)
            s += std::to_string(-600 + 1200 * j / n) + " " + std::to_string(-600 + 1200 * i / n) + " " +
                 std::to_string(static_cast<int>(rng() % 400) - 200) + "\n";
    const char* colors[] = {"0x100", "0x100", "0x200", "0xF00"};
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++) {
            const int a = i * (n + 1) + j;
            const bool flip = rng() % 4 == 0;   // some faces turned the other way
            s += std::string(one_color ? "0x100" : colors[(i * n + j) / 3 % 4]) + " 4 " +
                 (flip ? std::to_string(a) + " " + std::to_string(a + n + 1) + " " +
                             std::to_string(a + n + 2) + " " + std::to_string(a + 1)
                       : std::to_string(a) + " " + std::to_string(a + 1) + " " +
                             std::to_string(a + n + 2) + " " + std::to_string(a + n + 1)) +
                 "\n";
        }
    return s;
}

// Polygons of 1 to 5 vertices over a few vertices (seven unless asked): edges shared by three
// or more polygons, in both directions, a vertex repeated within a polygon, colours in runs
// of any length.
std::string soup_model(std::mt19937& rng, int np = 40, int nv = 7) {
    std::string s = "soup " + std::to_string(nv) + " " + std::to_string(np) + "\n";
    for (int i = 0; i < nv; i++)
        s += std::to_string(static_cast<int>(rng() % 1600) - 800) + " " +
             std::to_string(static_cast<int>(rng() % 1200) - 600) + " " +
             std::to_string(static_cast<int>(rng() % 800) - 400) + "\n";
    const char* color = "0x100";
    for (int p = 0; p < np; p++) {
        if (rng() % 4 == 0) color = rng() % 2 ? "0x100" : "0x300";
        const int n = 1 + static_cast<int>(rng() % 5);
        s += std::string(color) + " " + std::to_string(n);
        for (int j = 0; j < n; j++) s += " " + std::to_string(rng() % nv);
        s += "\n";
    }
    return s;
}

TEST_F(ModelWindowTest, RenderEqualsDrawingEveryEdgeOfEveryFrontFace) {
    std::mt19937 rng(9);
    for (int model = 0; model < 12; model++) {
        PLGWindow w(0, 0, 25, 12);
        GraphicsWindow ref(0, 0, 25, 12);
        const std::string text = model < 6 ? grid_model(4 + model, model % 2 == 0, rng) : soup_model(rng);
        ASSERT_EQ(load_text(w, text), 1);
        if (model % 6 >= 3) w.delta_distance(-3800);   // close up: most edges are clipped
        if (model >= 9) w.set_backface_flag(0);
        for (int frame = 0; frame < 120; frame++) {
            w.rotate_Y(-15);
            if (frame % 7 == 0) w.rotate_X(static_cast<int>(rng() % 90));
            w.render();
            w.xform_verts();
            ref.clear(9, 1);
            for (int p = 0; p < w.get_npolys(); p++) {
                if (w.backface(p)) continue;
                const VR_Polygon& poly = w.polygon(p);
                for (int j = 0; j < poly.count; j++) {
                    const VR_Point a = w.projection(poly.indices[j]);
                    const VR_Point b = w.projection(poly.indices[(j + 1) % poly.count]);
                    ref.clipline(a.x, a.y, b.x, b.y, poly.color, 1);
                }
            }
            ASSERT_EQ(store_bytes(w), store_bytes(ref)) << "model " << model << ", frame " << frame;
        }
    }
}

// A UV sphere, as the benchmarks turn: every face seen, no edge clipped; in one colour, or
// with no two neighbouring faces in the same one.
std::string sphere_model(int segments, int rings, int radius, bool many_colours = false) {
    int face = 0;
    const auto colour = [&]() {
        const int hues[] = {1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 15, 0};
        const int ring = face / segments, seg = face % segments;
        face++;
        return std::string("0x") + "0123456789ABCDEF"[many_colours ? hues[(seg + 5 * ring) % 14] : 15] + "00";
    };
    const int nv = 2 + segments * (rings - 1), np = segments * rings;
    std::string s = "ball " + std::to_string(nv) + " " + std::to_string(np) + "\n0 " +
                    std::to_string(radius) + " 0\n";
    for (int r = 1; r < rings; r++)
        for (int k = 0; k < segments; k++) {
            const double a = 3.141592653589793 * r / rings, b = 2 * 3.141592653589793 * k / segments;
            const double ring = radius * std::sin(a);
            s += std::to_string(ring * std::cos(b)) + " " + std::to_string(radius * std::cos(a)) + " " +
                 std::to_string(ring * std::sin(b)) + "\n";
        }
    s += "0 " + std::to_string(-radius) + " 0\n";
    const auto at = [&](int r, int k) { return 1 + (r - 1) * segments + (k + segments) % segments; };
    for (int k = 0; k < segments; k++)
        s += colour() + " 3 0 " + std::to_string(at(1, k + 1)) + " " + std::to_string(at(1, k)) + "\n";
    for (int r = 1; r < rings - 1; r++)
        for (int k = 0; k < segments; k++)
            s += colour() + " 4 " + std::to_string(at(r, k)) + " " + std::to_string(at(r, k + 1)) + " " +
                 std::to_string(at(r + 1, k + 1)) + " " + std::to_string(at(r + 1, k)) + "\n";
    for (int k = 0; k < segments; k++)
        s += colour() + " 3 " + std::to_string(nv - 1) + " " + std::to_string(at(rings - 1, k)) + " " +
             std::to_string(at(rings - 1, k + 1)) + "\n";
    return s;
}

// Every instruction set the processor runs must leave every vertex, point and pixel as the
// reference does: in windows from a few cells (every line clipped) to the whole screen
// (lines of hundreds of pixels, more pixels of one colour than the widest drawing lists at
// once), with models in one colour and in many, near and far, turned about every axis.
class ModelPerSet : public IsaCase<ModelWindowTest> {};

TEST_P(ModelPerSet, DrawsWhatTheReferenceDraws) {
    const Isa isa = GetParam();
    std::mt19937 rng(21);
    const unsigned sizes[][2] = {{26, 13}, {53, 25}, {2, 1}, {40, 17}, {1, 1}, {53, 1}, {1, 25}};
    for (int model = 0; model < 18; model++) {
        const unsigned* size = sizes[model % 7];
        PLGWindow fast(0, 0, size[0] - 1, size[1] - 1), ref(0, 0, size[0] - 1, size[1] - 1);
        ASSERT_TRUE(fast.set_isa(isa));
        ASSERT_TRUE(ref.set_isa(Isa::Reference));
        // Up to 128 vertices and 255 polygons (12, 14) the widest code keeps them in registers.
        const std::string text = model < 4    ? sphere_model(16, 8, 500, model % 2 == 1)
                                 : model < 8  ? grid_model(24, model % 2 == 1, rng)
                                 : model < 12 ? soup_model(rng)
                                 : model == 12 ? sphere_model(21, 7, 900)    // 128 vertices
                                 : model == 13 ? soup_model(rng, 200, 129)
                                 : model == 14 ? soup_model(rng, 255)
                                 : model == 15 ? soup_model(rng, 256)
                                               : sphere_model(16, 8, 500, true);
        ASSERT_EQ(load_text(fast, text), 1);
        ASSERT_EQ(load_text(ref, text), 1);
        if (model % 3 == 1) fast.delta_distance(-3800), ref.delta_distance(-3800);
        if (model == 10 || model == 17) fast.set_backface_flag(0), ref.set_backface_flag(0);
        for (int frame = 0; frame < 60; frame++) {
            const int turn[3] = {static_cast<int>(rng() % 720) - 360, static_cast<int>(rng() % 31) - 15,
                                 frame % 5 ? 0 : static_cast<int>(rng() % 360)};
            for (PLGWindow* w : {&fast, &ref}) {
                w->rotate_Y(turn[1]);
                if (frame % 3 == 0) w->rotate_X(turn[0]);
                w->rotate_Z(turn[2]);
                w->render();
            }
            const std::string where = "model " + std::to_string(model) + ", frame " + std::to_string(frame);
            for (int i = 0; i < fast.get_nverts(); i++) {
                const VR_Vertex &a = fast.vertex(i), &b = ref.vertex(i);
                ASSERT_TRUE(a.x == b.x && a.y == b.y && a.z == b.z) << where << ", vertex " << i;
                if (!ref.is_projected(i)) continue;   // the reference projects what it draws
                const VR_Point pa = fast.projection(i), pb = ref.projection(i);
                ASSERT_TRUE(pa.x == pb.x && pa.y == pb.y) << where << ", vertex " << i;
            }
            ASSERT_EQ(store_bytes(fast), store_bytes(ref)) << where;
        }
    }
}

// A model window of one's own that also writes into its store itself.
class ScribblingModel : public PLGWindow {
public:
    using PLGWindow::PLGWindow;
    void scribble(unsigned x, unsigned y, unsigned char color) { write_pixels()[row_start[y] + x] = color; }
};

// A frame of a faster set clears and copies only the cells its lines and the last frame's
// reached, so the screen must still end up as the reference leaves it after anything else
// that happens between frames: a window moving over the model and away, another drawing into
// the model's store (its own operations, or a subclass writing pixels), a resize, the window
// closed and opened, raised, hidden and shown.
TEST_P(ModelPerSet, LeavesTheScreenAndCellsTheReferenceLeaves) {
    const std::string model = sphere_model(16, 8, 500, true);
    const auto run = [&](Isa isa) {
        std::vector<std::vector<uint8_t>> shots;
        screen.clear();
        ScribblingModel w(0, 0, 25, 12);
        EXPECT_TRUE(w.set_isa(isa));
        EXPECT_EQ(load_text(w, model), 1);
        CellWindow over(30, 2, 40, 5, 'm', 0x1E);
        w.open();
        over.open();
        for (int frame = 0; frame < 80; frame++) {
            if (frame % 4 == 0) over.move(static_cast<unsigned>(frame / 2 % 30), static_cast<unsigned>(frame / 4 % 10));
            if (frame == 20) w.clipline(-5, 3, 200, 90, 4, 1);          // into the store only
            if (frame == 21) w.clipline(0, 0, 155, 0, 4, 1);            // away from the model's lines
            if (frame == 25) w.scribble(150, 2, 4);                     // likewise
            if (frame == 30) w.resize(30, 15);
            if (frame == 40) w.close();
            if (frame == 45) w.open();
            if (frame == 50) w.delta_distance(-3000);                   // lines off the store
            if (frame == 60) w.up_Simba();
            if (frame == 65) w.hide();
            if (frame == 70) w.unhide();
            w.rotate_Y(-15);
            if (frame % 9 == 0) w.rotate_X(20);
            w.render();
            std::vector<uint8_t> shot = this->frame(), store = store_bytes(w);
            shot.insert(shot.end(), store.begin(), store.end());
            for (unsigned y = 0; y < VGA_ROWS; y++)
                for (unsigned x = 0; x < VGA_COLS; x++) {
                    unsigned char ch, attr;
                    screen.get_char(x, y, &ch, &attr);
                    shot.push_back(ch), shot.push_back(attr);
                }
            shots.push_back(std::move(shot));
        }
        Master_Of_Winds.flush();
        return shots;
    };
    const auto want = run(Isa::Reference);
    const auto got = run(GetParam());
    for (size_t frame = 0; frame < want.size(); frame++) ASSERT_TRUE(got[frame] == want[frame]) << "frame " << frame;
}

INSTANTIATE_TEST_SUITE_P(Sets, ModelPerSet, faster_isas, isa_case_name);

TEST_F(ModelWindowTest, ResizeLimits) {
    PLGWindow w(0, 0, 25, 12);
    const unsigned refused[][2] = {{54, 25}, {53, 26}, {0, 13}, {26, 0}, {65536, 13}, {13, 65537}};
    for (const auto& r : refused) {
        w.resize(r[0], r[1]);
        EXPECT_EQ(w.get_xsize(), 26u) << r[0] << " x " << r[1];
        EXPECT_EQ(w.get_ysize(), 13u) << r[0] << " x " << r[1];
        EXPECT_EQ(w.get_x2(), 25u);
        EXPECT_EQ(w.get_xpixels(), 156u);
    }
    w.resize(53, 25);
    EXPECT_EQ(w.get_x2(), 52u);
    EXPECT_EQ(w.get_y2(), 24u);
    EXPECT_EQ(w.get_xpixels(), 318u);
    EXPECT_EQ(w.get_ypixels(), 200u);
    PLGWindow inner(10, 10, 20, 15);
    inner.resize(0, 3);
    EXPECT_EQ(inner.get_xsize(), 11u);
}

// A shrink must leave the strip it gives up showing what lies below, whether the window is
// on top (its blocks are sent unmasked) or not.
struct ShrinkCase {
    const char* name;
    bool on_top;
    bool window_below;
    unsigned width, height;
};

class ResizeRepaint : public PixelScreen, public ::testing::WithParamInterface<ShrinkCase> {};

TEST_P(ResizeRepaint, GivenUpCellsShowWhatLiesBelow) {
    const ShrinkCase& c = GetParam();
    GraphicsWindow below(0, 0, 30, 20);
    below.clear(3, 1);
    if (c.window_below) below.open();
    PLGWindow w(2, 1, 27, 13);   // 26 x 13
    ASSERT_EQ(load_text(w, triangle_ccw), 1);
    w.open();
    GraphicsWindow elsewhere(40, 20, 45, 23);
    if (!c.on_top) elsewhere.open();
    ASSERT_EQ(Master_Of_Winds.is_top(&w), c.on_top ? 1 : 0);
    w.render();
    w.resize(c.width, c.height);
    ASSERT_EQ(w.get_xsize(), c.width);
    const uint8_t under = c.window_below ? 3 : 0;
    for (unsigned row = 1; row <= 13; row++)
        for (unsigned col = 2; col <= 27; col++) {
            const bool kept = col < 2 + c.width && row < 1 + c.height;
            SCOPED_TRACE(testing::Message() << c.name << ": cell " << col << "," << row);
            ASSERT_EQ(Master_Of_Winds.who_owns(col, row), kept ? &w : (c.window_below ? &below : nullptr));
            if (!kept) {
                ASSERT_TRUE(cell_is(col, row, under));
            }
        }
    if (!c.window_below) {
        unsigned char ch, attr;
        screen.get_char(27, 5, &ch, &attr);
        EXPECT_EQ(ch, 32);
        EXPECT_EQ(attr, 7);
    }
    // What it keeps still shows its last frame: the background of the render.
    EXPECT_TRUE(cell_is(2, 1, 9));
}

INSTANTIATE_TEST_SUITE_P(Shrink, ResizeRepaint,
                         ::testing::Values(ShrinkCase{"top, over a window", true, true, 25, 13},
                                           ShrinkCase{"top, over nothing", true, false, 25, 13},
                                           ShrinkCase{"lower, over a window", false, true, 25, 13},
                                           ShrinkCase{"lower, over nothing", false, false, 25, 13},
                                           ShrinkCase{"top, both ways", true, true, 20, 9},
                                           ShrinkCase{"lower, both ways", false, true, 20, 9},
                                           ShrinkCase{"top, narrower and taller", true, true, 20, 14},
                                           ShrinkCase{"top, lower and wider", true, true, 26, 7}),
                         zav_test::ByName());

TEST_F(ModelWindowTest, GrowingChangesNothingOnScreenUntilTheNextRender) {
    PLGWindow w(0, 0, 25, 12);
    ASSERT_EQ(load_text(w, "origin 1 1\n0 0 0\n0xF00 1 0\n"), 1);
    w.open();
    w.render();
    EXPECT_EQ(w.get_pixel(78, 52), 15);
    const std::vector<uint8_t> before = frame();
    w.resize(27, 13);
    EXPECT_EQ(frame(), before);
    EXPECT_EQ(Master_Of_Winds.who_owns(26, 5), &w);
    // The new column is background in the store until the next render; the old part kept.
    for (unsigned y = 0; y < 104; y++)
        for (unsigned x = 156; x < 162; x++) ASSERT_EQ(w.get_pixel(x, y), 9) << x << "," << y;
    EXPECT_EQ(w.get_pixel(78, 52), 15);
    w.render();
    EXPECT_EQ(w.get_xscale(), 486.0f);
    EXPECT_EQ(w.get_pixel(81, 52), 15);
    EXPECT_EQ(px(81, 52), 15);
}

}  // namespace
