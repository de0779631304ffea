// FOO drawing and sound: boxes, fills, highlights and lines between a mark and the cursor,
// the note tables and the speaker ports, covered and hidden windows, and positions that lie
// outside the cell store.
#include "foo_support.h"

#include <cmath>
#include <set>
#include <utility>

namespace {

using FooDrawTest = FooTest;
using Cells = std::set<std::pair<int, int>>;

// A 27 x 10 FOO window at (10, 3) with mark 0 at (mx, my) and the cursor at (cx, cy).
struct Spanned {
    FOOWindow w{10, 3, 36, 12, 2, 0x17, 0x1E};
    Spanned(int mx, int my, int cx, int cy) {
        w.set_cursor(mx, my);
        send(w, B("\x01\xA0"));
        w.set_cursor(cx, cy);
    }
};

// The cells of the store holding ch.
Cells cells_with(const FOOWindow& w, unsigned char ch) {
    Cells c;
    for (unsigned y = 0; y < w.get_ysize(); y++)
        for (unsigned x = 0; x < w.get_xsize(); x++)
            if (w.char_at(x, y) == ch) c.insert({int(x), int(y)});
    return c;
}

TEST_F(FooDrawTest, Style2BoxFrom22To64) {
    // Every placing of the two corners gives the same box.
    const int corners[4][4] = {{2, 2, 6, 4}, {6, 4, 2, 2}, {6, 2, 2, 4}, {2, 4, 6, 2}};
    for (const auto& c : corners) {
        Spanned s(c[0], c[1], c[2], c[3]);
        s.w.set_cursor(3, 3);
        send(s.w, "xyz");   // the inside, which the box must not touch
        s.w.set_cursor(c[2], c[3]);
        s.w.open();
        screen.blocks.clear();
        s.w.FOObox(2);
        EXPECT_EQ(stored_row(s.w, 2, 2, 6), "\xDA\xC4\xC4\xC4\xBF");
        EXPECT_EQ(stored_row(s.w, 3, 2, 6), "\xB3xyz\xB3");
        EXPECT_EQ(stored_row(s.w, 4, 2, 6), "\xC0\xC4\xC4\xC4\xD9");
        for (int x = 2; x <= 6; x++) EXPECT_EQ(s.w.attr_at(x, 2), 0x1E);
        EXPECT_EQ(s.w.attr_at(6, 3), 0x1E);
        // Four repaints (top, bottom, left, right), never the inside.
        ASSERT_EQ(screen.blocks.size(), 4u);
        EXPECT_EQ(screen.blocks[0].w, 5u);
        EXPECT_EQ(screen.blocks[2].h, 1u);
        EXPECT_TRUE(screen.shows(12, 5, 0xDA, 0x1E));
        EXPECT_EQ(s.w.cursor_column(), c[2]);   // nothing moved
        EXPECT_EQ(s.w.mark_column(0), c[0]);
        EXPECT_TRUE(screen_matches_stores());
    }
}

TEST_F(FooDrawTest, DegenerateBoxesAndStyleLowBits) {
    struct Case {
        int mx, my, cx, cy;
        unsigned char style;
        std::vector<std::string> rows;   // from (min x, min y)
    };
    const Case cases[] = {
        {3, 3, 3, 3, 2, {"\xC0"}},                       // one cell: the bottom-left corner stays
        {2, 2, 6, 2, 2, {"\xC0\xC4\xC4\xC4\xD9"}},       // one row high
        {4, 1, 4, 4, 2, {"\xBF", "\xB3", "\xB3", "\xC0"}}, // one column wide
        {2, 2, 4, 3, 18, {"\xDA\xC4\xBF", "\xC0\xC4\xD9"}}, // 18 is style 2
        {2, 2, 4, 4, 5, {"\xC9\xCD\xBB", "\xBA \xBA", "\xC8\xCD\xBC"}},
    };
    for (const Case& c : cases) {
        Spanned s(c.mx, c.my, c.cx, c.cy);
        s.w.FOObox(c.style);
        const int x0 = std::min(c.mx, c.cx), y0 = std::min(c.my, c.cy);
        for (size_t r = 0; r < c.rows.size(); r++)
            EXPECT_EQ(stored_row(s.w, y0 + r, x0, x0 + c.rows[r].size() - 1), c.rows[r])
                << c.mx << "," << c.my << " " << c.cx << "," << c.cy << " row " << r;
    }
}

TEST_F(FooDrawTest, FillAndHighlightCoverTheRectangleInOneRepaint) {
    Spanned s(5, 4, 2, 2);
    s.w.open();
    screen.blocks.clear();
    s.w.FOOfill('#', 0x4E);
    ASSERT_EQ(screen.blocks.size(), 1u);
    EXPECT_EQ(screen.blocks[0].w, 4u);
    EXPECT_EQ(screen.blocks[0].h, 3u);
    Cells want;
    for (int y = 2; y <= 4; y++)
        for (int x = 2; x <= 5; x++) want.insert({x, y});
    EXPECT_EQ(cells_with(s.w, '#'), want);
    EXPECT_EQ(s.w.attr_at(5, 4), 0x4E);

    s.w.set_cursor(3, 3);
    s.w.FOOhilite(0x71);   // mark (5, 4) to cursor (3, 3)
    EXPECT_EQ(s.w.attr_at(3, 3), 0x71);
    EXPECT_EQ(s.w.attr_at(5, 4), 0x71);
    EXPECT_EQ(s.w.attr_at(2, 3), 0x4E);
    EXPECT_EQ(s.w.char_at(4, 4), '#');

    Spanned one(7, 7, 7, 7);
    one.w.FOOfill('o', 0x20);
    EXPECT_EQ(cells_with(one.w, 'o'), (Cells{{7, 7}}));
    EXPECT_TRUE(screen_matches_stores());
}

TEST_F(FooDrawTest, LinesAlwaysRunDownwardsAndEndOnTheirEndCell) {
    struct Case {
        int mx, my, cx, cy;
        Cells cells;
    };
    const Case cases[] = {
        {1, 1, 5, 3, {{1, 1}, {2, 2}, {3, 2}, {4, 3}, {5, 3}}},
        {5, 3, 1, 1, {{1, 1}, {2, 2}, {3, 2}, {4, 3}, {5, 3}}},   // ends swapped: same cells
        {5, 1, 1, 3, {{5, 1}, {4, 2}, {3, 2}, {2, 3}, {1, 3}}},
        {1, 3, 5, 1, {{5, 1}, {4, 2}, {3, 2}, {2, 3}, {1, 3}}},   // lower left to upper right
        {8, 2, 3, 2, {{3, 2}, {4, 2}, {5, 2}, {6, 2}, {7, 2}, {8, 2}}},
        {4, 6, 4, 1, {{4, 1}, {4, 2}, {4, 3}, {4, 4}, {4, 5}, {4, 6}}},
        {2, 1, 3, 7, {{2, 1}, {2, 2}, {2, 3}, {3, 4}, {3, 5}, {3, 6}, {3, 7}}},   // steep
        {6, 6, 6, 6, {{6, 6}}},
    };
    for (const Case& c : cases) {
        Spanned s(c.mx, c.my, c.cx, c.cy);
        s.w.open();
        s.w.FOOline('*', 0x4E);
        EXPECT_EQ(cells_with(s.w, '*'), c.cells) << c.mx << "," << c.my << " to " << c.cx << "," << c.cy;
        for (const auto& p : c.cells) EXPECT_TRUE(screen.shows(10 + p.first, 3 + p.second, '*', 0x4E));
        s.w.close();
    }
}

// Steps that land exactly half-way between two cells go to the one nearer the end. The
// slopes are picked so that the doubled step, minor * 131072 / major, truncates to an odd
// number: rounding it with the wrong numerator or dropping the "+ 1" moves a cell.
TEST_F(FooDrawTest, LineStepsExactlyHalfWayGoToTheFarCell) {
    struct Case {
        int ex, ey;   // from (0, 0)
        std::vector<int> along;   // the minor coordinate at each step of the major one
    };
    const Case cases[] = {
        // 1/6: half-way at the third step; the step is 10923, 3 of them reach 65537.
        {6, 1, {0, 0, 0, 1, 1, 1, 1}},
        {1, 6, {0, 0, 0, 1, 1, 1, 1}},
        // 5/12: 2.5 at the sixth step; the step is 27307, 6 of them plus one half reach 196610.
        {12, 5, {0, 0, 1, 1, 2, 2, 3, 3, 3, 4, 4, 5, 5}},
        {5, 12, {0, 0, 1, 1, 2, 2, 3, 3, 3, 4, 4, 5, 5}},
        // 11/12: 5.5 at the sixth step; the step is 60075.
        {12, 11, {0, 1, 2, 3, 4, 5, 6, 6, 7, 8, 9, 10, 11}},
        {11, 12, {0, 1, 2, 3, 4, 5, 6, 6, 7, 8, 9, 10, 11}},
    };
    for (const Case& c : cases) {
        FOOWindow w(0, 0, 20, 14, 2, 0x17, 0x1E);
        w.set_cursor(0, 0);
        send(w, B("\x01\xA0"));
        w.set_cursor(c.ex, c.ey);
        w.open();
        w.FOOline('*', 0x4E);
        Cells want;
        for (size_t i = 0; i < c.along.size(); i++)
            want.insert(c.ex > c.ey ? std::make_pair(int(i), c.along[i]) : std::make_pair(c.along[i], int(i)));
        EXPECT_EQ(cells_with(w, '*'), want) << "(0,0) to (" << c.ex << "," << c.ey << ")";
        for (const auto& p : want) EXPECT_TRUE(screen.shows(p.first, p.second, '*', 0x4E));
        w.close();
    }
}

// Row 0 and column 0 are cells of the store like any other.
TEST_F(FooDrawTest, LinesOnTheFirstRowAndColumn) {
    struct Case {
        int mx, my, cx, cy;
        Cells cells;
    };
    const Case cases[] = {
        {2, 0, 6, 0, {{2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}}},
        {0, 3, 0, 0, {{0, 0}, {0, 1}, {0, 2}, {0, 3}}},
        {0, 0, 0, 0, {{0, 0}}},
    };
    for (const Case& c : cases) {
        Spanned s(c.mx, c.my, c.cx, c.cy);
        s.w.open();
        s.w.FOOline('*', 0x4E);
        EXPECT_EQ(cells_with(s.w, '*'), c.cells) << c.mx << "," << c.my << " to " << c.cx << "," << c.cy;
        for (const auto& p : c.cells) EXPECT_TRUE(screen.shows(10 + p.first, 3 + p.second, '*', 0x4E));
        s.w.close();
    }
}

TEST_F(FooDrawTest, NoteTables) {
    struct Row {
        int note;
        uint16_t hz, divisor;
    };
    const Row rows[] = {{0, 110, 10847}, {2, 123, 9700},  {12, 220, 5423}, {15, 262, 4554},
                        {24, 440, 2711}, {36, 880, 1355}, {47, 1661, 718}, {48, 1760, 677}};
    for (const Row& r : rows) {
        EXPECT_EQ(FOOnotes[r.note], r.hz) << r.note;
        EXPECT_EQ(FOOhertz[r.note], r.divisor) << r.note;
    }
    for (int i = 0; i <= 48; i++)
        EXPECT_EQ(FOOnotes[i], std::lround(110.0 * std::pow(2.0, i / 12.0))) << i;
    for (int i = 48; i < 64; i++) {
        EXPECT_EQ(FOOnotes[i], 1760);
        EXPECT_EQ(FOOhertz[i], 677);
    }
}

TEST_F(FooDrawTest, SoundProgramsTheTimerAndKeepsTheOtherSpeakerBits) {
    dos::outportb(0x61, 0xA4);   // other bits set, gate and data off
    FOOWindow::FOOsound(24);
    EXPECT_EQ(dos::inportb(0x61), 0xA7);
    EXPECT_EQ(dos::speaker_hz(), 440u);
    // The divisor reads back low byte, then high byte.
    EXPECT_EQ(dos::inportb(0x42), 2711 & 0xFF);
    EXPECT_EQ(dos::inportb(0x42), 2711 >> 8);
    FOOWindow::FOOsound(-1);
    EXPECT_EQ(dos::inportb(0x61), 0xA4);
    EXPECT_EQ(dos::speaker_hz(), 0u);
    FOOWindow::FOOsound(-1);   // silencing a silent speaker changes nothing
    EXPECT_EQ(dos::inportb(0x61), 0xA4);
    FOOWindow::FOOsound(63);
    EXPECT_EQ(dos::inportb(0x42), 677 & 0xFF);
    EXPECT_EQ(dos::inportb(0x42), 677 >> 8);
    FOOWindow::FOOsound(64);   // not a note: nothing changes
    EXPECT_EQ(dos::inportb(0x61), 0xA7);
    FOOWindow::FOOsound(-1);
    dos::outportb(0x61, 0);
}

TEST_F(FooDrawTest, CoveredOrHiddenWindowChangesItsStoreWithoutDrawingOverOthers) {
    for (bool hide : {false, true}) {
        SCOPED_TRACE(hide ? "hidden" : "covered");
        FOOWindow w(0, 0, 26, 12, 2, 0x17, 0x1E);
        w.open();
        VanillaWindow cover(4, 2, 20, 8, 9, 0x4C);
        if (hide)
            w.hide();
        else
            cover.open();
        send(w, B("\x01\xC3\x05hello world\x01\xA0\x01\xC7\x14\x01\xAD+\x01\xB2\x01\xAE*"
                  "\x01\xAF\x5A\x01\xC4\x02\x01\x9F\x4E\x01\x02text after clear, long enough to wrap past"));
        EXPECT_TRUE(screen_matches_stores());
        if (!hide) {
            EXPECT_TRUE(screen.shows(10, 5, 32, 0x4C));
            EXPECT_TRUE(screen.shows(4, 2, 0xDB, 0x4C));
        }
        if (hide) {
            EXPECT_TRUE(screen.shows(1, 1, 32, 7));
            w.unhide();
        } else {
            cover.close();
        }
        EXPECT_TRUE(screen.shows(1, 1, 't', 0x1E));
        EXPECT_TRUE(screen_matches_stores());
    }
}

// Positions the codes can reach but the store does not hold. The rule: whatever falls outside
// the store is dropped; what falls inside is drawn as usual.
TEST_F(FooDrawTest, PositionsOutsideTheStoreWriteNothingThere) {
    struct Shape {
        unsigned x1, y1, x2, y2;
    };
    const Shape shapes[] = {{20, 10, 21, 11}, {20, 10, 22, 12}, {20, 10, 46, 19}, {0, 0, 52, 24}};
    const std::string attacks[] = {
        B("\x01\xFF\xFFxyz\x01\x08\x01\x09\x04\x01\x05"),                  // row 63, column 255
        B("\x01\x8F\x01\x8F\x01\x8F" "abc\x08\x08\x08\x08"),              // left past the border
        B("\x01\x83\x01\x83\x01\x83\x01\x83q\x01\x04"),                    // up past the top
        B("\x01\xC1\x00\x01\x8C\x01\x8C\x01\x9F\x4E"),                     // a run from column -2
        B("\x01\xC1\x19\x01\x9F\x4E\x01\x9F\x3B"),                         // a run past the right edge
        B("\x01\xFF\xFF\x01\xA0\x01\x03\x01\x8F\x01\x83\x01\xAD#\x01\xAF\x71\x01\xAC"),
        B("\x01\xFF\xFF\x01\xA1\x01\xA5\x01\x03\x01\x8F\x01\x8F\x01\xAE@\x01\xB2\x01\xB0!"),
        B("\x01\xC0\xFF\x01\xA2\x01\xA6\x01\xC1\x01\x01\xAE%\x01\xB5"),     // a line from far right
    };
    VanillaWindow left(0, 0, 19, 24, 9, 0x4C);
    VanillaWindow right(30, 0, 52, 24, 9, 0x2A);
    for (const Shape& sh : shapes) {
        for (const std::string& a : attacks) {
            SCOPED_TRACE(testing::Message() << sh.x1 << "," << sh.y1 << " " << sh.x2 << "," << sh.y2);
            left.open();
            right.open();
            {
                FOOWindow w(sh.x1, sh.y1, sh.x2, sh.y2, 5, 0x14, 0x1E);
                w.open();
                send(w, a);
                EXPECT_TRUE(screen_matches_stores());
                EXPECT_EQ(w.get_state(), FOOWindow::NORMAL);
                left.up_Simba();   // the neighbours' own stores are intact
                right.up_Simba();
                EXPECT_TRUE(screen_matches_stores());
            }
            left.close();
            right.close();
        }
    }
    for (unsigned y = 0; y < 25; y++) {
        EXPECT_EQ(left.attr_at(19, y), 0x4C);
        EXPECT_EQ(right.attr_at(0, y), 0x2A);
    }
}

TEST_F(FooDrawTest, RectanglesReachingOffTheStoreAreCutToIt) {
    FOOWindow w(10, 3, 20, 9, 5, 0x14, 0x1E);   // 11 x 7
    w.open();
    w.set_cursor(-5, -3);
    send(w, B("\x01\xA0"));
    w.set_cursor(2, 1);
    w.FOOfill('#', 0x4E);
    Cells want;
    for (int y = 0; y <= 1; y++)
        for (int x = 0; x <= 2; x++) want.insert({x, y});
    EXPECT_EQ(cells_with(w, '#'), want);

    // A box whose left and top edges lie off the store draws its right and bottom edges.
    w.set_cursor(4, 3);
    w.FOObox(2);
    EXPECT_EQ(w.char_at(4, 3), 0xD9);
    EXPECT_EQ(w.char_at(4, 0), 0xB3);
    EXPECT_EQ(w.char_at(0, 3), 0xC4);

    // The run reaches past the right edge: the cells up to the edge take the attribute.
    w.set_cursor(8, 5);
    send(w, B("\x01\x9F\x3B"));
    for (int x = 8; x <= 10; x++) EXPECT_EQ(w.attr_at(x, 5), 0x3B);
    EXPECT_EQ(w.attr_at(7, 5), 0x1E);

    // A line from off the store comes in and ends on its end cell.
    w.set_cursor(-20, 0);
    send(w, B("\x01\xA0"));
    w.set_cursor(5, 5);
    w.FOOline('*', 0x1E);
    EXPECT_EQ(w.char_at(5, 5), '*');
    EXPECT_TRUE(screen_matches_stores());
}

}  // namespace
