// Pixel windows: the store, repaints through the manager, line pixels, cell updates,
// clipping and the frame.
#include "pixel/grafwin.h"
#include "pixel/line_step.h"

#include "pixel_support.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace {

class GraphicsWindowTest : public PixelScreen {};

TEST_F(GraphicsWindowTest, StoreCoversTheCellsAtSixByEight) {
    GraphicsWindow one(4, 4, 4, 4);
    EXPECT_EQ(one.get_xpixels(), 6u);
    EXPECT_EQ(one.get_ypixels(), 8u);
    GraphicsWindow a(10, 5, 2, 3), b(2, 3, 10, 5);
    EXPECT_EQ(a.get_xpixels(), 54u);
    EXPECT_EQ(a.get_ypixels(), 24u);
    EXPECT_EQ(b.get_xpixels(), a.get_xpixels());
    EXPECT_EQ(b.get_ypixels(), a.get_ypixels());
    EXPECT_EQ(store_bytes(a), std::vector<uint8_t>(54 * 24, 0));
    EXPECT_EQ(a.species(), 2);
}

// Windows larger than the screen are accepted, but a store must have the window's full size
// and fit the signed 16-bit plane of the lines: a larger one is refused as one cell that
// never opens, instead of a store cut short under a window that writes past it.
TEST_F(GraphicsWindowTest, StoreHasTheWholeSizeOrTheWindowIsRefused) {
    const struct {
        unsigned x2, y2;
        bool kept;
    } cases[] = {
        {5460, 3, true},     // 32,766 pixels across
        {5461, 3, false},    // 32,772: lines would step the wrong way
        {10922, 3, false},   // 65,538: past 16 bits
        {1, 4094, true},     // 32,760 down
        {1, 4095, false},
        {1, 8191, false},
        {681, 511, true},    // 4,092 x 4,096, just inside the limit
        {999, 999, false},   // 6,000 x 8,000
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x2 + 1 << " x " << c.y2 + 1 << " cells");
        GraphicsWindow w(0, 0, c.x2, c.y2);
        const unsigned xp = c.kept ? 6 * (c.x2 + 1) : 6, yp = c.kept ? 8 * (c.y2 + 1) : 8;
        EXPECT_EQ(w.is_valid(), c.kept ? 1 : 0);
        ASSERT_EQ(w.get_xpixels(), xp);
        ASSERT_EQ(w.get_ypixels(), yp);
        EXPECT_LE(uint64_t{xp} * yp, GraphicsWindow::MAX_STORE_PIXELS);
        w.border(9, 1);
        w.clipline(-5, 3, 32767, 3, 4, 1);
        EXPECT_EQ(w.get_pixel(xp - 1, 0), 9);
        EXPECT_EQ(w.get_pixel(xp - 1, yp - 1), 9);
        EXPECT_EQ(w.get_pixel(std::min(xp - 2, 32767u), 3), 4);
        w.open();
        EXPECT_EQ(Master_Of_Winds.wincount(), c.kept ? 1u : 0u);
        w.refresh();
        EXPECT_EQ(px(std::min(xp, 318u) - 1, 0), c.kept ? 9 : 0);   // its top row's last pixel on the screen
        w.close();
    }
}

TEST_F(GraphicsWindowTest, ClearRepaintsOnlyWhenAskedAndOnlyWhenOpen) {
    GraphicsWindow w(2, 1, 4, 2);
    w.clear(5, 0);   // closed: store only
    EXPECT_TRUE(cell_is(2, 1, 0));
    w.open();
    EXPECT_TRUE(cell_is(2, 1, 5));
    w.clear(6, 1);
    EXPECT_EQ(w.get_pixel(0, 0), 6);
    EXPECT_TRUE(cell_is(4, 2, 5));
    w.clear(6, 0);
    for (unsigned c = 2; c <= 4; c++)
        for (unsigned r = 1; r <= 2; r++) EXPECT_TRUE(cell_is(c, r, 6));
}

