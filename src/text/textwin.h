// The text window: a window whose contents are character cells kept in its own store, so it
// can repaint any part of itself whenever the manager asks.
#pragma once

#include "manager/win.h"

#include <cstdint>

class TextWindow : public Window {
public:
    TextWindow(unsigned x1, unsigned y1, unsigned x2, unsigned y2);
    ~TextWindow() override;

    void draw_self(unsigned x1, unsigned y1, unsigned x2, unsigned y2) override;
    int species() override { return 4; }

    // The stored cell at window-relative (x, y); outside the store a blank in attribute 7.
    unsigned char char_at(unsigned x, unsigned y) const;
    unsigned char attr_at(unsigned x, unsigned y) const;

protected:
    bool in_store(int x, int y) const {
        return cells && x >= 0 && y >= 0 && x < xsize && y < ysize;
    }
    unsigned char* cell(int x, int y) { return cells + 2 * (row_start[y] + x); }
    // Write one cell; a cell outside the store is dropped. Answers whether it was written.
    bool store(int x, int y, unsigned char ch, unsigned char attr);
    bool store_attr(int x, int y, unsigned char attr);
    // The same for every cell of a window-relative rectangle (both corners included).
    void fill(int left, int top, int right, int bottom, unsigned char ch, unsigned char attr);
    void fill_attr(int left, int top, int right, int bottom, unsigned char attr);
    // Write one cell and show it through the manager; a cell outside the store is dropped.
    void plot(int x, int y, unsigned char ch, unsigned char attr);
    // Repaint the window-relative rectangle (both corners included), cut to the store,
    // through the virtual draw_self.
    void repaint(int left, int top, int right, int bottom);

    // Entry r is the index in cells of row r's first cell. 32 bits wide: the constructor
    // accepts any rectangle, and a window of more than 65,535 cells must not wrap.
    uint32_t* row_start;
    unsigned char* cells;   // xsize * ysize cells: character, then attribute
};
