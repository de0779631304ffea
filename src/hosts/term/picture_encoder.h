// One terminal protocol's images, for the pixel painter (term_pixels.h): the painter finds
// the rectangles of cells to send; an encoder turns each into the protocol's bytes, placed
// at its cell, with the places they may be cut. A protocol is one file that defines its
// encoder and its PictureProtocol, and one line in the table of term_pixels.cpp
// (protocols[]), with its PixelProtocol value.
#pragma once

#include "hosts/term/term_pixels.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dos::term {

// A rectangle of the picture to send: picture pixels x0 to x1 - 1, y0 to y1 - 1, which show
// frame buffer column src_x[x] and row src_y[y]; its top-left corner is the terminal's
// cell (col, row), 0-based, and cells is the same rectangle in the picture's cells. was is
// the frame buffer the terminal shows, or nullptr when what it shows is not known.
struct ImageArea {
    const uint8_t* fb;
    const uint8_t* was;
    const Rgb* pal;
    const uint16_t* src_x;
    const uint16_t* src_y;
    unsigned x0, y0, x1, y1;
    unsigned col, row;
    CellRect cells;
    unsigned width() const { return x1 - x0; }
    unsigned height() const { return y1 - y0; }
};

class PictureEncoder {
public:
    virtual ~PictureEncoder() = default;
    // Appends the image of a, from its cell on, and its cuts (at most piece_bytes apart).
    virtual void image(const ImageArea& a, std::string& out, std::vector<Cut>& cuts) = 0;
    // True when the next picture must go whole (the encoder keeps too much on the screen
    // for n images more); forget() is then sent first.
    virtual bool wants_whole(size_t n) const {
        (void)n;
        return false;
    }
    // The terminal shows none of this encoder's images any more, or must not (a new
    // layout): appends what takes them away.
    virtual void forget(std::string& out) { (void)out; }
};

// What the host and the chooser know of a protocol without an encoder.
struct PictureProtocol {
    PixelProtocol protocol;
    const char* clear_sequence;   // what takes every image it can have left off the screen
    uint8_t may_be_open;          // everything a cut of its output can leave open
    Graphic unanswered;           // the largest image of a terminal that does not say
    std::unique_ptr<PictureEncoder> (*make)();
};
extern const PictureProtocol sixel_protocol, kitty_protocol;   // term_sixel.cpp, term_kitty.cpp

// Bytes of an image between two of its cuts, at most: leaving waits for no more.
constexpr size_t piece_bytes = 2048;
// Moves the cursor to the cell (col, row), 0-based.
void append_cursor(std::string& out, unsigned col, unsigned row);
// Cuts for an image's bytes from begin to the end of out: every piece_bytes with during
// open, and at its end with after open.
void cut_image(const std::string& out, size_t begin, uint8_t during, uint8_t after, std::vector<Cut>& cuts);

}  // namespace dos::term
