// A window type of one's own: a bar chart that keeps its own cells, repaints any part of
// itself when the manager asks, and takes its values as packets. A FOO window lies over it,
// and it is moved once, to show that it comes back whole. Runs on the headless host and
// writes mywindow.png (or the file given).
#include "display/screen.h"
#include "display/vga.h"
#include "hosts/files/data_files.h"
#include "hosts/headless/headless.h"
#include "manager/win.h"
#include "manager/winmgr.h"
#include "text/foowin.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

// One column of cells a value, 0 to 255, drawn as a bar of full blocks up from the bottom.
class BarWindow : public Window {
public:
    static constexpr int SPECIES = 100;   // not one of the library's numbers

    BarWindow(unsigned x1, unsigned y1, unsigned x2, unsigned y2, unsigned char attr)
        : Window(x1, y1, x2, y2), attr(attr), cells(2u * xsize * ysize) {
        paint();
    }
    // No destructor of its own: Window's closes it, and the manager never asks a window that
    // is leaving the stack to draw, so cells may go first.

    // The manager's repaint: show_cells sends the part of the screen area (x1,y1)-(x2,y2)
    // that this window may draw (nothing while it is closed) as one block of cells from the
    // store; the manager lets through only the cells this window owns.
    void draw_self(unsigned ax1, unsigned ay1, unsigned ax2, unsigned ay2) override {
        repaints++;
        show_cells(ax1, ay1, ax2, ay2, cells.data());
    }

    int species() override { return SPECIES; }

    // Each byte of the packet is the value of one bar, from the left.
    void DoPacket(int count, unsigned char* data) override {
        values.assign(data, data + std::max(count, 0));
        paint();
        draw_self(x1, y1, x2, y2);   // the whole window; nothing happens while it is closed
    }

    unsigned repaints = 0;

private:
    void paint() {
        for (unsigned x = 0; x < xsize; x++) {
            const unsigned value = x < values.size() ? values[x] : 0;
            const unsigned height = (value * ysize + 127) / 255;
            for (unsigned y = 0; y < ysize; y++) {
                const bool lit = ysize - y <= height;
                cells[2 * (y * xsize + x)] = lit ? 0xDB : 0xFA;   // full block, or a small dot
                cells[2 * (y * xsize + x) + 1] = lit ? attr : 0x08;
            }
        }
    }

    unsigned char attr;
    std::vector<unsigned char> cells;   // xsize * ysize cells: character, attribute
    std::vector<unsigned char> values;
};

int main(int argc, char** argv) {
    const char* out = argc > 1 ? argv[1] : "mywindow.png";
    dos::headless::install();
    VGA_Screen screen;
    const std::string font = dos::files::find_data_file("vga.fnt", dos::files::font_bytes);
    if (!font.empty()) loadfont(font.c_str());   // else it has said so, and text is blank
    Master_Of_Winds.init(&screen);
    Master_Of_Winds.cursor_off();

    BarWindow bars(2, 2, 33, 15, 0x0A);   // 32 bars, 14 rows, light green
    bars.open();
    unsigned char values[32];
    for (int i = 0; i < 32; i++) values[i] = static_cast<unsigned char>(128 + 120 * std::sin(i / 4.0));
    Window* w = &bars;                    // anything that holds a Window* can feed it
    w->DoPacket(sizeof values, values);

    FOOWindow note(20, 10, 50, 20, 5, 0x1E, 0x1F);
    note.open();
    note.printf("A FOO window over the\nbars. The bars were then\nmoved; they repainted\n");
    note.printf("their share from their\nown cells.\n\nTheir species: %d", w->species());
    bars.move(4, 5);                      // old and new areas regenerated, bars included

    std::string error;
    if (!dos::headless::write_png(out, 2, &error)) {
        std::fprintf(stderr, "mywindow: %s\n", error.c_str());
        return 1;
    }
    std::printf("mywindow: draw_self was called %u times\n", bars.repaints);
    return 0;
}
