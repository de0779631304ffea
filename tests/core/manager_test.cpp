// The window manager: stack, ownership, regeneration, cursor control and output routing.
#include "support/cell_window.h"
#include "support/recording_screen.h"
#include "support/screen_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

class Manager : public ScreenTest {
protected:
    unsigned char stored_ch(unsigned x, unsigned y) {
        unsigned char ch, attr;
        screen.get_char(x, y, &ch, &attr);
        return ch;
    }
    unsigned char stored_attr(unsigned x, unsigned y) {
        unsigned char ch, attr;
        screen.get_char(x, y, &ch, &attr);
        return attr;
    }
    // Every cell of the rectangle shows window w's own cell.
    bool shows(const CellWindow& w, unsigned l, unsigned t, unsigned r, unsigned b) {
        for (unsigned y = t; y <= b; y++)
            for (unsigned x = l; x <= r; x++) {
                const unsigned cx = x - w.get_x1(), cy = y - w.get_y1();
                if (stored_ch(x, y) != w.ch_at(cx, cy) || stored_attr(x, y) != w.attr_at(cx, cy)) return false;
                if (!cell_shows(x, y, w.ch_at(cx, cy), w.attr_at(cx, cy))) return false;
            }
        return true;
    }
    bool blank(unsigned l, unsigned t, unsigned r, unsigned b) {
        for (unsigned y = t; y <= b; y++)
            for (unsigned x = l; x <= r; x++)
                if (stored_ch(x, y) != 0x20 || stored_attr(x, y) != 7 || !cell_shows(x, y, 0x20, 7)) return false;
        return true;
    }
    bool owned_by(const Window* w, unsigned l, unsigned t, unsigned r, unsigned b) {
        for (unsigned y = t; y <= b; y++)
            for (unsigned x = l; x <= r; x++)
                if (Master_Of_Winds.who_owns(x, y) != w) return false;
        return true;
    }
};

TEST_F(Manager, WindowCornersInAnyOrder) {
    CellWindow w(10, 5, 3, 2);
    EXPECT_EQ(w.get_x1(), 3u);
    EXPECT_EQ(w.get_x2(), 10u);
    EXPECT_EQ(w.get_y1(), 2u);
    EXPECT_EQ(w.get_y2(), 5u);
    EXPECT_EQ(w.get_xsize(), 8u);
    EXPECT_EQ(w.get_ysize(), 4u);
    EXPECT_EQ(w.species(), 1);
}

TEST_F(Manager, OneCellWideWindowNeverOpens) {
    CellWindow thin(4, 1, 4, 9);
    const std::vector<uint8_t> before = dos::headless::capture_raw();
    thin.open();
    EXPECT_EQ(thin.is_opened(), 0);
    EXPECT_EQ(Master_Of_Winds.wincount(), 0u);
    EXPECT_EQ(dos::headless::capture_raw(), before);
    CellWindow small(0, 0, 1, 1);
    small.open();
    EXPECT_EQ(Master_Of_Winds.wincount(), 1u);
    EXPECT_TRUE(shows(small, 0, 0, 1, 1));
}

TEST_F(Manager, RectangleWithNoSixteenBitSizeNeverOpens) {
    CellWindow wide(0, 0, 65535, 3);   // 65,536 columns: the size would wrap to 0
    wide.open();
    EXPECT_EQ(wide.is_valid(), 0);
    CellWindow tall(0, 0, 3, 65535);   // 65,536 rows
    tall.open();
    EXPECT_EQ(tall.is_valid(), 0);
    EXPECT_EQ(Master_Of_Winds.wincount(), 0u);
}

TEST_F(Manager, OpenCloseTwiceChangesNothing) {
    CellWindow w(2, 2, 6, 5);
    w.open();
    w.open();
    EXPECT_EQ(Master_Of_Winds.wincount(), 1u);
    w.close();
    w.close();
    EXPECT_EQ(Master_Of_Winds.wincount(), 0u);
    EXPECT_EQ(Master_Of_Winds.get_top(), nullptr);
    EXPECT_EQ(Master_Of_Winds.get_bottom(), nullptr);
    EXPECT_TRUE(blank(2, 2, 6, 5));
}

TEST_F(Manager, LaterWindowOwnsOverlapUntilTheOtherIsRaised) {
    CellWindow a(0, 0, 9, 5, 'a', 0x1E), b(5, 3, 14, 9, 'b', 0x2F);
    a.open();
    b.open();
    EXPECT_TRUE(owned_by(&b, 5, 3, 9, 5));
    EXPECT_TRUE(shows(b, 5, 3, 14, 9));
    a.up_Simba();
    EXPECT_TRUE(owned_by(&a, 0, 0, 9, 5));
    EXPECT_TRUE(owned_by(&b, 10, 3, 14, 9));
    EXPECT_TRUE(owned_by(&b, 5, 6, 9, 9));
    EXPECT_EQ(Master_Of_Winds.is_top(&a), 1);
    EXPECT_EQ(Master_Of_Winds.is_top(&b), 0);
    EXPECT_TRUE(shows(a, 0, 0, 9, 5));
    EXPECT_TRUE(shows(b, 10, 3, 14, 9));
}

