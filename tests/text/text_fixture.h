// A real VGA screen on the headless host, with the manager attached to it, that also records
// the blocks it is given and answers where its cursor is; and checks of what it shows.
#pragma once

#include "display/vga.h"
#include "manager/winmgr.h"
#include "platform/dos.h"
#include "support/stray_cell.h"
#include "text/textwin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Row y of a window's store, columns x0..x1, as characters.
inline std::string stored_row(const TextWindow& w, unsigned y, unsigned x0, unsigned x1) {
    std::string s;
    for (unsigned x = x0; x <= x1; x++) s += static_cast<char>(w.char_at(x, y));
    return s;
}

class RecordingScreen : public VGA_Screen {
public:
    struct Block {
        unsigned x, y, w, h;
        bool masked;
    };
    std::vector<Block> blocks;

    void put_buffer(unsigned x, unsigned y, Raw_Buffer* b, const unsigned char* mask) override {
        blocks.push_back({x, y, b->xsize, b->ysize, mask != nullptr});
        VGA_Screen::put_buffer(x, y, b, mask);
    }
    unsigned cursor_col() const { return cursor_x; }
    unsigned cursor_line() const { return cursor_y; }
    unsigned char ch(unsigned x, unsigned y) {
        unsigned char c, a;
        get_char(x, y, &c, &a);
        return c;
    }
    unsigned char attr(unsigned x, unsigned y) {
        unsigned char c, a;
        get_char(x, y, &c, &a);
        return a;
    }
    // Whether the 6 x 8 pixels of cell (x, y) are glyph ch in attribute attr.
    bool shows(unsigned x, unsigned y, unsigned char c, unsigned char a) const {
        const unsigned char* vram = dos::video_memory();
        for (unsigned r = 0; r < 8; r++)
            for (unsigned k = 0; k < 6; k++) {
                const bool lit = charmap[8 * c + r] & (1u << k);
                const unsigned char want = lit ? (a & 0x0F) : (a >> 4);
                if (vram[(8 * y + r) * 320 + 6 * x + k] != want) return false;
            }
        return true;
    }
};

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
