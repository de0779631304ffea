// Window lifecycle: every change of place or visibility goes through the manager, which
// regenerates the areas that change hands.
#include "manager/win.h"

#include "manager/winmgr.h"

#include <algorithm>

Window::Window(unsigned ax1, unsigned ay1, unsigned ax2, unsigned ay2)
    : valid(0), opened(0), hidden(0),
      x1(static_cast<uint16_t>(std::min(ax1, ax2))), x2(static_cast<uint16_t>(std::max(ax1, ax2))),
      y1(static_cast<uint16_t>(std::min(ay1, ay2))), y2(static_cast<uint16_t>(std::max(ay1, ay2))) {
    xsize = static_cast<uint16_t>(x2 - x1 + 1);
    ysize = static_cast<uint16_t>(y2 - y1 + 1);
    // A rectangle 65,536 cells across has no 16-bit size; it is not a window either.
    const bool too_big = x2 - x1 + 1u > 0xFFFFu || y2 - y1 + 1u > 0xFFFFu;
    valid = (x1 == x2 || y1 == y2 || too_big) ? 0 : 1;
}

Window::~Window() { close(); }

void Window::DoPacket(int, unsigned char*) {}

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
    if (x + xsize > Master_Of_Winds.get_cols() || y + ysize > Master_Of_Winds.get_rows()) return;
    const unsigned ox1 = x1, oy1 = y1, ox2 = x2, oy2 = y2;
    x1 = static_cast<uint16_t>(x);
    y1 = static_cast<uint16_t>(y);
    x2 = static_cast<uint16_t>(x + xsize - 1);
    y2 = static_cast<uint16_t>(y + ysize - 1);
    Master_Of_Winds.regen(ox1, oy1, ox2, oy2);
    Master_Of_Winds.regen(x1, y1, x2, y2);
}