TEST_F(Manager, ClosingAnyOfThreeKeepsTheOthersInOrder) {
    for (int which = 0; which < 3; which++) {
        CellWindow w0(0, 0, 10, 6, 'a', 0x1E), w1(4, 2, 14, 8, 'j', 0x2F), w2(8, 4, 18, 10, 's', 0x4E);
        CellWindow* ws[3] = {&w0, &w1, &w2};
        for (CellWindow* w : ws) w->open();
        ws[which]->close();
        std::vector<Window*> order;
        for (WinNode* n = Master_Of_Winds.get_bottom(); n; n = n->next) order.push_back(n->window);
        std::vector<Window*> want;
        for (int i = 0; i < 3; i++)
            if (i != which) want.push_back(ws[i]);
        EXPECT_EQ(order, want) << "closed window " << which;
        EXPECT_EQ(Master_Of_Winds.get_top()->window, want.back());
        EXPECT_EQ(Master_Of_Winds.get_bottom()->prev, nullptr);
        EXPECT_EQ(Master_Of_Winds.get_top()->next, nullptr);
        // The closed rectangle shows the others, by stacking order, or blanks.
        for (unsigned y = ws[which]->get_y1(); y <= ws[which]->get_y2(); y++)
            for (unsigned x = ws[which]->get_x1(); x <= ws[which]->get_x2(); x++) {
                Window* expect = nullptr;
                for (Window* w : want)
                    if (x >= w->get_x1() && x <= w->get_x2() && y >= w->get_y1() && y <= w->get_y2()) expect = w;
                EXPECT_EQ(Master_Of_Winds.who_owns(x, y), expect);
                if (!expect) EXPECT_TRUE(blank(x, y, x, y));
                else EXPECT_TRUE(shows(*static_cast<CellWindow*>(expect), x, y, x, y));
            }
        Master_Of_Winds.flush();
    }
}

// A window that, asked to draw during a regeneration, closes a window (itself or another) or
// destroys itself: the regeneration under way must not walk a freed node, every other window
// still draws, and the closed window's rectangle ends up as if it had been closed outside.
class ClosingWindow : public CellWindow {
public:
    enum What { close_itself, close_other, destroy_itself };
    ClosingWindow(unsigned x1, unsigned y1, unsigned x2, unsigned y2, What what, Window* other)
        : CellWindow(x1, y1, x2, y2, 'c', 0x3F), what(what), other(other) {}
    void draw_self(unsigned ax1, unsigned ay1, unsigned ax2, unsigned ay2) override {
        CellWindow::draw_self(ax1, ay1, ax2, ay2);
        if (!armed) return;
        armed = false;
        if (what == close_itself) close();
        if (what == close_other) other->close();
        if (what == destroy_itself) delete this;
    }
    bool armed = false;

private:
    What what;
    Window* other;
};

TEST_F(Manager, AWindowClosedFromADrawDuringARegenerationLeavesTheOthersWhole) {
    const struct {
        const char* name;
        ClosingWindow::What what;
    } cases[] = {
        {"closes itself", ClosingWindow::close_itself},
        {"closes the window above it", ClosingWindow::close_other},
        {"destroys itself", ClosingWindow::destroy_itself},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CellWindow below(0, 0, 12, 8, 'b', 0x1E), above(6, 2, 20, 12, 'a', 0x4F), top(16, 6, 30, 14, 't', 0x2E);
        below.open();
        auto* closer = new ClosingWindow(4, 4, 18, 10, c.what, &above);
        closer->open();
        above.open();
        top.open();
        Window* gone = c.what == ClosingWindow::close_other ? static_cast<Window*>(&above) : closer;
        closer->armed = true;
        Master_Of_Winds.regen(0, 0, 52, 24);
        std::vector<CellWindow*> left;
        for (WinNode* n = Master_Of_Winds.get_bottom(); n; n = n->next) left.push_back(static_cast<CellWindow*>(n->window));
        std::vector<CellWindow*> want{&below, closer, &above, &top};
        want.erase(std::find(want.begin(), want.end(), gone));
        EXPECT_EQ(left, want);
        EXPECT_EQ(Master_Of_Winds.wincount(), 3u);
        // Every cell shows the highest window left over it, or a blank.
        for (unsigned y = 0; y < 25; y++)
            for (unsigned x = 0; x < 53; x++) {
                CellWindow* expect = nullptr;
                for (CellWindow* w : want)
                    if (x >= w->get_x1() && x <= w->get_x2() && y >= w->get_y1() && y <= w->get_y2()) expect = w;
                ASSERT_EQ(Master_Of_Winds.who_owns(x, y), expect) << x << "," << y;
                if (expect) {
                    ASSERT_TRUE(shows(*expect, x, y, x, y)) << x << "," << y;
                } else {
                    ASSERT_TRUE(blank(x, y, x, y)) << x << "," << y;
                }
            }
        Master_Of_Winds.flush();
        if (c.what != ClosingWindow::destroy_itself) delete closer;
    }
}

