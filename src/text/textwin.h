/// \file
/// The text window: a window whose contents are character cells kept in its own store, so it
/// can repaint any part of itself whenever the manager asks.
#pragma once

#include "manager/win.h"

#include <cstdint>

/// A window of character cells kept in its own store, covering every cell of the window,
/// border included. draw_self() repaints any part from the store, so the window comes back
/// intact after being covered, moved or raised. It allocates no store itself: VanillaWindow
/// does, and every text window derives from it.
class TextWindow : public Window {
public:
    /// The Window part only; the store pointers start null (such a window must not be opened
    /// before a derived class gives it a store).
    TextWindow(unsigned x1, unsigned y1, unsigned x2, unsigned y2);
    /// Frees the store, then closes the window.
    ~TextWindow() override;

    /// Sends the stored cells of the area (cut to the window) to the manager as one block.
    void draw_self(unsigned x1, unsigned y1, unsigned x2, unsigned y2) override;
    int species() override { return 4; }   ///< 4

    /// The stored character at window-relative (x, y); outside the store a space.
    unsigned char char_at(unsigned x, unsigned y) const;
    /// The stored attribute at window-relative (x, y); outside the store 7.
    unsigned char attr_at(unsigned x, unsigned y) const;

protected:
    /// Whether window-relative (x, y) lies in the store.
    bool in_store(int x, int y) const {
        return cells && x >= 0 && y >= 0 && x < xsize && y < ysize;
    }
    /// The two bytes of cell (x, y), character then attribute; (x, y) must be in the store.
    unsigned char* cell(int x, int y) { return cells + 2 * (row_start[y] + x); }
    /// Write one cell; a cell outside the store is dropped. Answers whether it was written.
    bool store(int x, int y, unsigned char ch, unsigned char attr);
    /// Write one cell's attribute; a cell outside the store is dropped. Answers whether it was.
    bool store_attr(int x, int y, unsigned char attr);
    /// Write every cell of a window-relative rectangle (both corners included), cut to the
    /// store.
    void fill(int left, int top, int right, int bottom, unsigned char ch, unsigned char attr);
    /// Set the attribute of every cell of a window-relative rectangle, cut to the store.
    void fill_attr(int left, int top, int right, int bottom, unsigned char attr);
    /// Write one cell and show it through the manager; a cell outside the store is dropped.
    void plot(int x, int y, unsigned char ch, unsigned char attr);
    /// Repaint the window-relative rectangle (both corners included), cut to the store,
    /// through the virtual draw_self.
    void repaint(int left, int top, int right, int bottom);

    /// Entry r is the index in cells of row r's first cell, r * xsize. 32 bits wide: the
    /// constructor accepts any rectangle, and a window of more than 65,535 cells must not wrap.
    uint32_t* row_start;
    unsigned char* cells;   ///< xsize * ysize cells, row by row: character, then attribute
};
