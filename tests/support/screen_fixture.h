// A real VGA screen over the headless host, with the manager attached and a known font:
// glyph g's row r is (g + r) & 0x3F, so every glyph but a few is distinct and visible.
#pragma once

#include "display/vga.h"
#include "hosts/headless/headless.h"
#include "manager/winmgr.h"
#include "platform/dos.h"
#include "support/glyph_check.h"

#include <gtest/gtest.h>

#include <cstring>

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        dos::headless::install();
        dos::headless::reset();
        screen = new VGA_Screen;   // reads vga.fnt if present; overwrite it with the known font
        for (unsigned g = 0; g < 256; g++)
            for (unsigned r = 0; r < 8; r++) charmap[8 * g + r] = static_cast<unsigned char>((g + r) & 0x3F);
        Master_Of_Winds.init(screen);
    }
    void TearDown() override {
        Master_Of_Winds.flush();
        delete screen;
    }

    static uint8_t px(unsigned x, unsigned y) { return dos::video_memory()[320 * y + x]; }

    // The pixels a text cell shows for (ch, attr) with the fixture's font.
    static bool cell_shows(unsigned cx, unsigned cy, unsigned char ch, unsigned char attr) {
        return ::cell_shows(cx, cy, ch, attr);
    }

    static void stored(unsigned x, unsigned y, unsigned char& ch, unsigned char& attr, VGA_Screen* s) {
        s->get_char(x, y, &ch, &attr);
    }

    VGA_Screen* screen = nullptr;
};
