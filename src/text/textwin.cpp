// Text window: the cell store and its repaint through the manager.
#include "text/textwin.h"

#include "display/screen.h"
#include "manager/winmgr.h"

#include <algorithm>
#include <cstring>

// Holds a window's contents as character and attribute pairs and redraws it from them. store and
// store_attr drop cells outside the store, and fill, fill_attr and plot write through them;
// repaint turns a window-relative rectangle into screen corners for draw_self, which copies a
// block out of the store for the manager. A derived class must allocate the store; until then
// reads give defaults and writes do nothing.
TextWindow::TextWindow(unsigned ax1, unsigned ay1, unsigned ax2, unsigned ay2)
    : Window(ax1, ay1, ax2, ay2), row_start(nullptr), cells(nullptr) {}

TextWindow::~TextWindow() {
    // Close first: the manager unlinks the window before it regenerates, so the store is
    // never read once freed, but closing here keeps that true for every derived class.
    close();
    delete[] row_start;
    delete[] cells;
    row_start = nullptr;
    cells = nullptr;
}

unsigned char TextWindow::char_at(unsigned x, unsigned y) const {
    if (!cells || x >= xsize || y >= ysize) return 32;
    // Two bytes a cell: with xsize 10, cell (3, 2) is number 23, its character at byte 46 and its
    // attribute at 47.
    return cells[2 * (row_start[y] + x)];
}

unsigned char TextWindow::attr_at(unsigned x, unsigned y) const {
    if (!cells || x >= xsize || y >= ysize) return 7;
    return cells[2 * (row_start[y] + x) + 1];
}

bool TextWindow::store(int x, int y, unsigned char ch, unsigned char attr) {
    if (!in_store(x, y)) return false;
    unsigned char* c = cell(x, y);
    c[0] = ch;
    c[1] = attr;
    return true;
}

bool TextWindow::store_attr(int x, int y, unsigned char attr) {
    if (!in_store(x, y)) return false;
    cell(x, y)[1] = attr;
    return true;
}

void TextWindow::fill(int left, int top, int right, int bottom, unsigned char ch,
                      unsigned char attr) {
    // Clipping first keeps the loops within the window however large the rectangle; an inverted
    // one, such as left 1 with right 0, writes nothing.
    for (int y = std::max(top, 0), b = std::min(bottom, ysize - 1); y <= b; y++)
        for (int x = std::max(left, 0), r = std::min(right, xsize - 1); x <= r; x++)
            store(x, y, ch, attr);
}

void TextWindow::fill_attr(int left, int top, int right, int bottom, unsigned char attr) {
    for (int y = std::max(top, 0), b = std::min(bottom, ysize - 1); y <= b; y++)
        for (int x = std::max(left, 0), r = std::min(right, xsize - 1); x <= r; x++)
            store_attr(x, y, attr);
}

void TextWindow::plot(int x, int y, unsigned char ch, unsigned char attr) {
    if (store(x, y, ch, attr))
        Master_Of_Winds.put_char(static_cast<unsigned>(x), static_cast<unsigned>(y), ch, attr, this);
}

void TextWindow::repaint(int left, int top, int right, int bottom) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, xsize - 1);
    bottom = std::min(bottom, ysize - 1);
    if (left > right || top > bottom) return;
    draw_self(x1 + left, y1 + top, x1 + right, y1 + bottom);
}

void TextWindow::draw_self(unsigned ax1, unsigned ay1, unsigned ax2, unsigned ay2) {
    // SetBorder calls this from the VanillaWindow constructor, before the window can be open.
    if (!opened || !cells) return;
    // Window-relative and signed, 16 bits wide, as areas left of or above the window wrap.
    int left = static_cast<int16_t>(ax1 - x1);
    // With y1 10 and ay1 5 the unsigned difference wraps, the cast brings it back to -5, and the
    // cut below makes it 0.
    int top = static_cast<int16_t>(ay1 - y1);
    int right = static_cast<int16_t>(ax2 - x1);
    int bottom = static_cast<int16_t>(ay2 - y1);
    if (left < 0) left = 0;
    if (top < 0) top = 0;
    if (right > xsize - 1) right = xsize - 1;
    if (bottom > ysize - 1) bottom = ysize - 1;
    if (left > xsize - 1 || top > ysize - 1 || right < 0 || bottom < 0) return;
    // An inverted area (a terminal's interior when it has none) draws nothing.
    if (left > right || top > bottom) return;

    const unsigned w = static_cast<unsigned>(right - left + 1);
    const unsigned h = static_cast<unsigned>(bottom - top + 1);
    Raw_Buffer buffer(static_cast<uint16_t>(w), static_cast<uint16_t>(h), 2);
    const unsigned char* src = cells + 2 * (static_cast<size_t>(row_start[top]) + left);
    unsigned char* dst = buffer.data;
    // src steps by whole window rows and dst by block rows: with xsize 10 and w 4, 20 and 8 bytes.
    for (unsigned r = 0; r < h; r++, src += 2 * static_cast<size_t>(xsize), dst += 2 * w)
        std::memcpy(dst, src, 2 * w);
    // put_buffer takes window-relative coordinates, so the clipped left and top are passed, not
    // ax1 and ay1.
    Master_Of_Winds.put_buffer(static_cast<unsigned>(left), static_cast<unsigned>(top), &buffer,
                               this);
}
