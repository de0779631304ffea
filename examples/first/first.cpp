// A first program: a FOO text window beside a turning model, and a message window that moves
// across both, until a key is pressed. It uses only the library and the emulated PC; what it
// runs on is the host it is linked with (see CMakeLists.txt).
#include "display/vga.h"
#include "hosts/files/data_files.h"
#include "manager/winmgr.h"
#include "pixel/plgwin.h"
#include "platform/dos.h"
#include "text/foowin.h"
#include "text/msgwin.h"

#include <cstdio>
#include <string>

int main() {
    // Find the data files before the screen takes the display, so that what is said about
    // them is seen: here, then beside the program, then where ZAV is installed.
    const std::string font = dos::files::find_data_file("vga.fnt", dos::files::font_bytes);
    const std::string plg = dos::files::find_data_file("zav-hack.plg");
    long frames = 0;
    bool model_loaded = false;
    {
        VGA_Screen screen;               // mode 13h: the window opens, or the terminal is taken
        if (!font.empty()) loadfont(font.c_str());   // else text shows as plain cells
        Master_Of_Winds.init(&screen);   // the manager draws on this screen from now on
        Master_Of_Winds.cursor_off();

        // Corners (26,0)-(52,24), border style 5 (double line) red on blue, text yellow on blue.
        FOOWindow text(26, 0, 52, 24, 5, 0x14, 0x1E);
        text.open();
        text.printf("Hello from ZAV.\n\nThe model turns a\nlittle every frame;\n");
        text.printf("the note below moves\nevery two ticks.\n\nAny key ends it.\n");

        PLGWindow model(0, 0, 25, 12);   // 26 x 13 cells: 156 x 104 pixels
        model.open();
        model_loaded = !plg.empty() && model.load_model(plg.c_str());

        const char* lines[] = {"I move over both", "windows below me"};
        MessageWindow note(0, 10, 18, 13, 2, 0x1F, 0x1F, 2, lines);
        note.open();                     // opened last, so it is on top

        long last_move = dos::clock();
        int column = 0, step = 1;
        while (!dos::kbhit()) {          // one pass is one frame
            model.rotate_Y(-5);
            model.render();
            if (dos::clock() - last_move >= 2) {   // 18.2 ticks a second
                last_move = dos::clock();
                if (column + step < 0 || column + step > 34) step = -step;
                column += step;
                note.move(column, 10);
            }
            frames++;
        }
        dos::getch();                    // the key that ended the loop
    }   // the windows close, then the screen goes back to text mode and gives the display back
    if (!plg.empty() && !model_loaded) dos::files::report_data_file("zav-hack.plg", plg, "not a PLG model");
    std::printf("first: %ld frames in %ld ticks\n", frames, dos::clock());
    return 0;
}
