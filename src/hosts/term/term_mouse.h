// The terminal host's mouse: what switches the terminal's mouse reports on and off, and where
// a report falls in the picture (the pointer shows as term_cells.h's pointer_cell() in cells,
// as hosts/pointer.h's arrow in pixels). Pure, for testing.
//
// Reports go on only once the program resets the mouse, and only while the terminal is in
// our mode: every button press and release and every move (any-motion tracking, 1003, with
// button-motion 1002 and plain 1000 before it for terminals that stop short of it), in the
// SGR form (1006; a terminal without it sends the old form, read too). Where the picture can
// be shown in pixels, SGR-pixels (1016) is asked for too, and the terminal asked whether it
// has it (DECRQM): its answer, read among the keys (term_keys.h), says whether the reports
// that follow are pixels or cells. The tracking goes on after the encodings and the
// question, so that no report comes before the answer.
#pragma once

#include "hosts/picture_box.h"
#include "hosts/term/term_cells.h"
#include "hosts/term/term_keys.h"
#include "hosts/term/term_pixels.h"
#include "platform/dos.h"
#include "platform/host.h"

#include <cstdint>

namespace dos::term {

constexpr char mouse_on_seq[] = "\x1b[?1006h\x1b[?1000h\x1b[?1002h\x1b[?1003h";
constexpr char mouse_on_pixels_seq[] = "\x1b[?1006h\x1b[?1016h\x1b[?1016$p\x1b[?1000h\x1b[?1002h\x1b[?1003h";
// Every mode either of the above sets, reset: sent on every way out once one was.
constexpr char mouse_off_seq[] = "\x1b[?1003l\x1b[?1002l\x1b[?1000l\x1b[?1016l\x1b[?1006l";

// Where the picture is in the terminal, as its painter last drew it.
struct MouseMap {
    bool pixels = false;          // in pixels (layout), else in cells (view)
    CellView view;                // the cells' view
    unsigned first_row = 0;       // the screen row at the top of that view
    PixelLayout layout;           // the pixels' place
    unsigned cell_w = 0, cell_h = 0;   // the terminal's cell in pixels (0: not known)
};

// The picture pixel under a report: in cells, the middle of the screen cell (6 x 8 pixels)
// the report's cell shows; in pixels, the picture pixel drawn at the report's pixel. A report
// of the other kind goes through the cell's size (a pixel report over cells: the cell it is
// in; a cell report over pixels: the cell's middle). Outside the picture the point is beyond
// 0-319 and 0-199, as far out as the report is (post_mouse() takes it to the edge).
Point picture_point(const MouseMap& m, const MouseEvent& e);

// The pointer in pixels: hosts/pointer.h's arrow drawn into a copy of the frame buffer (never
// the frame buffer itself), in the colours of the palette nearest white and black.
void draw_pointer(uint8_t* fb, const Rgb* pal, const MousePointer& p);

}  // namespace dos::term
