// The terminal host's picture in true pixels, for terminals that show images: the whole
// 320 x 200 screen at the 4:3 shape of a VGA monitor, a whole number of terminal pixels a
// picture pixel across (each pixel repeated), under the terminal's window and its largest
// graphic; sent as sixel images or with the kitty graphics protocol
// (RGB, deflated by zlib). Only the rectangles of cells whose pixels changed since the last
// picture go out, each an image placed at its top-left cell, made by the protocol's encoder
// (picture_encoder.h; the protocols are listed in term_detect.cpp). Pure functions of the
// frame buffer, the palette and the layout, for testing.
//
// The output comes with its cuts: the places where writing may stop, and what the terminal
// is then in the middle of, so that leaving can end exactly that (the image's terminator,
// the transfer's last chunk, the synchronized update) and nothing more.
#pragma once

#include "hosts/term/term_cells.h"
#include "platform/dos.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dos::term {

// What a terminal can be: a cell of 2 to 512 pixels a side (a larger or smaller answer is
// no terminal's, and is taken as not said), a picture of at most 4096 x 4096 pixels whatever
// the terminal answers (12 times the screen across: 36 MB of RGB at most).
constexpr unsigned min_cell_px = 2, max_cell_px = 512;
constexpr unsigned max_graphic_px = 4096;
inline bool plausible_cell(unsigned w, unsigned h) {
    return w >= min_cell_px && w <= max_cell_px && h >= min_cell_px && h <= max_cell_px;
}

struct PictureProtocol;   // one protocol's facts and encoder: picture_encoder.h

// The largest image the terminal draws: what it answered, else the protocol's own guess for
// a terminal that does not say (PictureProtocol::unanswered), at most the bound above.
struct Graphic {
    unsigned w = 0, h = 0;
};
Graphic largest_graphic(const PictureProtocol& p, unsigned answered_w, unsigned answered_h);

// Where the picture goes: the terminal's cell size in pixels, the cell of the picture's
// top-left corner (0-based) and the picture's size in pixels.
struct PixelLayout {
    unsigned cell_w = 0, cell_h = 0;
    unsigned col0 = 0, row0 = 0;
    unsigned width = 0, height = 0;
    bool operator==(const PixelLayout& o) const {
        return cell_w == o.cell_w && cell_h == o.cell_h && col0 == o.col0 && row0 == o.row0 &&
               width == o.width && height == o.height;
    }
};

// The picture in a terminal of cols x rows cells: 320k x 240k pixels for the largest whole
// k that fits both all but the last row (an image reaching it would scroll the screen) and
// the largest graphic, centred, its corner moved to the cell it falls in. False when not
// even 320 x 240 fits (pixels would be lost) or the cell is no terminal's.
bool fit_pixels(unsigned cols, unsigned rows, unsigned cell_w, unsigned cell_h, Graphic largest, PixelLayout& out);

// What the terminal is in the middle of at a point of the output, as bits.
enum Open : uint8_t {
    open_sync = 1,       // a synchronized update: ended by ESC [ ? 2026 l
    open_string = 2,     // a sequence or string (an image, a chunk): ended by ESC backslash
    open_transfer = 4,   // a transfer awaiting more chunks: ended by p's transfer_end
};
// What ends bit's thing in protocol p's output (p: none, for the cells), and the order to
// end them in, innermost first.
const char* closer(Open bit, const PictureProtocol* p);
constexpr Open closing_order[] = {open_string, open_transfer, open_sync};
// Appends to out what ends everything in open, innermost first.
void append_closers(uint8_t open, const PictureProtocol* p, std::string& out);
// Everything a cut of p's output (p: none, for the cells) can leave open.
uint8_t may_be_open(const PictureProtocol* p);

// A place where writing may stop: the output before end is whole pieces; during is what
// the terminal may be in the middle of while the bytes up to end go out, after is what it
// is in the middle of once they have.
struct Cut {
    size_t end;
    uint8_t during, after;
};

// A rectangle of the terminal's cells, relative to the picture's corner: columns c0 to
// c1 - 1, rows r0 to r1 - 1.
struct CellRect {
    unsigned c0, r0, c1, r1;
};

class PictureEncoder;   // one protocol's images: picture_encoder.h

class PixelPainter {
public:
    explicit PixelPainter(const PictureProtocol& p);
    ~PixelPainter();
    // Appends to out what brings the terminal from its last picture to this frame, and the
    // places it may be cut to cuts (the last at its end, with nothing open after it);
    // nothing when nothing changed. A new layout, or invalidate(), sends the whole picture.
    void paint(const uint8_t* fb, const Rgb* pal, const PixelLayout& at, std::string& out, std::vector<Cut>& cuts);
    void invalidate() { last_.all_dirty = true; }

private:
    void find_changed(const uint8_t* fb, bool all);

    std::unique_ptr<PictureEncoder> encoder_;
    PixelLayout at_;
    unsigned grid_w_ = 0, grid_h_ = 0;      // the picture's cells
    std::vector<uint16_t> src_x_, src_y_;   // the frame buffer column / row of each picture one
    LastPicture last_;
    std::vector<uint8_t> dirty_;            // a cell of the grid shows a changed pixel
    std::vector<CellRect> rects_;
};

}  // namespace dos::term
