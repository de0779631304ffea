// The terminal window: a bordered text window that behaves like a small teletype, with a
// cursor, a text attribute, eager wrap at the right edge, scrolling and formatted output.
// Abstract: the concrete kind supplies putch, through which all text passes.
#pragma once

#include "text/vanilwin.h"

#include <cstdint>

class TerminalWindow : public VanillaWindow {
public:
    TerminalWindow(unsigned x1, unsigned y1, unsigned x2, unsigned y2, unsigned char style,
                   unsigned char border_attr, unsigned char text_attr);
    ~TerminalWindow() override = default;

    int species() override { return 10; }
    void DoPacket(int count, unsigned char* data) override;   // every byte to putch, NULs too
    virtual void putch(unsigned char ch) = 0;

    // Formats into 256 bytes; output past 255 characters is cut off. Stops at a NUL.
    void printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void puts(const char* text);   // no newline added; stops at the NUL

    // The primitives putch is built from. A cursor placed outside the cell store (the FOO
    // codes can put it anywhere) writes and erases nothing there.
    void set_cursor(int column, int row);   // window-relative; the screen cursor follows
    void out_char(unsigned char ch);
    void advance_cursor();
    void newline();
    void scroll_up();
    void retreat_cursor();                  // destructive backspace
    void clear();

    int cursor_column() const { return cursor_x; }
    int cursor_row() const { return cursor_y; }
    unsigned char get_text_attr() const { return text_attr; }

protected:
    // Repaints the interior through draw_self, as clear and scroll_up do.
    void repaint_interior();

    unsigned char text_attr;
    int16_t cursor_x;
    int16_t cursor_y;
};
