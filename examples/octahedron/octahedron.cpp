// Two overlapping windows, a FOO box and a turning model of one's own: an octahedron built in
// code, with no file, turned every frame until a key is pressed. Like the first program it
// runs on the host it is linked with.
#include "display/vga.h"
#include "hosts/files/data_files.h"
#include "manager/winmgr.h"
#include "pixel/vrwin.h"
#include "platform/dos.h"
#include "text/foowin.h"

#include <cstdint>

// A model window whose model is made here. A model window's subclass fills the model the way
// a loader does: clear the old one, set nverts and npolys, allocate verts, polys and each
// polygon's indices with new[] (the window frees them), then prepare_model().
class Octahedron : public VR_Window {
public:
    Octahedron(unsigned x1, unsigned y1, unsigned x2, unsigned y2) : VR_Window(x1, y1, x2, y2) {
        load_model(nullptr);
    }

    int load_model(const char*) override {
        static const float corner[6][3] = {{400, 0, 0}, {-400, 0, 0}, {0, 400, 0},
                                           {0, -400, 0}, {0, 0, 400}, {0, 0, -400}};
        // Each face's corners in the order that runs counter-clockwise on the screen when the
        // face is in front, as the triangle (0,0,0), (100,0,0), (0,100,0) does: only such
        // faces are drawn.
        static const int16_t face[8][3] = {{0, 4, 2}, {4, 1, 2}, {1, 5, 2}, {5, 0, 2},
                                           {4, 0, 3}, {1, 4, 3}, {5, 1, 3}, {0, 5, 3}};
        // Palette indices, not PLG hues; 9 is the background and would not show.
        static const uint8_t colour[8] = {12, 14, 10, 11, 13, 15, 4, 2};
        clear_model();
        nverts = 6;
        npolys = 8;
        verts = new VR_Vertex[nverts];
        for (int i = 0; i < nverts; i++) verts[i] = {corner[i][0], corner[i][1], corner[i][2], 1.0f};
        polys = new VR_Polygon[npolys];
        for (int p = 0; p < npolys; p++) {
            polys[p].count = 3;
            polys[p].color = colour[p];
            polys[p].indices = new int16_t[3]{face[p][0], face[p][1], face[p][2]};
        }
        prepare_model();
        return 1;
    }
};

int main() {
    // Looked for before the screen takes the display, so that what is said is seen.
    const std::string font = dos::files::find_data_file("vga.fnt", dos::files::font_bytes);
    VGA_Screen screen;
    if (!font.empty()) loadfont(font.c_str());   // else text shows as plain cells
    Master_Of_Winds.init(&screen);
    Master_Of_Winds.cursor_off();

    // A FOO window with a box: mark 0 at (2,3), the cursor to (24,9), a style-2 box between.
    FOOWindow text(2, 2, 30, 14, 5, 0x1F, 0x1E);
    text.open();
    text.puts("A FOO box, and a model\nover it:");
    text.puts("\x01\xC3" "\x02" "\x01\xA0" "\x01\xC9" "\x18" "\x01\xB2");
    // The box commands leave the cursor where it was, at (24,9): address it before writing.
    text.puts("\x01\xC5" "\x04" "inside the box");

    Octahedron model(20, 8, 45, 20);   // opened second, so it lies over the FOO window
    model.open();
    while (!dos::kbhit()) {
        model.rotate_Y(3);
        model.rotate_X(2);
        model.render();
    }
    dos::getch();
    return 0;
}
