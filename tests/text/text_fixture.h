// The text tests' fixture: a recording VGA screen on the headless host with the manager
// attached to it, and checks of what it shows.
#pragma once

#include "display/vga.h"
#include "manager/winmgr.h"
#include "platform/dos.h"
#include "support/recording_screen.h"
#include "support/stray_cell.h"
#include "text/textwin.h"

#include <gtest/gtest.h>

#include <string>

// Row y of a window's store, columns x0..x1, as characters.
inline std::string stored_row(const TextWindow& w, unsigned y, unsigned x0, unsigned x1) {
    std::string s;
    for (unsigned x = x0; x <= x1; x++) s += static_cast<char>(w.char_at(x, y));
    return s;
}

class TextTest : public ::testing::Test {
protected:
    void SetUp() override {
        Master_Of_Winds.init(&screen);
        Master_Of_Winds.cursor_off();
    }
    void TearDown() override { Master_Of_Winds.flush(); }

    ::testing::AssertionResult screen_matches_stores() {
        const StrayCell c = first_stray_cell(screen);
        if (!c.found) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "cell (" << c.x << "," << c.y << ") shows " << int(c.ch)
                                             << "/" << int(c.attr) << ", owner holds " << int(c.want_ch)
                                             << "/" << int(c.want_attr);
    }

    RecordingScreen screen;
};