TEST_F(Manager, HideAndUnhide) {
    CellWindow low(0, 0, 9, 9, 'l', 0x1E), top(5, 5, 14, 14, 't', 0x2F);
    low.open();
    top.open();
    top.hide();
    EXPECT_TRUE(owned_by(&low, 5, 5, 9, 9));
    EXPECT_TRUE(owned_by(nullptr, 10, 10, 14, 14));
    EXPECT_TRUE(shows(low, 0, 0, 9, 9));
    EXPECT_TRUE(blank(10, 5, 14, 14));
    top.unhide();
    EXPECT_TRUE(owned_by(&top, 5, 5, 14, 14));
    EXPECT_TRUE(shows(top, 5, 5, 14, 14));
}

TEST_F(Manager, OpeningAHiddenWindowClaimsItsRectangleUntilTheNextRegen) {
    CellWindow low(0, 0, 9, 9), w(5, 5, 14, 14);
    low.open();
    w.hide();
    w.open();
    EXPECT_TRUE(owned_by(&w, 5, 5, 14, 14));
    Master_Of_Winds.regen(0, 0, 52, 24);
    EXPECT_TRUE(owned_by(&low, 5, 5, 9, 9));
    EXPECT_TRUE(owned_by(nullptr, 10, 10, 14, 14));
}

TEST_F(Manager, MoveRegeneratesOldAndNewAreas) {
    CellWindow below(0, 0, 20, 10, 'b', 0x1E), w(2, 2, 7, 5, 'm', 0x4F);
    below.open();
    w.open();
    w.move(10, 4);
    EXPECT_EQ(w.get_x1(), 10u);
    EXPECT_EQ(w.get_y2(), 7u);
    EXPECT_TRUE(shows(below, 2, 2, 9, 5));
    EXPECT_TRUE(shows(w, 10, 4, 15, 7));
    EXPECT_TRUE(owned_by(&w, 10, 4, 15, 7));
}

TEST_F(Manager, MoveToTheEdgeIsAcceptedOnePastIsRefused) {
    CellWindow w(0, 0, 18, 3);
    w.open();
    w.move(34, 21);   // 34 + 19 = 53 columns, 21 + 4 = 25 rows
    EXPECT_EQ(w.get_x2(), 52u);
    EXPECT_EQ(w.get_y2(), 24u);
    const std::vector<uint8_t> before = dos::headless::capture_raw();
    w.move(35, 21);
    w.move(34, 22);
    EXPECT_EQ(w.get_x1(), 34u);
    EXPECT_EQ(w.get_y1(), 21u);
    EXPECT_EQ(dos::headless::capture_raw(), before);
}

TEST_F(Manager, RegenOfAnEmptyAreaPaintsBlanks) {
    screen.put_char(3, 3, 'x', 0x4E);
    screen.put_char(4, 4, 'y', 0x80);
    Master_Of_Winds.regen(2, 2, 6, 6);
    EXPECT_TRUE(blank(2, 2, 6, 6));
}

TEST_F(Manager, WhoOwnsOutsideTheGridIsNobody) {
    CellWindow w(0, 0, 52, 24);
    w.open();
    EXPECT_EQ(Master_Of_Winds.who_owns(52, 24), &w);
    EXPECT_EQ(Master_Of_Winds.who_owns(53, 0), nullptr);
    EXPECT_EQ(Master_Of_Winds.who_owns(0, 25), nullptr);
}

TEST_F(Manager, FlushRemovesBottomFirst) {
    CellWindow a(0, 0, 5, 5), b(3, 3, 8, 8), c(6, 6, 11, 11);
    a.open();
    b.open();
    c.open();
    Master_Of_Winds.flush();
    EXPECT_EQ(Master_Of_Winds.wincount(), 0u);
    EXPECT_TRUE(blank(0, 0, 11, 11));
    EXPECT_EQ(a.is_opened(), 1);   // flags are left alone
    a.close();                      // finds it gone and repaints nothing
    EXPECT_EQ(a.is_opened(), 0);
    Master_Of_Winds.flush();
}

TEST_F(Manager, RaisingAClosedWindowDoesNothing) {
    CellWindow a(0, 0, 5, 5), closed(2, 2, 8, 8);
    a.open();
    closed.up_Simba();
    EXPECT_EQ(Master_Of_Winds.wincount(), 1u);
    EXPECT_EQ(Master_Of_Winds.is_top(&a), 1);
    EXPECT_TRUE(owned_by(&a, 0, 0, 5, 5));
}

