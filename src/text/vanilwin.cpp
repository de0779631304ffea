// Bordered window: the cell store, the border table and the drawing of the border.
#include "text/vanilwin.h"

#include <cstddef>

unsigned char border_tab[16][6] = {
    {0x20, 0x20, 0x20, 0x20, 0x20, 0x20},   // 0: the FOO custom box
    {0x20, 0x20, 0x20, 0x20, 0x20, 0x20},   // 1: blank
    {0xB3, 0xC4, 0xDA, 0xBF, 0xD9, 0xC0},   // 2: single line
    {0xB3, 0xCD, 0xD5, 0xB8, 0xBE, 0xD4},   // 3: single sides, double top and bottom
    {0xBA, 0xC4, 0xD6, 0xB7, 0xBD, 0xD3},   // 4: double sides, single top and bottom
    {0xBA, 0xCD, 0xC9, 0xBB, 0xBC, 0xC8},   // 5: double line
    {0xB0, 0xB0, 0xB0, 0xB0, 0xB0, 0xB0},   // 6-9: shades and the full block
    {0xB1, 0xB1, 0xB1, 0xB1, 0xB1, 0xB1},
    {0xB2, 0xB2, 0xB2, 0xB2, 0xB2, 0xB2},
    {0xDB, 0xDB, 0xDB, 0xDB, 0xDB, 0xDB},
    {0x23, 0x23, 0x23, 0x23, 0x23, 0x23},   // 10: #
    {0x2A, 0x2A, 0x2A, 0x2A, 0x2A, 0x2A},   // 11: *
    {0x15, 0xF7, 0x2F, 0x5C, 0x2F, 0x5C},   // 12: section sides, slanted corners
    {0x2B, 0x2B, 0x2B, 0x2B, 0x2B, 0x2B},   // 13: +
    {0xCE, 0xCE, 0xCE, 0xCE, 0xCE, 0xCE},   // 14
    {0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE},   // 15
};

VanillaWindow::VanillaWindow(unsigned ax1, unsigned ay1, unsigned ax2, unsigned ay2,
                             unsigned char style, unsigned char attr)
    : TextWindow(ax1, ay1, ax2, ay2), border_style(5), border_attr(attr) {
    // Sixteen-bit corners allow 65,535 x 65,535 cells, eight gigabytes of store: past the
    // limit the window is refused rather than the memory taken.
    if (uint64_t{xsize} * ysize > MAX_STORE_CELLS) refuse();
    const size_t n = static_cast<size_t>(xsize) * ysize;
    row_start = new uint32_t[ysize];
    for (unsigned r = 0; r < ysize; r++) row_start[r] = static_cast<uint32_t>(r) * xsize;
    cells = new unsigned char[2 * n];
    // The interior is the derived class's to fill; until it does, it is blank in the border
    // attribute rather than whatever the allocator left there.
    for (size_t i = 0; i < n; i++) {
        cells[2 * i] = 32;
        cells[2 * i + 1] = attr;
    }
    SetBorder(style, attr);
}

void VanillaWindow::SetBorder(unsigned char style, unsigned char attr) {
    if (style == 0 || style >= 16) style = 5;
    border_style = style;
    border_attr = attr;

    const unsigned char* s = border_tab[style];
    const int W = xsize - 1, H = ysize - 1;
    for (int r = 1; r < H; r++) {
        store(0, r, s[0], attr);
        store(W, r, s[0], attr);
    }
    for (int x = 1; x < W; x++) {
        store(x, 0, s[1], attr);
        store(x, H, s[1], attr);
    }
    store(0, 0, s[2], attr);
    store(W, 0, s[3], attr);
    store(W, H, s[4], attr);
    store(0, H, s[5], attr);
    draw_self(x1, y1, x2, y2);
}
