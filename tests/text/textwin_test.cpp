// TextWindow::draw_self: the repaint cut to the window, one block per call.
#include "text_fixture.h"

#include "text/vanilwin.h"

namespace {

using TextWindowTest = TextTest;

TEST_F(TextWindowTest, DrawsTheAreaCutToTheWindowAsOneBlock) {
    VanillaWindow w(26, 0, 52, 24, 5, 0x14);
    w.open();
    screen.blocks.clear();
    // The area is given in screen cells with inclusive corners: columns 20 to 30 cut to the
    // window's 26 to 52 leave 26 to 30, five wide, and rows 3 to 5 lie wholly inside, three high.
    w.draw_self(20, 3, 30, 5);
    ASSERT_EQ(screen.blocks.size(), 1u);
    const auto& b = screen.blocks[0];
    EXPECT_EQ(b.x, 26u);   // window-relative (0, 3)
    EXPECT_EQ(b.y, 3u);
    EXPECT_EQ(b.w, 5u);
    EXPECT_EQ(b.h, 3u);
    EXPECT_FALSE(b.masked);   // on top: sent whole
}

TEST_F(TextWindowTest, AreaCoveringTheScreenSendsTheWholeWindow) {
    VanillaWindow w(10, 5, 20, 9, 2, 0x17);
    w.open();
    screen.blocks.clear();
    // The window spans columns 10 to 20 and rows 5 to 9, both ends counted, hence 11 by 5.
    w.draw_self(0, 0, 52, 24);
    ASSERT_EQ(screen.blocks.size(), 1u);
    EXPECT_EQ(screen.blocks[0].x, 10u);
    EXPECT_EQ(screen.blocks[0].y, 5u);
    EXPECT_EQ(screen.blocks[0].w, 11u);
    EXPECT_EQ(screen.blocks[0].h, 5u);
}

TEST_F(TextWindowTest, AreasMissingTheWindowOrAClosedWindowDrawNothing) {
    VanillaWindow w(10, 5, 20, 9, 2, 0x17);
    struct Area {
        unsigned x1, y1, x2, y2;
    };
    // Each area stops one cell short of a different side: column 9 against 10, row 4 against 5,
    // column 21 against 20, row 10 against 9.
    const Area misses[] = {{0, 0, 9, 24}, {0, 0, 52, 4}, {21, 0, 52, 24}, {0, 10, 52, 24}};
    w.open();
    for (const Area& a : misses) {
        screen.blocks.clear();
        w.draw_self(a.x1, a.y1, a.x2, a.y2);
        EXPECT_TRUE(screen.blocks.empty()) << a.x1 << "," << a.y1 << "-" << a.x2 << "," << a.y2;
    }
    w.close();
    screen.blocks.clear();
    w.draw_self(0, 0, 52, 24);
    EXPECT_TRUE(screen.blocks.empty());
}

TEST_F(TextWindowTest, UncoveredCellsShowTheStore) {
    VanillaWindow below(2, 2, 30, 12, 5, 0x1E);
    below.open();
    {
        // Lives only in this block and is not closed by hand, so leaving the block must give its
        // cells back to the window below.
        VanillaWindow cover(10, 4, 40, 20, 9, 0x4C);
        cover.open();
        EXPECT_EQ(screen.ch(10, 4), 0xDB);
        EXPECT_TRUE(screen_matches_stores());
    }
    EXPECT_TRUE(screen_matches_stores());
    EXPECT_EQ(screen.ch(30, 4), 0xBA);   // the right border of the lower window is back
    EXPECT_TRUE(screen.shows(30, 4, 0xBA, 0x1E));
    EXPECT_TRUE(screen.shows(31, 4, 32, 7));
}

TEST_F(TextWindowTest, HalfCoveredWindowSendsAMaskedBlock) {
    VanillaWindow w(0, 0, 26, 24, 5, 0x14);
    VanillaWindow cover(13, 0, 40, 24, 2, 0x17);
    w.open();
    cover.open();
    screen.blocks.clear();
    // Columns 13 to 26 of the window lie under the cover, which was opened later; the repaint
    // still goes out as one block, now masked.
    w.draw_self(0, 0, 52, 24);
    ASSERT_EQ(screen.blocks.size(), 1u);
    EXPECT_TRUE(screen.blocks[0].masked);
    EXPECT_TRUE(screen_matches_stores());
}

}  // namespace
