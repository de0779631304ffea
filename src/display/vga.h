// The VGA cell screen: mode 13h seen as 53 x 25 cells of 6 x 8 pixels, drawn from "vga.fnt".
#pragma once

#include "display/screen.h"

#include <cstdint>

constexpr unsigned VGA_COLS = 53;
constexpr unsigned VGA_ROWS = 25;

class VGA_Screen : public Screen {
public:
    VGA_Screen();    // mode 13h, font loaded, every cell a blank
    virtual ~VGA_Screen();   // back to text mode 03h

    void cursor_gotoxy(unsigned x, unsigned y) override;
    void clear() override;
    uint16_t get_maxx() override { return VGA_COLS; }
    uint16_t get_maxy() override { return VGA_ROWS; }
    void get_char(unsigned x, unsigned y, unsigned char* ch, unsigned char* attr) override;
    void put_char(unsigned x, unsigned y, unsigned char ch, unsigned char attr) override;
    void BitBlt(unsigned x, unsigned y, unsigned width, unsigned height, unsigned pitch,
                const unsigned char* pixels, const unsigned char* mask) override;

    void DrawHorLine(unsigned x1, unsigned x2, unsigned y);

protected:
    // Column by column: cell (x, y) is element 25 * x + y.
    unsigned char chars[VGA_COLS * VGA_ROWS];
    unsigned char attrs[VGA_COLS * VGA_ROWS];
    uint16_t row_offset[200];

private:
    void blank_cells();
};

// The font: 256 glyphs of 8 row bytes, bit 0 the leftmost pixel. Zero until a font is read.
extern unsigned char charmap[2048];
// Working state shared by the drawing operations.
extern unsigned char* ScreenPtr;
extern unsigned char Global_Color;
extern unsigned char put_char_shortcut;

// Read a font file into charmap; a missing file changes nothing, a short one fills what it has.
void loadfont(const char* name);
