/// \file
/// Buffer window: a bordered window whose interior is read from a cell-buffer file or filled
/// with one character, and then written cell by cell.
#pragma once

#include "display/screen.h"
#include "text/vanilwin.h"

/// A bordered window whose interior is filled once, from a file or with one character, and
/// then written cell by cell.
class BufferWindow : public VanillaWindow {
public:
    /// Interior from a cell-buffer file: raw cells (character, attribute), row after row, no
    /// header: (xsize - 2) x (ysize - 2) cells of two bytes. A missing or short file leaves
    /// the rest blank in the border attribute; bytes past the interior are not read.
    BufferWindow(unsigned x1, unsigned y1, unsigned x2, unsigned y2, unsigned char style,
                 unsigned char attr, const char* filename);
    /// Interior all fill_char in fill_attr.
    BufferWindow(unsigned x1, unsigned y1, unsigned x2, unsigned y2, unsigned char style,
                 unsigned char attr, unsigned char fill_char, unsigned char fill_attr);
    ~BufferWindow() override = default;   ///< frees the store, closes the window

    /// Interior cell (x, y), counted from 0 (window cell (x + 1, y + 1)): stored and shown.
    /// Outside the interior: nothing.
    void putxy(unsigned x, unsigned y, unsigned char ch, unsigned char attr);
    /// Show a block of 2-byte cells at window-relative (x, y) without storing it, so the next
    /// repaint shows the stored cells again; cut to the window, nothing for null.
    void putbuf(unsigned x, unsigned y, Raw_Buffer* buffer);
    int species() override { return 8; }   ///< 8
};
