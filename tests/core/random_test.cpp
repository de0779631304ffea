// Long random sequences of window operations against brute force: after a regeneration of the
// whole screen every cell belongs to the highest unhidden window over it and shows its cell.
#include "support/cell_window.h"
#include "support/screen_fixture.h"

#include <memory>
#include <random>
#include <vector>

namespace {

using RandomStack = ScreenTest;

// The generator has a fixed seed, so a failure comes back at the same round and cell on the next
// run.
TEST_F(RandomStack, OwnershipAndPixelsMatchBruteForce) {
    std::mt19937 rng(20261222);
    auto pick = [&](unsigned n) { return static_cast<unsigned>(rng() % n); };
    for (int round = 0; round < 12; round++) {
        std::vector<std::unique_ptr<CellWindow>> ws;
        // pick(7) gives 0 to 6, so a round has two to eight windows.
        const unsigned n = 2 + pick(7);   // up to eight windows
        for (unsigned i = 0; i < n; i++) {
            const unsigned x = pick(50), y = pick(23);
            // Sizes run from 2x2 to 21x11. The furthest corner is x 49 + 21 - 1 = 69 and y 22 + 11
            // - 1 = 32, while the grid ends at column 52 and row 24.
            const unsigned w = 2 + pick(20), h = 2 + pick(10);
            // Some reach past the grid, which they must never write beyond.
            ws.push_back(std::make_unique<CellWindow>(x, y, x + w - 1, y + h - 1,
                                                      static_cast<unsigned char>('A' + i * 9),
                                                      static_cast<unsigned char>(0x10 * (i + 1) + i + 2)));
        }
        // The stack as brute force sees it: bottom to top.
        std::vector<CellWindow*> stack;
        for (int step = 0; step < 300; step++) {
            CellWindow* w = ws[pick(n)].get();
            // Taken before the operation, since open and up_Simba change the model differently for
            // a window already in the stack.
            const bool in_stack = std::find(stack.begin(), stack.end(), w) != stack.end();
            switch (pick(6)) {
            case 0:
                w->open();
                // Opening a window that is already open must neither add it twice nor change its
                // place in the order.
                if (!in_stack) stack.push_back(w);
                break;
            case 1:
                w->close();
                stack.erase(std::remove(stack.begin(), stack.end(), w), stack.end());
                break;
            // Hiding leaves the model alone: a hidden window keeps its place and still counts in
            // wincount(). The check below asks the window itself whether it is hidden.
            case 2: w->hide(); break;
            case 3: w->unhide(); break;
            case 4:
                w->up_Simba();
                // Raising a closed window must not put it in the stack.
                if (in_stack) {
                    stack.erase(std::remove(stack.begin(), stack.end(), w), stack.end());
                    stack.push_back(w);
                }
                break;
            case 5: w->move(pick(53), pick(25)); break;
            }
            ASSERT_EQ(Master_Of_Winds.wincount(), stack.size());
        }
        // The corners are inclusive, so this covers the 53 by 25 grid. The pixels compared below
        // are those left by this repaint.
        Master_Of_Winds.regen(0, 0, 52, 24);
        for (unsigned y = 0; y < 25; y++)
            for (unsigned x = 0; x < 53; x++) {
                CellWindow* owner = nullptr;
                // The walk goes from bottom to top without stopping, so the last match is the
                // highest window. With no match the owner stays null and a blank cell is expected.
                for (CellWindow* w : stack)
                    if (!w->is_hidden() && x >= w->get_x1() && x <= w->get_x2() && y >= w->get_y1() &&
                        y <= w->get_y2())
                        owner = w;
                ASSERT_EQ(Master_Of_Winds.who_owns(x, y), owner) << "cell " << x << "," << y << " round " << round;
                unsigned char ch, attr;
                screen.get_char(x, y, &ch, &attr);
                const unsigned char want_ch = owner ? owner->ch_at(x - owner->get_x1(), y - owner->get_y1()) : 0x20;
                const unsigned char want_attr = owner ? owner->attr_at(x - owner->get_x1(), y - owner->get_y1()) : 7;
                ASSERT_EQ(ch, want_ch) << "cell " << x << "," << y;
                // The screen stores attributes without bit 7 but draws with it. The eighth window
                // is given 0x10 * 8 + 7 + 2 = 0x89: a cell with that attribute is stored as 0x09,
                // while its pixels must still show background 8.
                ASSERT_EQ(attr, want_attr & 0x7F) << "cell " << x << "," << y;
                ASSERT_TRUE(cell_shows(x, y, want_ch, want_attr)) << "cell " << x << "," << y;
            }
        // 53 cells of 6 pixels end at pixel 317, so the last two columns belong to no cell and
        // must stay black.
        for (unsigned y = 0; y < 200; y++) {
            ASSERT_EQ(px(318, y), 0);
            ASSERT_EQ(px(319, y), 0);
        }
        ws.clear();   // destroying open windows closes them
        ASSERT_EQ(Master_Of_Winds.wincount(), 0u);
    }
}

}  // namespace
