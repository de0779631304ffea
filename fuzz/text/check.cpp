// Shared set-up and screen check of the text fuzzers.
#include "check.h"

#include "hosts/headless/headless.h"
#include "manager/winmgr.h"
#include "support/stray_cell.h"

#include <cstdio>
#include <cstdlib>

// Built on the first call and never deleted, so later inputs draw on the same screen.
VGA_Screen& fuzz_screen() {
    static VGA_Screen* screen = [] {
        // Must precede the screen, whose constructor already fetches video memory and sets the
        // mode.
        dos::headless::install();
        auto* s = new VGA_Screen;
        Master_Of_Winds.init(s);
        Master_Of_Winds.cursor_off();
        return s;
    }();
    return *screen;
}

void check_screen_matches_stores() {
    const StrayCell c = first_stray_cell(fuzz_screen());
    if (!c.found) return;
    std::fprintf(stderr, "screen cell (%u,%u) is %02X/%02X, its owner holds %02X/%02X\n", c.x, c.y, c.ch,
                 c.attr, c.want_ch, c.want_attr);
    // The abort is what makes the fuzzer report this input as a failure.
    std::abort();
}
