// The frame buffer as 32-bit pixels, the way a window's texture or a page's canvas takes it:
// each palette entry made into a pixel once, then every frame buffer byte looked up.
#pragma once

#include "platform/dos.h"

#include <cstddef>
#include <cstdint>

namespace dos {

// Where a pixel word holds red, green and blue (bit shifts of whole bytes); its one byte left
// is alpha, always opaque.
struct PixelFormat {
    unsigned r, g, b;
};
constexpr PixelFormat argb8888{16, 8, 0};    // 0xAARRGGBB, as a machine word
constexpr PixelFormat rgba_bytes{0, 8, 16};  // bytes r, g, b, a in memory, on a little-endian machine

class PalettePixels {
public:
    PalettePixels(const Rgb* pal, PixelFormat f) {
        const uint32_t alpha = ~((0xFFu << f.r) | (0xFFu << f.g) | (0xFFu << f.b));
        for (unsigned i = 0; i < 256; i++)
            px_[i] = alpha | uint32_t{pal[i].r} << f.r | uint32_t{pal[i].g} << f.g | uint32_t{pal[i].b} << f.b;
    }

    uint32_t operator[](uint8_t index) const { return px_[index]; }

    // The whole frame buffer, a row of 320 pixels every pitch bytes of out.
    void frame(const uint8_t* fb, void* out, size_t pitch) const {
        for (unsigned y = 0; y < screen_height; y++) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out) + y * pitch);
            const uint8_t* src = fb + y * screen_width;
            for (unsigned x = 0; x < screen_width; x++) row[x] = px_[src[x]];
        }
    }

private:
    uint32_t px_[256];
};

}  // namespace dos
