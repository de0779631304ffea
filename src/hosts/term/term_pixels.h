// The terminal host's picture in true pixels, for terminals that show images: the whole
// 320 x 200 screen at the 4:3 shape of a VGA monitor, scaled sharp (each pixel repeated),
// sent as sixel images (encoded by libsixel) or with the kitty graphics protocol (RGB,
// deflated by zlib). Only the bands of cell rows whose pixels changed since the last picture
// go out, each an image placed at its first cell; a sixel image carries only the colours it
// uses. Pure functions of the frame buffer, the palette and the layout, for testing.
#pragma once

#include "hosts/term/term_cells.h"
#include "platform/dos.h"

#include <cstdint>
#include <string>
#include <vector>

namespace dos::term {

enum class PixelProtocol { sixel, kitty };
bool sixel_built();   // false when the host was built without libsixel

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

// The picture in a terminal of cols x rows cells: the box of hosts/picture_box.h in all but
// the last row (an image reaching it would scroll the screen), its corner moved to the cell
// it falls in. False when the box would be smaller than 320 x 240: pixels would be lost.
bool fit_pixels(unsigned cols, unsigned rows, unsigned cell_w, unsigned cell_h, PixelLayout& out);

class PixelPainter {
public:
    explicit PixelPainter(PixelProtocol p);
    // Appends to out what brings the terminal from its last picture to this frame; nothing
    // when nothing changed. A new layout, or invalidate(), sends the whole picture.
    void paint(const uint8_t* fb, const Rgb* pal, const PixelLayout& at, std::string& out);
    void invalidate() { last_.all_dirty = true; }
    // What takes every image this painter can have left off the screen.
    static const char* clear_sequence(PixelProtocol p);

private:
    void sixel_band(const uint8_t* fb, const Rgb* pal, unsigned y0, unsigned y1, std::string& out);
    void kitty_band(const uint8_t* fb, const Rgb* pal, unsigned band, unsigned y0, unsigned y1, std::string& out);

    PixelProtocol protocol_;
    PixelLayout at_;
    std::vector<uint16_t> src_x_, src_y_;   // the frame buffer column / row of each picture one
    LastPicture last_;
    std::vector<uint8_t> work_;             // a band's pixels, as they are encoded
    std::vector<uint8_t> packed_;
};

}  // namespace dos::term
