// One terminal protocol for pictures in true pixels: everything the host knows of it is in
// its PictureProtocol, defined in the protocol's own file (term_sixel.cpp, term_kitty.cpp)
// beside its encoder, and listed once, in the chooser's list (term_detect.cpp): its name for
// ZAV_TERM_GRAPHICS, the questions it asks the terminal at the start and how it reads the
// replies, the largest image of a terminal that does not say, and what takes its images
// away or ends a transfer cut short when the terminal is given back.
//
// The pixel painter (term_pixels.h) finds the rectangles of cells to send; the encoder turns
// each into the protocol's bytes, placed at its cell, with the places they may be cut.
#pragma once

#include "hosts/term/term_pixels.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dos::term {

struct Token;   // term_input.h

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

// What the terminal's replies said of one protocol.
struct ProtocolReplies {
    bool draws = false;           // the terminal draws its images
    int colour_registers = -1;    // the colours an image may use (-1: not said)
    unsigned graphic_w = 0, graphic_h = 0;   // the largest image (0: not said)
};

struct PictureProtocol {
    const char* name;             // as ZAV_TERM_GRAPHICS names it
    int preference;               // of those the terminal draws, the highest is chosen
    // Asked of every terminal, in the first round of questions ("" for none).
    const char* question;
    // Asked in a second round, only of a terminal whose first answers say it draws these
    // ("" for none): the others may not know the questions.
    const char* then_ask;
    // Reads a token of the terminal's input into what it says of this protocol; true when
    // the token is a reply to its questions (else it is left to the keys). Every protocol
    // sees every token (the device attributes may say something to each).
    bool (*take)(const Token& t, ProtocolReplies& r);
    Graphic unanswered;           // the largest image of a terminal that does not say
    const char* clear_sequence;   // what takes every image it can have left off the screen
    const char* transfer_end;     // what ends a transfer cut short (open_transfer); "" if none
    uint8_t may_be_open;          // everything a cut of its output can leave open
    std::unique_ptr<PictureEncoder> (*make)();
};

// Bytes of an image between two of its cuts, at most: leaving waits for no more.
constexpr size_t piece_bytes = 2048;
// Moves the cursor to the cell (col, row), 0-based.
void append_cursor(std::string& out, unsigned col, unsigned row);
// Cuts for an image's bytes from begin to the end of out: every piece_bytes with during
// open, and at its end with after open.
void cut_image(const std::string& out, size_t begin, uint8_t during, uint8_t after, std::vector<Cut>& cuts);

}  // namespace dos::term
