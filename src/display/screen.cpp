// The default screen operations and cell blocks.
#include "display/screen.h"

#include <cstddef>
using std::size_t;

Raw_Buffer::Raw_Buffer(uint16_t xs, uint16_t ys, uint8_t element_size)
    : xsize(xs), ysize(ys), bytes(static_cast<uint16_t>(xs * ys * element_size)),
      data(new unsigned char[static_cast<size_t>(xs) * ys * element_size]) {}
// The allocation uses the true size: a block of more than 65,535 bytes must not be cut short.

Raw_Buffer::~Raw_Buffer() { delete[] data; }

Screen* Win_Host = nullptr;

Screen::Screen() : cursor_state(1), cursor_x(0), cursor_y(0) {}

Screen::~Screen() {
    if (Win_Host == this) Win_Host = nullptr;
}

void Screen::cursor_on() { cursor_state = 1; }
void Screen::cursor_off() { cursor_state = 0; }

void Screen::put_buffer(unsigned x, unsigned y, Raw_Buffer* buffer, const unsigned char* mask) {
    const unsigned char* cell = buffer->data;
    for (unsigned row = 0; row < buffer->ysize; row++)
        for (unsigned col = 0; col < buffer->xsize; col++, cell += 2) {
            if (!mask || *mask++) put_char(x + col, y + row, cell[0], cell[1]);
        }
}

void Screen::BitBlt(unsigned, unsigned, unsigned, unsigned, unsigned, const unsigned char*,
                    const unsigned char*) {}
