// The terminal host's mouse: where a report falls in the picture.
#include "hosts/term/term_mouse.h"

#include "hosts/pointer.h"

namespace dos::term {
namespace {

// floor(a / b) for b > 0.
int floor_div(long long a, long long b) { return static_cast<int>(a >= 0 ? a / b : -((-a + b - 1) / b)); }

// The palette entry nearest c.
uint8_t nearest_entry(const Rgb* pal, Rgb c) {
    int best = 0;
    long best_d = -1;
    for (int i = 0; i < 256; i++) {
        const long dr = pal[i].r - c.r, dg = pal[i].g - c.g, db = pal[i].b - c.b;
        const long d = dr * dr + dg * dg + db * db;
        if (best_d < 0 || d < best_d) best = i, best_d = d;
    }
    return static_cast<uint8_t>(best);
}

}  // namespace

void draw_pointer(uint8_t* fb, const Rgb* pal, const MousePointer& p) {
    if (!p.shown) return;
    const uint8_t white = nearest_entry(pal, Rgb{255, 255, 255}), black = nearest_entry(pal, Rgb{0, 0, 0});
    each_pointer_pixel(p, [&](int x, int y, bool is_white) { fb[y * screen_width + x] = is_white ? white : black; });
}

Point picture_point(const MouseMap& m, const MouseEvent& e) {
    if (m.pixels) {
        const PixelLayout& l = m.layout;
        if (l.width == 0 || l.height == 0) return Point{-1, -1};
        long long px = e.x, py = e.y;
        if (!e.pixels) {   // the middle of the cell
            px = static_cast<long long>(e.x) * l.cell_w + l.cell_w / 2;
            py = static_cast<long long>(e.y) * l.cell_h + l.cell_h / 2;
        }
        // As the painter scales: picture column x * 320 / width of the picture's own pixel x.
        const long long ox = px - static_cast<long long>(l.col0) * l.cell_w;
        const long long oy = py - static_cast<long long>(l.row0) * l.cell_h;
        return Point{floor_div(ox * screen_width, l.width), floor_div(oy * screen_height, l.height)};
    }
    int col = e.x, row = e.y;
    if (e.pixels) {
        if (m.cell_w == 0 || m.cell_h == 0) return Point{-1, -1};
        col = e.x / static_cast<int>(m.cell_w);
        row = e.y / static_cast<int>(m.cell_h);
    }
    const int c = col - static_cast<int>(m.view.col0);
    const int r = row - static_cast<int>(m.view.row0) + static_cast<int>(m.first_row);
    return Point{c * 6 + 3, r * 8 + 4};
}

}  // namespace dos::term
