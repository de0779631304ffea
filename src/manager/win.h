/// \file
/// The base of every window: a rectangle of screen cells with its open, hidden and valid flags.
#pragma once

#include <cstdint>

/// A rectangle of cells, both corners included; empty when a corner passes the other.
struct CellRect {
    int left;     ///< first column
    int top;      ///< first row
    int right;    ///< last column
    int bottom;   ///< last row
    bool empty() const { return left > right || top > bottom; }   ///< no cell at all
    unsigned width() const { return static_cast<unsigned>(right - left + 1); }    ///< when not empty
    unsigned height() const { return static_cast<unsigned>(bottom - top + 1); }   ///< when not empty
};

/// The base of every window. A window keeps its own contents and draws only through the
/// manager Master_Of_Winds, which lets through the cells it owns; opening, closing, hiding,
/// showing, raising and moving make the manager repaint the areas that change hands. The
/// window belongs to whoever made it; destroying an open window closes it first.
class Window {
public:
    /// Corners in screen cells, in any order, both inside the window. A window one cell wide
    /// or high is built but not valid, and never opens; a corner past 65,535 or a side of
    /// 65,536 makes an invalid window of one cell. Not opened here.
    Window(unsigned x1, unsigned y1, unsigned x2, unsigned y2);
    /// Closes the window, so the manager repaints what it covered.
    virtual ~Window();

    /// Repaint the part of the screen area (x1, y1)-(x2, y2), both corners included, that lies
    /// inside this window, through the manager's output. The area may miss the window or be
    /// larger than it; a closed window draws nothing. Must not open, close, move, hide or raise
    /// any window.
    virtual void draw_self(unsigned x1, unsigned y1, unsigned x2, unsigned y2) = 0;
    /// The class's species number: Window 1, GraphicsWindow 2, TextWindow 4, VanillaWindow 7,
    /// BufferWindow 8, MessageWindow 9, TerminalWindow 10, FOOWindow 13, VR_Window 16,
    /// PLGWindow 17, LifeWindow 18. Yours should return a number none of these uses.
    virtual int species() { return 1; }
    /// Hand the window count bytes of data. Ignored here; terminal windows write them as text.
    virtual void DoPacket(int count, unsigned char* data);

    unsigned get_x1() const { return x1; }         ///< leftmost screen column
    unsigned get_x2() const { return x2; }         ///< rightmost screen column
    unsigned get_y1() const { return y1; }         ///< top screen row
    unsigned get_y2() const { return y2; }         ///< bottom screen row
    unsigned get_xsize() const { return xsize; }   ///< width in cells
    unsigned get_ysize() const { return ysize; }   ///< height in cells
    int is_valid() const { return valid; }         ///< 1 when at least 2 x 2 cells: it can open
    int is_opened() const { return opened; }       ///< 1 while in the manager's stack
    int is_hidden() const { return hidden; }       ///< 1 while hidden

    /// Put the window on top of the stack: it takes every cell of its rectangle and draws
    /// itself. Nothing for an open or invalid window.
    void open();
    /// Take the window out of the stack; what it covered is repainted. Nothing when closed.
    void close();
    /// Give the window's cells to the windows below (blank where none); it keeps its place.
    void hide();
    /// Show a hidden window again in its place in the stack.
    void unhide();
    /// Raise the window to the top of the stack and repaint it. Nothing when it is not open.
    void up_Simba();
    /// Move the top-left corner to screen cell (x, y), repainting the old and the new area.
    /// Refused (nothing changes) when the window would reach past the screen's right or
    /// bottom edge.
    void move(unsigned x, unsigned y);

    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

protected:
    /// The part of the screen area (x1, y1)-(x2, y2) that this window may draw, in window
    /// cells: the area cut to the window's rectangle and to its store, store_cols x
    /// store_rows cells from the window's top-left cell. Empty while the window is closed or
    /// when the area misses. The manager passes the top window's output on whole, so every
    /// draw_self starts here.
    CellRect area_to_draw(unsigned x1, unsigned y1, unsigned x2, unsigned y2, unsigned store_cols,
                          unsigned store_rows) const;
    /// A rectangle of window cells cut to the window's rectangle and to its store, as
    /// area_to_draw() does; whether the window is open does not matter.
    CellRect cut_to_window(CellRect cells, unsigned store_cols, unsigned store_rows) const;
    /// A whole draw_self for a window that keeps its cells in a store covering it, xsize
    /// cells a row of 2 bytes (character, attribute): the part of the screen area it may
    /// draw, as one block through the manager. Nothing when store is null.
    void show_cells(unsigned x1, unsigned y1, unsigned x2, unsigned y2, const unsigned char* store);

    /// Makes this an invalid window of one cell at its top-left corner: for a rectangle that
    /// no window can be, so that nothing is sized from it and it never opens.
    void refuse();

    int16_t valid;    ///< 1 when at least 2 x 2 cells; set once by the constructor
    int16_t opened;   ///< 1 while in the manager's stack
    int16_t hidden;   ///< 1 while hidden
    uint16_t x1;      ///< leftmost screen column
    uint16_t x2;      ///< rightmost screen column, x1 <= x2
    uint16_t y1;      ///< top screen row
    uint16_t y2;      ///< bottom screen row, y1 <= y2
    uint16_t xsize;   ///< width in cells, x2 - x1 + 1
    uint16_t ysize;   ///< height in cells, y2 - y1 + 1
};
