// Window lifecycle: every change of place or visibility goes through the manager, which
// regenerates the areas that change hands.
#include "manager/win.h"

#include "manager/winmgr.h"

#include "display/screen.h"

#include <algorithm>
#include <cstring>

Window::Window(unsigned ax1, unsigned ay1, unsigned ax2, unsigned ay2)
    : valid(0), opened(0), hidden(0),
      x1(static_cast<uint16_t>(std::min(ax1, ax2))), x2(static_cast<uint16_t>(std::max(ax1, ax2))),
      y1(static_cast<uint16_t>(std::min(ay1, ay2))), y2(static_cast<uint16_t>(std::max(ay1, ay2))) {
    xsize = static_cast<uint16_t>(x2 - x1 + 1);
    ysize = static_cast<uint16_t>(y2 - y1 + 1);
    valid = (x1 == x2 || y1 == y2) ? 0 : 1;
    // A corner past 16 bits (a negative one passed as unsigned, say) names no cell: cut to
    // 16 bits it would make some other rectangle, perhaps one of 65,000 cells a side. And a
    // rectangle 65,536 cells across has no 16-bit size. Neither is a window.
    if (std::max({ax1, ax2, ay1, ay2}) > 0xFFFFu) {
        x1 = static_cast<uint16_t>(std::min({ax1, ax2, 0xFFFFu}));
        y1 = static_cast<uint16_t>(std::min({ay1, ay2, 0xFFFFu}));
        refuse();
    } else if (x2 - x1 + 1u > 0xFFFFu || y2 - y1 + 1u > 0xFFFFu) {
        refuse();
    }
}

void Window::refuse() {
    x2 = x1;
    y2 = y1;
    xsize = ysize = 1;
    valid = 0;
}

Window::~Window() { close(); }

void Window::DoPacket(int, unsigned char*) {}

CellRect Window::area_to_draw(unsigned ax1, unsigned ay1, unsigned ax2, unsigned ay2, unsigned store_cols,
                              unsigned store_rows) const {
    if (!opened) return {0, 0, -1, -1};
    // Window-relative and signed, 16 bits wide: an area left of or above the window comes
    // out negative.
    const CellRect cells{static_cast<int16_t>(ax1 - x1), static_cast<int16_t>(ay1 - y1),
                         static_cast<int16_t>(ax2 - x1), static_cast<int16_t>(ay2 - y1)};
    return cut_to_window(cells, store_cols, store_rows);
}

CellRect Window::cut_to_window(CellRect c, unsigned store_cols, unsigned store_rows) const {
    // While a window changes size its store may still have the other one: it draws what
    // both have.
    const int cols = static_cast<int>(std::min<unsigned>(xsize, store_cols));
    const int rows = static_cast<int>(std::min<unsigned>(ysize, store_rows));
    return {std::max(c.left, 0), std::max(c.top, 0), std::min(c.right, cols - 1), std::min(c.bottom, rows - 1)};
}

void Window::show_cells(unsigned ax1, unsigned ay1, unsigned ax2, unsigned ay2, const unsigned char* store) {
    const CellRect part = area_to_draw(ax1, ay1, ax2, ay2, store ? xsize : 0, store ? ysize : 0);
    if (part.empty()) return;
    const unsigned w = part.width(), h = part.height();
    Raw_Buffer buffer(static_cast<uint16_t>(w), static_cast<uint16_t>(h), 2);
    const unsigned char* src = store + 2 * (static_cast<size_t>(part.top) * xsize + static_cast<size_t>(part.left));
    unsigned char* dst = buffer.data;
    for (unsigned r = 0; r < h; r++, src += 2 * static_cast<size_t>(xsize), dst += 2 * w) std::memcpy(dst, src, 2 * w);
    Master_Of_Winds.put_buffer(static_cast<unsigned>(part.left), static_cast<unsigned>(part.top), &buffer, this);
}

void Window::open() {
    if (opened || !valid) return;
    opened = 1;
    Master_Of_Winds.insert(this);
}

void Window::close() {
    if (!opened) return;
    opened = 0;
    Master_Of_Winds.remove(this);
}

void Window::hide() {
    if (hidden) return;
    hidden = 1;
    Master_Of_Winds.regen(x1, y1, x2, y2);
}

void Window::unhide() {
    if (!hidden) return;
    hidden = 0;
    Master_Of_Winds.regen(x1, y1, x2, y2);
}

void Window::up_Simba() { Master_Of_Winds.arise(this); }

void Window::move(unsigned x, unsigned y) {
    // Taken wide, so that a huge x or y cannot wrap round to an accepted place.
    if (uint64_t{x} + xsize > Master_Of_Winds.get_cols() || uint64_t{y} + ysize > Master_Of_Winds.get_rows())
        return;
    const unsigned ox1 = x1, oy1 = y1, ox2 = x2, oy2 = y2;
    x1 = static_cast<uint16_t>(x);
    y1 = static_cast<uint16_t>(y);
    x2 = static_cast<uint16_t>(x + xsize - 1);
    y2 = static_cast<uint16_t>(y + ysize - 1);
    Master_Of_Winds.regen(ox1, oy1, ox2, oy2);
    Master_Of_Winds.regen(x1, y1, x2, y2);
}
