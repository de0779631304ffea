// Text window: the cell store and its repaint through the manager.
#include "text/textwin.h"

#include "manager/winmgr.h"

// While cells is null, in_store() fails, so writes are dropped and reads give the defaults. Only
// cells is tested, so row_start must be filled before cells is set.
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
    // A negative position converted to unsigned becomes huge and fails the upper bound, so no test
    // for below zero is needed.
    if (!cells || x >= xsize || y >= ysize) return 32;
    // Two bytes a cell: with xsize 80, cell (5, 2) is index 165, its character at byte 330 and its
    // attribute at 331.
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
    const CellRect part = cut_to_window({left, top, right, bottom}, xsize, ysize);
    for (int y = part.top; y <= part.bottom; y++)
        for (int x = part.left; x <= part.right; x++) store(x, y, ch, attr);
}

void TextWindow::fill_attr(int left, int top, int right, int bottom, unsigned char attr) {
    const CellRect part = cut_to_window({left, top, right, bottom}, xsize, ysize);
    for (int y = part.top; y <= part.bottom; y++)
        for (int x = part.left; x <= part.right; x++) store_attr(x, y, attr);
}

void TextWindow::plot(int x, int y, unsigned char ch, unsigned char attr) {
    // Storing first also guards the casts: a negative x or y is dropped before it could turn into
    // a huge unsigned one.
    if (store(x, y, ch, attr))
        Master_Of_Winds.put_char(static_cast<unsigned>(x), static_cast<unsigned>(y), ch, attr, this);
}

void TextWindow::repaint(int left, int top, int right, int bottom) {
    const CellRect part = cut_to_window({left, top, right, bottom}, xsize, ysize);
    if (part.empty()) return;
    // Window-relative corners become draw_self's absolute ones: with x1 at 10, column 3 is passed
    // as 13.
    draw_self(x1 + part.left, y1 + part.top, x1 + part.right, y1 + part.bottom);
}

void TextWindow::draw_self(unsigned ax1, unsigned ay1, unsigned ax2, unsigned ay2) {
    // The corners bound the area, but cells is the start of the whole store, not the area's first
    // cell.
    show_cells(ax1, ay1, ax2, ay2, cells);
}
