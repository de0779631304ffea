// Where the 320 x 200 picture goes in an area of w x h square pixels, at the 4:3 shape of a
// VGA monitor (each pixel 1 wide by 1.2 high), centred. The window takes the largest such
// box, snapped to a whole number of pixels per picture column when that keeps most of it, and
// scales into it pixel by pixel (finding which of the box's pixels show a part of the
// picture); the terminal's pixel modes take only whole numbers. Any size an int holds is
// safe: the arithmetic is in 64 bits. picture_point() takes a point of the area back to the
// picture pixel under it, for the mouse.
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

// Scaled into n box pixels, a line of len picture pixels shows in box pixel p the picture
// pixel under p's centre: (2p + 1) * len / (2n), rounded down. Every picture pixel gets
// floor(n / len) or one more box pixels, spread evenly, none at all when n < len.
inline int picture_pixel(int p, int len, int n) {
    return static_cast<int>((2 * int64_t{p} + 1) * len / (2 * int64_t{n}));
}

// The first box pixel that shows picture pixel i or one after it: picture pixels i to j - 1
// are box pixels first_box_pixel(i) to first_box_pixel(j) - 1. n for i = len.
inline int first_box_pixel(int i, int len, int n) {
    const int64_t above = 2 * int64_t{n} * i - len;   // (2p + 1) * len >= 2 * n * i
    return above <= 0 ? 0 : static_cast<int>((above + 2 * int64_t{len} - 1) / (2 * int64_t{len}));
}

// The part of box (in its area's pixels) that shows the picture's pixels part.
inline Rect box_part(const Rect& box, const Rect& part, int len_x, int len_y) {
    const int x0 = first_box_pixel(part.x, len_x, box.w), x1 = first_box_pixel(part.x + part.w, len_x, box.w);
    const int y0 = first_box_pixel(part.y, len_y, box.h), y1 = first_box_pixel(part.y + part.h, len_y, box.h);
    return Rect{box.x + x0, box.y + y0, x1 - x0, y1 - y0};
}

struct Point {
    int x, y;
};

// The picture pixel under point (x, y) of the area that box was fitted into, picture_pixel()
// on each axis: column -1 left of the box and 320 right of it, row -1 above it and 200 below.
inline Point picture_point(const Rect& box, int x, int y) {
    auto axis = [](int p, int len, int n) { return p < 0 ? -1 : p >= n ? len : picture_pixel(p, len, n); };
    return Point{axis(x - box.x, 320, box.w), axis(y - box.y, 200, box.h)};
}

}  // namespace dos