TEST_F(GraphicsWindowTest, RefreshOfAPartlyCoveredWindowReachesOnlyItsCells) {
    GraphicsWindow low(0, 0, 3, 1), high(2, 0, 5, 1);
    low.refresh();   // closed
    EXPECT_TRUE(screen.blits.empty());
    low.open();
    high.open();
    high.clear(3, 0);
    low.clear(8, 0);
    EXPECT_TRUE(cell_is(0, 0, 8));
    EXPECT_TRUE(cell_is(1, 1, 8));
    EXPECT_TRUE(cell_is(2, 0, 3));
    EXPECT_TRUE(cell_is(3, 1, 3));
    EXPECT_TRUE(screen.blits.back().masked);
}

TEST_F(GraphicsWindowTest, DrawSelfCopiesOnlyWhatLiesInTheWindow) {
    GraphicsWindow w(10, 5, 14, 8);
    w.open();
    struct Case {
        unsigned l, t, r, b;
        bool copies;
        Blit blit;
    } cases[] = {
        {0, 0, 9, 24, false, {}},                      // left of it
        {15, 0, 52, 24, false, {}},                    // right of it
        {0, 0, 52, 4, false, {}},                      // above
        {0, 9, 52, 24, false, {}},                     // below
        {0, 0, 52, 24, true, {10, 5, 5, 4, false}},    // covers it and more
        {11, 6, 12, 6, true, {11, 6, 2, 1, false}},    // inside
        {13, 7, 30, 20, true, {13, 7, 2, 2, false}},   // over its lower right corner
    };
    for (const Case& c : cases) {
        screen.blits.clear();
        w.draw_self(c.l, c.t, c.r, c.b);
        SCOPED_TRACE(testing::Message() << c.l << "," << c.t << " " << c.r << "," << c.b);
        if (!c.copies) {
            EXPECT_TRUE(screen.blits.empty());
        } else {
            ASSERT_EQ(screen.blits.size(), 1u);
            EXPECT_EQ(screen.blits[0], c.blit);
        }
    }
    w.close();
    screen.blits.clear();
    w.draw_self(0, 0, 52, 24);
    EXPECT_TRUE(screen.blits.empty());
}

// A pixel at every column and row of window cells (1, 1) and (2, 2): (x / 6, y / 8) is the
// only cell repainted, and it shows the pixel where it belongs. At x = 6..7 or 12..15 and
// y = 6..7 or 16..17, dividing by 8 and by 6 give other cells.
TEST_F(GraphicsWindowTest, PutpixelRepaintsTheOneCellHoldingIt) {
    GraphicsWindow w(3, 2, 8, 6);
    w.open();
    for (unsigned y = 8; y < 24; y++)
        for (unsigned x = 6; x < 18; x++) {
            SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
            const unsigned char c = static_cast<unsigned char>(16 + y * 18 + x);
            screen.blits.clear();
            w.putpixel(x, y, c);
            EXPECT_EQ(w.get_pixel(x, y), c);
            ASSERT_EQ(screen.blits.size(), 1u);
            EXPECT_EQ(screen.blits[0], (Blit{3 + x / 6, 2 + y / 8, 1, 1, false}));
            EXPECT_EQ(px(18 + x, 16 + y), c);
        }
    // The whole window on the screen is the store.
    for (unsigned y = 0; y < w.get_ypixels(); y++)
        for (unsigned x = 0; x < w.get_xpixels(); x++) ASSERT_EQ(px(18 + x, 16 + y), w.get_pixel(x, y)) << x << "," << y;
}

TEST_F(GraphicsWindowTest, CleanCopiesNothingWhileNoCellIsMarked) {
    GraphicsWindow w(0, 0, 5, 5);
    w.open();
    screen.blits.clear();
    w.clean(0, 0, 5, 5);
    EXPECT_TRUE(screen.blits.empty());
}

