/// \file
/// Pixel windows: a store of 6 x 8 pixels per cell, points, lines, clipping and the frame,
/// shown on the screen in whole cells through the window manager.
#pragma once

#include "manager/win.h"

#include <cstdint>

/// Cohen-Sutherland outcode of (x, y) against the box 0..xmax, 0..ymax (signed): 1 above,
/// 2 below, 4 left, 8 right; 0 inside.
uint8_t CompOutCode(int x, int y, int xmax, int ymax);
/// The Cohen-Sutherland clipping of GraphicsWindow::clipline(): moves the ends (taken as
/// signed 16-bit) onto the box 0..xmax, 0..ymax; false (the ends as they were) when nothing
/// of the line lies in it.
bool clip_ends(int& x1, int& y1, int& x2, int& y2, int xmax, int ymax);

/// A window whose contents are pixels: a store of 6 x 8 pixels a cell, one byte (a palette
/// index) a pixel, (0,0) at its top-left pixel; pixel (x, y) lies in window cell
/// (x / 6, y / 8). Drawing changes the store; the store reaches the screen in whole cells
/// through the manager, only where the window owns them. Operations that take a trailing
/// no_update or no_refresh flag draw into the store only when it is nonzero.
class GraphicsWindow : public Window {
public:
    /// The largest side of a store, in pixels: the signed 16-bit plane that lines are drawn
    /// in. A window whose store would be wider or taller, or larger than MAX_STORE_PIXELS,
    /// is built as an invalid window of one cell, which never opens.
    static constexpr unsigned MAX_STORE_SIDE = 32767;
    /// The largest store, in pixels: 262 screens' worth.
    static constexpr uint64_t MAX_STORE_PIXELS = uint64_t{1} << 24;

    /// Corners in any order, as for Window; the store is all 0 (black). Not opened here.
    GraphicsWindow(unsigned x1, unsigned y1, unsigned x2, unsigned y2);
    /// Closes the window, then frees the store.
    ~GraphicsWindow() override;

    /// Copies the store's cells that lie in the screen area to the screen.
    void draw_self(unsigned x1, unsigned y1, unsigned x2, unsigned y2) override;
    int species() override { return 2; }   ///< 2

    unsigned get_xpixels() const { return xpixels; }   ///< store width, xsize * 6
    unsigned get_ypixels() const { return ypixels; }   ///< store height, ysize * 8
    /// The store, row by row, xpixels bytes a row.
    const unsigned char* get_pixels() const { return pixels; }
    /// The pixel at (x, y); both must lie in the store.
    unsigned char get_pixel(unsigned x, unsigned y) const { return pixels[row_start[y] + x]; }

    /// Copy the whole store to the screen; nothing while the window is closed.
    void refresh();
    /// Set every pixel to color; then refresh() when no_refresh is 0.
    void clear(unsigned char color, unsigned char no_refresh);
    /// Copy each marked cell of the window-cell rectangle (both corners included) to the
    /// screen and clear its mark. The library marks no cell; a subclass may, in cell_marks.
    void clean(unsigned left, unsigned top, unsigned right, unsigned bottom);
    /// Set pixel (x, y), inside the store, to color and repaint its one cell.
    void putpixel(unsigned x, unsigned y, unsigned char color);
    /// Copy window cell (col, row), inside the window, to the screen.
    void tiny_raw(unsigned col, unsigned row);

    /// A line from (x1, y1) to (x2, y2), both ends included, in color; both ends must lie in
    /// the store (clipline() takes any). no_update = 0 copies each touched cell as it goes.
    void line(unsigned x1, unsigned y1, unsigned x2, unsigned y2, unsigned char color,
              unsigned char no_update);
    /// The same pixels as line(), into the store only.
    void run_line(unsigned x1, unsigned y1, unsigned x2, unsigned y2, unsigned char color);
    /// A line with ends anywhere in the signed 16-bit plane, clipped to the store (nothing when
    /// it misses), then drawn as line() does.
    void clipline(int x1, int y1, int x2, int y2, unsigned char color, unsigned char no_update);
    /// The outermost pixels of the store as a frame in color.
    void border(unsigned char color, unsigned char no_update);

protected:
    /// (Re)build the three buffers for the current xsize and ysize; the store is zeroed.
    void allocate_store();
    /// Free the three buffers.
    void free_store();
    /// New buffers for the current xsize and ysize, keeping the picture where the old and the
    /// new store overlap, the rest in fill.
    void resize_store(unsigned char fill);

    /// The store, to write into, xpixels bytes a row (pixel (x, y) at row_start[y] + x).
    /// Every write into the store goes through here or through this class's operations, each
    /// of which adds to the store's damage record (store_writes()); take the pointer again
    /// for each change rather than keep it.
    unsigned char* write_pixels() {
        writes++;
        return pixels;
    }
    /// The damage record: how many writes into the store there have been. A subclass that
    /// keeps track of what it drew itself (the model window's last frame) knows from a change
    /// in it that someone else drew too.
    uint32_t store_writes() const { return writes; }

    uint16_t xpixels;   ///< store width in pixels, xsize * 6
    uint16_t ypixels;   ///< store height in pixels, ysize * 8
    /// Entry y is the offset of pixel row y in the store, y * xpixels. 32-bit so that a
    /// window larger than the screen (which the constructor accepts) still addresses its store.
    uint32_t* row_start;
    uint16_t cell_count;         ///< xsize * ysize
    unsigned char* cell_marks;   ///< one mark a cell, row * xsize + column; see clean()

private:
    // Copy each cell holding a pixel of the line (x1, y1)-(x2, y2), once, in the order the
    // line reaches them.
    void copy_line_cells(unsigned x1, unsigned y1, unsigned x2, unsigned y2);

    unsigned char* pixels;   // the store, xpixels * ypixels bytes, row by row
    uint32_t writes = 0;     // the damage record
};
