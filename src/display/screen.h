/// \file
/// The abstract character-cell screen, and the rectangular cell blocks handed to it.
#pragma once

#include <cstdint>

/// A block of xsize x ysize elements that owns its storage. For cells an element is two
/// bytes, character then attribute, row by row.
class Raw_Buffer {
public:
    uint16_t xsize;       ///< width in elements
    uint16_t ysize;       ///< height in elements
    uint16_t bytes;       ///< xsize * ysize * element size, in 16 bits (wraps past 65,535)
    unsigned char* data;  ///< the storage, of the true size; not initialised

    /// A block of xsize x ysize elements of element_size bytes each (2 for cells).
    Raw_Buffer(uint16_t xsize, uint16_t ysize, uint8_t element_size);
    /// Frees data.
    ~Raw_Buffer();
    Raw_Buffer(const Raw_Buffer&) = delete;
    Raw_Buffer& operator=(const Raw_Buffer&) = delete;
};

/// A grid of character cells with a text cursor: the one path by which the window manager
/// reaches the display. Ten virtual operations in fixed order; derive from it to show the
/// cells somewhere else. Coordinates are cells, (0,0) at the top-left.
class Screen {
public:
    /// The cursor enabled, at (0,0), nothing drawn.
    Screen();

    /// Move the text cursor to cell (x, y), redrawing it there when it is enabled.
    virtual void cursor_gotoxy(unsigned x, unsigned y) = 0;
    /// Blank the whole screen.
    virtual void clear() = 0;
    virtual uint16_t get_maxx() = 0;   ///< the number of columns (not the last index)
    virtual uint16_t get_maxy() = 0;   ///< the number of rows (not the last index)
    /// Enable the cursor; it is drawn at the next cursor_gotoxy().
    virtual void cursor_on();
    /// Disable the cursor; an underline already drawn stays until its cell is repainted.
    virtual void cursor_off();
    /// Store the recorded character and attribute of cell (x, y) through ch and attr.
    virtual void get_char(unsigned x, unsigned y, unsigned char* ch, unsigned char* attr) = 0;
    /// Show character ch in attribute attr at cell (x, y) and record both.
    virtual void put_char(unsigned x, unsigned y, unsigned char ch, unsigned char attr) = 0;
    /// Write the 2-byte cells of buffer with its top-left cell at (x, y), through put_char().
    /// With a mask (one byte a cell, row by row), only the cells whose byte is nonzero.
    virtual void put_buffer(unsigned x, unsigned y, Raw_Buffer* buffer, const unsigned char* mask);
    /// Copy a block of width x height cells of 6 x 8 pixels (palette indices, pitch bytes a
    /// pixel row) to cell (x, y); with a mask, only the cells whose byte is nonzero. Does
    /// nothing here: a screen that cannot show pixels leaves this alone.
    virtual void BitBlt(unsigned x, unsigned y, unsigned width, unsigned height, unsigned pitch,
                        const unsigned char* pixels, const unsigned char* mask);

    /// 1 while the cursor is enabled, 0 while it is disabled.
    int cursor_enabled() const { return cursor_state; }

protected:
    ~Screen();   ///< never deleted through this base; lets go of Win_Host if it is this screen

    int16_t cursor_state;  ///< 1 enabled, 0 disabled
    uint16_t cursor_x;     ///< the cursor's column
    uint16_t cursor_y;     ///< the cursor's row
};

/// The screen the window manager draws on, set by WinManager::init(). A screen destroyed
/// while it is the one clears it, so that windows still open then (a heap window never
/// deleted, the manager's own tear-down after main) draw on nothing instead of on a screen
/// that is gone.
extern Screen* Win_Host;