// A window kind that marks cells itself: clean copies each marked cell of the rectangle once,
// in reading order, and clears its mark.
TEST_F(GraphicsWindowTest, CleanCopiesTheMarkedCellsOnce) {
    struct Marking : GraphicsWindow {
        using GraphicsWindow::GraphicsWindow;
        void mark(unsigned col, unsigned row) { cell_marks[row * xsize + col] = 1; }
    } w(2, 1, 7, 5);
    w.open();
    w.mark(1, 1);
    w.mark(4, 1);
    w.mark(2, 3);
    w.mark(5, 4);   // outside the rectangle cleaned below
    screen.blits.clear();
    w.clean(0, 0, 4, 3);
    EXPECT_EQ(screen.blits, (std::vector<Blit>{{3, 2, 1, 1, false}, {6, 2, 1, 1, false}, {4, 4, 1, 1, false}}));
    screen.blits.clear();
    w.clean(0, 0, 5, 4);
    EXPECT_EQ(screen.blits, (std::vector<Blit>{{7, 5, 1, 1, false}}));
    screen.blits.clear();
    w.clean(0, 0, 5, 4);
    EXPECT_TRUE(screen.blits.empty());
}

TEST(CompOutCode, BitsAboveBelowLeftRight) {
    struct {
        int x, y;
        uint8_t code;
    } cases[] = {{-1, -1, 5}, {10, 10, 10}, {9, 0, 0}, {0, 9, 0}, {5, -3, 1},
                 {5, 12, 2},  {-7, 4, 4},   {11, 4, 8}, {12, -1, 9}, {-1, 10, 6}};
    for (const auto& c : cases)
        EXPECT_EQ(CompOutCode(c.x, c.y, 9, 9), c.code) << c.x << "," << c.y;
}

// The three drawing paths that must put the same pixels into the store.
enum class Path { Line, LineUpdating, RunLine, Clip, ClipUpdating };
const Path all_paths[] = {Path::Line, Path::LineUpdating, Path::RunLine, Path::Clip,
                          Path::ClipUpdating};

void draw(GraphicsWindow& w, Path path, unsigned x1, unsigned y1, unsigned x2, unsigned y2,
          unsigned char color = 1) {
    switch (path) {
    case Path::Line: w.line(x1, y1, x2, y2, color, 1); break;
    case Path::LineUpdating: w.line(x1, y1, x2, y2, color, 0); break;
    case Path::RunLine: w.run_line(x1, y1, x2, y2, color); break;
    case Path::Clip: w.clipline(x1, y1, x2, y2, color, 1); break;
    case Path::ClipUpdating: w.clipline(x1, y1, x2, y2, color, 0); break;
    }
}

TEST_F(GraphicsWindowTest, LinePixelsFollowTheRoundedSlope) {
    struct {
        unsigned x1, y1, x2, y2;
        PixelSet pixels;
    } cases[] = {
        {3, 1, 0, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {0, 0, 3, 1, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
        {0, 0, 2, 1, {{0, 0}, {1, 1}, {2, 1}}},
        {0, 0, 1, 2, {{0, 0}, {1, 1}, {1, 2}}},
        {0, 0, 1, 3, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
        {0, 1, 3, 0, {{3, 0}, {2, 0}, {1, 1}, {0, 1}}},
        {4, 4, 4, 4, {{4, 4}}},
        {2, 3, 5, 6, {{2, 3}, {3, 4}, {4, 5}, {5, 6}}},
        {5, 3, 2, 6, {{5, 3}, {4, 4}, {3, 5}, {2, 6}}},
        {1, 2, 5, 2, {{1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}}},
        {3, 5, 3, 1, {{3, 1}, {3, 2}, {3, 3}, {3, 4}, {3, 5}}},
        // Exact half-way points on slopes whose doubled quotient (2^17 * minor / major) is
        // odd, where rounding the step to nearest and truncating it part: 1/6 is 10923 in
        // 16.16, truncated 10922, and only the rounded step reaches the next row at x = 3.
        {0, 0, 6, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 1}, {6, 1}}},
        {6, 0, 0, 1, {{6, 0}, {5, 0}, {4, 0}, {3, 1}, {2, 1}, {1, 1}, {0, 1}}},
        {0, 0, 1, 6, {{0, 0}, {0, 1}, {0, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}}},
        {0, 0, 10, 3, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}, {6, 2}, {7, 2}, {8, 2}, {9, 3}, {10, 3}}},
        {0, 0, 3, 10, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 5}, {2, 6}, {2, 7}, {2, 8}, {3, 9}, {3, 10}}},
    };
    for (Path path : all_paths)
        for (const auto& c : cases) {
            GraphicsWindow w(0, 0, 1, 1);
            w.open();
            draw(w, path, c.x1, c.y1, c.x2, c.y2);
            EXPECT_EQ(lit_pixels(w), c.pixels)
                << "path " << int(path) << ": " << c.x1 << "," << c.y1 << " - " << c.x2 << ","
                << c.y2;
        }
}

