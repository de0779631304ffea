// Pixel windows: the store and its row table, repaints through the manager, and line drawing
// (stepped by pixel/line_step.h), per-cell screen updates and Cohen-Sutherland clipping.
#include "pixel/grafwin.h"

#include "manager/winmgr.h"
#include "pixel/line_step.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

// Pixels are written to the store at row_start[y] + x, and unless the caller asked for no update
// the touched cells then go from that store to Master_Of_Winds.BitBlt. Neither putpixel, line nor
// run_line checks coordinates; clipline brings the ends into range through clip_ends, then picks
// one of the two line routines. Both of those build on setup_line and slope_step, which keeps
// their pixels identical. Operations here that write the store bump store_changes. Buffers are
// sized from xsize and ysize, so allocate_store must run before anything draws.
inline uint8_t outcode(int x, int y, int xmax, int ymax) {
    uint8_t code = 0;
    // At most one vertical and one horizontal bit is set, so a corner region combines two: x = -1,
    // y = ymax + 1 gives 2 | 4 = 6.
    if (y > ymax)
        code = 2;
    else if (y < 0)
        code = 1;
    if (x > xmax)
        code |= 8;
    else if (x < 0)
        code |= 4;
    return code;
}

}  // namespace

uint8_t CompOutCode(int x, int y, int xmax, int ymax) { return outcode(x, y, xmax, ymax); }

GraphicsWindow::GraphicsWindow(unsigned ax1, unsigned ay1, unsigned ax2, unsigned ay2)
    : Window(ax1, ay1, ax2, ay2), row_start(nullptr), cell_marks(nullptr), pixels(nullptr) {
    // A store past the limits is not made (cut to the 16-bit sides, it would be smaller than
    // the window that writes to it): the window is refused, with the store of one cell.
    const uint64_t w = uint64_t{xsize} * 6, h = uint64_t{ysize} * 8;
    if (w > MAX_STORE_SIDE || h > MAX_STORE_SIDE || w * h > MAX_STORE_PIXELS) refuse();
    allocate_store();
}

GraphicsWindow::~GraphicsWindow() {
    // Close before the store goes, so that nothing can ask for a repaint from freed memory.
    close();
    free_store();
}

void GraphicsWindow::allocate_store() {
    xpixels = static_cast<uint16_t>(xsize * 6);
    ypixels = static_cast<uint16_t>(ysize * 8);
    row_start = new uint32_t[ypixels];
    for (unsigned i = 0; i < ypixels; i++) row_start[i] = i * xpixels;
    const size_t store = static_cast<size_t>(xpixels) * ypixels;
    writes++;
    pixels = new unsigned char[store];
    std::memset(pixels, 0, store);
    cell_count = static_cast<uint16_t>(xsize * ysize);
    const size_t cells = static_cast<size_t>(xsize) * ysize;
    cell_marks = new unsigned char[cells];
    std::memset(cell_marks, 0, cells);
}

void GraphicsWindow::free_store() {
    delete[] row_start;
    delete[] pixels;
    delete[] cell_marks;
    row_start = nullptr;
    pixels = nullptr;
    cell_marks = nullptr;
}

void GraphicsWindow::resize_store(unsigned char fill) {
    const unsigned old_xpixels = xpixels, old_ypixels = ypixels;
    unsigned char* const old_pixels = pixels;
    pixels = nullptr;
    free_store();
    allocate_store();
    std::memset(pixels, fill, static_cast<size_t>(xpixels) * ypixels);
    const unsigned keep_x = std::min<unsigned>(old_xpixels, xpixels), keep_y = std::min<unsigned>(old_ypixels, ypixels);
    for (unsigned y = 0; y < keep_y; y++)
        std::memcpy(pixels + row_start[y], old_pixels + static_cast<size_t>(y) * old_xpixels, keep_x);
    delete[] old_pixels;
}

void GraphicsWindow::refresh() {
    if (!opened) return;
    Master_Of_Winds.BitBlt(0, 0, 0, 0, xsize, ysize, xpixels, pixels, this);
}

void GraphicsWindow::draw_self(unsigned left, unsigned top, unsigned right, unsigned bottom) {
    const CellRect part = area_to_draw(left, top, right, bottom, xpixels / 6u, ypixels / 8u);
    if (part.empty()) return;
    Master_Of_Winds.BitBlt(part.left, part.top, part.left, part.top, part.right + 1, part.bottom + 1, xpixels,
                           pixels, this);
}

void GraphicsWindow::clear(unsigned char color, unsigned char no_refresh) {
    std::memset(write_pixels(), color, static_cast<size_t>(xpixels) * ypixels);
    if (!no_refresh) refresh();
}

void GraphicsWindow::clean(unsigned left, unsigned top, unsigned right, unsigned bottom) {
    for (unsigned row = top; row <= bottom; row++)
        for (unsigned col = left; col <= right; col++) {
            unsigned char& mark = cell_marks[row * xsize + col];
            if (!mark) continue;
            mark = 0;
            tiny_raw(col, row);
        }
}

void GraphicsWindow::putpixel(unsigned x, unsigned y, unsigned char color) {
    write_pixels()[row_start[y] + x] = color;
    const unsigned col = x1 + x / 6, row = y1 + y / 8;
    draw_self(col, row, col, row);
}

