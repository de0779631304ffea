// Pixel windows: lines clipped to a window, a Game of Life from a pattern laid out by hand,
// and a model turned and drawn. Runs on the headless host and writes pixels.png (or the
// file given). It finds vga.fnt and zav-hack.plg as the first program does.
#include "display/vga.h"
#include "hosts/files/data_files.h"
#include "hosts/headless/headless.h"
#include "manager/winmgr.h"
#include "pixel/grafwin.h"
#include "pixel/lifewin.h"
#include "pixel/plgwin.h"
#include "text/foowin.h"

#include <cmath>
#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    const char* out = argc > 1 ? argv[1] : "pixels.png";
    dos::headless::install();
    VGA_Screen screen;
    const std::string font = dos::files::find_data_file("vga.fnt", dos::files::font_bytes);
    if (!font.empty()) loadfont(font.c_str());   // else it has said so, and text is blank
    Master_Of_Winds.init(&screen);
    Master_Of_Winds.cursor_off();

    // Lines: 26 x 13 cells are 156 x 104 pixels, (0,0) the top-left pixel.
    GraphicsWindow lines(0, 0, 25, 12);
    lines.open();
    lines.clear(0, 1);                  // black, into the store only (no_refresh = 1)
    lines.border(15, 1);                // a white frame on the outermost pixels
    for (int angle = 0; angle < 360; angle += 15) {
        // From the centre to points far outside: clipline cuts each at the store's edge.
        const double r = 3.14159265358979 * angle / 180;
        const int x = 78 + static_cast<int>(400 * std::cos(r));
        const int y = 52 - static_cast<int>(400 * std::sin(r));
        lines.clipline(78, 52, x, y, static_cast<unsigned char>(32 + angle / 15), 1);
    }
    lines.line(10, 90, 60, 60, 14, 1);  // ends inside the store: line() needs no clipping
    std::printf("pixels: the corner pixel is colour %d (the frame)\n", lines.get_pixel(0, 0));
    lines.refresh();                    // one copy of the whole store to the screen

    // Life: a glider and an R-pentomino, then 60 generations.
    LifeWindow life(27, 0, 52, 12);     // 156 x 104 pixels inside a red frame
    const int glider[][2] = {{1, 0}, {2, 1}, {0, 2}, {1, 2}, {2, 2}};
    const int r_pentomino[][2] = {{1, 0}, {2, 0}, {0, 1}, {1, 1}, {1, 2}};
    for (const auto& p : glider) life.set_cell(10 + p[0], 10 + p[1], LifeWindow::ALIVE);
    for (const auto& p : r_pentomino) life.set_cell(100 + p[0], 50 + p[1], LifeWindow::ALIVE);
    life.open();                        // shows generation 0
    for (int generation = 0; generation < 60; generation++) life.render();

    // A model: turned in whole degrees about the vertical axis and then the x axis, drawn once.
    PLGWindow model(0, 13, 25, 24);
    model.open();
    const std::string plg = dos::files::find_data_file("zav-hack.plg");
    if (!plg.empty() && !model.load_model(plg.c_str()))
        dos::files::report_data_file("zav-hack.plg", plg, "it is not a PLG model");
    model.rotate_Y(-30);
    model.rotate_X(15);
    model.render();

    FOOWindow text(27, 13, 52, 24, 2, 0x07, 0x0F);
    text.open();
    // The interior is 24 columns: a line of exactly 24 would wrap, and its newline would
    // then leave an empty row.
    text.printf("Top left: lines from\nthe centre, clipped.\n\n");
    text.printf("Top right: a glider and\nan R-pentomino, after\n60 generations.\n\n");
    text.printf("Bottom left: the model\nturned -30 about y and\n15 about x.");

    std::string error;
    if (!dos::headless::write_png(out, 2, &error)) {
        std::fprintf(stderr, "pixels: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