TEST_F(Manager, WindowReachingPastTheGridOwnsOnlyItsGridCells) {
    CellWindow w(45, 20, 60, 30, 'w', 0x1E);
    CellWindow under(40, 18, 52, 24, 'u', 0x2F);
    under.open();
    w.open();
    EXPECT_TRUE(owned_by(&w, 45, 20, 52, 24));
    EXPECT_TRUE(shows(w, 45, 20, 52, 24));
    w.up_Simba();
    under.up_Simba();
    EXPECT_TRUE(shows(under, 40, 18, 52, 24));
    w.up_Simba();
    w.close();
    EXPECT_TRUE(shows(under, 40, 18, 52, 24));
    EXPECT_EQ(Master_Of_Winds.who_owns(53, 24), nullptr);
}

// A block from a window below the top that is larger than the whole grid goes out cell by
// cell: each grid cell the window owns gets its own cell of the block, the covered cells
// and those past the grid get nothing.
TEST_F(Manager, BlockLargerThanTheGridFromALowerWindow) {
    CellWindow big(0, 0, 60, 30, 'a', 0x1E);
    CellWindow top(10, 5, 14, 8, 't', 0x2F);
    big.open();
    top.open();
    big.fill('K', 0x3B);
    big.draw_self(0, 0, 60, 30);
    EXPECT_TRUE(shows(big, 0, 0, 52, 4));
    EXPECT_TRUE(shows(big, 0, 5, 9, 8));
    EXPECT_TRUE(shows(big, 15, 5, 52, 8));
    EXPECT_TRUE(shows(big, 0, 9, 52, 24));
    EXPECT_TRUE(shows(top, 10, 5, 14, 8));
}

// A screen of another size, for the manager's map only.
class SmallScreen : public Screen {
public:
    void cursor_gotoxy(unsigned, unsigned) override {}
    void clear() override {}
    uint16_t get_maxx() override { return 20; }
    uint16_t get_maxy() override { return 10; }
    void get_char(unsigned, unsigned, unsigned char* c, unsigned char* a) override { *c = 0x20; *a = 7; }
    void put_char(unsigned, unsigned, unsigned char, unsigned char) override {}
};

TEST_F(Manager, InitAgainStartsAfresh) {
    // Every cell handed to a window in the map, then the manager bound again: nobody owns
    // anything, on a screen of another size and back on this one.
    CellWindow w(0, 0, 52, 24);
    Master_Of_Winds.SetOwner(0, 0, 52, 24, &w);
    SmallScreen small;
    Master_Of_Winds.init(&small);
    EXPECT_EQ(Master_Of_Winds.get_cols(), 20u);
    EXPECT_EQ(Master_Of_Winds.get_rows(), 10u);
    EXPECT_TRUE(owned_by(nullptr, 0, 0, 19, 9));
    EXPECT_EQ(Master_Of_Winds.who_owns(20, 0), nullptr);
    EXPECT_EQ(Master_Of_Winds.who_owns(0, 10), nullptr);
    Master_Of_Winds.SetOwner(0, 0, 19, 9, &w);
    Master_Of_Winds.init(&screen);
    EXPECT_EQ(Master_Of_Winds.get_cols(), 53u);
    EXPECT_EQ(Master_Of_Winds.get_rows(), 25u);
    EXPECT_TRUE(owned_by(nullptr, 0, 0, 52, 24));
}

// Regenerating an area recomputes ownership there and nowhere else: cells outside it keep
// whatever owner the map gave them, even where a window's rectangle goes on past the area.
TEST_F(Manager, RegenChangesOwnershipOnlyInsideTheArea) {
    CellWindow a(0, 0, 19, 9, 'a', 0x1E), b(10, 5, 29, 14, 'b', 0x2F), other(40, 0, 45, 5);
    a.open();
    b.open();
    Master_Of_Winds.SetOwner(0, 0, 52, 24, &other);   // the map alone, with no repaint
    Master_Of_Winds.regen(5, 3, 14, 7);
    EXPECT_TRUE(owned_by(&a, 5, 3, 14, 4));
    EXPECT_TRUE(owned_by(&a, 5, 5, 9, 7));
    EXPECT_TRUE(owned_by(&b, 10, 5, 14, 7));
    EXPECT_TRUE(owned_by(&other, 0, 0, 52, 2));
    EXPECT_TRUE(owned_by(&other, 0, 3, 4, 24));
    EXPECT_TRUE(owned_by(&other, 15, 3, 52, 24));
    EXPECT_TRUE(owned_by(&other, 5, 8, 14, 24));
    EXPECT_TRUE(shows(a, 5, 3, 14, 4));
    EXPECT_TRUE(shows(b, 10, 5, 14, 7));
    // A hidden window gives up its cells in the area only.
    b.hide();
    Master_Of_Winds.SetOwner(0, 0, 52, 24, &other);
    Master_Of_Winds.update_ownership(12, 6, 25, 12);
    EXPECT_TRUE(owned_by(&a, 12, 6, 19, 9));
    EXPECT_TRUE(owned_by(nullptr, 20, 6, 25, 12));
    EXPECT_TRUE(owned_by(nullptr, 12, 10, 19, 12));
    EXPECT_TRUE(owned_by(&other, 26, 5, 29, 14));
    EXPECT_TRUE(owned_by(&other, 10, 5, 11, 14));
    Master_Of_Winds.regen(0, 0, 52, 24);
}

