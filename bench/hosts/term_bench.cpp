// The terminal host's painters, per picture: the demo's screen (a text window beside the
// turning model, framed) sent whole and as the bands or cells that one turn of 15 degrees changes,
// as sixel images, kitty's deflated RGB and sextant cells. The bytes each
// picture takes are the counter "bytes".
#include "display/vga.h"
#include "hosts/term/term_cells.h"
#include "hosts/term/term_detect.h"
#include "hosts/term/term_pixels.h"
#include "manager/winmgr.h"
#include "pixel/plgwin.h"
#include "platform/dos.h"
#include "text/vanilwin.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using namespace dos::term;

struct Scene {
    VGA_Screen screen;
    std::unique_ptr<PLGWindow> model;
    std::unique_ptr<VanillaWindow> text;
    bool ok = false;
    Scene() {
        Master_Of_Winds.init(&screen);
        model = std::make_unique<PLGWindow>(0, 0, 25, 12);
        model->open();
        ok = model->load_model(ZAV_DEMO_PLG);
        text = std::make_unique<VanillaWindow>(26, 0, 52, 24, 5, 0x1E);
        text->open();
    }
    void turn() {
        model->rotate_Y(-15);
        model->render();
    }
};

Scene& scene() {
    static Scene s;
    return s;
}

// 100 x 40 cells of 10 x 20 pixels: the picture at scale 3, 960 x 720.
PixelLayout layout() {
    PixelLayout at;
    fit_pixels(100, 40, 10, 20, largest_graphic(*find_protocol("kitty"), 0, 0), at);
    return at;
}

// Times paint(out) over the turning model, a whole picture each time or only what changed
// since the last, and counts the bytes it sends a picture.
template <class Painter, class Paint>
void time_paints(benchmark::State& state, Scene& s, Painter& painter, bool whole, Paint paint) {
    std::string out;
    size_t bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.turn();
        if (whole) painter.invalidate();
        out.clear();
        state.ResumeTiming();
        paint(out);
        bytes += out.size();
    }
    state.counters["bytes"] = benchmark::Counter(static_cast<double>(bytes) / static_cast<double>(state.iterations()));
}

void pixels(benchmark::State& state, const char* protocol, bool whole) {
    Scene& s = scene();
    if (!s.ok) return state.SkipWithError("model file missing");
    PixelPainter painter(*find_protocol(protocol));
    const PixelLayout at = layout();
    std::vector<Cut> cuts;
    time_paints(state, s, painter, whole, [&](std::string& out) {
        cuts.clear();
        painter.paint(dos::video_memory(), dos::palette(), at, out, cuts);
    });
}

void cells(benchmark::State& state, bool whole) {
    Scene& s = scene();
    if (!s.ok) return state.SkipWithError("model file missing");
    GlyphTable glyphs;
    std::string why;
    if (!glyphs.load_file(ZAV_FONT, why)) return state.SkipWithError(why.c_str());
    Painter painter(glyphs);
    time_paints(state, s, painter, whole, [&](std::string& out) {
        painter.paint(dos::video_memory(), dos::palette(), 23, 7, out);
    });
}

void BM_Sixel_Whole(benchmark::State& s) { pixels(s, "sixel", true); }
void BM_Sixel_Changed(benchmark::State& s) { pixels(s, "sixel", false); }
void BM_Kitty_Whole(benchmark::State& s) { pixels(s, "kitty", true); }
void BM_Kitty_Changed(benchmark::State& s) { pixels(s, "kitty", false); }
void BM_Sextants_Whole(benchmark::State& s) { cells(s, true); }
void BM_Sextants_Cells(benchmark::State& s) { cells(s, false); }
BENCHMARK(BM_Sixel_Whole)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Sixel_Changed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Kitty_Whole)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Kitty_Changed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Sextants_Whole)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Sextants_Cells)->Unit(benchmark::kMicrosecond);

}  // namespace
