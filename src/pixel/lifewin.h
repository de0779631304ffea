/// \file
/// The Life window: Conway's Game of Life (B3/S23) computed in place on a pixel store, inside
/// a permanent dead frame.
#pragma once

#include "pixel/grafwin.h"
#include "pixel/isa.h"

/// Value after a generation, by 9 * (alive) + live neighbours: 7 dead, 1 alive, 15 born,
/// 0 dies (B3/S23).
extern const unsigned char lifetab[18];

/// Conway's Game of Life on a pixel window: every pixel inside a one-pixel frame is a cell,
/// DEAD or ALIVE; the frame is a permanent dead border (no wrap-around). Its user calls
/// render() once per generation.
class LifeWindow : public GraphicsWindow {
public:
    static constexpr unsigned char DEAD = 7;    ///< a dead cell (light grey)
    static constexpr unsigned char ALIVE = 1;   ///< a live cell (blue)
    static constexpr unsigned char FRAME = 4;   ///< the frame (red); counts as dead

    /// Corners as for GraphicsWindow; all cells dead inside the frame. Not opened here.
    LifeWindow(unsigned x1, unsigned y1, unsigned x2, unsigned y2);
    ~LifeWindow() override = default;   ///< closes the window, frees the store

    /// As GraphicsWindow::draw_self().
    void draw_self(unsigned x1, unsigned y1, unsigned x2, unsigned y2) override;
    int species() override { return 18; }   ///< 18

    /// A new random population, density 0-255 in 256ths of the store (a cell may be picked
    /// twice, so fewer live); seeded from the time of day. Redraws the frame and repaints.
    void seed(unsigned char density);
    /// One generation in place, then a whole repaint.
    void render();
    /// The second half of a generation: born cells (15) become ALIVE, dying ones (0) DEAD;
    /// then a whole repaint. render() calls it.
    void life_cleanup();
    /// The instruction set of the generations (default_isa() at first); an unsupported one
    /// is refused (false). Every set gives the same cells.
    bool set_isa(Isa i);
    /// The instruction set of the generations.
    Isa get_isa() const { return isa; }

    /// Set pixel (x, y), inside the store, to value (ALIVE or DEAD inside the frame), with no
    /// repaint: lay out a population, then refresh().
    void set_cell(unsigned x, unsigned y, unsigned char value) { write_pixels()[row_start[y] + x] = value; }
    /// The store, xpixels bytes a row, for tools and tests that read or lay out a population
    /// (taking it counts as a write into the store).
    unsigned char* store() { return write_pixels(); }

private:
    Isa isa;
};

/// One generation with its clean-up on a store of xpixels x ypixels bytes, with the given
/// instruction set (an unsupported one runs the reference): the same bytes as the in-place
/// pass and life_cleanup give, for any contents and any size of at least 3 rows, frame
/// included.
void life_generation(unsigned char* store, unsigned xpixels, unsigned ypixels, Isa isa = default_isa());
