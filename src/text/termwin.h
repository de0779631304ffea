/// \file
/// The terminal window: a bordered text window that behaves like a small teletype, with a
/// cursor, a text attribute, eager wrap at the right edge, scrolling and formatted output.
/// Abstract: the concrete kind supplies putch, through which all text passes.
#pragma once

#include "text/vanilwin.h"

#include <cstdint>

/// A bordered window that writes text like a teletype: at a cursor inside the border, in
/// one text attribute, wrapping at once past the last interior column and scrolling the
/// interior up past the last row. Writes go to the store first, so a covered or closed
/// terminal keeps what was written. Abstract: FOOWindow supplies putch().
class TerminalWindow : public VanillaWindow {
public:
    /// Corners, border style and attribute as for VanillaWindow, then the text attribute.
    /// The interior is blank in the text attribute, the cursor at (1, 1). Not opened here.
    TerminalWindow(unsigned x1, unsigned y1, unsigned x2, unsigned y2, unsigned char style,
                   unsigned char border_attr, unsigned char text_attr);
    ~TerminalWindow() override = default;   ///< frees the store, closes the window

    int species() override { return 10; }   ///< 10
    /// Every one of count bytes to putch(), NULs too; nothing for a count of 0 or less.
    void DoPacket(int count, unsigned char* data) override;
    /// Take one byte of text; every write of the terminal comes through here.
    virtual void putch(unsigned char ch) = 0;

    /// Format as std::printf() does into 256 bytes and write it with puts(); output past 255
    /// characters is cut off, and the text stops at a NUL.
    void printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    /// Every byte of text to putch(), up to the NUL; no newline is added.
    void puts(const char* text);

    // The primitives putch is built from. A cursor placed outside the cell store (the FOO
    // codes can put it anywhere) writes and erases nothing there.

    /// Put the cursor at window-relative (column, row), not checked; the screen cursor
    /// follows while this is the top window.
    void set_cursor(int column, int row);
    /// Write ch as a glyph (every code 0-255) in the text attribute at the cursor, then
    /// advance_cursor().
    void out_char(unsigned char ch);
    /// One column right; past the last interior column, newline().
    void advance_cursor();
    /// Column 1 of the next row; past the last interior row, scroll_up() and stay on it.
    void newline();
    /// Move the interior up one row, blank the last row in the text attribute, repaint.
    void scroll_up();
    /// Destructive backspace: one cell back (to the end of the row above from column 1; not
    /// past (1, 1)) and blank it.
    void retreat_cursor();
    /// Blank the interior in the text attribute, cursor to (1, 1), repaint.
    void clear();

    int cursor_column() const { return cursor_x; }              ///< window-relative column
    int cursor_row() const { return cursor_y; }                 ///< window-relative row
    unsigned char get_text_attr() const { return text_attr; }   ///< the text attribute

protected:
    /// Repaints the interior through draw_self, as clear and scroll_up do.
    void repaint_interior();

    unsigned char text_attr;   ///< attribute of every character and blank written
    int16_t cursor_x;          ///< window-relative column of the next character
    int16_t cursor_y;          ///< window-relative row of the next character
};