TEST_F(Manager, CursorFollowsOnlyTheUnhiddenTop) {
    CellWindow low(0, 0, 9, 9, 'l', 0x1E), top(20, 10, 29, 19, 't', 0x2A);
    low.open();
    top.open();
    Master_Of_Winds.cursor_gotoxy(3, 3, &low);     // not the top: nothing
    EXPECT_EQ(px(18, 30), 1);                      // cell (3,3) still plain background
    Master_Of_Winds.cursor_gotoxy(22, 12, &top);   // screen coordinates, not window ones
    EXPECT_EQ(px(132, 102), 0x0A);
    top.hide();
    const std::vector<uint8_t> before = dos::headless::capture_raw();
    Master_Of_Winds.cursor_gotoxy(25, 15, &top);
    EXPECT_EQ(dos::headless::capture_raw(), before);
}

// Corners an int of -1 or a sum past 16 bits can give: none of them is a window, and none
// is sized from the corner cut to 16 bits (a window of 65,000 cells a side).
TEST_F(Manager, CornersPastSixteenBitsMakeNoWindow) {
    const struct {
        unsigned x1, y1, x2, y2;
        unsigned at_x, at_y;   // where the refused window stands
    } cases[] = {
        {static_cast<unsigned>(-10), 0, 5, 5, 5, 0},
        {0, static_cast<unsigned>(-1), 5, 3, 0, 3},
        {70000, 0, 70005, 5, 0xFFFF, 0},
        {2, 3, 0x10000, 9, 2, 3},
        {0, 0, 65535, 3, 0, 0},   // 16-bit corners, but 65,536 columns
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2);
        CellWindow w(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(w.is_valid(), 0);
        EXPECT_EQ(w.get_xsize(), 1u);
        EXPECT_EQ(w.get_ysize(), 1u);
        EXPECT_EQ(w.get_x1(), c.at_x);
        EXPECT_EQ(w.get_y1(), c.at_y);
        EXPECT_EQ(w.get_x2(), c.at_x);
        EXPECT_EQ(w.get_y2(), c.at_y);
        w.open();
        EXPECT_EQ(Master_Of_Winds.wincount(), 0u);
    }
}

// The edge test must not wrap: x + xsize past 32 bits is as far off the screen as it gets.
TEST_F(Manager, MoveFarPastTheEdgeIsRefused) {
    CellWindow w(2, 2, 20, 5);   // 19 x 4
    w.open();
    const std::vector<uint8_t> before = dos::headless::capture_raw();
    const unsigned far[][2] = {{0xFFFFFFFFu, 0}, {0xFFFFFFF0u, 3}, {0, 0xFFFFFFFFu}, {1, 0xFFFFFFFDu}, {65535, 0}};
    for (const auto& to : far) {
        w.move(to[0], to[1]);
        EXPECT_EQ(w.get_x1(), 2u) << to[0] << "," << to[1];
        EXPECT_EQ(w.get_y1(), 2u) << to[0] << "," << to[1];
    }
    EXPECT_EQ(dos::headless::capture_raw(), before);
}

// The stack holds open windows, each once: else a window's destructor, which takes out only
// an open window and only one node, leaves a node pointing at the destroyed window.
TEST_F(Manager, InsertOfAWindowNotOpenOrAlreadyInTheStackDoesNothing) {
    CellWindow below(0, 0, 9, 9, 'b', 0x1E);
    below.open();
    {
        CellWindow closed(2, 2, 6, 6, 'c', 0x2F);
        Master_Of_Winds.insert(&closed);
        EXPECT_EQ(Master_Of_Winds.wincount(), 1u);
        EXPECT_TRUE(shows(below, 0, 0, 9, 9));
    }
    {
        CellWindow twice(2, 2, 6, 6, 't', 0x2F);
        twice.open();
        Master_Of_Winds.insert(&twice);
        EXPECT_EQ(Master_Of_Winds.wincount(), 2u);
    }
    EXPECT_EQ(Master_Of_Winds.wincount(), 1u);
    EXPECT_EQ(Master_Of_Winds.get_top()->window, &below);
    below.move(1, 1);   // a regeneration walks the whole stack
    EXPECT_TRUE(shows(below, 1, 1, 10, 10));
}

