// The window stack: three overlapping windows opened, one raised, one hidden, one moved, and
// who owns which cell after each step. Runs on the headless host and writes a picture of
// each step: stack-1.png, stack-2.png, stack-3.png (or PREFIX-N.png with a prefix given).
#include "display/vga.h"
#include "hosts/files/data_files.h"
#include "hosts/headless/headless.h"
#include "manager/winmgr.h"
#include "text/bufwin.h"

#include <cstdio>
#include <string>

namespace {

std::string prefix = "stack";

const char* name(const Window* w, const Window* a, const Window* b, const Window* c) {
    return w == a ? "A" : w == b ? "B" : w == c ? "C" : "nobody";
}

void picture(int step) {
    const std::string file = prefix + "-" + std::to_string(step) + ".png";
    std::string error;
    if (!dos::headless::write_png(file, 2, &error)) std::fprintf(stderr, "stack: %s\n", error.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) prefix = argv[1];
    dos::headless::install();
    VGA_Screen screen;
    const std::string font = dos::files::find_data_file("vga.fnt", dos::files::font_bytes);
    if (!font.empty()) loadfont(font.c_str());   // else it has said so, and text is blank
    Master_Of_Winds.init(&screen);
    Master_Of_Winds.cursor_off();

    // Three bordered windows filled with one letter each, in three colours.
    BufferWindow a(2, 2, 24, 12, 2, 0x4F, 'A', 0x4E);    // red
    BufferWindow b(14, 6, 36, 16, 5, 0x2F, 'B', 0x2A);   // green
    BufferWindow c(26, 10, 48, 20, 3, 0x1F, 'C', 0x1B);  // blue
    a.open();
    b.open();
    c.open();   // the last opened is on top: C over B over A
    auto owner = [&](unsigned x, unsigned y) { return name(Master_Of_Winds.who_owns(x, y), &a, &b, &c); };
    std::printf("opened A, B, C: cell (20,8) is %s's, (16,14) %s's, (50,0) %s's\n",
                owner(20, 8), owner(16, 14), owner(50, 0));
    picture(1);

    a.up_Simba();   // A to the top: it takes back every cell of its rectangle
    std::printf("raised A:       cell (20,8) is %s's, top is %s\n", owner(20, 8),
                name(Master_Of_Winds.get_top()->window, &a, &b, &c));
    picture(2);

    b.hide();       // B keeps its place in the stack but owns nothing
    c.move(28, 3);  // C's old and new areas are both repainted
    a.putxy(0, 0, '*', 0x4F);   // a write to a cell A owns shows at once
    b.putxy(0, 0, '*', 0x2F);   // B is hidden: stored, not shown
    std::printf("hid B, moved C: cell (16,14) is %s's, (30,5) %s's; %u windows in the stack\n",
                owner(16, 14), owner(30, 5), Master_Of_Winds.wincount());
    picture(3);
    return 0;
}
