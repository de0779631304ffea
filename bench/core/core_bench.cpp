// Cell writes, block writes, pixel blocks, regeneration and the bouncing-window scene.
#include "support/cell_window.h"

#include "display/vga.h"
#include "hosts/headless/headless.h"
#include "manager/winmgr.h"
#include "pixel/grafwin.h"
#include "platform/dos.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

// Sets up a headless screen with the window manager drawing on it, one per benchmark. Each
// benchmark declares its rig first, so its windows, declared later, are destroyed while the screen
// still exists.
struct Rig {
    VGA_Screen* screen;
    Rig() {
        // The headless host must be in place before the screen is constructed and starts using the
        // emulated PC.
        dos::headless::install();
        screen = new VGA_Screen;
        // Patterned glyph bytes stand in for a font, so no file is needed. 37 is odd, so the low
        // six bits take all 64 values in each run of 64 bytes: 0, 37, 10, 47 and so on.
        for (unsigned i = 0; i < sizeof charmap; i++) charmap[i] = static_cast<unsigned char>((i * 37) & 0x3F);
        Master_Of_Winds.init(screen);
    }
    ~Rig() {
        // The manager was given this screen, so it is flushed before the screen goes.
        Master_Of_Winds.flush();
        delete screen;
    }
};

void BM_PutCharUnchanged(benchmark::State& state) {
    Rig rig;
    // Primes the cell outside the timing, so that even the first timed write finds its own
    // character and colour there.
    rig.screen->put_char(10, 10, 'A', 0x1E);
    for (auto _ : state) {
        rig.screen->put_char(10, 10, 'A', 0x1E);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PutCharUnchanged);

void BM_PutCharChanged(benchmark::State& state) {
    Rig rig;
    unsigned char ch = 0;
    for (auto _ : state) {
        // The byte wraps from 255 to 0, so successive writes always differ.
        rig.screen->put_char(10, 10, ch++, 0x1E);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PutCharChanged);

void BM_PutBuffer27x25(benchmark::State& state) {
    const bool changing = state.range(0);
    Rig rig;
    CellWindow w(26, 0, 52, 24);
    w.open();
    Raw_Buffer buf(27, 25, 2);
    unsigned char ch = 'a';
    for (auto _ : state) {
        if (changing) ch = static_cast<unsigned char>(ch == 'a' ? 'b' : 'a');
        // Cells are character and attribute pairs, 675 cells in 1,350 bytes. Both variants refill
        // the buffer inside the timed loop, so its cost is the same in each.
        for (unsigned i = 0; i < 27 * 25; i++) {
            buf.data[2 * i] = ch;
            buf.data[2 * i + 1] = 0x1E;
        }
        Master_Of_Winds.put_buffer(0, 0, &buf, &w);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 27 * 25);
    state.SetLabel(changing ? "every cell changes" : "unchanged cells");
}
BENCHMARK(BM_PutBuffer27x25)->Arg(0)->Arg(1);

void BM_BitBlt26x13(benchmark::State& state) {
    const bool masked = state.range(0);
    Rig rig;
    std::vector<unsigned char> pixels(156 * 104, 5);
    // One mask byte per cell, not per pixel: 26 x 13 cells of 6 x 8 pixels cover the 156 x 104
    // block.
    std::vector<unsigned char> mask(26 * 13, 1);
    for (auto _ : state) {
        rig.screen->BitBlt(0, 0, 26, 13, 156, pixels.data(), masked ? mask.data() : nullptr);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 156 * 104);
    state.SetLabel(masked ? "masked, all cells" : "unmasked");
}
BENCHMARK(BM_BitBlt26x13)->Arg(0)->Arg(1);

// The yardstick for the unmasked copy: the same 16,224 bytes, row by row.
void BM_Memcpy26x13Rows(benchmark::State& state) {
    std::vector<unsigned char> pixels(156 * 104, 5);
    std::vector<unsigned char> dst(64000);
    for (auto _ : state) {
        // The target has the screen's stride of 320, the source is packed at 156, so one single
        // memcpy would not do.
        for (unsigned r = 0; r < 104; r++) std::memcpy(dst.data() + 320 * r, pixels.data() + 156 * r, 156);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 156 * 104);
}
BENCHMARK(BM_Memcpy26x13Rows);

void BM_RegenWholeScreenThreeWindows(benchmark::State& state) {
    Rig rig;
    // Opened in this order, c lies on top. Columns 20 to 30 of rows 10 to 15 belong to all three,
    // so regeneration has overlaps to resolve.
    CellWindow a(0, 0, 30, 15, 'a', 0x1E), b(10, 5, 45, 20, 'k', 0x2F), c(20, 10, 52, 24, 'u', 0x4E);
    a.open();
    b.open();
    c.open();
    for (auto _ : state) {
        Master_Of_Winds.regen(0, 0, 52, 24);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RegenWholeScreenThreeWindows);

// The demo's bouncing scene: two still windows and a 19x4 window that moves one cell
// diagonally per step, bouncing at columns 0/34 and rows 0/21. The model window is a text
// window (0) or, as in the demo, a pixel window whose pixels each move repaints (1).
void BM_BouncingWindowMoves(benchmark::State& state) {
    Rig rig;
    CellWindow intro(26, 0, 52, 24, 'i', 0x1E), cells(0, 0, 25, 12, 'm', 0x2A), msg(0, 0, 18, 3, 'B', 0x1E);
    GraphicsWindow pixels(0, 0, 25, 12);
    for (unsigned y = 0; y < pixels.get_ypixels(); y++) pixels.line(0, y, pixels.get_xpixels() - 1, y, 9 + y % 3, 1);
    intro.open();
    if (state.range(0))
        pixels.open();
    else
        cells.open();
    msg.open();
    int x = 0, y = 0, dx = 1, dy = 1;
    for (auto _ : state) {
        x += dx;
        y += dy;
        msg.move(static_cast<unsigned>(x), static_cast<unsigned>(y));
        // The direction is set from the position after each move: at 34 it becomes -1 and the next
        // x is 33. So x and y never go negative before the casts to unsigned, and the 19 x 4
        // window ends at column 52 and row 24 at most. The path repeats after 1,428 moves, the
        // common multiple of 68 and 42.
        if (x <= 0) dx = 1; else if (x >= 34) dx = -1;
        if (y <= 0) dy = 1; else if (y >= 21) dy = -1;
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel(state.range(0) ? "items = moves, over a pixel window" : "items = moves");
}
BENCHMARK(BM_BouncingWindowMoves)->Arg(0)->Arg(1);

}  // namespace
