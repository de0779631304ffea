// The Life window: one generation in place on the pixel store, then the clean-up of the
// transient values. The reference passes are here; the faster sets (life_passes.h) give the
// same bytes.
#include "pixel/lifewin.h"

#include "pixel/life_passes.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

const unsigned char lifetab[18] = {7, 7, 7, 15, 7, 7, 7, 7, 7, 0, 0, 1, 1, 0, 0, 0, 0, 0};

namespace {

// The in-place pass as the rule is written: the four neighbours already visited count when
// they hold 1 or 0 (alive before this generation), the four still to come when they hold 1.
void in_place_pass(unsigned char* store, unsigned xpixels, unsigned ypixels) {
    for (unsigned y = 1; y + 1 < ypixels; y++) {
        const unsigned char* up = store + (y - 1) * xpixels;
        unsigned char* row = store + y * xpixels;
        const unsigned char* down = row + xpixels;
        for (unsigned x = 1; x + 1 < xpixels; x++) {
            const unsigned n = (up[x - 1] <= 1) + (up[x] <= 1) + (up[x + 1] <= 1) + (row[x - 1] <= 1) +
                               (row[x + 1] == 1) + (down[x - 1] == 1) + (down[x] == 1) + (down[x + 1] == 1);
            row[x] = lifetab[9 * (row[x] == LifeWindow::ALIVE) + n];
        }
    }
}

// From pixel (1, 1) through the last pixel of row ypixels - 2.
void cleanup_pass(unsigned char* store, unsigned xpixels, unsigned ypixels) {
    unsigned char* p = store + xpixels + 1;
    const size_t n = static_cast<size_t>(xpixels) * (ypixels - 2u) - 1;
    for (size_t i = 0; i < n; i++) p[i] = zav_life::settled(p[i]);
}

}  // namespace

LifeWindow::LifeWindow(unsigned ax1, unsigned ay1, unsigned ax2, unsigned ay2)
    : GraphicsWindow(ax1, ay1, ax2, ay2), isa(default_isa()) {
    clear(DEAD, 0);
    border(FRAME, 0);
}

void LifeWindow::draw_self(unsigned l, unsigned t, unsigned r, unsigned b) {
    GraphicsWindow::draw_self(l, t, r, b);
}

void LifeWindow::seed(unsigned char density) {
    std::srand(static_cast<unsigned>(std::time(nullptr)) & 0xFFFFu);
    clear(DEAD, 1);
    const uint32_t placements = static_cast<uint32_t>(xpixels) * ypixels * density / 256;
    // rand() is taken to 15 bits: the placement formula is written for the range 0..32767.
    auto random = [](uint32_t n) { return (static_cast<uint32_t>(std::rand() & 0x7FFF) * n) / 32768; };
    unsigned char* const store = write_pixels();
    for (uint32_t i = 0; i < placements; i++) {
        const uint32_t row = 1 + random(ypixels - 2u);
        const uint32_t col = 1 + random(xpixels - 2u);
        store[row_start[row] + col] = ALIVE;
    }
    border(FRAME, 0);
    refresh();
}

bool LifeWindow::set_isa(Isa i) {
    if (!isa_supported(i)) return false;
    isa = i;
    return true;
}

void LifeWindow::render() {
    if (isa == Isa::Reference) {
        in_place_pass(write_pixels(), xpixels, ypixels);
        life_cleanup();
        return;
    }
    // The faster generation resolves the transient values itself: only the repaint of
    // life_cleanup is left to do.
    life_generation(write_pixels(), xpixels, ypixels, isa);
    refresh();
}

void LifeWindow::life_cleanup() {
    cleanup_pass(write_pixels(), xpixels, ypixels);
    refresh();
}

void life_generation(unsigned char* store, unsigned xpixels, unsigned ypixels, Isa isa) {
    if (ypixels < 3) return;   // no interior and an empty clean-up (no window is that small)
    // The faster sets need an interior at least one cell wide.
    if (isa == Isa::Reference || !isa_supported(isa) || xpixels < 3) {
        in_place_pass(store, xpixels, ypixels);
        cleanup_pass(store, xpixels, ypixels);
        return;
    }
#if defined(__x86_64__)
    static zav_life::LifeRows rows;   // reused: a generation allocates nothing once warmed up
    if (rows.buf.size() < 5 * static_cast<size_t>(xpixels + 2 * zav_life::WIDEST)) rows.size_for(xpixels);
    // 64-byte vectors were slower than 32-byte ones here (a 318 x 200 generation 7.8 against
    // 5.8 us on one processor), so AVX-512 processors run the AVX2 generation.
    if (isa == Isa::SSE2)
        zav_life::generation_sse2(store, xpixels, ypixels, rows);
    else
        zav_life::generation_avx2(store, xpixels, ypixels, rows);
#endif
}
