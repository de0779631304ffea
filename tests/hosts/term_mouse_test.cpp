// The terminal's mouse reports mapped to picture pixels, and the pointer drawn in pixels.
#include "hosts/term/term_mouse.h"

#include "hosts/pointer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace dos::term;

MouseEvent report(int x, int y, bool pixels) {
    MouseEvent e;
    e.x = x, e.y = y, e.pixels = pixels;
    return e;
}

// In cells: an 80 x 30 terminal shows the screen's 53 x 25 cells from its cell (13, 2); a
// report of a cell gives the middle of the screen cell shown there, one of pixels the cell
// it falls in. A 24-row view scrolled down a row shows screen row r + 1 at its row r.
TEST(MouseMap, CellsThroughTheView) {
    MouseMap m;
    ASSERT_TRUE(fit_cells(80, 30, m.view));
    m.cell_w = 10, m.cell_h = 20;
    MouseMap scrolled = m;
    ASSERT_TRUE(fit_cells(80, 24, scrolled.view));
    scrolled.first_row = 1;
    const struct {
        const char* what;
        const MouseMap& map;
        MouseEvent e;
        int x, y;
    } cases[] = {
        {"the top-left cell", m, report(13, 2, false), 3, 4},
        {"the bottom-right cell", m, report(13 + 52, 2 + 24, false), 52 * 6 + 3, 24 * 8 + 4},
        {"a cell in the middle", m, report(13 + 10, 2 + 5, false), 63, 44},
        {"left of the picture", m, report(0, 2, false), -13 * 6 + 3, 4},
        {"below the picture", m, report(13, 29, false), 3, 27 * 8 + 4},
        {"a pixel report, in its cell", m, report(23 * 10 + 9, 7 * 20 + 19, true), 63, 44},
        {"a view scrolled a row", scrolled, report(13, 0, false), 3, 12},
        {"its last row", scrolled, report(13, 23, false), 3, 24 * 8 + 4},
    };
    for (const auto& c : cases) {
        const dos::Point p = picture_point(c.map, c.e);
        EXPECT_EQ(p.x, c.x) << c.what;
        EXPECT_EQ(p.y, c.y) << c.what;
    }
}

// In pixels: the picture pixel the painter drew at the report's pixel (it repeats picture
// pixel x * 320 / width); a report of cells, that cell's middle pixel.
TEST(MouseMap, PixelsThroughTheFit) {
    MouseMap m;
    m.pixels = true;
    m.layout.cell_w = 10, m.layout.cell_h = 20;
    m.layout.col0 = 2, m.layout.row0 = 1;
    m.layout.width = 640, m.layout.height = 480;   // 2 terminal pixels a picture column, 2.4 a row
    const struct {
        const char* what;
        MouseEvent e;
        int x, y;
    } cases[] = {
        {"the picture's first pixel", report(20, 20, true), 0, 0},
        {"the last pixel of its first column", report(21, 22, true), 0, 0},
        {"the next column and row", report(22, 23, true), 1, 1},
        {"the picture's last pixel", report(20 + 639, 20 + 479, true), 319, 199},
        {"just past it", report(20 + 640, 20 + 480, true), 320, 200},
        {"just before it", report(19, 19, true), -1, -1},
        {"a cell's middle", report(12, 3, false), (120 + 5 - 20) / 2, (60 + 10 - 20) * 200 / 480},
    };
    for (const auto& c : cases) {
        const dos::Point p = picture_point(m, c.e);
        EXPECT_EQ(p.x, c.x) << c.what;
        EXPECT_EQ(p.y, c.y) << c.what;
    }
    // Every terminal pixel of the picture maps to the picture pixel the painter shows there.
    for (unsigned x = 0; x < m.layout.width; x++) {
        const dos::Point p = picture_point(m, report(static_cast<int>(20 + x), 20, true));
        ASSERT_EQ(p.x, static_cast<int>(x * 320 / m.layout.width)) << "terminal pixel " << x;
    }
    for (unsigned y = 0; y < m.layout.height; y++) {
        const dos::Point p = picture_point(m, report(20, static_cast<int>(20 + y), true));
        ASSERT_EQ(p.y, static_cast<int>(y * 200 / m.layout.height)) << "terminal pixel row " << y;
    }
}

// The arrow into a copy of the picture, in the palette's nearest white and black, only where
// hosts/pointer.h covers and only while shown; cut at the picture's edge.
TEST(MousePointer, DrawnIntoTheCopyInItsPaletteColours) {
    std::vector<dos::Rgb> pal(256, dos::Rgb{100, 0, 0});
    pal[7] = {250, 250, 250};
    pal[200] = {5, 5, 5};
    std::vector<uint8_t> fb(dos::frame_bytes, 3);
    dos::MousePointer p;
    p.reset = true;
    p.x = 310, p.y = 190;
    draw_pointer(fb.data(), pal.data(), p);
    EXPECT_TRUE(std::all_of(fb.begin(), fb.end(), [](uint8_t c) { return c == 3; })) << "hidden: nothing";
    p.shown = true;
    draw_pointer(fb.data(), pal.data(), p);
    std::vector<uint8_t> want(dos::frame_bytes, 3);
    dos::each_pointer_pixel(p, [&](int x, int y, bool white) { want[y * 320 + x] = white ? 7 : 200; });
    EXPECT_EQ(fb, want);
    EXPECT_EQ(fb[190 * 320 + 310], 200) << "the tip, black";
    EXPECT_EQ(fb[199 * 320 + 310], 200) << "the last row shown";
    EXPECT_EQ(fb[192 * 320 + 311], 7) << "inside, white";
}

}  // namespace
