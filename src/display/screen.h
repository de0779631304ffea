// The abstract character-cell screen, and the rectangular cell blocks handed to it.
#pragma once

#include <cstdint>

// A block of xsize x ysize elements that owns its storage. For cells an element is two
// bytes, character then attribute, row by row.
class Raw_Buffer {
public:
    uint16_t xsize;
    uint16_t ysize;
    uint16_t bytes;       // xsize * ysize * element size, in 16 bits
    unsigned char* data;  // not initialised

    Raw_Buffer(uint16_t xsize, uint16_t ysize, uint8_t element_size);
    ~Raw_Buffer();
    Raw_Buffer(const Raw_Buffer&) = delete;
    Raw_Buffer& operator=(const Raw_Buffer&) = delete;
};

// Ten virtual operations in fixed order; the window manager reaches the display only
// through these.
class Screen {
public:
    Screen();

    virtual void cursor_gotoxy(unsigned x, unsigned y) = 0;
    virtual void clear() = 0;
    virtual uint16_t get_maxx() = 0;   // number of columns
    virtual uint16_t get_maxy() = 0;   // number of rows
    virtual void cursor_on();
    virtual void cursor_off();
    virtual void get_char(unsigned x, unsigned y, unsigned char* ch, unsigned char* attr) = 0;
    virtual void put_char(unsigned x, unsigned y, unsigned char ch, unsigned char attr) = 0;
    virtual void put_buffer(unsigned x, unsigned y, Raw_Buffer* buffer, const unsigned char* mask);
    virtual void BitBlt(unsigned x, unsigned y, unsigned width, unsigned height, unsigned pitch,
                        const unsigned char* pixels, const unsigned char* mask);

    int cursor_enabled() const { return cursor_state; }

protected:
    ~Screen() = default;   // never deleted through this base

    int16_t cursor_state;
    uint16_t cursor_x;
    uint16_t cursor_y;
};
