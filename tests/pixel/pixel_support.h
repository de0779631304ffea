// What the pixel window tests share: a recording VGA screen under the window manager, and
// helpers to read the store and the screen.
#pragma once

#include "display/vga.h"
#include "manager/winmgr.h"
#include "platform/dos.h"
#include "pixel/grafwin.h"
#include "support/recording_screen.h"
#include "pixel/isa.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

class PixelScreen : public ::testing::Test {
protected:
    PixelScreen() { Master_Of_Winds.init(&screen); }
    ~PixelScreen() override { Master_Of_Winds.flush(); }

    static uint8_t vram(unsigned x, unsigned y) { return dos::video_memory()[320 * y + x]; }
    static std::vector<uint8_t> frame() {
        const uint8_t* v = dos::video_memory();
        return std::vector<uint8_t>(v, v + dos::frame_bytes);
    }
    // The 48 screen pixels of a cell.
    static std::vector<uint8_t> cell_pixels(unsigned col, unsigned row) {
        std::vector<uint8_t> out;
        for (unsigned k = 0; k < 8; k++)
            for (unsigned i = 0; i < 6; i++) out.push_back(vram(6 * col + i, 8 * row + k));
        return out;
    }
    static bool cell_is(unsigned col, unsigned row, uint8_t value) {
        for (uint8_t p : cell_pixels(col, row))
            if (p != value) return false;
        return true;
    }

    RecordingScreen screen;
};

using Pixel = std::pair<unsigned, unsigned>;
using PixelSet = std::set<Pixel>;

// Every pixel of the store that is not 0.
inline PixelSet lit_pixels(const GraphicsWindow& w) {
    PixelSet out;
    for (unsigned y = 0; y < w.get_ypixels(); y++)
        for (unsigned x = 0; x < w.get_xpixels(); x++)
            if (w.get_pixel(x, y)) out.insert({x, y});
    return out;
}

inline std::vector<uint8_t> store_bytes(const GraphicsWindow& w) {
    const unsigned char* p = w.get_pixels();
    return std::vector<uint8_t>(p, p + w.get_xpixels() * w.get_ypixels());
}

#include "pixel/plgwin.h"

#include <cstdio>
#include <fstream>
#include <unistd.h>
#include <string>

// A PLG file with the given text in the test's temporary folder; its path.
inline std::string plg_file(const std::string& text, const std::string& name = "model.plg") {
    // Test processes run side by side: each writes files of its own.
    const std::string path = ::testing::TempDir() + "zav-" + std::to_string(::getpid()) + "-" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

inline int load_text(PLGWindow& w, const std::string& text) {
    return w.load_model(plg_file(text).c_str());
}
