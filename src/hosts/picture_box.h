// Where the 320 x 200 picture goes in an area of w x h square pixels, at the 4:3 shape of a
// VGA monitor (each pixel 1 wide by 1.2 high), centred. The window takes the largest such
// box, snapped to a whole number of pixels per picture column when that keeps most of it;
// the terminal's pixel modes take only whole numbers. Any size an int holds is safe: the
// arithmetic is in 64 bits.
#pragma once

#include <algorithm>
#include <cstdint>

namespace dos {

struct Rect {
    int x, y, w, h;
};

namespace picture_box_detail {
inline Rect centred(int64_t w, int64_t h, int64_t bw, int64_t bh) {
    return Rect{static_cast<int>((w - bw) / 2), static_cast<int>((h - bh) / 2), static_cast<int>(bw),
                static_cast<int>(bh)};
}
}  // namespace picture_box_detail

inline Rect fit_picture(int w, int h) {
    if (w <= 0 || h <= 0) return Rect{0, 0, 0, 0};
    // The largest box of 4:3 (320 x 240 square pixels) that fits.
    int64_t bw = w, bh = int64_t{w} * 3 / 4;
    if (bh > h) {
        bh = h;
        bw = int64_t{h} * 4 / 3;
    }
    // Whole pixels per picture column keep every column equally wide; take that when it
    // loses little of the box.
    const int64_t k = bw / 320;
    if (k >= 1 && 320 * k * 100 >= bw * 85) {
        bw = 320 * k;
        bh = 240 * k;
    }
    return picture_box_detail::centred(w, h, bw, bh);
}

// The largest box of 320k x 240k (k a whole number, 1 or more) in w x h; 0 x 0 when not
// even 320 x 240 fits.
inline Rect fit_picture_whole(int w, int h) {
    const int64_t k = std::min(int64_t{std::max(w, 0)} / 320, int64_t{std::max(h, 0)} / 240);
    if (k < 1) return Rect{0, 0, 0, 0};
    return picture_box_detail::centred(w, h, 320 * k, 240 * k);
}

}  // namespace dos