#ifdef __SSE2__
// The four-at-a-time planner gives the plans of the one-at-a-time one: every direction,
// lines of one pixel, the ends in either order, majors past the reciprocal table, and
// stores up to the largest it takes.
TEST(LinePlanner, FourAtATimeEqualsOneAtATime) {
    std::mt19937 rng(11);
    const int pitches[] = {1, 6, 156, 318, 4000, 32767};
    for (int pitch : pitches) {
        for (int round = 0; round < 4000; round++) {
            const unsigned w = static_cast<unsigned>(pitch), h = round % 2 ? 200u : 32767u;
            const unsigned spread = round % 3 == 0 ? 3u : round % 3 == 1 ? 40u : 32767u;
            uint32_t a[4], b[4];
            for (int k = 0; k < 4; k++) {
                const unsigned x1 = rng() % w, y1 = rng() % h;
                const unsigned x2 = (x1 + rng() % (2 * spread + 1) + w * 4 - spread) % w;
                const unsigned y2 = k == 3 ? y1 : (y1 + rng() % (2 * spread + 1) + h * 4 - spread) % h;
                a[k] = x1 | y1 << 16;
                b[k] = (round % 5 == 0 ? x1 : x2) | y2 << 16;
            }
            uint64_t ends[4];
            for (int k = 0; k < 4; k++) ends[k] = a[k] | uint64_t{b[k]} << 32;
            zav_line::LinePlans16 plans;
            const int lane = 4 * (round % 4);
            zav_line::plan_lines4(pitch, ends, plans, lane);
            for (int k = 0; k < 4; k++) {
                const zav_line::LinePlan one =
                    zav_line::plan_line(pitch, a[k] & 0xFFFF, a[k] >> 16, b[k] & 0xFFFF, b[k] >> 16);
                const zav_line::LinePlan got = plans[lane + k];
                ASSERT_EQ(got.start, one.start) << pitch << " " << a[k] << " " << b[k];
                ASSERT_EQ(got.along, one.along) << pitch << " " << a[k] << " " << b[k];
                ASSERT_EQ(got.across, one.across) << pitch << " " << a[k] << " " << b[k];
                ASSERT_EQ(got.step, one.step) << pitch << " " << a[k] << " " << b[k];
                ASSERT_EQ(got.count, one.count) << pitch << " " << a[k] << " " << b[k];
            }
        }
    }
}
#endif

TEST_F(GraphicsWindowTest, AllLinePathsAgreeOnRandomLines) {
    std::mt19937 rng(7);
    GraphicsWindow ref(0, 0, 52, 24);
    for (Path path : {Path::LineUpdating, Path::RunLine, Path::Clip}) {
        GraphicsWindow w(0, 0, 52, 24);
        w.open();
        for (int i = 0; i < 3000; i++) {
            const unsigned x1 = rng() % 318, y1 = rng() % 200, x2 = rng() % 318, y2 = rng() % 200;
            const unsigned char c = static_cast<unsigned char>(1 + i % 250);
            ref.clear(0, 1);
            w.clear(0, 1);
            ref.line(x1, y1, x2, y2, c, 1);
            draw(w, path, x1, y1, x2, y2, c);
            ASSERT_EQ(store_bytes(w), store_bytes(ref))
                << "path " << int(path) << ": " << x1 << "," << y1 << " - " << x2 << "," << y2;
            // Both endpoints belong to the line, and it has max(dx, dy) + 1 pixels.
            const unsigned dx = x1 > x2 ? x1 - x2 : x2 - x1, dy = y1 > y2 ? y1 - y2 : y2 - y1;
            ASSERT_EQ(ref.get_pixel(x1, y1), c);
            ASSERT_EQ(ref.get_pixel(x2, y2), c);
            ASSERT_EQ(lit_pixels(ref).size(), std::max(dx, dy) + 1u);
        }
    }
}

