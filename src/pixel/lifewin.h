// The Life window: Conway's Game of Life (B3/S23) computed in place on a pixel store, inside
// a permanent dead frame.
#pragma once

#include "pixel/grafwin.h"

// Value after a generation, by 9 * (alive) + live neighbours: 7 dead, 1 alive, 15 born,
// 0 dies.
extern const unsigned char lifetab[18];

class LifeWindow : public GraphicsWindow {
public:
    // Pixel values of the store.
    static constexpr unsigned char DEAD = 7;
    static constexpr unsigned char ALIVE = 1;
    static constexpr unsigned char FRAME = 4;

    LifeWindow(unsigned x1, unsigned y1, unsigned x2, unsigned y2);
    ~LifeWindow() override = default;

    void draw_self(unsigned x1, unsigned y1, unsigned x2, unsigned y2) override;
    int species() override { return 18; }

    void seed(unsigned char density);   // in 256ths
    void render();                      // one generation, then a whole repaint
    void life_cleanup();                // resolve born (15) and dying (0) cells, repaint

    // Direct access for tools and tests that lay out a population.
    void set_cell(unsigned x, unsigned y, unsigned char value) { pixels[row_start[y] + x] = value; }
    unsigned char* store() { return pixels; }
};

// Which vector unit a generation uses: the widest the machine has (chosen once, at run
// time), or the one every x86-64 has.
enum class LifeIsa { Best, Portable };

// One generation with its clean-up on a store of xpixels x ypixels bytes: the same bytes as
// the in-place pass and life_cleanup give, for any contents and any size of at least 3 rows,
// frame included.
void life_generation(unsigned char* store, unsigned xpixels, unsigned ypixels,
                     LifeIsa isa = LifeIsa::Best);