void GraphicsWindow::tiny_raw(unsigned col, unsigned row) {
    Master_Of_Winds.BitBlt(col, row, col, row, col + 1, row + 1, xpixels, pixels, this);
}

void GraphicsWindow::border(unsigned char color, unsigned char no_update) {
    const unsigned xm = xpixels - 1u, ym = ypixels - 1u;
    line(0, 0, xm, 0, color, no_update);
    line(0, ym, xm, ym, color, no_update);
    line(0, 0, 0, ym, color, no_update);
    line(xm, 0, xm, ym, color, no_update);
}

void GraphicsWindow::line(unsigned ax1, unsigned ay1, unsigned ax2, unsigned ay2,
                          unsigned char color, unsigned char no_update) {
    run_line(ax1, ay1, ax2, ay2, color);
    if (!no_update) copy_line_cells(ax1 & 0xFFFF, ay1 & 0xFFFF, ax2 & 0xFFFF, ay2 & 0xFFFF);
}

void GraphicsWindow::run_line(unsigned ax1, unsigned ay1, unsigned ax2, unsigned ay2,
                              unsigned char color) {
    zav_line::step_line(write_pixels(), xpixels, ax1, ay1, ax2, ay2, color);
}

void GraphicsWindow::copy_line_cells(unsigned ax1, unsigned ay1, unsigned ax2, unsigned ay2) {
    // A horizontal line's cells go left to right.
    if (ay1 == ay2 && ax1 > ax2) std::swap(ax1, ax2);
    const zav_line::Steps<zav_line::Point, zav_line::Point> steps =
        zav_line::point_steps(static_cast<int>(ax1), static_cast<int>(ay1), static_cast<int>(ax2),
                              static_cast<int>(ay2));
    // The pixels are in the store already: a cell is copied once the line has left it, so
    // the cell beside a corner that the line cuts, which holds none of its pixels, is not.
    zav_line::Point cell{steps.start.x / 6, steps.start.y / 8};
    zav_line::walk(steps, [&](zav_line::Point p) {
        const zav_line::Point here{p.x / 6, p.y / 8};
        if (here == cell) return;
        tiny_raw(static_cast<unsigned>(cell.x), static_cast<unsigned>(cell.y));
        cell = here;
    });
    tiny_raw(static_cast<unsigned>(cell.x), static_cast<unsigned>(cell.y));
}

bool clip_ends(int& ax1, int& ay1, int& ax2, int& ay2, int xmax, int ymax) {
    // The plane is signed 16-bit: wider arguments keep their low 16 bits.
    int64_t x1 = static_cast<int16_t>(ax1), y1 = static_cast<int16_t>(ay1);
    int64_t x2 = static_cast<int16_t>(ax2), y2 = static_cast<int16_t>(ay2);
    uint8_t code1 = outcode(static_cast<int>(x1), static_cast<int>(y1), xmax, ymax);
    uint8_t code2 = outcode(static_cast<int>(x2), static_cast<int>(y2), xmax, ymax);

    // Each move puts an endpoint on an edge line between the two current endpoints, so a
    // handful of rounds settle any line; the bound only guards against a rounding cycle.
    for (int round = 0; code1 | code2; round++) {
        // A shared bit puts both ends beyond the same edge, so the line misses the box. Passing
        // this test also means that the edge chosen below separates the ends, so the divisor there
        // cannot be 0.
        if ((code1 & code2) || round >= 16) return false;
        const bool first = code1 != 0;   // the first endpoint moves first while it is out
        const uint8_t out = first ? code1 : code2;
        // 64-bit products: the 16-bit plane times a 16-bit difference needs 33 bits.
        int64_t x, y;
        if (out & 1) {
            x = x1 + (x2 - x1) * (0 - y1) / (y2 - y1);
            y = 0;
        } else if (out & 2) {
            x = x1 + (x2 - x1) * (ymax - y1) / (y2 - y1);
            y = ymax;
        } else if (out & 8) {
            y = y1 + (y2 - y1) * (xmax - x1) / (x2 - x1);
            x = xmax;
        } else {
            y = y1 + (y2 - y1) * (0 - x1) / (x2 - x1);
            x = 0;
        }
        if (first) {
            x1 = x, y1 = y;
            // The code is worked out anew because an end on one edge can still be outside another:
            // in a large box, (-20, -10) to (20, 30) moves its first end to (-10, 0), then to (0,
            // 10).
            code1 = outcode(static_cast<int>(x1), static_cast<int>(y1), xmax, ymax);
        } else {
            x2 = x, y2 = y;
            code2 = outcode(static_cast<int>(x2), static_cast<int>(y2), xmax, ymax);
        }
    }
    ax1 = static_cast<int>(x1), ay1 = static_cast<int>(y1);
    ax2 = static_cast<int>(x2), ay2 = static_cast<int>(y2);
    return true;
}

void GraphicsWindow::clipline(int x1, int y1, int x2, int y2, unsigned char color,
                              unsigned char no_update) {
    // Both ends are now inside the store, as the line routines require. The slope is taken anew
    // from the rounded clipped ends, so pixels can differ slightly from those of the unclipped
    // line.
    if (!clip_ends(x1, y1, x2, y2, xpixels - 1, ypixels - 1)) return;
    if (no_update)
        run_line(x1, y1, x2, y2, color);
    else
        line(x1, y1, x2, y2, color, 0);
}