// A screen that goes while windows are still open (a heap window never deleted, the screen
// a local of main or deleted first) lets go of the manager: the windows draw on nothing, and
// on the next screen once the manager is bound to it.
TEST_F(Manager, WindowsOutliveTheirScreen) {
    CellWindow a(0, 0, 9, 9, 'a', 0x1E), b(5, 5, 14, 14, 'b', 0x2F);
    a.open();
    b.open();
    drop_screen();
    EXPECT_EQ(Win_Host, nullptr);
    b.move(20, 5);
    a.hide();
    a.unhide();
    Master_Of_Winds.cursor_gotoxy(1, 1, &a);
    Master_Of_Winds.cursor_on();
    b.close();
    EXPECT_EQ(Master_Of_Winds.wincount(), 1u);
    rebuild_screen();
    a.hide();
    a.unhide();
    EXPECT_TRUE(shows(a, 0, 0, 9, 9));
    {
        RecordingScreen other;   // another screen going away leaves the one in use alone
    }
    EXPECT_EQ(Win_Host, &screen);
}

// The part of an area that a window may draw: cut to its rectangle and to its store (which
// may be smaller while the window changes size), nothing while it is closed. The manager
// sends the top window's blocks on whole, so this is all that keeps a window inside itself.
class PartProbe : public Window {
public:
    using Window::Window;
    using Window::area_to_draw;
    void draw_self(unsigned, unsigned, unsigned, unsigned) override {}
};

TEST_F(Manager, AreaToDrawIsCutToTheRectangleAndTheStore) {
    struct {
        unsigned l, t, r, b, store_cols, store_rows;
        CellRect want;   // {0, 0, -1, -1}: nothing
    } cases[] = {
        {0, 0, 52, 24, 10, 5, {0, 0, 9, 4}},     // the whole screen: the whole window
        {12, 6, 14, 7, 10, 5, {2, 1, 4, 2}},     // inside, window-relative
        {8, 4, 11, 6, 10, 5, {0, 0, 1, 1}},      // over the top-left corner
        {0, 0, 9, 24, 10, 5, {0, 0, -1, -1}},    // left of it
        {0, 0, 52, 4, 10, 5, {0, 0, -1, -1}},    // above it
        {20, 0, 52, 24, 10, 5, {0, 0, -1, -1}},  // right of it
        {0, 10, 52, 24, 10, 5, {0, 0, -1, -1}},  // below it
        {0, 0, 52, 24, 4, 2, {0, 0, 3, 1}},      // a store smaller than the window
        {14, 7, 52, 24, 4, 2, {0, 0, -1, -1}},   // only where the store is not
        {0, 0, 52, 24, 0, 0, {0, 0, -1, -1}},    // no store
    };
    PartProbe w(10, 5, 19, 9);
    w.open();
    for (const auto& c : cases) {
        const CellRect got = w.area_to_draw(c.l, c.t, c.r, c.b, c.store_cols, c.store_rows);
        SCOPED_TRACE(testing::Message() << c.l << "," << c.t << " - " << c.r << "," << c.b << " store "
                                        << c.store_cols << "x" << c.store_rows);
        ASSERT_EQ(got.empty(), c.want.empty());
        if (got.empty()) continue;
        EXPECT_EQ(got.left, c.want.left);
        EXPECT_EQ(got.top, c.want.top);
        EXPECT_EQ(got.right, c.want.right);
        EXPECT_EQ(got.bottom, c.want.bottom);
    }
    w.close();
    EXPECT_TRUE(w.area_to_draw(0, 0, 52, 24, 10, 5).empty());
}

// The pattern of a small program: the screen a local of main, a window on the heap never
// deleted. After main, the manager's tear-down repaints what the window covered, which must
// not reach the screen that is gone.
TEST(ManagerDeath, ProgramEndsWithAWindowOpenAfterItsScreen) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            dos::headless::install();
            static CellWindow* never_deleted[2];   // still reachable: not a leak
            {
                VGA_Screen local;
                Master_Of_Winds.init(&local);
                never_deleted[0] = new CellWindow(0, 0, 9, 9);
                never_deleted[1] = new CellWindow(5, 5, 20, 12);
                for (CellWindow* w : never_deleted) w->open();
            }
            std::exit(0);   // the static destructors, the manager's among them
        },
        ::testing::ExitedWithCode(0), "");
}

// Output routing, seen from the screen's side: a screen that draws nothing and keeps every
// call it is sent, in order, with its mask (the recording VGA screen of tests/support draws).
class CallLogScreen : public Screen {
public:
    struct Call { char kind; unsigned x, y, w, h; bool masked; std::vector<unsigned char> mask; };
    std::vector<Call> calls;
    const unsigned char* last_pixels = nullptr;

