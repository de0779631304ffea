// A FOO window with colours, a box and a note, beside a Game of Life window, on the headless
// host; the screen is written to hello.png. The font of the cells, vga.fnt, is found as the
// demo finds it: here, beside the program, or where the package is installed.
#include "display/vga.h"
#include "hosts/files/data_files.h"
#include "hosts/headless/headless.h"
#include "manager/winmgr.h"
#include "pixel/lifewin.h"
#include "platform/dos.h"
#include "text/foowin.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    const char* out = argc > 1 ? argv[1] : "hello.png";
    dos::headless::install();

    VGA_Screen screen;               // mode 13h, vga.fnt from the current folder if it is there
    const std::string font = dos::files::find_data_file("vga.fnt", dos::files::font_bytes);
    if (!font.empty()) loadfont(font.c_str());   // else it has said so, and the text is blank
    Master_Of_Winds.init(&screen);
    Master_Of_Winds.cursor_off();

    // Text in a double-lined window; 0x01 starts a FOO command. Literals are split after
    // each command so that no hex escape swallows the text behind it.
    FOOWindow text(0, 0, 28, 12, 5, 0x1F, 0x1E);
    text.open();
    text.puts("\x01\x1E" "Hello from ZAV\n\n");
    text.puts("\x01\x1A" "green, " "\x01\x1C" "red, " "\x01\x1B" "cyan\n");
    text.puts("\x01\x1E");
    // Mark 0 at (3,5), cursor to (20,9): a style-2 box between them, a highlight inside.
    text.puts("\x01\xC5\x03" "\x01\xA0" "\x01\xC9\x14" "\x01\xB2");
    text.puts("\x01\xC7\x07" "a box" "\x01\xC7\x05" "\x01\x94\x4F");
    // A quarter note: A above middle C (440 Hz), then silence.
    text.puts("\x01\x0C" "\x01\x58");

    LifeWindow life(29, 0, 52, 12);
    life.open();
    life.seed(70);
    for (int generation = 0; generation < 40; generation++) life.render();

    std::string error;
    if (!dos::headless::write_png(out, 2, &error)) {
        std::fprintf(stderr, "hello: %s\n", error.c_str());
        return 1;
    }
    std::printf("hello: wrote %s after %ld ticks of virtual time\n", out, dos::clock());
    return 0;
}