// The cells an updating line copies: each cell holding a pixel of it, once, in the order
// the line reaches them, and no other (in particular not the cell beside a corner it cuts).
void expect_cells_copied_once(RecordingScreen& screen, unsigned x1, unsigned y1, unsigned x2,
                              unsigned y2) {
    GraphicsWindow w(0, 0, 52, 24);
    w.open();
    screen.blits.clear();
    w.line(x1, y1, x2, y2, 1, 0);
    std::set<Pixel> want;
    for (const Pixel& p : lit_pixels(w)) want.insert({p.first / 6, p.second / 8});
    std::set<Pixel> got;
    for (const Blit& b : screen.blits) {
        ASSERT_EQ(b.w, 1u);
        ASSERT_EQ(b.h, 1u);
        ASSERT_TRUE(got.insert({b.x, b.y}).second)
            << "cell " << b.x << "," << b.y << " copied twice by " << x1 << "," << y1 << " - "
            << x2 << "," << y2;
    }
    EXPECT_EQ(got, want) << x1 << "," << y1 << " - " << x2 << "," << y2;
    // Copied after its pixels: the screen shows the line.
    for (const Pixel& p : lit_pixels(w)) ASSERT_EQ(dos::video_memory()[320 * p.second + p.first], 1);
}

TEST_F(GraphicsWindowTest, UpdatingLineCopiesEachTouchedCellOnce) {
    const unsigned lines[][4] = {
        {0, 0, 0, 0},      // one pixel, one cell
        {0, 0, 6, 0},      // ends exactly on entering a new cell
        {0, 0, 0, 8},
        {0, 0, 6, 8},      // a diagonal-ish line through a cell corner
        {0, 0, 23, 23},    // diagonal crossing corners
        {23, 0, 0, 23},
        {5, 7, 6, 8},      // exactly the corner step
        {6, 8, 5, 7},
        {11, 15, 12, 16},
        {0, 0, 17, 40},    // y-major
        {40, 0, 0, 17},    // x-major right to left
        {2, 3, 300, 190},
    };
    for (const auto& l : lines) expect_cells_copied_once(screen, l[0], l[1], l[2], l[3]);
    std::mt19937 rng(11);
    for (int i = 0; i < 400; i++)
        expect_cells_copied_once(screen, rng() % 318, rng() % 200, rng() % 318, rng() % 200);
}

// Updating lines that start and end in every column and row of a cell: horizontal, vertical
// and stepping both ways, x-major and y-major. Each copies exactly the cells it touches and
// the screen shows it.
TEST_F(GraphicsWindowTest, UpdatingLinesFromEveryPlaceInACell) {
    for (unsigned y = 8; y < 24; y++) {
        expect_cells_copied_once(screen, 9, y, 26, y);   // horizontal, cells 1 to 4
        expect_cells_copied_once(screen, 26, y, 9, y);
        expect_cells_copied_once(screen, 2, y, 3, y);    // within one cell
    }
    for (unsigned x = 6; x < 18; x++)
        for (unsigned y = 8; y < 16; y++) {
            expect_cells_copied_once(screen, x, y, x, y + 27);   // vertical, cell rows 1 to 5
            expect_cells_copied_once(screen, x, y + 27, x, y);
            expect_cells_copied_once(screen, x, y, x, y + 3);
        }
    for (unsigned y = 8; y < 16; y++)
        for (unsigned x = 6; x < 12; x++) {
            expect_cells_copied_once(screen, x, y, x + 25, y + 7);    // x-major, right
            expect_cells_copied_once(screen, x + 25, y, x, y + 7);    // x-major, left
            expect_cells_copied_once(screen, x, y, x + 5, y + 30);    // y-major, right
            expect_cells_copied_once(screen, x + 5, y, x, y + 30);    // y-major, left
            expect_cells_copied_once(screen, x, y, x + 13, y + 13);   // diagonal
        }
}

TEST_F(GraphicsWindowTest, CornerCutSkipsTheCellBeside) {
    GraphicsWindow w(0, 0, 3, 3);
    w.open();
    screen.blits.clear();
    w.line(5, 7, 6, 8, 2, 0);
    ASSERT_EQ(screen.blits.size(), 2u);
    EXPECT_EQ(screen.blits[0], (Blit{0, 0, 1, 1, false}));
    EXPECT_EQ(screen.blits[1], (Blit{1, 1, 1, 1, false}));
}

