/// \file
/// The VGA cell screen: mode 13h seen as 53 x 25 cells of 6 x 8 pixels, drawn from "vga.fnt".
#pragma once

#include "display/screen.h"

#include <cstdint>

constexpr unsigned VGA_COLS = 53;   ///< columns of cells: 53 x 6 = 318 pixels
constexpr unsigned VGA_ROWS = 25;   ///< rows of cells: 25 x 8 = 200 pixels

/// The one concrete screen: video mode 13h drawn as 53 x 25 cells of 6 x 8 pixels, with a
/// copy of every cell so that it can read cells back and skip writes that change nothing.
/// An attribute's low four bits are the foreground colour, the high four the background
/// (0 to 15, bit 7 included in drawing but never stored). Cells outside the grid are ignored.
class VGA_Screen : public Screen {
public:
    /// Reads "vga.fnt" from the current directory (a missing font leaves every glyph empty),
    /// sets mode 13h and records every cell as a space in attribute 7.
    VGA_Screen();
    /// Sets text mode 03h.
    virtual ~VGA_Screen();

    /// Repaints the old cursor cell and underlines cell (x, y) (two pixel rows in the cell's
    /// foreground colour) when the cursor is enabled; only records the place otherwise.
    void cursor_gotoxy(unsigned x, unsigned y) override;
    /// Sets mode 13h again (all black) and records every cell as a space in attribute 7.
    void clear() override;
    uint16_t get_maxx() override { return VGA_COLS; }   ///< 53
    uint16_t get_maxy() override { return VGA_ROWS; }   ///< 25
    /// The stored character and attribute; 0x80 for a cell last written with pixels, a
    /// space in attribute 7 outside the grid.
    void get_char(unsigned x, unsigned y, unsigned char* ch, unsigned char* attr) override;
    /// Draws the glyph in the attribute's colours (a space: background only) and stores both,
    /// the attribute without bit 7; a write that changes nothing draws nothing.
    void put_char(unsigned x, unsigned y, unsigned char ch, unsigned char attr) override;
    /// Copies the cells into the frame buffer and marks each copied cell 0x80; the part of
    /// the block past the grid is cut off.
    void BitBlt(unsigned x, unsigned y, unsigned width, unsigned height, unsigned pitch,
                const unsigned char* pixels, const unsigned char* mask) override;

    /// Fill pixels x1 to x2 of pixel row y with Global_Color; cut at the frame buffer's edge,
    /// nothing when x1 > x2 or y >= 200.
    void DrawHorLine(unsigned x1, unsigned x2, unsigned y);

protected:
    /// Stored character of every cell, column by column: cell (x, y) is element 25 * x + y.
    unsigned char chars[VGA_COLS * VGA_ROWS];
    /// Stored attribute of every cell, in the same order.
    unsigned char attrs[VGA_COLS * VGA_ROWS];
    /// Entry y is 320 * y, the offset of pixel row y in the frame buffer.
    uint16_t row_offset[200];

private:
    void blank_cells();
    /// The frame buffer, which stays in one place for the whole run: asked for once.
    unsigned char* const vram;
};

/// The font: 256 glyphs of 8 row bytes, bit 0 the leftmost pixel, bit 5 the sixth. Zero
/// until a font is read.
extern unsigned char charmap[2048];
/// Working pointer into the frame buffer, shared by the drawing operations.
extern unsigned char* ScreenPtr;
/// The colour DrawHorLine() fills with; put_char() and cursor_gotoxy() set it.
extern unsigned char Global_Color;
/// Nonzero (the usual state): put_char() skips a cell that already holds the same character
/// and attribute.
extern unsigned char put_char_shortcut;

/// Read a font file (2,048 bytes, glyph 0 first) into charmap; a missing file changes
/// nothing, a short one fills what it has, bytes past 2,048 are ignored.
void loadfont(const char* name);
