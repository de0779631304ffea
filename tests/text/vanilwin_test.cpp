// Bordered windows: every border style in the store and on the screen, the small shapes, and
// the repaint of SetBorder. Also the species numbers of the text classes.
#include "text_fixture.h"

#include "text/bufwin.h"
#include "text/foowin.h"
#include "text/msgwin.h"
#include "text/vanilwin.h"

#include <array>

namespace {

using BorderTest = TextTest;

struct StyleCase {
    unsigned char style;
    unsigned char drawn;                  // the style border_style ends up holding
    std::array<unsigned char, 6> chars;   // vertical, horizontal, TL, TR, BR, BL
};

// Styles outside 1 to 15 end up as 5: the rows for 0, 16 and 255 try both ends of that range and
// the largest byte.
const StyleCase style_cases[] = {
    {0, 5, {0xBA, 0xCD, 0xC9, 0xBB, 0xBC, 0xC8}},
    {1, 1, {0x20, 0x20, 0x20, 0x20, 0x20, 0x20}},
    {2, 2, {0xB3, 0xC4, 0xDA, 0xBF, 0xD9, 0xC0}},
    {3, 3, {0xB3, 0xCD, 0xD5, 0xB8, 0xBE, 0xD4}},
    {4, 4, {0xBA, 0xC4, 0xD6, 0xB7, 0xBD, 0xD3}},
    {5, 5, {0xBA, 0xCD, 0xC9, 0xBB, 0xBC, 0xC8}},
    {6, 6, {0xB0, 0xB0, 0xB0, 0xB0, 0xB0, 0xB0}},
    {7, 7, {0xB1, 0xB1, 0xB1, 0xB1, 0xB1, 0xB1}},
    {8, 8, {0xB2, 0xB2, 0xB2, 0xB2, 0xB2, 0xB2}},
    {9, 9, {0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB}},
    {10, 10, {0x23, 0x23, 0x23, 0x23, 0x23, 0x23}},
    {11, 11, {0x2A, 0x2A, 0x2A, 0x2A, 0x2A, 0x2A}},
    {12, 12, {0x15, 0xF7, 0x2F, 0x5C, 0x2F, 0x5C}},
    {13, 13, {0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B}},
    {14, 14, {0xCE, 0xCE, 0xCE, 0xCE, 0xCE, 0xCE}},
    {15, 15, {0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE}},
    {16, 5, {0xBA, 0xCD, 0xC9, 0xBB, 0xBC, 0xC8}},
    {255, 5, {0xBA, 0xCD, 0xC9, 0xBB, 0xBC, 0xC8}},
};

// The char a border cell of a W x H window must hold, or -1 inside.
int expected_border(const std::array<unsigned char, 6>& c, unsigned x, unsigned y, unsigned W,
                    unsigned H) {
    // A corner cell lies on two sides, so the corners are tested first: in a 6 x 4 window (5, 0)
    // is both right and top and gives the top-right character, not the vertical one.
    const bool left = x == 0, right = x == W - 1, top = y == 0, bottom = y == H - 1;
    if (top && left) return c[2];
    if (top && right) return c[3];
    if (bottom && right) return c[4];
    if (bottom && left) return c[5];
    if (left || right) return c[0];
    if (top || bottom) return c[1];
    return -1;
}

TEST_F(BorderTest, EveryStyleInTheStoreAndOnTheScreen) {
    const unsigned W = 6, H = 4;
    for (const StyleCase& sc : style_cases) {
        SCOPED_TRACE(testing::Message() << "style " << int(sc.style));
        // Corners are inclusive: 7 + 6 - 1 puts the right border at column 12, and 3 + 4 - 1 the
        // bottom one at row 6.
        VanillaWindow w(7, 3, 7 + W - 1, 3 + H - 1, sc.style, 0x1E);
        EXPECT_EQ(w.get_border_style(), sc.drawn);
        w.open();
        for (unsigned y = 0; y < H; y++)
            for (unsigned x = 0; x < W; x++) {
                const int want = expected_border(sc.chars, x, y, W, H);
                if (want < 0) {
                    EXPECT_EQ(w.char_at(x, y), 32);   // the interior is blank in the border attribute
                    EXPECT_EQ(w.attr_at(x, y), 0x1E);
                    continue;
                }
                EXPECT_EQ(w.char_at(x, y), want) << x << "," << y;
                EXPECT_EQ(w.attr_at(x, y), 0x1E);
                EXPECT_TRUE(screen.shows(7 + x, 3 + y, static_cast<unsigned char>(want), 0x1E))
                    << x << "," << y;
            }
        // Restyling the same window gives the same cells as building it in that style.
        w.SetBorder(2, 0x21);
        EXPECT_EQ(w.get_border_attr(), 0x21);
        // The detour through style 2 and attribute 0x21 matters: without it the border would
        // already hold these cells, and a SetBorder that did nothing would pass.
        w.SetBorder(sc.style, 0x1E);
        EXPECT_EQ(w.get_border_style(), sc.drawn);
        EXPECT_EQ(w.get_border_attr(), 0x1E);
        for (unsigned y = 0; y < H; y++)
            for (unsigned x = 0; x < W; x++) {
                const int want = expected_border(sc.chars, x, y, W, H);
                if (want >= 0) {
                    EXPECT_EQ(w.char_at(x, y), want);
                }
            }
        // The second pass compares only border characters; this also holds the attributes and the
        // interior on the screen against the store.
        EXPECT_TRUE(screen_matches_stores());
    }
}

TEST_F(BorderTest, SmallShapes) {
    // Two by two is all corners, with no side or interior. Rows read left to right, so the bottom
    // one is BL then BR, the reverse of their order in StyleCase.
    VanillaWindow two(0, 0, 1, 1, 5, 7);
    EXPECT_EQ(stored_row(two, 0, 0, 1), "\xC9\xBB");
    EXPECT_EQ(stored_row(two, 1, 0, 1), "\xC8\xBC");

    // The smallest shape with an interior: one blank cell, the space in the middle row.
    VanillaWindow three(0, 0, 2, 2, 2, 7);
    EXPECT_EQ(stored_row(three, 0, 0, 2), "\xDA\xC4\xBF");
    EXPECT_EQ(stored_row(three, 1, 0, 2), "\xB3 \xB3");
    EXPECT_EQ(stored_row(three, 2, 0, 2), "\xC0\xC4\xD9");

    // 19 x 4 in style 5, the demo's message window.
    VanillaWindow msg(0, 0, 18, 3, 5, 20);
    // 19 columns less the two corners leave 17 horizontals.
    EXPECT_EQ(stored_row(msg, 0, 0, 18), "\xC9" + std::string(17, '\xCD') + "\xBB");
    EXPECT_EQ(stored_row(msg, 3, 0, 18), "\xC8" + std::string(17, '\xCD') + "\xBC");
    for (unsigned r : {1u, 2u}) {
        EXPECT_EQ(msg.char_at(0, r), 0xBA);
        EXPECT_EQ(msg.char_at(18, r), 0xBA);
    }
}

TEST_F(BorderTest, SetBorderRepaintsOnlyAnOpenWindow) {
    VanillaWindow w(4, 4, 12, 9, 2, 0x17);
    screen.blocks.clear();
    // The store must change at once although nothing is sent to the screen.
    w.SetBorder(9, 0x4E);
    EXPECT_TRUE(screen.blocks.empty());   // closed: store only
    EXPECT_EQ(w.char_at(0, 0), 0xDB);
    EXPECT_EQ(screen.ch(4, 4), 32);

    w.open();
    screen.blocks.clear();
    w.SetBorder(3, 0x1F);
    ASSERT_EQ(screen.blocks.size(), 1u);   // the whole window, interior included
    EXPECT_EQ(screen.blocks[0].w, 9u);
    EXPECT_EQ(screen.blocks[0].h, 6u);
    EXPECT_TRUE(screen.shows(4, 4, 0xD5, 0x1F));
    EXPECT_TRUE(screen_matches_stores());
}

TEST_F(BorderTest, SpeciesNumbers) {
    const char* msgs[] = {"a"};
    VanillaWindow v(0, 0, 4, 4, 5, 7);
    BufferWindow b(0, 0, 4, 4, 5, 7, 'x', 7);
    MessageWindow m(0, 0, 4, 4, 5, 7, 7, 1, msgs);
    FOOWindow f(0, 0, 4, 4, 5, 7, 7);
    TextWindow t(0, 0, 4, 4);
    EXPECT_EQ(t.species(), 4);
    EXPECT_EQ(v.species(), 7);
    EXPECT_EQ(b.species(), 8);
    EXPECT_EQ(m.species(), 9);
    // The qualified call picks the terminal's own version on an object whose class answers
    // differently: f gives 10 through it and 13 when asked directly.
    EXPECT_EQ(static_cast<TerminalWindow&>(f).TerminalWindow::species(), 10);
    EXPECT_EQ(f.species(), 13);
}

TEST_F(BorderTest, RectangleWithNoSixteenBitSizeIsNeverShown) {
    // A 16-bit size ends at 65,535, and inclusive corners 0 and 65535 span one cell more. The
    // first pair breaks the width, the second the height.
    for (const auto& c : {std::pair<unsigned, unsigned>{65535, 3}, {3, 65535}}) {
        VanillaWindow w(0, 0, c.first, c.second, 5, 0x1E);   // 65,536 cells across: no window
        w.SetBorder(2, 0x17);
        w.open();
        EXPECT_EQ(w.is_opened(), 0);
    }
    // Neither attempt may leave a mark: the whole 53 x 25 screen is still blank in attribute 7.
    for (unsigned y = 0; y < 25; y++)
        for (unsigned x = 0; x < 53; x++) ASSERT_TRUE(screen.shows(x, y, 32, 7)) << x << "," << y;
}

// Past 2^24 cells the store is not made: the window is an invalid one of one cell.
TEST_F(BorderTest, StoreHasTheWholeSizeOrTheWindowIsRefused) {
    // The limit is on the product, not on a side: 4096 x 4096 is exactly 2^24 = 16,777,216 and is
    // kept, 4097 x 4096 is not; 65,535 x 256 = 16,776,960 is kept, 65,535 x 257 = 16,842,495 is
    // not.
    const struct {
        unsigned x2, y2;
        bool kept;
    } cases[] = {{4095, 4095, true}, {4096, 4095, false}, {65534, 255, true}, {65534, 256, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x2 + 1 << " x " << c.y2 + 1 << " cells");
        VanillaWindow w(0, 0, c.x2, c.y2, 2, 0x1E);
        EXPECT_EQ(w.is_valid(), c.kept ? 1 : 0);
        EXPECT_EQ(w.get_xsize(), c.kept ? c.x2 + 1 : 1u);
        EXPECT_EQ(w.get_ysize(), c.kept ? c.y2 + 1 : 1u);
        // For a refused window this position lies outside its single cell, and char_at must answer
        // with a blank.
        EXPECT_EQ(w.char_at(c.x2, c.y2), c.kept ? 0xD9 : 32);   // the bottom-right corner
        w.open();
        EXPECT_EQ(w.is_opened(), c.kept ? 1 : 0);
        // Also runs for the refused windows, which never opened, so close has to accept that.
        w.close();
    }
}

TEST_F(BorderTest, BareTextWindowHasNoStoreAndDrawsNothing) {
    TextWindow t(2, 2, 8, 8);
    t.open();
    // Cleared after open, so the check sees just what draw_self sends; with no store there is
    // nothing to send, and char_at gives a blank.
    screen.blocks.clear();
    t.draw_self(0, 0, 52, 24);
    EXPECT_TRUE(screen.blocks.empty());
    EXPECT_EQ(t.char_at(0, 0), 32);
    t.close();
}

}  // namespace
