// The tests' one fixture, for the screen, the manager, the text and the pixel windows alike: a
// recording VGA screen as it is built (its cursor on) on a freshly reset headless host (time
// 0, no keys, no hooks), with a known font and the manager attached; and the checks of what
// the screen shows. The font: glyph g's row r is (g + r) & 0x3F, so every glyph but a few is
// distinct and visible.
#pragma once

#include "display/vga.h"
#include "hosts/headless/headless.h"
#include "manager/winmgr.h"
#include "platform/dos.h"
#include "support/glyph_check.h"
#include "support/recording_screen.h"
#include "support/stray_cell.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

// Before the screen is built: the host it is built on starts afresh.
struct FreshHeadlessHost {
    FreshHeadlessHost() {
        dos::headless::install();
        dos::headless::reset();
    }
};

class ScreenTest : public ::testing::Test {
protected:
    ScreenTest() {
        // The screen read vga.fnt if it was there; the known font takes its place.
        for (unsigned g = 0; g < 256; g++)
            for (unsigned r = 0; r < 8; r++) charmap[8 * g + r] = static_cast<unsigned char>((g + r) & 0x3F);
        Master_Of_Winds.init(&screen);
    }
    ~ScreenTest() override { Master_Of_Winds.flush(); }

    // Pixel (x, y) of the frame buffer, and the whole of it.
    static uint8_t px(unsigned x, unsigned y) { return dos::video_memory()[320 * y + x]; }
    static std::vector<uint8_t> frame() {
        const uint8_t* v = dos::video_memory();
        return std::vector<uint8_t>(v, v + dos::frame_bytes);
    }
    // The 48 screen pixels of a cell, row by row.
    static std::vector<uint8_t> cell_pixels(unsigned col, unsigned row) {
        std::vector<uint8_t> out;
        for (unsigned k = 0; k < 8; k++)
            for (unsigned i = 0; i < 6; i++) out.push_back(px(6 * col + i, 8 * row + k));
        return out;
    }
    // Every pixel of a cell is value.
    static bool cell_is(unsigned col, unsigned row, uint8_t value) {
        for (uint8_t p : cell_pixels(col, row))
            if (p != value) return false;
        return true;
    }
    // The pixels a text cell shows for (ch, attr) with the loaded font.
    static bool cell_shows(unsigned cx, unsigned cy, unsigned char ch, unsigned char attr) {
        return ::cell_shows(cx, cy, ch, attr);
    }
    // Every cell of the screen shows what its owner holds (blank where nobody owns it).
    ::testing::AssertionResult screen_matches_stores() {
        const StrayCell c = first_stray_cell(screen);
        if (!c.found) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "cell (" << c.x << "," << c.y << ") shows " << int(c.ch)
                                             << "/" << int(c.attr) << ", owner holds " << int(c.want_ch)
                                             << "/" << int(c.want_attr);
    }

    // The screen goes, as at a program's end; then a new one, with the manager bound to it
    // (it reads vga.fnt again, if it is there).
    void drop_screen() { built.reset(); }
    void rebuild_screen() {
        built.emplace();
        Master_Of_Winds.init(&screen);
    }

    FreshHeadlessHost host;   // before the screen
    std::optional<RecordingScreen> built{std::in_place};
    RecordingScreen& screen = *built;   // the same place whenever it is rebuilt
};
