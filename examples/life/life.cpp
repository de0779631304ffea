// The Game of Life in a window, or in the terminal when there is no display: seed it, pause
// it, step it with keys; a note sounds when it settles (still, or repeating itself).
//
//   life               interactive: the window when there is a display, else the terminal
//   life --frames N [FILE.png]
//                      N generations on the headless host, then the screen into FILE.png
#include "display/vga.h"
#include "hosts/files/data_files.h"
#include "hosts/headless/headless.h"
#include "manager/winmgr.h"
#include "pixel/lifewin.h"
#include "platform/dos.h"
#include "platform/host.h"
#include "text/foowin.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Settled: this generation is one of the last 30 again (still lifes, blinkers, and every
// oscillator of a shorter period). Generations are told apart by a hash of their cells.
class Settling {
public:
    bool settled(const LifeWindow& life) {
        uint64_t h = 14695981039346656037u;   // FNV-1a
        const unsigned char* p = life.get_pixels();
        for (size_t i = 0, n = size_t{life.get_xpixels()} * life.get_ypixels(); i < n; i++)
            h = (h ^ p[i]) * 1099511628211u;
        bool seen = false;
        for (uint64_t old : recent_) seen |= old == h;
        recent_[next_++ % 30] = h;
        return seen;
    }
    void forget() { *this = Settling(); }

private:
    uint64_t recent_[30] = {};
    unsigned next_ = 0;
};

void status(FOOWindow& info, const char* text) {
    info.set_cursor(1, 2);
    info.printf("%-50.50s", text);   // short of the last column: no scrolling
}

}  // namespace

int main(int argc, char** argv) {
    long frames = 0;   // 0: interactive
    const char* png = "life.png";
    if (argc > 1 && std::strcmp(argv[1], "--frames") == 0 && argc > 2) {
        frames = std::atol(argv[2]);
        if (argc > 3) png = argv[3];
    } else if (argc > 1) {
        std::printf("usage: life [--frames N [FILE.png]]\n"
                    "  keys: space pause or go on, n one generation, s seed anew, q quit\n");
        return std::strcmp(argv[1], "--help") == 0 ? 0 : 2;
    }
    // Before the first use of the emulated PC, or the window or the terminal opens.
    if (frames > 0) dos::headless::install();
    dos::set_title("ZAV Life");   // the window's title

    VGA_Screen screen;   // here the window opens, or the terminal is taken
    const std::string font = dos::files::find_data_file("vga.fnt", dos::files::font_bytes);
    if (!font.empty()) loadfont(font.c_str());
    Master_Of_Winds.init(&screen);
    Master_Of_Winds.cursor_off();

    LifeWindow life(0, 0, 52, 20);
    FOOWindow info(0, 21, 52, 24, 5, 0x1F, 0x1E);
    life.open();
    info.open();
    info.printf("space pause  n step  s seed  q quit");
    life.seed(60);

    Settling settling;
    bool paused = false, quit = false, step = false, told = false;
    long generation = 0;
    char line[64];
    auto show_generation = [&] {
        if (told) return;   // the settled line stays until the next seed
        std::snprintf(line, sizeof line, "generation %ld%s", generation, paused ? ", paused" : "");
        status(info, line);
    };
    while (!quit) {
        if (!paused || step) {
            life.render();
            generation++;
            step = false;
            if (settling.settled(life) && !told) {
                std::snprintf(line, sizeof line, "settled after %ld generations: s seeds anew", generation);
                status(info, line);
                info.puts("\x01\x0C" "\x01\x58");   // a quarter note, the A of 440 Hz
                told = true;
            }
            show_generation();
        }
        if (frames > 0 && generation >= frames) break;
        // Paused, nothing changes: wait for a key rather than poll for one.
        if (!paused && !dos::kbhit()) continue;
        switch (dos::getch()) {
        case ' ':
            paused = !paused;
            show_generation();
            break;
        case 'n': step = paused = true; break;
        case 's':
            life.seed(60);
            settling.forget();
            generation = 0;
            told = false;
            break;
        case 0: dos::getch(); break;   // an extended key: its second code, and nothing more
        case 'q': case 27: quit = true; break;
        default: break;
        }
    }

    if (frames > 0) {
        std::string error;
        if (!dos::headless::write_png(png, 2, &error)) {
            std::fprintf(stderr, "life: %s\n", error.c_str());
            return 1;
        }
        std::printf("life: %ld generations%s; wrote %s\n", generation, told ? ", settled" : "", png);
    }
    return 0;
}
