// The FOO control codes at work: colours, cursor addressing, tabs, marks, boxes, fills, a
// line, highlights, a pause and a note, written to one FOO window. Runs on the headless
// host and writes foo.png (or the file given).
//
// Every command is 0x01, a command byte and sometimes one argument byte. Each is written as
// a string literal of its own, so that no hexadecimal escape runs on into the text after it
// ("\x01\xC3\x05" "Row" is five bytes; "\x01\xC3\x05Row" would not compile as meant).
#include "display/vga.h"
#include "hosts/files/data_files.h"
#include "hosts/headless/headless.h"
#include "manager/winmgr.h"
#include "platform/dos.h"
#include "text/foowin.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    const char* out = argc > 1 ? argv[1] : "foo.png";
    dos::headless::install();
    VGA_Screen screen;
    const std::string font = dos::files::find_data_file("vga.fnt", dos::files::font_bytes);
    if (!font.empty()) loadfont(font.c_str());   // else it has said so, and text is blank
    Master_Of_Winds.init(&screen);
    Master_Of_Winds.cursor_off();

    // The whole screen, double border in light cyan on blue, text white on blue (0x1F).
    FOOWindow foo(0, 0, 52, 24, 5, 0x1B, 0x1F);
    foo.open();

    // Colours: 0x10 + c sets the foreground, 0x20 + c the background.
    foo.puts("Colours: " "\x01\x1E" "yellow " "\x01\x1A" "green " "\x01\x1C" "red "
             "\x01\x2E" "\x01\x10" " black on yellow " "\x01\x21" "\x01\x1F" "\n");

    // Tabs: 0x08 five columns on, 0x09 nine.
    foo.puts("Tabs:" "\x01\x08" "|5" "\x01\x09" "|9" "\x01\x08" "|5\n");

    // Addressing: 0xC0 + row, then the column as the argument byte.
    foo.puts("\x01\xC4" "\x05" "row 4, column 5");
    foo.puts("\x01\xC5" "\x1E" "row 5, column 30");

    // A box: mark 0 at (2,7), the cursor to (24,13), then 0xB0 + style (2: single line).
    foo.puts("\x01\xC7" "\x02" "\x01\xA0" "\x01\xCD" "\x18" "\x01\xB2");
    // Inside it, a fill of shade characters between mark 1 at (4,8) and (10,12).
    foo.puts("\x01\xC8" "\x04" "\x01\xA1" "\x01\xA5" "\x01\xCC" "\x0A" "\x01\xAD" "\xB1");
    // A line of asterisks from mark 1, set again at (12,12), to the cursor at (22,8).
    foo.puts("\x01\xCC" "\x0C" "\x01\xA1" "\x01\xC8" "\x16" "\x01\xAE" "*");
    // Text at (14,12), then a run of its 8 cells (0x90 + 7) in black on light cyan (0xB0).
    foo.puts("\x01\xCC" "\x0E" "in a box" "\x01\xCC" "\x0E" "\x01\x97" "\xB0");

    // A custom box of '+' from mark 2 at (28,7) to (48,13), with text inside it, and a
    // highlight (0xAF) of the cells between mark 3 at (30,10) and the cursor at (46,12).
    foo.puts("\x01\xC7" "\x1C" "\x01\xA2" "\x01\xA6" "\x01\xCD" "\x30" "\x01\xB0" "+");
    foo.puts("\x01\xC8" "\x1E" "custom box" "\x01\xCB" "\x1E" "highlighted");
    foo.puts("\x01\xCA" "\x1E" "\x01\xA3" "\x01\xA7" "\x01\xCC" "\x2E" "\x01\xAF" "\x4E");

    // Moves: 0x80 + n up, 0x84 + n down, 0x88 + n right, 0x8C + n left, each n + 1 steps.
    foo.puts("\x01\xCE" "\x01" "\x01\x85" "Two rows down," "\x01\x8B" "four on.\n");

    // Sound: a quarter note (0x0C) of note 24 (0x40 + 24: 440 Hz), a pause of 5 x 50 ms.
    foo.puts("\x01\x0C" "\x01\x58" "\x01\x35");
    foo.printf("After a note and a pause: %ld ticks.\n", dos::clock());

    // 0x01 0x01 writes glyph 1; 0x01 0x07 a quote. A NUL byte needs DoPacket.
    foo.puts("Glyph 1: " "\x01\x01" " quote: " "\x01\x07" "\n");
    unsigned char packet[] = {'N', 'U', 'L', ':', 0x01, 0x00, ' ', 'o', 'k'};
    foo.DoPacket(sizeof packet, packet);

    std::string error;
    if (!dos::headless::write_png(out, 2, &error)) {
        std::fprintf(stderr, "foo: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
