// Pixel windows: clipped lines, the demo frame (turn + render + copy), and a Life generation
// beside a straightforward double-buffer Life; each with every instruction set.
#include "display/vga.h"
#include "manager/winmgr.h"
#include "pixel/grafwin.h"
#include "pixel/lifewin.h"
#include "pixel/plgwin.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <vector>

namespace {

// One screen shared by the benchmarks here that use windows, built on the first call. Each of them
// calls this before making a window, so the manager already has its screen.
VGA_Screen& screen() {
    static VGA_Screen s;
    // A static initialiser runs once, so the comma expression attaches the manager on the first
    // call and later calls leave it alone.
    static bool ready = (Master_Of_Winds.init(&s), true);
    (void)ready;
    return s;
}

// ---- clipline ----

void BM_ClipLine(benchmark::State& state) {
    screen();
    const unsigned cols = static_cast<unsigned>(state.range(0)), rows = static_cast<unsigned>(state.range(1));
    GraphicsWindow w(0, 0, cols - 1, rows - 1);
    // Signed copies, because the ranges below negate them; negating an unsigned size would wrap to
    // a huge positive number.
    const int xp = static_cast<int>(w.get_xpixels()), yp = static_cast<int>(w.get_ypixels());
    // Long lines from well outside one side to well outside another, crossing the store.
    std::mt19937 rng(1);
    // Four ints per line, drawn before the timing from a fixed seed, so runs compare the same
    // lines.
    std::vector<int> ends;
    for (int i = 0; i < 1024; i++) {
        std::uniform_int_distribution<int> sx(-xp, 2 * xp), sy(-yp, 2 * yp);
        int x1 = sx(rng), y1 = -yp / 2 - static_cast<int>(rng() % 200), x2 = sx(rng), y2 = yp + yp / 2;
        // Even lines run from above the top to below the bottom, odd ones from left to right. For
        // 156 x 104 pixels an even line starts at y -52 to -251 and ends at 156; an odd one goes
        // from x -78 to 234.
        if (i & 1) y1 = sy(rng), x1 = -xp / 2, y2 = sy(rng), x2 = xp + xp / 2;
        ends.insert(ends.end(), {x1, y1, x2, y2});
    }
    size_t i = 0;
    for (auto _ : state) {
        // The mask cycles through the 1,024 lines, which works because that is a power of two. i
        // has already advanced when it becomes the colour, so the first line is drawn in 1.
        const int* e = &ends[4 * (i++ & 1023)];
        w.clipline(e[0], e[1], e[2], e[3], static_cast<unsigned char>(i), 1);
    }
    benchmark::DoNotOptimize(w.get_pixels()[0]);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ClipLine)->Args({26, 13})->Args({53, 25})->Unit(benchmark::kNanosecond);

// ---- the demo frame ----

void demo_frame(benchmark::State& state, const char* model) {
    // Times one model's frame with the instruction set numbered by the benchmark's argument. A
    // missing instruction set or model file marks the run as skipped, with a reason, instead of
    // timing something else.
    screen();
    PLGWindow w(0, 0, 25, 12);
    const Isa isa = static_cast<Isa>(state.range(0));
    if (!w.set_isa(isa)) {
        state.SkipWithError("the processor lacks this instruction set");
        return;
    }
    state.SetLabel(isa_name(isa));
    w.open();
    if (!w.load_model(model)) {
        state.SkipWithError("model file missing");
        return;
    }
    for (auto _ : state) {
        // 24 turns of 15 degrees make a full circle, so the timing averages over the model's
        // views.
        w.rotate_Y(-15);
        w.render();
    }
    int edges = 0;
    // Adds up the polygons' own counts, so an edge shared by two polygons counts twice: a cube of
    // six squares would give 24, not 12.
    for (int p = 0; p < w.get_npolys(); p++) edges += w.polygon(p).count;
    state.counters["edges"] = edges;
    state.SetItemsProcessed(state.iterations());
}
void BM_DemoFrame_Sphere(benchmark::State& state) { demo_frame(state, ZAV_SPHERE_PLG); }
void BM_DemoFrame_ColouredSphere(benchmark::State& state) { demo_frame(state, ZAV_SPHERE_COLOURS_PLG); }
void BM_DemoFrame_DemoModel(benchmark::State& state) { demo_frame(state, ZAV_DEMO_PLG); }
BENCHMARK(BM_DemoFrame_Sphere)->DenseRange(0, ISA_COUNT - 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DemoFrame_ColouredSphere)->DenseRange(0, ISA_COUNT - 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DemoFrame_DemoModel)->DenseRange(0, ISA_COUNT - 1)->Unit(benchmark::kMicrosecond);

// ---- Life ----

void seed_store(std::vector<uint8_t>& s, unsigned xp, unsigned yp) {
    // The fixed seed gives the same grid on each call, so instruction sets and reseeded runs start
    // from equal work.
    std::mt19937 rng(5);
    for (unsigned y = 0; y < yp; y++)
        for (unsigned x = 0; x < xp; x++) {
            const bool frame = x == 0 || y == 0 || x + 1 == xp || y + 1 == yp;
            // The border holds 4; inside, about one cell in three is live (1) and the rest are
            // dead (7).
            s[y * xp + x] = frame ? 4 : (rng() % 3 == 0 ? 1 : 7);
        }
}

// Counts the cells inside the border, which are the ones that live and die: 316 x 198 = 62,568 for
// a 318 x 200 store. The product starts from a double, so long runs cannot overflow an integer.
void life_counters(benchmark::State& state, unsigned xp, unsigned yp) {
    state.SetItemsProcessed(state.iterations());
    state.counters["cells/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * (xp - 2) * (yp - 2), benchmark::Counter::kIsRate);
}

// The window's generation, as render runs it (without the repaint), with each instruction
// set; the reference is the in-place pass with transient values and its clean-up.
void BM_Life_Generation(benchmark::State& state) {
    const unsigned xp = static_cast<unsigned>(state.range(0)), yp = static_cast<unsigned>(state.range(1));
    std::vector<uint8_t> s(size_t{xp} * yp);
    seed_store(s, xp, yp);
    const Isa isa = static_cast<Isa>(state.range(2));
    if (!isa_supported(isa)) {
        state.SkipWithError("the processor lacks this instruction set");
        return;
    }
    state.SetLabel(isa_name(isa));
    int g = 0;
    for (auto _ : state) {
        life_generation(s.data(), xp, yp, isa);
        // A Life grid tends to settle as it ages, so the start is restored every 2,000
        // generations, with the clock stopped, to keep the work representative.
        if (++g == 2000) state.PauseTiming(), seed_store(s, xp, yp), g = 0, state.ResumeTiming();
    }
    benchmark::DoNotOptimize(s.data());
    life_counters(state, xp, yp);
}
BENCHMARK(BM_Life_Generation)->ArgsProduct({{318}, {200}, {0, 1, 2, 3}})->ArgsProduct({{156}, {104}, {0, 1, 2, 3}});

// The straightforward peer: one byte per cell, 0 or 1, two grids.
void BM_Life_PlainDoubleBuffer(benchmark::State& state) {
    const unsigned xp = static_cast<unsigned>(state.range(0)), yp = static_cast<unsigned>(state.range(1));
    std::vector<uint8_t> seed(size_t{xp} * yp);
    seed_store(seed, xp, yp);
    std::vector<uint8_t> a(seed.size()), b(seed.size(), 0);
    // Only 1 is live in the seeded store, so the border's 4 and the dead 7 both become 0.
    for (size_t i = 0; i < seed.size(); i++) a[i] = seed[i] == 1;
    uint8_t *cur = a.data(), *next = b.data();
    for (auto _ : state) {
        // The loops leave the border out. It is 0 in both grids and stays so, which lets edge
        // cells read all eight neighbours without a bounds check.
        for (unsigned y = 1; y + 1 < yp; y++)
            for (unsigned x = 1; x + 1 < xp; x++) {
                const uint8_t* p = cur + y * xp + x;
                // xp is unsigned, so it is cast before being negated; otherwise the offset would
                // wrap instead of reaching the row above. At 156 wide those three offsets are
                // -157, -156 and -155.
                const unsigned n = p[-1 - int(xp)] + p[-int(xp)] + p[1 - int(xp)] + p[-1] + p[1] +
                                   p[xp - 1] + p[xp] + p[xp + 1];
                // Three neighbours give a live cell whatever was there; two keep a live one alive.
                next[y * xp + x] = n == 3 || (n == 2 && *p);
            }
        // Swaps the pointers, not the grids, so the new generation becomes the source of the next
        // pass.
        std::swap(cur, next);
    }
    benchmark::DoNotOptimize(cur);
    life_counters(state, xp, yp);
}
BENCHMARK(BM_Life_PlainDoubleBuffer)->Args({318, 200})->Args({156, 104});

// A whole render of an open window: the generation and its one repaint.
void BM_LifeWindow_Render(benchmark::State& state) {
    screen();
    // 53 x 25 cells make 318 x 200 pixels, the larger size used above, so the rates can be set
    // side by side.
    LifeWindow w(0, 0, 52, 24);
    w.open();
    w.seed(85);
    for (auto _ : state) w.render();
    life_counters(state, w.get_xpixels(), w.get_ypixels());
}
BENCHMARK(BM_LifeWindow_Render);

}  // namespace
