// The mouse pointer a host shows over its picture, as a hardware cursor would be: the classic
// arrow, one bit of colour (white or black) and one of mask for each pixel, its tip at the
// driver's position. It is drawn in picture pixels, into the host's copy of the picture and
// never into the frame buffer, so it grows with the picture as the program's pixels do.
#pragma once

#include "hosts/picture_box.h"
#include "platform/dos.h"
#include "platform/host.h"

#include <cstdint>

namespace dos {

// Rows of the arrow, top first, its tip at the top left: bit 15 is the leftmost column.
//   X........  XX.......  X#X......  X##X.....  X###X....  X####X...  X#####X..  X######X.
//   X####XXXX  X##X##X..  X#X.X##X.  XX..X##X.  X....X##X  .....X##X  ......XX.
struct PointerShape {
    static constexpr int WIDTH = 9;
    static constexpr int HEIGHT = 15;
    static constexpr uint16_t mask[HEIGHT] = {   // the pixels the pointer covers
        0x8000, 0xC000, 0xE000, 0xF000, 0xF800, 0xFC00, 0xFE00, 0xFF00,
        0xFF80, 0xFE00, 0xEF00, 0xCF00, 0x8780, 0x0780, 0x0300,
    };
    static constexpr uint16_t white[HEIGHT] = {  // of those, the white ones; the rest are black
        0x0000, 0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00, 0x7E00,
        0x7800, 0x6C00, 0x4600, 0x0600, 0x0300, 0x0300, 0x0000,
    };
};

// Calls put(x, y, is_white) for each picture pixel the pointer covers, when it is shown;
// what would fall outside the 320 x 200 picture is left out.
template <class Put>
void each_pointer_pixel(const MousePointer& p, Put put) {
    if (!p.shown) return;
    for (int row = 0; row < PointerShape::HEIGHT; row++) {
        const int y = p.y + row;
        if (y < 0 || y >= static_cast<int>(screen_height)) break;
        for (int col = 0; col < PointerShape::WIDTH; col++) {
            const int x = p.x + col;
            const uint16_t bit = static_cast<uint16_t>(0x8000u >> col);
            if (x < 0 || x >= static_cast<int>(screen_width) || !(PointerShape::mask[row] & bit)) continue;
            put(x, y, (PointerShape::white[row] & bit) != 0);
        }
    }
}

// The picture pixels the pointer's shape covers (cut to the picture), or an empty rectangle
// while it is hidden.
inline Rect pointer_rect(const MousePointer& p) {
    if (!p.shown) return Rect{0, 0, 0, 0};
    const int w = std::min(PointerShape::WIDTH, static_cast<int>(screen_width) - p.x);
    const int h = std::min(PointerShape::HEIGHT, static_cast<int>(screen_height) - p.y);
    return Rect{p.x, p.y, std::max(w, 0), std::max(h, 0)};
}

}  // namespace dos
