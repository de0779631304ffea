/*
 * Walks the screen row by row and compares each cell read back with the store of the window that
 * owns it, returning at the first difference or, if there is none, a result with found false.
 */
#include "support/stray_cell.h"

#include "display/vga.h"
#include "manager/winmgr.h"
#include "text/textwin.h"

StrayCell first_stray_cell(Screen& screen) {
    StrayCell c;
    for (unsigned y = 0; y < VGA_ROWS; y++)
        for (unsigned x = 0; x < VGA_COLS; x++) {
            unsigned char ch, attr;
            screen.get_char(x, y, &ch, &attr);
            unsigned char want_ch = 32, want_attr = 7;
            if (auto* w = dynamic_cast<TextWindow*>(Master_Of_Winds.who_owns(x, y))) {
                want_ch = w->char_at(x - w->get_x1(), y - w->get_y1());
                // Bit 7 is dropped, so a stored 0x9E is expected as 0x1E.
                want_attr = w->attr_at(x - w->get_x1(), y - w->get_y1()) & 0x7F;
            }
            if (ch != want_ch || attr != want_attr) {
                c = {true, x, y, ch, attr, want_ch, want_attr};
                return c;
            }
        }
    return c;
}
