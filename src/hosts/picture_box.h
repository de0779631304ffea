// Where the 320 x 200 picture goes in an area of w x h square pixels: the largest box of the
// 4:3 shape of a VGA monitor (each pixel 1 wide by 1.2 high), centred, snapped to a whole
// number of pixels per picture column when that keeps most of the box. The window and the
// terminal's pixel modes place their pictures with it.
#pragma once

namespace dos {

struct Rect {
    int x, y, w, h;
};

inline Rect fit_picture(int w, int h) {
    if (w <= 0 || h <= 0) return Rect{0, 0, 0, 0};
    // The largest box of 4:3 (320 x 240 square pixels) that fits.
    int bw = w, bh = w * 3 / 4;
    if (bh > h) {
        bh = h;
        bw = h * 4 / 3;
    }
    // Whole pixels per picture column keep every column equally wide; take that when it
    // loses little of the box.
    const int k = bw / 320;
    if (k >= 1 && 320 * k * 100 >= bw * 85) {
        bw = 320 * k;
        bh = 240 * k;
    }
    return Rect{(w - bw) / 2, (h - bh) / 2, bw, bh};
}

}  // namespace dos
