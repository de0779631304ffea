// Text windows: a FOO window taking a long text stream, with and without scrolling; scrolling
// the demo's 27 x 25 intro window; a whole-window repaint on top and half covered.
#include "display/vga.h"
#include "manager/winmgr.h"
#include "text/foowin.h"
#include "text/vanilwin.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

VGA_Screen& screen() {
    static VGA_Screen s;
    return s;
}

void attach() {
    Master_Of_Winds.init(&screen());
    Master_Of_Winds.cursor_off();   // as the demo runs
}

// Varied printable text, so that the screen's skip of unchanged cells rarely applies.
std::string text(size_t n, size_t line) {
    std::string s;
    for (size_t i = 0; i < n; i++) s += (line && i % line == line - 1) ? '\n' : static_cast<char>('!' + (i * 7) % 90);
    return s;
}

void send(FOOWindow& w, const std::string& s) {
    w.DoPacket(static_cast<int>(s.size()), reinterpret_cast<unsigned char*>(const_cast<char*>(s.data())));
}

// The screen skips a cell that already shows what is written; the benchmarks that repaint
// the same cells run with that skip on (what a regeneration of an unchanged area costs) and
// off (every cell drawn, glyph by glyph).
struct Shortcut {
    explicit Shortcut(bool on) : saved(put_char_shortcut) { put_char_shortcut = on; }
    ~Shortcut() { put_char_shortcut = saved; }
    unsigned char saved;
};

// The intro window's interior holds 25 x 23 cells: one fewer characters, then home, never
// scrolls. Two different pages take turns, so every character changes its cell.
void BM_FooStreamNoScroll(benchmark::State& state) {
    attach();
    FOOWindow w(26, 0, 52, 24, 5, 0x14, 0x1E);
    w.open();
    const std::string page[2] = {text(25 * 23 - 1, 0) + "\x01\x03", "\x01\x1A" + text(25 * 23, 0).substr(1) + "\x01\x03\x01\x1E"};
    size_t sent = 0;
    for (auto _ : state)
        for (const std::string& p : page) {
            send(w, p);
            sent += p.size();
        }
    state.SetItemsProcessed(static_cast<int64_t>(sent));
    state.SetLabel("chars/s");
}
BENCHMARK(BM_FooStreamNoScroll);

// Lines of 20 characters and a newline, so that every line scrolls the full window.
void BM_FooStreamScrolling(benchmark::State& state) {
    attach();
    FOOWindow w(26, 0, 52, 24, 5, 0x14, 0x1E);
    w.open();
    const std::string chunk = text(21 * 50, 21);
    send(w, chunk);   // fill it first
    for (auto _ : state) send(w, chunk);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * chunk.size()));
    state.SetLabel("chars/s");
}
BENCHMARK(BM_FooStreamScrolling);

void BM_ScrollUp27x25(benchmark::State& state) {
    attach();
    Shortcut shortcut(state.range(0));
    FOOWindow w(26, 0, 52, 24, 5, 0x14, 0x1E);
    w.open();
    send(w, text(25 * 23, 0));
    for (auto _ : state) w.scroll_up();
    state.SetLabel(state.range(0) ? "unchanged cells skipped" : "every cell drawn");
}
BENCHMARK(BM_ScrollUp27x25)->Arg(0);

void BM_TextDrawSelfWhole(benchmark::State& state) {
    attach();
    const bool covered = state.range(0);
    Shortcut shortcut(state.range(1));
    VanillaWindow w(26, 0, 52, 24, 5, 0x14);
    VanillaWindow cover(39, 0, 52, 24, 2, 0x17);   // the right half
    w.open();
    if (covered) cover.open();
    for (auto _ : state) w.draw_self(0, 0, 52, 24);
    state.SetLabel(std::string(covered ? "half covered" : "on top") +
                   (state.range(1) ? ", unchanged cells skipped" : ", every cell drawn"));
}
BENCHMARK(BM_TextDrawSelfWhole)->ArgsProduct({{0, 1}, {0, 1}});

}  // namespace
