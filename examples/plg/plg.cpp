// PLG files: the same small pyramid written in the ways the loader accepts, and three files it
// refuses. Each is loaded into a model window of its own; the refused ones stay empty.
// Runs on the headless host, writes its PLG files into the current folder and plg.png (or
// the file given).
#include "display/vga.h"
#include "hosts/files/data_files.h"
#include "hosts/headless/headless.h"
#include "manager/winmgr.h"
#include "pixel/plgwin.h"
#include "text/foowin.h"

#include <cstdio>
#include <string>

namespace {

struct Variant {
    const char* file;
    const char* what;
    const char* text;
};

// A square pyramid: 5 vertices, 5 faces, each face counter-clockwise seen from outside.
const Variant variants[] = {
    {"plain.plg", "as first written",
     "# a square pyramid\n"
     "pyramid 5 5\n"
     "-450 -300 -450\n450 -300 -450\n450 -300 450\n-450 -300 450\n0 450 0\n"
     "\n"
     "0x100 4 0 3 2 1\n"          // the base; hue 1 (bits 8-11 of the colour) is red
     "0x500 3 0 1 4\n0x700 3 1 2 4\n0x300 3 2 3 4\n0xF00 3 3 0 4\n"},
    {"dos.plg", "CR LF line ends",
     "pyramid 5 5\r\n\r\n"
     "-450 -300 -450\r\n450 -300 -450\r\n450 -300 450\r\n-450 -300 450\r\n0 450 0\r\n"
     "0x100 4 0 3 2 1\r\n0x500 3 0 1 4\r\n0x700 3 1 2 4\r\n0x300 3 2 3 4\r\n0xF00 3 3 0 4\r\n"},
    {"loose.plg", "0X, decimal, spaces",
     "pyramid 5 5 trailing words are ignored\n"
     "  -450 -300 -450\n450 -300 -450\n450 -300 450\n-450 -300 450\n0 450 0\n"
     "0X100 4 0 3 2 1\n"          // an upper-case X
     "1280 3 0 1 4\n"             // decimal: 1280 is 0x500
     "  0x700 3 1 2 4\n\t0x300 3 2 3 4\n0xF00   3  3 0 4\n"},   // white space first
    {"short.plg", "refused: ends early",
     "pyramid 5 5\n-450 -300 -450\n450 -300 -450\n450 -300 450\n-450 -300 450\n0 450 0\n"
     "0x100 4 0 3 2 1\n"},
    {"range.plg", "refused: vertex 5 of 5",
     "pyramid 5 1\n-450 -300 -450\n450 -300 -450\n450 -300 450\n-450 -300 450\n0 450 0\n"
     "0x100 3 0 1 5\n"},
    {"missing.plg", "refused: no such file", nullptr},
};

}  // namespace

int main(int argc, char** argv) {
    const char* out = argc > 1 ? argv[1] : "plg.png";
    dos::headless::install();
    VGA_Screen screen;
    const std::string font = dos::files::find_data_file("vga.fnt", dos::files::font_bytes);
    if (!font.empty()) loadfont(font.c_str());   // else it has said so, and text is blank
    Master_Of_Winds.init(&screen);
    Master_Of_Winds.cursor_off();

    FOOWindow text(0, 16, 52, 24, 2, 0x07, 0x0F);
    text.open();
    PLGWindow* windows[6];
    for (int i = 0; i < 6; i++) {
        const Variant& v = variants[i];
        if (v.text) {
            FILE* f = std::fopen(v.file, "wb");   // binary: the CR LF file keeps its CRs
            if (!f) {
                std::perror(v.file);
                return 1;
            }
            std::fputs(v.text, f);
            std::fclose(f);
        } else {
            std::remove(v.file);
        }
        const unsigned x = 18 * (i % 3), y = 8 * (i / 3);
        windows[i] = new PLGWindow(x, y, x + 16, y + 6);   // 17 x 7 cells, 102 x 56 pixels
        windows[i]->open();
        const int ok = windows[i]->load_model(v.file);
        windows[i]->rotate_Y(30);
        windows[i]->rotate_X(20);
        windows[i]->render();
        if (!ok) windows[i]->refresh();   // render() with no model leaves the screen alone
        std::printf("plg: %-11s %-22s load_model = %d\n", v.file, v.what, ok);
        text.printf("%d %-11s %s\n", ok, v.file, v.what);
    }

    std::string error;
    const bool written = dos::headless::write_png(out, 2, &error);
    if (!written) std::fprintf(stderr, "plg: %s\n", error.c_str());
    for (PLGWindow* w : windows) delete w;
    return written ? 0 : 1;
}
