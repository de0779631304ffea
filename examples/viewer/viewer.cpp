// A model viewer: shows the PLG file given on the command line and turns it with the arrow
// keys; + and - move it nearer and farther, b shows or hides back faces, Esc or q ends.
//   viewer MODEL.plg
// A bare name is looked for as the data files are (here, beside the program, where ZAV is
// installed), so `viewer zav-hack.plg` works from any folder.
// It uses only the library and the emulated PC; the host is what it is linked with (see
// CMakeLists.txt): a window, the terminal, or the recorder.
#include "display/vga.h"
#include "hosts/files/data_files.h"
#include "manager/winmgr.h"
#include "pixel/plgwin.h"
#include "platform/dos.h"
#include "text/foowin.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: viewer MODEL.plg\n");
        return 2;
    }
    // Try the file before the screen takes the display, so a bad one is said plainly. A path
    // is taken as it is; a bare name is found as a data file (which says so when it is not).
    const std::string arg = argv[1];
    const std::string file = arg.find('/') != std::string::npos ? arg : dos::files::find_data_file(arg);
    if (file.empty()) return 1;
    {
        PLGWindow probe(0, 0, 1, 1);
        if (!probe.load_model(file.c_str())) {
            std::fprintf(stderr, "viewer: %s: cannot be opened, or is not a PLG model\n", file.c_str());
            return 1;
        }
    }
    const std::string name = file.substr(file.rfind('/') + 1);   // what the status line shows

    // Looked for before the screen takes the display, so that what is said is seen.
    const std::string font = dos::files::find_data_file("vga.fnt", dos::files::font_bytes);
    VGA_Screen screen;
    if (!font.empty()) loadfont(font.c_str());   // else text shows as plain cells
    Master_Of_Winds.init(&screen);
    Master_Of_Winds.cursor_off();

    PLGWindow model(0, 0, 52, 21);    // 318 x 176 pixels; the picture scales with the window
    model.open();
    model.load_model(file.c_str());
    FOOWindow status(0, 22, 52, 24, 1, 0x70, 0x70);   // a blank border: one line of text
    status.open();

    int yaw = 0, pitch = 0, backfaces = 1;
    bool changed = true;
    for (;;) {
        if (changed) {
            model.render();
            // 0x01 0x02 clears the window; 0x01 0x14 makes the text red, 0x01 0x10 black.
            // The line has 51 columns: a longer text would wrap and scroll it away.
            status.printf("\x01\x02" "\x01\x14" "%.20s" "\x01\x10" " %d/%d, turned %d,%d%s",
                          name.c_str(), model.get_nverts(), model.get_npolys(), yaw, pitch,
                          backfaces ? "" : " all");
            changed = false;
        }
        if (!dos::kbhit()) {           // nothing moves by itself: look again in 10 ms
            dos::delay(10);
            continue;
        }
        int key = dos::getch();
        if (key == 0) key = 0x100 | dos::getch();   // an extended key: 0, then its scan code
        int turn_y = 0, turn_x = 0;
        switch (key) {
        case 0x100 | 75: turn_y = 15; break;    // Left
        case 0x100 | 77: turn_y = -15; break;   // Right
        case 0x100 | 72: turn_x = 15; break;    // Up
        case 0x100 | 80: turn_x = -15; break;   // Down
        case '+': case '=': model.delta_distance(-500); break;
        case '-': model.delta_distance(500); break;
        case 'b': backfaces = !backfaces; model.set_backface_flag(backfaces); break;
        case 27: case 'q': return 0;
        default: continue;
        }
        model.rotate_Y(turn_y);   // the turns accumulate in the model's vertices
        model.rotate_X(turn_x);
        yaw = (yaw + 360 - turn_y) % 360;
        pitch = (pitch + 360 + turn_x) % 360;
        changed = true;
    }
}
