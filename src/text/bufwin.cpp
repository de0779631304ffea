// Buffer window: file and fill constructors, single interior cells and unstored blocks.
#include "text/bufwin.h"

#include "manager/winmgr.h"
#include "platform/dos.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

BufferWindow::BufferWindow(unsigned ax1, unsigned ay1, unsigned ax2, unsigned ay2,
                           unsigned char style, unsigned char attr, const char* filename)
    : VanillaWindow(ax1, ay1, ax2, ay2, style, attr) {
    if (!filename || xsize < 3 || ysize < 3) return;
    FILE* f = dos::open_file(filename);
    if (!f) return;
    for (int row = 1; row <= ysize - 2; row++) {
        // Read as bytes, so a file that ends inside a cell still sets that cell's character
        // and leaves a determined attribute; what a short file does not reach stays blank.
        const size_t want = 2 * (xsize - 2u);
        if (std::fread(cell(1, row), 1, want, f) < want) break;
    }
    std::fclose(f);
}

BufferWindow::BufferWindow(unsigned ax1, unsigned ay1, unsigned ax2, unsigned ay2,
                           unsigned char style, unsigned char attr, unsigned char fill_char,
                           unsigned char fill_attr)
    : VanillaWindow(ax1, ay1, ax2, ay2, style, attr) {
    fill(1, 1, xsize - 2, ysize - 2, fill_char, fill_attr);
}

void BufferWindow::putxy(unsigned x, unsigned y, unsigned char ch, unsigned char attr) {
    // xsize - 2 would wrap for a window one cell wide; such a window has no interior either.
    if (xsize < 3 || ysize < 3 || x >= xsize - 2u || y >= ysize - 2u) return;
    plot(static_cast<int>(x + 1), static_cast<int>(y + 1), ch, attr);
}

void BufferWindow::putbuf(unsigned x, unsigned y, Raw_Buffer* buffer) {
    if (!buffer || x >= xsize || y >= ysize) return;
    const CellRect part = cut_to_window({static_cast<int>(x), static_cast<int>(y), static_cast<int>(x + buffer->xsize) - 1,
                                         static_cast<int>(y + buffer->ysize) - 1},
                                        xsize, ysize);
    if (part.empty()) return;
    const unsigned w = part.width(), h = part.height();
    if (w == buffer->xsize && h == buffer->ysize) {
        Master_Of_Winds.put_buffer(x, y, buffer, this);
        return;
    }
    Raw_Buffer cut(static_cast<uint16_t>(w), static_cast<uint16_t>(h), 2);
    for (unsigned r = 0; r < h; r++)
        std::memcpy(cut.data + 2 * w * r, buffer->data + 2 * static_cast<size_t>(buffer->xsize) * r, 2 * w);
    Master_Of_Winds.put_buffer(x, y, &cut, this);
}
