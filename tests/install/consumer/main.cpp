// An outside program built against the installed package: one window on the headless host.
#include "display/vga.h"
#include "hosts/headless/headless.h"
#include "manager/winmgr.h"
#include "platform/dos.h"

#include <cstdio>

namespace {
class Solid : public Window {
public:
    using Window::Window;
    void draw_self(unsigned ax1, unsigned ay1, unsigned ax2, unsigned ay2) override {
        const CellRect part = area_to_draw(ax1, ay1, ax2, ay2, xsize, ysize);
        // Both bounds are inclusive, so a part whose bottom is less than its top, or right less
        // than left, draws nothing.
        for (int y = part.top; y <= part.bottom; y++)
            for (int x = part.left; x <= part.right; x++) Master_Of_Winds.put_char(x, y, 'Z', 0x1E, this);
    }
};
}  // namespace

int main() {
    dos::headless::install();
    VGA_Screen screen;
    Master_Of_Winds.init(&screen);
    Solid w(2, 2, 5, 4);
    w.open();
    unsigned char ch = 0, attr = 0;
    // Cell (3, 3) lies inside the window, which spans columns 2 to 5 and rows 2 to 4.
    screen.get_char(3, 3, &ch, &attr);
    // The index is pixel x = 12, y = 16: the top left of cell (2, 2) at 6 by 8 pixels a cell. It
    // must show 1, the background half of 0x1E.
    if (ch != 'Z' || attr != 0x1E || dos::video_memory()[8 * 2 * 320 + 12] != 1) {
        std::fprintf(stderr, "consumer: the installed library did not draw the window\n");
        return 1;
    }
    w.close();
    std::printf("consumer: installed package works\n");
    return 0;
}
