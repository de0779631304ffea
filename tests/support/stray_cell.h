// The check the text tests and the text fuzzers make after each change: every screen cell
// shows what its owner stores (the screen keeps 7 attribute bits), or a blank in attribute 7
// where nobody owns it. The text windows are the only kind their callers open.
#pragma once

#include "display/screen.h"
#include "display/vga.h"
#include "manager/winmgr.h"
#include "text/textwin.h"

struct StrayCell {
    bool found = false;
    unsigned x = 0, y = 0;
    unsigned char ch = 0, attr = 0;             // what the screen shows
    unsigned char want_ch = 0, want_attr = 0;   // what the owner holds
};

// The first cell, in reading order, that shows something else.
inline StrayCell first_stray_cell(Screen& screen) {
    StrayCell c;
    for (unsigned y = 0; y < VGA_ROWS; y++)
        for (unsigned x = 0; x < VGA_COLS; x++) {
            unsigned char ch, attr;
            screen.get_char(x, y, &ch, &attr);
            unsigned char want_ch = 32, want_attr = 7;
            if (auto* w = dynamic_cast<TextWindow*>(Master_Of_Winds.who_owns(x, y))) {
                want_ch = w->char_at(x - w->get_x1(), y - w->get_y1());
                want_attr = w->attr_at(x - w->get_x1(), y - w->get_y1()) & 0x7F;
            }
            if (ch != want_ch || attr != want_attr) {
                c = {true, x, y, ch, attr, want_ch, want_attr};
                return c;
            }
        }
    return c;
}