TEST_F(GraphicsWindowTest, ClipLineExamples) {
    {
        GraphicsWindow w(0, 0, 1, 1);   // 12 x 16
        w.clipline(-10, 5, 20, 5, 1, 1);
        PixelSet want;
        for (unsigned x = 0; x < 12; x++) want.insert({x, 5});
        EXPECT_EQ(lit_pixels(w), want);
        w.clear(0, 1);
        w.clipline(-5, -1, 30, -9, 1, 1);   // both above
        w.clipline(-5, 3, -1, 9, 1, 1);     // both left
        w.clipline(12, 0, 12, 15, 1, 1);    // just right of it
        EXPECT_TRUE(lit_pixels(w).empty());
    }
    {
        // The intersection products (240,000 and 41,200) do not fit in 16 bits.
        GraphicsWindow w(0, 0, 25, 12), ref(0, 0, 25, 12);
        ASSERT_EQ(w.get_xpixels(), 156u);
        ASSERT_EQ(w.get_ypixels(), 104u);
        w.clipline(-400, -300, 400, 300, 1, 1);
        ref.run_line(0, 0, 137, 103, 1);
        EXPECT_EQ(store_bytes(w), store_bytes(ref));
    }
}

// The part of the segment p-q inside [lo, hi] on both axes, as parameters 0 <= t0 <= t1 <= 1
// (Liang-Barsky, in doubles); false when the segment misses the box.
bool clip_parameters(double px, double py, double qx, double qy, double lo, double xhi, double yhi,
                     double& t0, double& t1) {
    t0 = 0, t1 = 1;
    const double d[2] = {qx - px, qy - py}, p[2] = {px, py}, hi[2] = {xhi, yhi};
    for (int a = 0; a < 2; a++) {
        for (int side = 0; side < 2; side++) {
            const double num = side ? hi[a] - p[a] : p[a] - lo, den = side ? d[a] : -d[a];
            if (den == 0) {
                if (num < 0) return false;
                continue;
            }
            const double t = num / den;
            if (den < 0) t0 = std::max(t0, t);
            else t1 = std::min(t1, t);
        }
    }
    return t0 <= t1;
}

// Stores of several sizes, endpoints over the whole 16-bit plane. What clipline draws is
// the part of the true line inside the store, give or take what the truncating clipping
// moves shift its ends (a point moved twice can be two pixels off): every pixel lies within
// two and a half pixels of the true line, its length is that of the part inside, and a line
// that misses the store by more than a pixel draws nothing. A pixel outside the store would
// trip the address sanitizer.
TEST_F(GraphicsWindowTest, ClipLineKeepsEveryPixelInTheStore) {
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> any(-32768, 32767), near(-400, 700);
    for (auto size : {std::pair<unsigned, unsigned>{0, 0}, {1, 0}, {25, 12}, {52, 24}}) {
        GraphicsWindow w(0, 0, size.first, size.second);
        const double xmax = w.get_xpixels() - 1.0, ymax = w.get_ypixels() - 1.0;
        const int lines = size.first > 30 ? 1500 : 6000;
        for (int i = 0; i < lines; i++) {
            auto& d = (i & 1) ? any : near;
            const int x1 = d(rng), y1 = d(rng), x2 = d(rng), y2 = d(rng);
            SCOPED_TRACE(testing::Message() << "store " << w.get_xpixels() << "x" << w.get_ypixels() << ": "
                                            << x1 << "," << y1 << " - " << x2 << "," << y2);
            w.clear(0, 1);
            w.clipline(x1, y1, x2, y2, 1, i % 3 == 0 ? 0 : 1);
            const PixelSet lit = lit_pixels(w);
            double t0, t1;
            if (!clip_parameters(x1, y1, x2, y2, -1, xmax + 1, ymax + 1, t0, t1)) {
                ASSERT_TRUE(lit.empty());
                continue;
            }
            const double dx = x2 - x1, dy = y2 - y1, len = std::hypot(dx, dy);
            for (const Pixel& p : lit) {
                const double off = len ? std::abs((double(p.first) - x1) * dy - (double(p.second) - y1) * dx) / len : 0;
                ASSERT_LE(off, 2.5) << "pixel " << p.first << "," << p.second;
            }
            const double major = std::max(std::abs(dx), std::abs(dy));
            // At most the part within two pixels of the store, at least the part two pixels
            // clear of its edges: the truncations reach no further.
            if (clip_parameters(x1, y1, x2, y2, -2, xmax + 2, ymax + 2, t0, t1)) {
                ASSERT_LE(lit.size(), major * (t1 - t0) + 1);
            }
            if (clip_parameters(x1, y1, x2, y2, 2, xmax - 2, ymax - 2, t0, t1)) {
                ASSERT_GE(lit.size() + 1, major * (t1 - t0));
            }
        }
    }
}

