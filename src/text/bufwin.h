// Buffer window: a bordered window whose interior is read from a cell-buffer file or filled
// with one character, and then written cell by cell.
#pragma once

#include "display/screen.h"
#include "text/vanilwin.h"

class BufferWindow : public VanillaWindow {
public:
    // Interior from a cell-buffer file: raw cells (character, attribute), row after row, no
    // header. A missing or short file leaves the rest blank in the border attribute.
    BufferWindow(unsigned x1, unsigned y1, unsigned x2, unsigned y2, unsigned char style,
                 unsigned char attr, const char* filename);
    BufferWindow(unsigned x1, unsigned y1, unsigned x2, unsigned y2, unsigned char style,
                 unsigned char attr, unsigned char fill_char, unsigned char fill_attr);
    ~BufferWindow() override = default;

    // Interior cell (x, y), counted from 0: stored and shown. Outside the interior: nothing.
    void putxy(unsigned x, unsigned y, unsigned char ch, unsigned char attr);
    // Show a block at window-relative (x, y) without storing it; cut to the window.
    void putbuf(unsigned x, unsigned y, Raw_Buffer* buffer);
    int species() override { return 8; }
};