    void cursor_gotoxy(unsigned, unsigned) override {}
    void clear() override {}
    uint16_t get_maxx() override { return 53; }
    uint16_t get_maxy() override { return 25; }
    void get_char(unsigned, unsigned, unsigned char* c, unsigned char* a) override { *c = 0x20; *a = 7; }
    void put_char(unsigned x, unsigned y, unsigned char, unsigned char) override {
        calls.push_back({'c', x, y, 1, 1, false, {}});
    }
    void put_buffer(unsigned x, unsigned y, Raw_Buffer* b, const unsigned char* m) override {
        calls.push_back({'b', x, y, b->xsize, b->ysize, m != nullptr,
                         m ? std::vector<unsigned char>(m, m + b->xsize * b->ysize) : std::vector<unsigned char>{}});
    }
    void BitBlt(unsigned x, unsigned y, unsigned w, unsigned h, unsigned, const unsigned char* p,
                const unsigned char* m) override {
        last_pixels = p;
        calls.push_back({'p', x, y, w, h, m != nullptr,
                         m ? std::vector<unsigned char>(m, m + w * h) : std::vector<unsigned char>{}});
    }
};

class Routing : public ::testing::Test {
protected:
    void SetUp() override { Master_Of_Winds.init(&rec); }
    void TearDown() override {
        Master_Of_Winds.flush();
        Master_Of_Winds.init(&rec);
    }
    CallLogScreen rec;
};

TEST_F(Routing, PutCharTranslatesAndFilters) {
    CellWindow w(10, 5, 20, 9), cover(11, 7, 14, 9);
    w.open();
    rec.calls.clear();
    Master_Of_Winds.put_char(0, 0, 'a', 7, &w);
    Master_Of_Winds.put_char(2, 3, 'a', 7, &w);
    ASSERT_EQ(rec.calls.size(), 2u);
    EXPECT_EQ(rec.calls[0].x, 10u);
    EXPECT_EQ(rec.calls[0].y, 5u);
    EXPECT_EQ(rec.calls[1].x, 12u);
    EXPECT_EQ(rec.calls[1].y, 8u);
    cover.open();
    rec.calls.clear();
    Master_Of_Winds.put_char(2, 3, 'a', 7, &w);
    EXPECT_TRUE(rec.calls.empty());
    cover.close();
    rec.calls.clear();
    Master_Of_Winds.put_char(2, 3, 'a', 7, &w);
    EXPECT_EQ(rec.calls.size(), 1u);
    CellWindow closed(0, 0, 5, 5);
    rec.calls.clear();
    Master_Of_Winds.put_char(1, 1, 'a', 7, &closed);
    EXPECT_TRUE(rec.calls.empty());
}

TEST_F(Routing, PutBufferMaskOnlyWhenCovered) {
    CellWindow w(10, 5, 20, 9), other(30, 0, 40, 4);
    w.open();
    other.open();   // w is no longer the top but is fully uncovered
    Raw_Buffer buf(3, 2, 2);
    rec.calls.clear();
    Master_Of_Winds.put_buffer(1, 1, &buf, &w);
    ASSERT_EQ(rec.calls.size(), 1u);
    EXPECT_FALSE(rec.calls[0].masked);
    EXPECT_EQ(rec.calls[0].x, 11u);
    EXPECT_EQ(rec.calls[0].y, 6u);
    // Cover (12,6) and (13,6): mask bytes 1 and 2 of the block (11..13, 6..7) drop.
    CellWindow cover(12, 4, 13, 6);
    cover.open();
    rec.calls.clear();
    Master_Of_Winds.put_buffer(1, 1, &buf, &w);
    ASSERT_EQ(rec.calls.size(), 1u);
    EXPECT_TRUE(rec.calls[0].masked);
    EXPECT_EQ(rec.calls[0].mask, (std::vector<unsigned char>{1, 0, 0, 1, 1, 1}));
    // From the top window: one unmasked call even over cells it does not own in the map.
    rec.calls.clear();
    Master_Of_Winds.put_buffer(0, 0, &buf, &cover);
    ASSERT_EQ(rec.calls.size(), 1u);
    EXPECT_FALSE(rec.calls[0].masked);
    // Hidden, even on top: nothing.
    cover.hide();
    rec.calls.clear();
    Master_Of_Winds.put_buffer(0, 0, &buf, &cover);
    EXPECT_TRUE(rec.calls.empty());
}

