// Raising and dragging windows with the mouse: the helper over the real manager and screen,
// fed as a host feeds the driver (picture pixels), one follow() a pass.
#include "manager/mousedrag.h"
#include "platform/host.h"

#include "support/cell_window.h"
#include "support/screen_fixture.h"

#include <memory>

namespace {

class Drag : public ScreenTest {
protected:
    // The mouse over the middle of cell (cx, cy), buttons held.
    static void mouse(int cx, int cy, int buttons = 0) { dos::post_mouse(cx * 6 + 3, cy * 8 + 4, buttons); }
    static std::vector<unsigned> corner(const Window& w) { return {w.get_x1(), w.get_y1()}; }

    CellWindow a{2, 2, 20, 10, 'A', 0x1F};     // below
    CellWindow b{10, 6, 30, 16, 'B', 0x2F};    // over it
    MouseDrag drag;

    void SetUp() override {
        ScreenTest::SetUp();
        a.open();
        b.open();
    }
};

TEST_F(Drag, NothingHappensUntilStarted) {
    mouse(3, 3);
    mouse(3, 3, dos::MOUSE_LEFT);
    mouse(40, 20, dos::MOUSE_LEFT);
    EXPECT_FALSE(drag.follow());
    EXPECT_TRUE(Master_Of_Winds.is_top(&b));
    EXPECT_EQ(corner(a), (std::vector<unsigned>{2, 2}));
    EXPECT_FALSE(dos::mouse_pointer().shown);
}

TEST_F(Drag, StartShowsThePointer) {
    ASSERT_TRUE(drag.start());
    EXPECT_TRUE(dos::mouse_pointer().shown);
    dos::attach(nullptr);   // no host: no mouse
    EXPECT_FALSE(MouseDrag().start());
    dos::headless::install();
}

// A press inside a window raises it; moving with the button held then drags nothing.
TEST_F(Drag, PressInsideRaises) {
    drag.start();
    mouse(12, 7, dos::MOUSE_LEFT);   // B's inside, over A: B is on top already
    EXPECT_FALSE(drag.follow());
    mouse(12, 7);
    mouse(5, 5, dos::MOUSE_LEFT);    // A's inside, where it shows
    EXPECT_TRUE(drag.follow());
    EXPECT_TRUE(Master_Of_Winds.is_top(&a));
    EXPECT_EQ(Master_Of_Winds.who_owns(12, 7), &a);
    EXPECT_EQ(drag.dragging(), nullptr);
    mouse(30, 20, dos::MOUSE_LEFT);
    EXPECT_FALSE(drag.follow());
    EXPECT_EQ(corner(a), (std::vector<unsigned>{2, 2}));
    mouse(30, 20);
    mouse(40, 22, dos::MOUSE_LEFT);   // nobody's cell: nothing
    EXPECT_FALSE(drag.follow());
    EXPECT_TRUE(Master_Of_Winds.is_top(&a));
    mouse(40, 22);
    mouse(14, 14, dos::MOUSE_LEFT | dos::MOUSE_RIGHT);   // the right button too: only the left counts
    mouse(14, 14, 0);
    mouse(14, 14, dos::MOUSE_RIGHT);
    EXPECT_TRUE(drag.follow());   // the left press went to B
    EXPECT_TRUE(Master_Of_Winds.is_top(&b));
}

// A press on the border raises and drags, the cell pressed keeping its place in the window,
// until the button is let go; the window stays on the screen.
TEST_F(Drag, PressOnTheBorderDrags) {
    drag.start();
    mouse(5, 10, dos::MOUSE_LEFT);   // A's bottom border, left of B
    EXPECT_TRUE(drag.follow());
    EXPECT_TRUE(Master_Of_Winds.is_top(&a));
    EXPECT_EQ(drag.dragging(), &a);
    struct Step { int cx, cy; unsigned x1, y1; } steps[] = {
        {6, 10, 3, 2},   {15, 14, 12, 6},  {0, 8, 0, 0},   // past the left and top: at the edge
        {52, 24, 34, 16},                                  // past the right and bottom: the same
        {20, 12, 17, 4},
    };
    for (const Step& s : steps) {
        mouse(s.cx, s.cy, dos::MOUSE_LEFT);
        drag.follow();
        EXPECT_EQ(corner(a), (std::vector<unsigned>{s.x1, s.y1})) << "to cell " << s.cx << "," << s.cy;
    }
    EXPECT_TRUE(Master_Of_Winds.who_owns(17, 4) == &a && Master_Of_Winds.who_owns(35, 12) == &a);
    mouse(21, 12);   // let go one cell on: the window goes there, and stays
    EXPECT_TRUE(drag.follow());
    EXPECT_EQ(corner(a), (std::vector<unsigned>{18, 4}));
    EXPECT_EQ(drag.dragging(), nullptr);
    mouse(30, 20);
    EXPECT_FALSE(drag.follow());
    EXPECT_EQ(corner(a), (std::vector<unsigned>{18, 4}));
}

// Press, move, release and move on all between two passes: raised and moved where it was
// let go.
TEST_F(Drag, AQuickDragBetweenPasses) {
    drag.start();
    mouse(2, 5);
    drag.follow();
    mouse(2, 5, dos::MOUSE_LEFT);    // A's left border
    mouse(9, 1, dos::MOUSE_LEFT);
    mouse(11, 3);                    // let go here
    mouse(30, 20);                   // and moved on
    EXPECT_TRUE(drag.follow());
    EXPECT_TRUE(Master_Of_Winds.is_top(&a));
    EXPECT_EQ(corner(a), (std::vector<unsigned>{11, 0}));
    EXPECT_EQ(drag.dragging(), nullptr);
}

// The window being dragged is closed, or destroyed, by the program: the drag lets it be.
TEST_F(Drag, AWindowGoneIsLetBe) {
    drag.start();
    auto c = std::make_unique<CellWindow>(30, 2, 40, 8, 'C', 0x4F);
    c->open();
    mouse(30, 4, dos::MOUSE_LEFT);
    drag.follow();
    ASSERT_EQ(drag.dragging(), c.get());
    c.reset();
    mouse(35, 12, dos::MOUSE_LEFT);
    EXPECT_FALSE(drag.follow());
    EXPECT_EQ(drag.dragging(), nullptr);
    EXPECT_EQ(corner(a), (std::vector<unsigned>{2, 2}));
    EXPECT_EQ(corner(b), (std::vector<unsigned>{10, 6}));
}

}  // namespace
