// A window that keeps its own cells and repaints its share of an area from them, the way
// text windows do: one block per repaint, clipped to itself.
#pragma once

#include "display/screen.h"
#include "manager/winmgr.h"

#include <vector>

class CellWindow : public Window {
public:
    CellWindow(unsigned x1, unsigned y1, unsigned x2, unsigned y2, unsigned char ch = 'A',
               unsigned char attr = 0x1F)
        : Window(x1, y1, x2, y2), cells(2u * xsize * ysize) {
        fill(ch, attr);
    }

    // Cell (x, y) shows ch + ((x + y) % 8) so moves and overlaps are visible cell by cell.
    void fill(unsigned char ch, unsigned char attr) {
        for (unsigned y = 0; y < ysize; y++)
            for (unsigned x = 0; x < xsize; x++) set(x, y, static_cast<unsigned char>(ch + (x + y) % 8), attr);
    }
    void set(unsigned x, unsigned y, unsigned char ch, unsigned char attr) {
        cells[2 * (y * xsize + x)] = ch;
        cells[2 * (y * xsize + x) + 1] = attr;
    }
    unsigned char ch_at(unsigned x, unsigned y) const { return cells[2 * (y * xsize + x)]; }
    unsigned char attr_at(unsigned x, unsigned y) const { return cells[2 * (y * xsize + x) + 1]; }

    void draw_self(unsigned ax1, unsigned ay1, unsigned ax2, unsigned ay2) override {
        show_cells(ax1, ay1, ax2, ay2, cells.data());
    }

private:
    std::vector<unsigned char> cells;
};
