// What the terminal can show, asked of it at the start, and the choice of how to draw: the
// chooser. Its list of the protocols for pictures in true pixels (term_detect.cpp) is the one
// place that names them; each protocol's file says the rest (picture_encoder.h): its name
// for ZAV_TERM_GRAPHICS, its questions and how it reads their replies. The first round of
// questions is every protocol's own, then the cell size in pixels, then the primary device
// attributes; a second round goes only to a terminal whose first answers say it draws a
// protocol with more to ask. ZAV_TERM_GRAPHICS overrides the choice: a protocol's name,
// blocks (the cells the terminal's font suits best) or a kind of blocks (block_name).
#pragma once

#include "hosts/term/picture_encoder.h"
#include "hosts/term/term_caps.h"
#include "hosts/term/term_input.h"

#include <string>
#include <string_view>
#include <vector>

namespace dos::term {

// The protocol ZAV_TERM_GRAPHICS names so, or nullptr.
const PictureProtocol* find_protocol(std::string_view name);

// How the screen is drawn: in true pixels with a protocol, or (pixels none) in cells of
// blocks. The blocks are also a pixel mode's cells, while the window is too small for the
// picture.
struct Graphics {
    const PictureProtocol* pixels = nullptr;
    Blocks blocks = Blocks::braille;
};
// Whether ZAV_TERM_GRAPHICS asks for cells, so that the terminal need not be asked.
bool forces_cells(const char* env);

// The questions of each round, in one write each. The primary device attributes come last:
// every terminal answers them, so their reply ends the wait.
std::string first_questions();

struct TermReplies {
    TermReplies();
    bool answered = false;        // the primary device attributes came back
    unsigned cell_w = 0, cell_h = 0;
    std::vector<ProtocolReplies> said;   // what they say of each protocol, in the chooser's order
    ProtocolReplies& of(const PictureProtocol& p);
    const ProtocolReplies& of(const PictureProtocol& p) const;
    // The largest image the terminal says it draws, in any protocol's replies (its geometry
    // is the terminal's, whichever protocol asked); 0 x 0 when none says.
    Graphic largest_said() const;
};

// The second round: the questions of the protocols the first answers say the terminal draws
// ("" when there are none).
std::string then_questions(const TermReplies& r);

// One token of the terminal's input (term_input.h), when it is a reply to the questions: what
// it says is taken into r, and true. Any other token is left to the keys.
bool take_reply(const Token& t, TermReplies& r);

// Takes the replies out of bytes read from the terminal into r. What is left (keys typed
// meanwhile) is returned, with any reply cut off at the end kept in partial.
std::string take_replies(const std::string& bytes, TermReplies& r, std::string& partial);

// The choice: ZAV_TERM_GRAPHICS when set (false, with why, for a value it cannot be), else
// the protocol of highest preference that the terminal says it draws with 256 colours (or
// does not say how many), else the blocks the terminal's font has (default_blocks). Pixels
// need the cell size; without it the choice falls back to the blocks.
bool choose_graphics(const char* env, const TermReplies& r, const TermCaps& caps, Graphics& out, std::string& why);

// Asks the terminal on fd_in / fd_out, already in raw mode, waiting at most timeout_ms for
// the answers of each round; keys typed meanwhile are appended to typed.
TermReplies ask_terminal(int fd_in, int fd_out, unsigned timeout_ms, std::string& typed);

}  // namespace dos::term
