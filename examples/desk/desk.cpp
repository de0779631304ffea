// A desk of overlapping windows a user raises and drags with the mouse: a text window, a FOO
// window, Life and a turning model. A click brings a window to the top; a press on its border
// drags it until the button is let go. Any key ends it. It runs on the host it is linked with
// (see CMakeLists.txt); without a mouse it still runs, its windows where they are.
#include "display/vga.h"
#include "hosts/files/data_files.h"
#include "manager/mousedrag.h"
#include "manager/winmgr.h"
#include "pixel/lifewin.h"
#include "pixel/plgwin.h"
#include "platform/dos.h"
#include "platform/host.h"
#include "text/bufwin.h"
#include "text/foowin.h"

#include <cstdio>
#include <string>

namespace {

// Lines of text into a buffer window's interior, from its first row.
void write(BufferWindow& w, const char* const* lines, unsigned count, unsigned char attr) {
    for (unsigned row = 0; row < count; row++)
        for (unsigned col = 0; lines[row][col]; col++)
            w.putxy(col, row, static_cast<unsigned char>(lines[row][col]), attr);
}

// A few gliders and an R-pentomino, the same every run.
void populate(LifeWindow& life) {
    static const char* const glider[] = {".#.", "..#", "###"};
    static const char* const r_pentomino[] = {".##", "##.", ".#."};
    auto put = [&](const char* const* shape, unsigned x, unsigned y) {
        for (unsigned r = 0; r < 3; r++)
            for (unsigned c = 0; c < 3; c++)
                if (shape[r][c] == '#') life.set_cell(x + c, y + r, LifeWindow::ALIVE);
    };
    for (unsigned i = 0; i < 4; i++) put(glider, 4 + 22 * i, 4 + 6 * i);
    put(r_pentomino, 60, 40);
    life.refresh();
}

}  // namespace

int main() {
    // Found before the screen takes the display, so that what is said about them is seen.
    const std::string font = dos::files::find_data_file("vga.fnt", dos::files::font_bytes);
    const std::string plg = dos::files::find_data_file("zav-hack.plg");
    dos::set_title("ZAV desk");   // the window's title
    VGA_Screen screen;
    if (!font.empty()) loadfont(font.c_str());
    Master_Of_Winds.init(&screen);
    Master_Of_Winds.cursor_off();

    BufferWindow text(1, 1, 24, 9, 5, 0x1B, ' ', 0x1F);
    static const char* const lines[] = {"A desk of windows.", "", "Click one: it comes",
                                        "to the top.", "Drag one by its", "border.", "Any key ends it."};
    write(text, lines, 7, 0x1F);

    FOOWindow foo(16, 6, 40, 14, 2, 0x4E, 0x4F);
    foo.puts("A FOO window:\n" "\x01\x1E" "yellow " "\x01\x1A" "green " "\x01\x1B" "cyan\n");
    foo.puts("\x01\x1F" "and a box" "\x01\xC3" "\x10" "\x01\xA0" "\x01\xC5" "\x16" "\x01\xB2");

    LifeWindow life(28, 1, 51, 11);
    populate(life);

    PLGWindow model(4, 12, 27, 23);

    text.open();
    life.open();
    model.open();
    foo.open();   // the last opened is on top
    const bool model_loaded = !plg.empty() && model.load_model(plg.c_str());

    MouseDrag drag;
    drag.start();   // false without a mouse: the desk still runs, nothing drags
    for (unsigned pass = 0; !dos::kbhit(); pass++) {   // one pass is one frame
        drag.follow();
        model.rotate_Y(-4);
        model.render();
        if (pass % 4 == 0) life.render();
    }
    dos::getch();
    if (!plg.empty() && !model_loaded) dos::files::report_data_file("zav-hack.plg", plg, "not a PLG model");
    return 0;
}
