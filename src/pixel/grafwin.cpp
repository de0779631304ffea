// Pixel windows: the store and its row table, repaints through the manager, and line drawing
// with 16.16 stepping, per-cell screen updates and Cohen-Sutherland clipping.
#include "pixel/grafwin.h"

#include "manager/winmgr.h"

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
    : Window(ax1, ay1, ax2, ay2), row_start(nullptr), pixels(nullptr), cell_marks(nullptr) {
    // A store past the limits is not made (cut to the 16-bit sides, it would be smaller than
    // the window that writes to it): the window is refused, with the store of one cell.
    const uint64_t w = uint64_t{xsize} * 6, h = uint64_t{ysize} * 8;
    // Both sides can pass while the area does not: 6000 x 6000 pixels is 36,000,000, over the
    // 16,777,216 allowed. refuse() has to come before allocate_store(), which reads xsize and
    // ysize.
    if (w > max_store_side || h > max_store_side || w * h > max_store_pixels) refuse();
    allocate_store();
}

GraphicsWindow::~GraphicsWindow() {
    // Close before the store goes, so that nothing can ask for a repaint from freed memory.
    close();
    free_store();
}

// Old buffers are not released here, so a rebuild calls free_store() first or the three arrays
// leak.
void GraphicsWindow::allocate_store() {
    xpixels = static_cast<uint16_t>(xsize * 6);
    ypixels = static_cast<uint16_t>(ysize * 8);
    row_start = new uint32_t[ypixels];
    for (unsigned i = 0; i < ypixels; i++) row_start[i] = i * xpixels;
    const size_t store = static_cast<size_t>(xpixels) * ypixels;
    store_changes++;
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

void GraphicsWindow::refresh() {
    if (!opened) return;
    Master_Of_Winds.BitBlt(0, 0, 0, 0, xsize, ysize, xpixels, pixels, this);
}

void GraphicsWindow::draw_self(unsigned left, unsigned top, unsigned right, unsigned bottom) {
    if (!opened) return;
    // Signed 16-bit, so that an area left of or above the window comes out negative.
    int c1 = static_cast<int16_t>(left - x1), r1 = static_cast<int16_t>(top - y1);
    // With x1 = 10 and xsize = 20, the screen columns 5 to 14 become -5 to 4, then clamp to 0 to
    // 4.
    int c2 = static_cast<int16_t>(right - x1), r2 = static_cast<int16_t>(bottom - y1);
    const int last_col = xsize - 1, last_row = ysize - 1;
    if (c1 < 0) c1 = 0;
    if (r1 < 0) r1 = 0;
    if (c2 > last_col) c2 = last_col;
    if (r2 > last_row) r2 = last_row;
    if (c1 > last_col || r1 > last_row || c2 < 0 || r2 < 0) return;
    Master_Of_Winds.BitBlt(c1, r1, c1, r1, c2 + 1, r2 + 1, xpixels, pixels, this);
}

void GraphicsWindow::clear(unsigned char color, unsigned char no_refresh) {
    std::memset(pixels, color, static_cast<size_t>(xpixels) * ypixels);
    store_changes++;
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
    pixels[row_start[y] + x] = color;
    store_changes++;
    // draw_self takes screen cells, hence the window's corner is added: pixel (13, 17) in a window
    // at (10, 5) repaints cell (12, 7). This class's draw_self also skips the copy while the
    // window is closed.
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

namespace {

// The common preparation of line and run_line: drawn downwards from the upper endpoint.
struct LineSetup {
    unsigned x1, y1, x2, y2;
    int xstep;      // +1 or -1
    unsigned dx;    // |x2 - x1|
    unsigned dy;    // y2 - y1
};

LineSetup setup_line(unsigned x1, unsigned y1, unsigned x2, unsigned y2) {
    x1 &= 0xFFFF, y1 &= 0xFFFF, x2 &= 0xFFFF, y2 &= 0xFFFF;
    // Starting from the upper end makes the pixels independent of the order in which the caller
    // names the ends.
    if (y1 > y2) {
        unsigned t = x1;
        x1 = x2;
        x2 = t;
        t = y1;
        y1 = y2;
        y2 = t;
    }
    // The unsigned difference wraps, and the cast restores its sign: x1 = 10, x2 = 4 gives -6, so
    // xstep is -1 and dx 6.
    int dx = static_cast<int16_t>(x2 - x1);
    int xstep = 1;
    if (dx < 0) {
        xstep = -1;
        dx = -dx;
    }
    return {x1, y1, x2, y2, xstep, static_cast<unsigned>(dx), y2 - y1};
}

// minor / major in 16.16, rounded to nearest with halves up.
uint32_t slope_step(unsigned minor, unsigned major) {
    // One extra bit of precision does the rounding: 2 / 3 gives 87381, then 43691 (exact
    // 43690.67). major must not be 0, and a minor up to 32767 still fits 32 bits after the shift.
    return ((uint32_t{minor} << 17) / major + 1) / 2;
}

}  // namespace

void GraphicsWindow::line(unsigned ax1, unsigned ay1, unsigned ax2, unsigned ay2,
                          unsigned char color, unsigned char no_update) {
    const LineSetup s = setup_line(ax1, ay1, ax2, ay2);
    const bool update = no_update == 0;
    store_changes++;

    if (s.dy == 0) {
        const unsigned left = s.x1 < s.x2 ? s.x1 : s.x2;
        std::memset(pixels + row_start[s.y1] + left, color, s.dx + 1);
        if (update)
            for (unsigned c = left / 6; c <= (left + s.dx) / 6; c++) tiny_raw(c, s.y1 / 8);
        return;
    }
    if (s.dx == 0) {
        unsigned char* p = pixels + row_start[s.y1] + s.x1;
        for (unsigned i = 0; i <= s.dy; i++, p += xpixels) *p = color;
        if (update)
            for (unsigned r = s.y1 / 8; r <= s.y2 / 8; r++) tiny_raw(s.x1 / 6, r);
        return;
    }

    // General case, the exact diagonal included (its step is exactly 1.0 here).
    const bool ymajor = s.dy > s.dx;
    const unsigned major = ymajor ? s.dy : s.dx;
    const uint32_t step = slope_step(ymajor ? s.dx : s.dy, major);
    // Starting at one half moves the minor axis when the exact line reaches the midpoint. From (0,
    // 0) to (3, 1) the step is 21845 and acc runs 54613, 76458 (carry, leaving 10922), 32767, so y
    // rises at x = 2. The step never exceeds 0x10000, so a carry is worth one pixel at most.
    uint32_t acc = 0x8000;
    unsigned x = s.x1, y = s.y1;
    pixels[row_start[y] + x] = color;
    unsigned cell_col = x / 6, cell_row = y / 8;
    // The pixel column within the cell, 0 to 5, kept so that column crossings need no division.
    int pos = static_cast<int>(x % 6);

    for (unsigned i = 0; i < major; i++) {
        acc += step;
        bool copied = false;
        if (ymajor) {
            y++;
            bool moved_col = false;
            if (acc & 0xFFFF0000u) {
                x += s.xstep;
                acc &= 0xFFFF;
                moved_col = true;
            }
            pixels[row_start[y] + x] = color;
            if (!update) continue;
            if (moved_col) {
                pos += s.xstep;
                if (pos > 5 || pos < 0) {
                    // The new pixel already lies in the next cell; the one being left has all its
                    // pixels now, so one copy is enough.
                    tiny_raw(cell_col, cell_row);
                    cell_col += s.xstep;
                    pos = s.xstep > 0 ? 0 : 5;
                    copied = true;
                }
            }
            if (y % 8 == 0) {
                // When column and row are crossed together, as from (5, 7) to (6, 8), cell (0, 0)
                // was copied above; a copy here would take cell (1, 0), which the line never
                // enters.
                if (!copied) tiny_raw(cell_col, cell_row);
                cell_row++;
            }
        } else {
            bool moved_row = false;
            if (acc & 0xFFFF0000u) {
                y++;
                acc &= 0xFFFF;
                moved_row = true;
            }
            x += s.xstep;
            pixels[row_start[y] + x] = color;
            if (!update) continue;
            // moved_row is needed because y can stay at a multiple of 8 for many steps, and each
            // would advance cell_row again.
            if (moved_row && y % 8 == 0) {
                tiny_raw(cell_col, cell_row);
                cell_row++;
                copied = true;
            }
            pos += s.xstep;
            if (pos > 5 || pos < 0) {
                if (!copied) tiny_raw(cell_col, cell_row);
                cell_col += s.xstep;
                pos = s.xstep > 0 ? 0 : 5;
            }
        }
    }
    // The loop copies a cell only on leaving it, so the last one is still due.
    if (update) tiny_raw(cell_col, cell_row);
}

void GraphicsWindow::run_line(unsigned ax1, unsigned ay1, unsigned ax2, unsigned ay2,
                              unsigned char color) {
    const LineSetup s = setup_line(ax1, ay1, ax2, ay2);
    unsigned char* p = pixels + row_start[s.y1] + s.x1;
    store_changes++;
    if (s.dy == 0) {
        std::memset(pixels + row_start[s.y1] + (s.x1 < s.x2 ? s.x1 : s.x2), color, s.dx + 1);
        return;
    }
    if (s.dx == 0) {
        for (unsigned i = 0; i <= s.dy; i++, p += xpixels) *p = color;
        return;
    }
    *p = color;
    if (s.dx == s.dy) {
        for (unsigned i = 0; i < s.dx; i++) {
            p += xpixels + s.xstep;
            *p = color;
        }
        return;
    }
    const bool ymajor = s.dy > s.dx;
    const unsigned major = ymajor ? s.dy : s.dx;
    const uint32_t step = slope_step(ymajor ? s.dx : s.dy, major);
    uint32_t acc = 0x8000;
    for (unsigned i = 0; i < major; i++) {
        acc += step;
        const bool carry = (acc & 0xFFFF0000u) != 0;
        acc &= 0xFFFF;
        if (ymajor)
            p += xpixels + (carry ? s.xstep : 0);
        else
            p += s.xstep + (carry ? xpixels : 0);
        *p = color;
    }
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
