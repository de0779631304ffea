// Where the 320 x 200 picture goes in an area of w x h square pixels: the largest box of the
// 4:3 shape of a VGA monitor (each pixel 1 wide by 1.2 high), centred, snapped to a whole
// number of pixels per picture column when that keeps most of the box. The window and the
// terminal's pixel modes place their pictures with it; picture_pixel() takes a point of that
// area back to the picture's pixel under it, for the mouse.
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

struct Point {
    int x, y;
};

// The picture pixel (column 0-319, row 0-199) under point (x, y) of the area that box was
// fitted into: the one a nearest-pixel scaling shows at the point's centre. Beyond those
// ranges for a point outside the box, as far out as it is.
inline Point picture_pixel(const Rect& box, int x, int y) {
    if (box.w <= 0 || box.h <= 0) return Point{-1, -1};
    auto at = [](int offset, int size, int pixels) {   // floor((offset + 1/2) * pixels / size)
        const long long a = (2LL * offset + 1) * pixels, b = 2LL * size;
        return static_cast<int>(a >= 0 ? a / b : -((-a + b - 1) / b));
    };
    return Point{at(x - box.x, box.w, 320), at(y - box.y, box.h, 200)};
}

}  // namespace dos