TEST_F(GraphicsWindowTest, BorderOfAOneCellWindow) {
    GraphicsWindow w(7, 7, 7, 7);   // one cell: never opened, so the store only
    w.border(4, 0);
    PixelSet want;
    for (unsigned x = 0; x < 6; x++) want.insert({x, 0}), want.insert({x, 7});
    for (unsigned y = 0; y < 8; y++) want.insert({0, y}), want.insert({5, y});
    EXPECT_EQ(lit_pixels(w), want);
    EXPECT_EQ(want.size(), 24u);
}

// Wide and tall enough that the last pixel column and row, divided by 8 instead of 6 (or 6
// instead of 8), name other cells: 11 x 4 cells, 66 x 32 pixels (65 / 6 = 10, 65 / 8 = 8).
TEST_F(GraphicsWindowTest, BorderWithUpdatesShowsTheFrame) {
    GraphicsWindow w(7, 7, 17, 10);
    w.open();
    screen.blits.clear();
    w.border(4, 0);
    for (unsigned y = 0; y < 48; y++)
        for (unsigned x = 0; x < 78; x++) {
            const unsigned wx = x - 6, wy = y - 8;   // window pixel, when inside
            const bool inside = x >= 6 && x < 72 && y >= 8 && y < 40;
            const bool edge = inside && (wx == 0 || wy == 0 || wx == 65 || wy == 31);
            ASSERT_EQ(px(36 + x, 48 + y), edge ? 4 : 0) << x << "," << y;
        }
    // Only the frame's cells were copied: none inside the window's inner cells.
    for (const Blit& b : screen.blits) {
        EXPECT_TRUE(b.x == 7 || b.x == 17 || b.y == 7 || b.y == 10) << b.x << "," << b.y;
    }
}

// clipline with updates shows the clipped line on the screen, copying each cell it touches
// once; without them it changes the store only.
TEST_F(GraphicsWindowTest, ClipLineWithUpdatesReachesTheScreen) {
    const int lines[][4] = {{-400, -300, 400, 300}, {-10, 50, 200, 20}, {30, -5, 90, 150},
                            {170, 100, -20, 3},     {5, 5, 150, 98}};
    for (const auto& l : lines) {
        SCOPED_TRACE(testing::Message() << l[0] << "," << l[1] << " - " << l[2] << "," << l[3]);
        GraphicsWindow w(2, 3, 27, 15);   // 156 x 104
        w.open();
        screen.blits.clear();
        w.clipline(l[0], l[1], l[2], l[3], 5, 1);
        EXPECT_TRUE(screen.blits.empty());
        const PixelSet drawn = lit_pixels(w);
        ASSERT_FALSE(drawn.empty());
        EXPECT_TRUE(cell_is(2 + drawn.begin()->first / 6, 3 + drawn.begin()->second / 8, 0));
        w.clear(0, 0);
        screen.blits.clear();
        w.clipline(l[0], l[1], l[2], l[3], 5, 0);
        EXPECT_EQ(lit_pixels(w), drawn);
        std::set<Pixel> want, got;
        for (const Pixel& p : drawn) want.insert({2 + p.first / 6, 3 + p.second / 8});
        for (const Blit& b : screen.blits) EXPECT_TRUE(got.insert({b.x, b.y}).second) << b.x << "," << b.y;
        EXPECT_EQ(got, want);
        for (const Pixel& p : drawn) ASSERT_EQ(px(12 + p.first, 24 + p.second), 5);
    }
}

}  // namespace
