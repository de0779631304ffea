// A real VGA screen that also records what it is sent: the blocks of cells (put_buffer) and
// of pixels (BitBlt), each with whether a mask came with it; and reads back its cells.
#pragma once

#include "display/vga.h"
#include "support/glyph_check.h"

#include <vector>

// One block a screen was sent: cells for put_buffer, pixels for BitBlt.
struct Blit {
    unsigned x, y, w, h;
    bool masked;
    bool operator==(const Blit& o) const {
        return x == o.x && y == o.y && w == o.w && h == o.h && masked == o.masked;
    }
};

class RecordingScreen : public VGA_Screen {
public:
    std::vector<Blit> blocks;   // put_buffer
    std::vector<Blit> blits;    // BitBlt

    void put_buffer(unsigned x, unsigned y, Raw_Buffer* b, const unsigned char* mask) override {
        blocks.push_back({x, y, b->xsize, b->ysize, mask != nullptr});
        VGA_Screen::put_buffer(x, y, b, mask);
    }
    void BitBlt(unsigned x, unsigned y, unsigned width, unsigned height, unsigned pitch,
                const unsigned char* pixels, const unsigned char* mask) override {
        blits.push_back({x, y, width, height, mask != nullptr});
        VGA_Screen::BitBlt(x, y, width, height, pitch, pixels, mask);
    }

    unsigned cursor_col() const { return cursor_x; }
    unsigned cursor_line() const { return cursor_y; }
    unsigned char ch(unsigned x, unsigned y) {
        unsigned char c, a;
        get_char(x, y, &c, &a);
        return c;
    }
    unsigned char attr(unsigned x, unsigned y) {
        unsigned char c, a;
        get_char(x, y, &c, &a);
        return a;
    }
    // Whether the 6 x 8 pixels of cell (x, y) are glyph c in attribute a.
    bool shows(unsigned x, unsigned y, unsigned char c, unsigned char a) const { return cell_shows(x, y, c, a); }
};
