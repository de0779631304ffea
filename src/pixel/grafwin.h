// Pixel windows: a store of 6 x 8 pixels per cell, points, lines, clipping and the frame,
// shown on the screen in whole cells through the window manager.
#pragma once

#include "manager/win.h"

#include <cstdint>

// Cohen-Sutherland outcode of (x, y) against the box 0..xmax, 0..ymax: 1 above, 2 below,
// 4 left, 8 right.
uint8_t CompOutCode(int x, int y, int xmax, int ymax);

class GraphicsWindow : public Window {
public:
    GraphicsWindow(unsigned x1, unsigned y1, unsigned x2, unsigned y2);
    ~GraphicsWindow() override;

    void draw_self(unsigned x1, unsigned y1, unsigned x2, unsigned y2) override;
    int species() override { return 2; }

    unsigned get_xpixels() const { return xpixels; }
    unsigned get_ypixels() const { return ypixels; }
    // The store, row by row, xpixels bytes a row.
    const unsigned char* get_pixels() const { return pixels; }
    unsigned char get_pixel(unsigned x, unsigned y) const { return pixels[row_start[y] + x]; }

    void refresh();
    void clear(unsigned char color, unsigned char no_refresh);
    void clean(unsigned left, unsigned top, unsigned right, unsigned bottom);
    void putpixel(unsigned x, unsigned y, unsigned char color);
    void tiny_raw(unsigned col, unsigned row);

    // Endpoints inside the store; no_update = 0 copies each touched cell as the line goes.
    void line(unsigned x1, unsigned y1, unsigned x2, unsigned y2, unsigned char color,
              unsigned char no_update);
    // The same pixels as line, into the store only.
    void run_line(unsigned x1, unsigned y1, unsigned x2, unsigned y2, unsigned char color);
    // Endpoints anywhere in the signed 16-bit plane, clipped to the store.
    void clipline(int x1, int y1, int x2, int y2, unsigned char color, unsigned char no_update);
    void border(unsigned char color, unsigned char no_update);

protected:
    // (Re)build the three buffers for the current xsize and ysize; the store is zeroed.
    void allocate_store();
    void free_store();

    uint16_t xpixels;
    uint16_t ypixels;
    // Offsets are 32-bit so that a window larger than the screen (which the constructor
    // accepts) still addresses its store correctly.
    uint32_t* row_start;
    unsigned char* pixels;
    uint16_t cell_count;
    unsigned char* cell_marks;
};
