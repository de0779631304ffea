// What the pixel window tests share: the tests' one fixture (support/screen_fixture.h), and
// helpers to read the store and make models.
#pragma once

#include "pixel/grafwin.h"
#include "pixel/isa.h"
#include "support/screen_fixture.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

using PixelScreen = ScreenTest;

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
