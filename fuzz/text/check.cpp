// Shared set-up and screen check of the text fuzzers.
#include "check.h"

#include "hosts/headless/headless.h"
#include "manager/winmgr.h"
#include "text/textwin.h"

#include <cstdio>
#include <cstdlib>

VGA_Screen& fuzz_screen() {
    static VGA_Screen* screen = [] {
        dos::headless::install();
        auto* s = new VGA_Screen;
        Master_Of_Winds.init(s);
        Master_Of_Winds.cursor_off();
        return s;
    }();
    return *screen;
}

void check_screen_matches_stores() {
    VGA_Screen& s = fuzz_screen();
    for (unsigned y = 0; y < VGA_ROWS; y++)
        for (unsigned x = 0; x < VGA_COLS; x++) {
            unsigned char ch, attr;
            s.get_char(x, y, &ch, &attr);
            unsigned char want_ch = 32, want_attr = 7;
            if (auto* w = static_cast<TextWindow*>(Master_Of_Winds.who_owns(x, y))) {
                want_ch = w->char_at(x - w->get_x1(), y - w->get_y1());
                want_attr = w->attr_at(x - w->get_x1(), y - w->get_y1()) & 0x7F;   // as the screen keeps it
            }
            if (ch != want_ch || attr != want_attr) {
                std::fprintf(stderr, "screen cell (%u,%u) is %02X/%02X, its owner holds %02X/%02X\n", x,
                             y, ch, attr, want_ch, want_attr);
                std::abort();
            }
        }
}