TEST_F(Routing, BitBltSourceOffsetAndTopShortcut) {
    CellWindow w(10, 5, 20, 12);
    w.open();
    std::vector<unsigned char> image(66 * 64);
    rec.calls.clear();
    Master_Of_Winds.BitBlt(2, 1, 2, 1, 5, 3, 66, image.data(), &w);
    ASSERT_EQ(rec.calls.size(), 1u);
    EXPECT_EQ(rec.calls[0].x, 12u);
    EXPECT_EQ(rec.calls[0].y, 6u);
    EXPECT_EQ(rec.calls[0].w, 3u);
    EXPECT_EQ(rec.calls[0].h, 2u);
    EXPECT_FALSE(rec.calls[0].masked);
    EXPECT_EQ(rec.last_pixels, image.data() + 8 * 66 + 12);
    CellWindow cover(13, 6, 14, 9);
    cover.open();
    rec.calls.clear();
    Master_Of_Winds.BitBlt(2, 1, 2, 1, 5, 3, 66, image.data(), &w);
    ASSERT_EQ(rec.calls.size(), 1u);
    EXPECT_EQ(rec.calls[0].mask, (std::vector<unsigned char>{1, 0, 0, 1, 0, 0}));
    w.hide();
    rec.calls.clear();
    Master_Of_Winds.BitBlt(0, 0, 0, 0, 2, 2, 66, image.data(), &w);
    EXPECT_TRUE(rec.calls.empty());
}

// Blocks of other sizes sent one after the other from the same place, with nothing changing
// hands in between: each gets the mask of its own cells.
TEST_F(Routing, BlocksOfOtherSizesAtTheSamePlaceGetTheirOwnMasks) {
    CellWindow w(10, 5, 20, 12), cover(13, 5, 14, 6);
    w.open();
    cover.open();   // covers block cells (3, 0), (4, 0), (3, 1), (4, 1)
    std::vector<unsigned char> image(66 * 64);
    // Each differs from the one before in its width or its height alone.
    const struct { unsigned w, h; std::vector<unsigned char> mask; } blocks[] = {
        {3, 1, {}},                      // clear of the cover: no mask
        {5, 1, {1, 1, 1, 0, 0}},
        {4, 1, {1, 1, 1, 0}},
        {4, 2, {1, 1, 1, 0, 1, 1, 1, 0}},
        {4, 3, {1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 1}},
        {3, 3, {}},
        {3, 1, {}},
        {4, 1, {1, 1, 1, 0}},
    };
    for (const auto& b : blocks) {
        SCOPED_TRACE(testing::Message() << b.w << " x " << b.h);
        rec.calls.clear();
        Master_Of_Winds.BitBlt(0, 0, 0, 0, b.w, b.h, 66, image.data(), &w);
        ASSERT_EQ(rec.calls.size(), 1u);
        EXPECT_EQ(rec.calls[0].masked, !b.mask.empty());
        EXPECT_EQ(rec.calls[0].mask, b.mask);
        Raw_Buffer buf(static_cast<uint16_t>(b.w), static_cast<uint16_t>(b.h), 2);
        rec.calls.clear();
        Master_Of_Winds.put_buffer(0, 0, &buf, &w);
        ASSERT_EQ(rec.calls.size(), 1u);
        EXPECT_EQ(rec.calls[0].mask, b.mask);
    }
}

// The same block blitted again and again: after every change of hands its mask is the map's,
// and a put_buffer of another block in between does not leave its mask behind.
TEST_F(Routing, RepeatedBlitsFollowEveryChangeOfHands) {
    CellWindow w(10, 5, 20, 12), a(12, 4, 14, 7), b(30, 0, 35, 3);
    w.open();
    a.open();
    b.open();
    std::vector<unsigned char> image(66 * 64);
    Raw_Buffer buf(4, 4, 2);
    auto blit_and_check = [&](const char* step) {
        for (int twice = 0; twice < 2; twice++) {
            rec.calls.clear();
            Master_Of_Winds.BitBlt(0, 0, 0, 0, 11, 8, 66, image.data(), &w);
            ASSERT_EQ(rec.calls.size(), 1u) << step;
            std::vector<unsigned char> want;
            bool covered = false;
            for (unsigned y = 5; y < 13; y++)
                for (unsigned x = 10; x < 21; x++) {
                    want.push_back(Master_Of_Winds.who_owns(x, y) == &w);
                    covered |= !want.back();
                }
            if (Master_Of_Winds.is_top(&w) || !covered)
                EXPECT_FALSE(rec.calls[0].masked) << step;
            else
                EXPECT_EQ(rec.calls[0].mask, want) << step;
        }
        Master_Of_Winds.put_buffer(0, 0, &buf, &b);   // another block in between
    };
    blit_and_check("start");
    Master_Of_Winds.SetOwner(11, 6, 12, 6, &b);   // the map alone, with no repaint
    blit_and_check("handed over");
    Master_Of_Winds.SetOwner(11, 6, 12, 6, &w);
    blit_and_check("handed back");
    b.move(15, 8);
    blit_and_check("moved over");
    b.move(16, 8);
    blit_and_check("moved one cell");
    a.hide();
    blit_and_check("hidden");
    a.unhide();
    blit_and_check("unhidden");
    b.close();
    blit_and_check("closed");
    Master_Of_Winds.arise(&w);
    blit_and_check("raised");
    a.open();
    blit_and_check("reopened");
}

}  // namespace
