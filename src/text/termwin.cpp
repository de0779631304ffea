// Terminal window: cursor, wrap, scroll, backspace and formatted output.
#include "text/termwin.h"

#include "manager/winmgr.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

// Writes text into the cell store of a bordered window at a cursor and shows it as it goes. printf
// formats for puts, puts and DoPacket pass single bytes to the virtual putch, and out_char plots a
// glyph and moves the cursor on, which may lead through newline to scroll_up. The cursor is
// window-relative, with (1, 1) the first cell inside the border; set_cursor takes it unchecked, so
// the single-cell writes test the bounds themselves.
TerminalWindow::TerminalWindow(unsigned ax1, unsigned ay1, unsigned ax2, unsigned ay2,
                               unsigned char style, unsigned char border_attr,
                               unsigned char tattr)
    : VanillaWindow(ax1, ay1, ax2, ay2, style, border_attr), text_attr(tattr), cursor_x(1),
      cursor_y(1) {
    set_cursor(1, 1);
    fill(1, 1, xsize - 2, ysize - 2, 32, text_attr);
}

void TerminalWindow::set_cursor(int column, int row) {
    cursor_x = static_cast<int16_t>(column);
    cursor_y = static_cast<int16_t>(row);
    Master_Of_Winds.cursor_gotoxy(x1 + static_cast<unsigned>(cursor_x),
                                  y1 + static_cast<unsigned>(cursor_y), this);
}

void TerminalWindow::out_char(unsigned char ch) {
    plot(cursor_x, cursor_y, ch, text_attr);
    advance_cursor();
}

void TerminalWindow::advance_cursor() {
    // With xsize 10 the interior ends at column 8, so a glyph written there makes this 9 and
    // wraps.
    cursor_x = static_cast<int16_t>(cursor_x + 1);
    // Unsigned on purpose: a cursor left of the border also wraps to the next row.
    if (static_cast<uint16_t>(cursor_x) > static_cast<uint16_t>(xsize - 2))
        newline();
    else
        set_cursor(cursor_x, cursor_y);
}

void TerminalWindow::newline() {
    int row = cursor_y + 1;
    // Compared as 16-bit unsigned, so cursor_y -5 gives row -4, or 65,532, which scrolls and lands
    // on the last interior row.
    if (static_cast<uint16_t>(row) > static_cast<uint16_t>(ysize - 2)) {
        row = ysize - 2;
        cursor_x = 1;
        cursor_y = static_cast<int16_t>(row);
        scroll_up();
    }
    set_cursor(1, row);
}

void TerminalWindow::scroll_up() {
    const int cols = xsize - 2, last = ysize - 2;
    // Without an interior there is nothing to move, and a negative cols would become a huge memcpy
    // length.
    if (cols <= 0 || last < 1) return;
    for (int r = 1; r < last; r++) std::memcpy(cell(1, r), cell(1, r + 1), 2 * static_cast<size_t>(cols));
    fill(1, last, cols, last, 32, text_attr);
    repaint_interior();
}

void TerminalWindow::retreat_cursor() {
    int col = cursor_x, row = cursor_y;
    if (!(col == 1 && row == 1)) col--;
    // From (1, 3) the step gives column 0, which becomes the last interior column of row 2.
    if (col < 1 && row != 1) {
        col = xsize - 2;
        row--;
    }
    const bool inside = store(col, row, 32, text_attr);
    set_cursor(col, row);
    if (inside)
        Master_Of_Winds.put_char(static_cast<unsigned>(col), static_cast<unsigned>(row), 32,
                                 text_attr, this);
}

void TerminalWindow::clear() {
    set_cursor(1, 1);
    fill(1, 1, xsize - 2, ysize - 2, 32, text_attr);
    repaint_interior();
}

void TerminalWindow::repaint_interior() { repaint(1, 1, xsize - 2, ysize - 2); }

void TerminalWindow::printf(const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    // Bounded: longer output is cut at 255 characters and the NUL always fits.
    const int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // After a formatting error the buffer's contents can't be relied on, so nothing is written.
    if (n < 0) text[0] = 0;
    puts(text);
}

void TerminalWindow::puts(const char* text) {
    if (!text) return;
    for (; *text; text++) putch(static_cast<unsigned char>(*text));
}

void TerminalWindow::DoPacket(int count, unsigned char* data) {
    if (!data) return;
    for (int i = 0; i < count; i++) putch(data[i]);
}
