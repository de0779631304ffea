// The Life window: the rule on known patterns, the frame, the repaint, and the vector
// generation against the in-place pass with its transient values.
#include "pixel/lifewin.h"

#include "pixel_support.h"
#include "support/isa_cases.h"

#include <random>

namespace {

// The in-place pass exactly as the window's rule describes it, then the clean-up.
void reference_generation(std::vector<uint8_t>& s, unsigned xp, unsigned yp) {
    auto at = [&](unsigned x, unsigned y) -> uint8_t& { return s[y * xp + x]; };
    auto visited = [](uint8_t v) { return v == 1 || v == 0; };
    for (unsigned y = 1; y + 1 < yp; y++)
        for (unsigned x = 1; x + 1 < xp; x++) {
            unsigned n = visited(at(x - 1, y - 1)) + visited(at(x, y - 1)) +
                         visited(at(x + 1, y - 1)) + visited(at(x - 1, y));
            n += (at(x + 1, y) == 1) + (at(x - 1, y + 1) == 1) + (at(x, y + 1) == 1) +
                 (at(x + 1, y + 1) == 1);
            at(x, y) = lifetab[n + (at(x, y) == 1 ? 9 : 0)];
        }
    for (size_t i = xp + 1, end = xp + 1 + size_t{xp} * (yp - 2) - 1; i < end; i++) {
        if (s[i] == 0)
            s[i] = 7;
        else if (s[i] == 15)
            s[i] = 1;
    }
}

class LifeTest : public PixelScreen {
protected:
    // Live cells of the store, in store coordinates.
    static PixelSet alive(const LifeWindow& w) {
        PixelSet out;
        for (unsigned y = 0; y < w.get_ypixels(); y++)
            for (unsigned x = 0; x < w.get_xpixels(); x++)
                if (w.get_pixel(x, y) == LifeWindow::ALIVE) out.insert({x, y});
        return out;
    }
    static void place(LifeWindow& w, const PixelSet& cells) {
        for (const Pixel& p : cells) w.set_cell(p.first, p.second, LifeWindow::ALIVE);
    }
};

TEST_F(LifeTest, NewWindowIsDeadInsideARedFrame) {
    LifeWindow w(1, 1, 3, 2);   // 18 x 16
    EXPECT_EQ(w.species(), 18);
    for (unsigned y = 0; y < 16; y++)
        for (unsigned x = 0; x < 18; x++) {
            const bool frame = x == 0 || y == 0 || x == 17 || y == 15;
            ASSERT_EQ(w.get_pixel(x, y), frame ? LifeWindow::FRAME : LifeWindow::DEAD);
        }
    EXPECT_TRUE(cell_is(1, 1, 0));   // closed: nothing shown
    w.open();
    // What the screen shows: a red frame (4) round light grey (7) dead cells; a block of
    // live cells, which stays, is blue (1).
    EXPECT_EQ(px(6, 8), 4);
    EXPECT_EQ(px(23, 23), 4);
    EXPECT_EQ(px(7, 9), 7);
    place(w, {{3, 3}, {4, 3}, {3, 4}, {4, 4}});
    w.render();
    EXPECT_EQ(px(6 + 3, 8 + 3), 1);
    EXPECT_EQ(px(6 + 4, 8 + 4), 1);
    EXPECT_EQ(px(6 + 5, 8 + 4), 7);
}

class LifePerSet : public IsaCase<LifeTest> {};

TEST_P(LifePerSet, KnownPatterns) {
    const Isa isa = GetParam();
    struct {
        const char* name;
        PixelSet before, after;
    } cases[] = {
        {"blinker", {{5, 6}, {6, 6}, {7, 6}}, {{6, 5}, {6, 6}, {6, 7}}},
        {"blinker back", {{6, 5}, {6, 6}, {6, 7}}, {{5, 6}, {6, 6}, {7, 6}}},
        {"block", {{3, 3}, {4, 3}, {3, 4}, {4, 4}}, {{3, 3}, {4, 3}, {3, 4}, {4, 4}}},
        {"single", {{8, 8}}, {}},
        {"pair", {{8, 8}, {9, 8}}, {}},
        {"diagonal pair", {{8, 8}, {9, 9}}, {}},
        // Against the frame: the frame counts as dead, so a blinker lying along it in
        // the first interior row still turns; its upper end is cut off by the frame.
        {"blinker on the top edge", {{5, 1}, {6, 1}, {7, 1}}, {{6, 1}, {6, 2}}},
        {"block in the corner", {{1, 1}, {2, 1}, {1, 2}, {2, 2}}, {{1, 1}, {2, 1}, {1, 2}, {2, 2}}},
        {"column against the left frame", {{1, 5}, {1, 6}, {1, 7}}, {{1, 6}, {2, 6}}},
    };
    for (const auto& c : cases) {
        LifeWindow w(0, 0, 2, 2);   // 18 x 24
        ASSERT_TRUE(w.set_isa(isa));
        place(w, c.before);
        w.render();
        EXPECT_EQ(alive(w), c.after) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, LifePerSet, every_isa, isa_case_name);

TEST_F(LifeTest, BlinkerReturnsAfterTwoGenerations) {
    LifeWindow w(0, 0, 2, 2);
    const PixelSet row = {{5, 6}, {6, 6}, {7, 6}};
    place(w, row);
    w.render();
    w.render();
    EXPECT_EQ(alive(w), row);
}

TEST_F(LifeTest, PatternAtOneEdgeLeavesTheOppositeEdgeAlone) {
    LifeWindow w(0, 0, 3, 2);   // 24 x 24
    // A full column against the left frame: neighbours across the frame would wrap to the
    // right edge if the world wrapped round.
    for (unsigned y = 1; y < 23; y++) w.set_cell(1, y, LifeWindow::ALIVE);
    w.render();
    for (unsigned y = 1; y < 23; y++) {
        EXPECT_EQ(w.get_pixel(22, y), LifeWindow::DEAD);
        EXPECT_EQ(w.get_pixel(0, y), LifeWindow::FRAME);
    }
    // Only its ends die; the neighbours in column 2 are born where they see three.
    EXPECT_EQ(w.get_pixel(1, 1), LifeWindow::DEAD);
    EXPECT_EQ(w.get_pixel(1, 2), LifeWindow::ALIVE);
    EXPECT_EQ(w.get_pixel(2, 5), LifeWindow::ALIVE);
}

TEST_F(LifeTest, AfterRenderOnlyAliveFrameAndDeadRemain) {
    LifeWindow w(0, 0, 20, 12);
    w.seed(90);
    for (int g = 0; g < 20; g++) {
        w.render();
        for (unsigned char v : store_bytes(w))
            ASSERT_TRUE(v == LifeWindow::ALIVE || v == LifeWindow::FRAME || v == LifeWindow::DEAD)
                << int(v);
    }
}

TEST_F(LifeTest, SeedPlacesInsideTheFrameAndRepaints) {
    LifeWindow w(2, 2, 12, 8);
    w.open();
    w.seed(0);
    std::vector<uint8_t> dead = store_bytes(LifeWindow(2, 2, 12, 8));
    EXPECT_EQ(store_bytes(w), dead);
    w.seed(128);
    const PixelSet live = alive(w);
    EXPECT_GT(live.size(), 0u);
    EXPECT_LT(live.size(), size_t{w.get_xpixels()} * w.get_ypixels() / 2);
    for (unsigned y = 0; y < w.get_ypixels(); y++)
        for (unsigned x = 0; x < w.get_xpixels(); x++) {
            const bool frame = x == 0 || y == 0 || x + 1 == w.get_xpixels() || y + 1 == w.get_ypixels();
            if (frame) {
                ASSERT_EQ(w.get_pixel(x, y), LifeWindow::FRAME);
            }
            ASSERT_EQ(px(12 + x, 16 + y), w.get_pixel(x, y));
        }
}

TEST_F(LifeTest, RenderOnAClosedWindowChangesTheStoreOnly) {
    LifeWindow w(0, 0, 2, 2);
    place(w, {{5, 6}, {6, 6}, {7, 6}});
    const std::vector<uint8_t> before = frame();
    w.render();
    EXPECT_EQ(frame(), before);
    EXPECT_EQ(alive(w), (PixelSet{{6, 5}, {6, 6}, {6, 7}}));
    w.open();
    EXPECT_EQ(px(6, 5), LifeWindow::ALIVE);
    screen.blits.clear();
    w.render();
    ASSERT_EQ(screen.blits.size(), 1u);   // one whole-window repaint
    EXPECT_EQ(screen.blits[0], (Blit{0, 0, 3, 3, false}));
    EXPECT_EQ(px(5, 6), LifeWindow::ALIVE);
    EXPECT_EQ(px(6, 5), LifeWindow::DEAD);
}

TEST_F(LifeTest, LifeCleanupResolvesTheTransientValues) {
    LifeWindow w(0, 0, 1, 1);   // 12 x 16
    w.set_cell(3, 3, 15);
    w.set_cell(4, 3, 0);
    w.set_cell(11, 5, 0);   // a frame pixel inside the clean-up's range
    w.set_cell(0, 1, 0);    // the one frame pixel before it
    // The last interior row, 14, to its end: the clean-up runs through its right frame pixel.
    w.set_cell(1, 14, 15);
    w.set_cell(10, 14, 0);
    w.set_cell(11, 14, 15);
    w.set_cell(0, 15, 0);    // the bottom frame row is past the range
    w.set_cell(1, 15, 15);
    w.life_cleanup();
    EXPECT_EQ(w.get_pixel(3, 3), LifeWindow::ALIVE);
    EXPECT_EQ(w.get_pixel(4, 3), LifeWindow::DEAD);
    EXPECT_EQ(w.get_pixel(11, 5), LifeWindow::DEAD);
    EXPECT_EQ(w.get_pixel(0, 1), 0);
    EXPECT_EQ(w.get_pixel(1, 14), LifeWindow::ALIVE);
    EXPECT_EQ(w.get_pixel(10, 14), LifeWindow::DEAD);
    EXPECT_EQ(w.get_pixel(11, 14), LifeWindow::ALIVE);
    EXPECT_EQ(w.get_pixel(0, 15), 0);
    EXPECT_EQ(w.get_pixel(1, 15), 15);
}

// Cells that are born and die on the last interior row, next to the bottom frame: after the
// generation they are plain alive and dead, in the store and on the screen.
TEST_F(LifeTest, GenerationOnTheLastInteriorRowIsResolved) {
    LifeWindow w(3, 2, 5, 3);   // 18 x 16: interior rows 1 to 14
    w.open();
    place(w, {{5, 14}, {6, 14}, {7, 14}, {14, 13}, {15, 14}, {16, 14}});
    w.render();
    EXPECT_EQ(alive(w), (PixelSet{{6, 13}, {6, 14}, {15, 13}, {15, 14}}));
    for (unsigned x = 0; x < 18; x++) {
        SCOPED_TRACE(x);
        const uint8_t v = w.get_pixel(x, 14);
        EXPECT_TRUE(v == LifeWindow::ALIVE || v == LifeWindow::DEAD || v == LifeWindow::FRAME) << int(v);
        EXPECT_EQ(px(18 + x, 16 + 14), v);
        EXPECT_EQ(w.get_pixel(x, 15), LifeWindow::FRAME);
    }
}

// Random stores of random sizes and contents, the frame included: the generation with each
// instruction set against the in-place pass written out here.
class LifeGeneration : public IsaCase<::testing::Test> {};

TEST_P(LifeGeneration, EqualsTheInPlacePassOnAnyStore) {
    const Isa isa = GetParam();
    std::mt19937 rng(2024);
    const uint8_t values[] = {0, 1, 1, 1, 4, 7, 7, 7, 15, 200};
    for (int round = 0; round < 600; round++) {
        // Window stores mostly; now and then any size from 1 column or 3 rows up.
        const bool odd = round % 10 == 9;
        const unsigned xp = odd ? 1 + rng() % 70 : 6 * (1 + rng() % 53);
        const unsigned yp = odd ? 3 + rng() % 40 : 8 * (1 + rng() % 25);
        std::vector<uint8_t> s(size_t{xp} * yp);
        const int mode = round % 3;
        for (auto& v : s) {
            if (mode == 0)
                v = values[rng() % 10];
            else if (mode == 1)
                v = static_cast<uint8_t>(rng());
            else
                v = rng() % 3 ? 7 : 1;
        }
        if (mode == 2)   // a proper frame now and then
            for (unsigned y = 0; y < yp; y++)
                for (unsigned x = 0; x < xp; x++)
                    if (x == 0 || y == 0 || x + 1 == xp || y + 1 == yp) s[y * xp + x] = 4;
        std::vector<uint8_t> want = s, got = s;
        for (int g = 0; g < 3; g++) {
            reference_generation(want, xp, yp);
            life_generation(got.data(), xp, yp, isa);
            ASSERT_EQ(got, want) << "store " << xp << " x " << yp << ", generation " << g << ", mode " << mode;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, LifeGeneration, every_isa, isa_case_name);

}  // namespace
