// The check the text tests and the text fuzzers make after each change: every screen cell
// shows what its owner stores (the screen keeps 7 attribute bits), or a blank in attribute 7
// where nobody owns it. The text windows are the only kind their callers open.
#pragma once

#include "display/screen.h"

struct StrayCell {
    bool found = false;
    unsigned x = 0, y = 0;
    unsigned char ch = 0, attr = 0;             // what the screen shows
    unsigned char want_ch = 0, want_attr = 0;   // what the owner holds
};

// The first cell, in reading order, that shows something else.
StrayCell first_stray_cell(Screen& screen);
