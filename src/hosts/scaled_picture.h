// The picture scaled into its box pixel by pixel, and only where it changed: the window
// host draws the frame buffer into its window's pixels with it and sends the display only
// the parts that a new frame changed.
#pragma once

#include "hosts/palette_pixels.h"
#include "hosts/picture_box.h"
#include "platform/dos.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace dos {

// The frame buffer is compared in bands of this many rows; each band that changed gives one
// rectangle, from its first to its last changed pixel, row and column.
constexpr unsigned change_band_rows = 8;
constexpr unsigned change_bands = (screen_height + change_band_rows - 1) / change_band_rows;

// Where now differs from was: at most change_bands rectangles of picture pixels, top to
// bottom, written to out; returns how many.
inline int changed_parts(const uint8_t* was, const uint8_t* now, Rect* out) {
    int n = 0;
    for (unsigned b0 = 0; b0 < screen_height; b0 += change_band_rows) {
        const unsigned b1 = b0 + change_band_rows < screen_height ? b0 + change_band_rows : screen_height;
        int x0 = screen_width, x1 = 0, y0 = -1, y1 = 0;
        for (unsigned y = b0; y < b1; y++) {
            const uint8_t* a = was + y * screen_width;
            const uint8_t* b = now + y * screen_width;
            if (std::memcmp(a, b, screen_width) == 0) continue;
            int l = 0, r = screen_width;
            while (a[l] == b[l]) l++;
            while (a[r - 1] == b[r - 1]) r--;
            if (l < x0) x0 = l;
            if (r > x1) x1 = r;
            if (y0 < 0) y0 = static_cast<int>(y);
            y1 = static_cast<int>(y) + 1;
        }
        if (y0 >= 0) out[n++] = Rect{x0, y0, x1 - x0, y1 - y0};
    }
    return n;
}

// Draws the frame buffer, or a part of it, into a box of 32-bit pixels: each box pixel takes
// the picture pixel under its centre (picture_box.h), so every part drawn alone leaves the
// pixels that drawing the whole would.
class ScaledPicture {
public:
    // The box, in the pixels of the area drawn into.
    void place(const Rect& box) {
        box_ = box;
        column_.resize(static_cast<size_t>(box.w > 0 ? box.w : 0));
        for (int p = 0; p < box.w; p++)
            column_[static_cast<size_t>(p)] = static_cast<uint16_t>(picture_pixel(p, screen_width, box.w));
    }
    const Rect& box() const { return box_; }

    // Draws the picture's pixels part into out (a row every pitch bytes, the area's pixel
    // (0, 0) first) and returns the area's pixels that it drew.
    Rect draw(const uint8_t* fb, const PalettePixels& px, const Rect& part, void* out, size_t pitch) const {
        const Rect r = box_part(box_, part, screen_width, screen_height);
        int last = -1;
        for (int y = r.y; y < r.y + r.h; y++) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out) + static_cast<size_t>(y) * pitch) + r.x;
            const int sy = picture_pixel(y - box_.y, screen_height, box_.h);
            if (sy == last) {   // the row above shows the same picture row
                std::memcpy(row, reinterpret_cast<const uint8_t*>(row) - pitch, static_cast<size_t>(r.w) * 4);
                continue;
            }
            last = sy;
            const uint8_t* src = fb + static_cast<size_t>(sy) * screen_width;
            const uint16_t* col = column_.data() + (r.x - box_.x);
            for (int i = 0; i < r.w; i++) row[i] = px[src[col[i]]];
        }
        return r;
    }

private:
    Rect box_{0, 0, 0, 0};
    std::vector<uint16_t> column_;   // the picture column of each box column
};

}  // namespace dos
