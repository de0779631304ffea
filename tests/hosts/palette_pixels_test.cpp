// The frame buffer as 32-bit pixels: each format puts red, green and blue where its screen
// reads them, alpha is opaque, and every row lands at its pitch.
#include "hosts/palette_pixels.h"

#include "platform/dos.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Checks the table that turns 256 palette entries into 32-bit pixels, first entry by entry, then
// over a whole frame. Single entries are compared as numbers and, for the canvas order, as bytes
// in memory. The frame test takes its expected values from the table itself, so it proves
// placement and leaves the colours to the other tests.
TEST(PalettePixels, EachFormatPlacesTheChannels) {
    dos::Rgb pal[256] = {};
    // Three different channel values make a swap of red and blue visible: 0xFF123456 against
    // 0xFF563412.
    pal[7] = {0x12, 0x34, 0x56};
    pal[255] = {0xFF, 0x00, 0x80};
    const struct {
        const char* name;
        dos::PixelFormat format;
        uint8_t index;
        uint32_t want;
    } cases[] = {
        {"argb8888", dos::argb8888, 7, 0xFF123456u},
        {"argb8888", dos::argb8888, 255, 0xFFFF0080u},
        {"argb8888", dos::argb8888, 0, 0xFF000000u},     // black is still opaque
        {"rgba_bytes", dos::rgba_bytes, 7, 0xFF563412u},
        {"rgba_bytes", dos::rgba_bytes, 255, 0xFF8000FFu},
        {"rgba_bytes", dos::rgba_bytes, 0, 0xFF000000u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dos::PalettePixels(pal, c.format)[c.index], c.want) << c.name << " entry " << int{c.index};
}

TEST(PalettePixels, RgbaBytesAreWhatACanvasReads) {
    const uint16_t probe = 1;
    uint8_t first;
    std::memcpy(&first, &probe, 1);
    if (first != 1) GTEST_SKIP() << "the canvas format is for little-endian machines";
    dos::Rgb pal[256] = {};
    pal[3] = {10, 20, 30};
    const uint32_t px = dos::PalettePixels(pal, dos::rgba_bytes)[3];
    uint8_t bytes[4];
    std::memcpy(bytes, &px, 4);
    EXPECT_EQ((std::vector<int>(bytes, bytes + 4)), (std::vector<int>{10, 20, 30, 255}));
}

TEST(PalettePixels, FrameFollowsThePitchAndLeavesThePadding) {
    dos::set_video_mode(0x13);
    uint8_t* fb = dos::video_memory();
    // With rows of 320, each row starts 193 higher than the last, modulo 256. Without i / 320 the
    // step would be 192 and every fourth row would repeat, hiding a row copied from the wrong
    // place.
    for (unsigned i = 0; i < dos::frame_bytes; i++) fb[i] = static_cast<uint8_t>(i * 7 + i / 320);
    const dos::PalettePixels table(dos::palette(), dos::argb8888);

    const size_t pitch_words = dos::screen_width + 5;
    // Its top byte is 0xDE, so no opaque pixel can equal it.
    const uint32_t pad = 0xDEADBEEFu;
    std::vector<uint32_t> out(pitch_words * dos::screen_height, pad);
    // The pitch is passed in bytes, hence the 4 for each 32-bit word.
    table.frame(fb, out.data(), pitch_words * 4);

    for (unsigned y = 0; y < dos::screen_height; y++) {
        for (unsigned x = 0; x < dos::screen_width; x++)
            ASSERT_EQ(out[y * pitch_words + x], table[fb[y * dos::screen_width + x]]) << x << "," << y;
        for (size_t x = dos::screen_width; x < pitch_words; x++)
            ASSERT_EQ(out[y * pitch_words + x], pad) << "padding of row " << y;
    }
}

}  // namespace
