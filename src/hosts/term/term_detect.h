// What the terminal can show, asked of it at the start: whether it draws sixel images (in
// its primary device attributes) or kitty's graphics, and how large its cells are in pixels;
// then, only of a terminal that said it draws sixel, its largest image and how many colour
// registers an image may use (asking for 256). ZAV_TERM_GRAPHICS overrides the choice:
// sixel, kitty, blocks (the cells the terminal's font suits best), braille, sextants,
// quadrants or halfblocks.
#pragma once

#include "hosts/term/term_caps.h"
#include "hosts/term/term_input.h"

#include <string>

namespace dos::term {

enum class Graphics { sixel, kitty, sextants, quadrants, braille, halfblocks };
inline bool pixel_graphics(Graphics g) { return g == Graphics::sixel || g == Graphics::kitty; }
// The blocks of a cell mode; the pixel modes' cells (while the window is too small for the
// picture) are the default ones for the terminal.
Blocks graphics_blocks(Graphics g, const TermCaps& caps);
// Whether ZAV_TERM_GRAPHICS asks for cells, so that the terminal need not be asked.
bool forces_cells(const char* env);

// The queries, in one write each round. The primary device attributes come last: every
// terminal answers them, so their reply ends the wait. The second round goes only to a
// terminal whose first answers list sixel: the others may not know the questions (kitty
// logs an error for them).
extern const char detect_queries[];
extern const char sixel_queries[];

struct TermReplies {
    bool answered = false;        // the primary device attributes came back
    bool sixel = false;           // ... and list sixel graphics (attribute 4)
    bool kitty = false;           // kitty's graphics protocol answered OK
    unsigned cell_w = 0, cell_h = 0;
    int colour_registers = -1;    // -1: not said
    unsigned graphic_w = 0, graphic_h = 0;   // the largest sixel image (0: not said)
};

// One token of the terminal's input (term_input.h), when it is a reply to the questions: what
// it says is taken into r, and true. Any other token is left to the keys.
bool take_reply(const Token& t, TermReplies& r);

// Takes the replies out of bytes read from the terminal into r. What is left (keys typed
// meanwhile) is returned, with any reply cut off at the end kept in partial.
std::string take_replies(const std::string& bytes, TermReplies& r, std::string& partial);

// The choice: ZAV_TERM_GRAPHICS when set (false, with why, for a value it cannot be), else
// kitty's graphics, else sixel (with 256 colour registers), else the blocks the terminal's
// font has (default_blocks). Pixels need the cell size; without it the choice falls back to
// the blocks.
bool choose_graphics(const char* env, const TermReplies& r, const TermCaps& caps, Graphics& out, std::string& why);

// Asks the terminal on fd_in / fd_out, already in raw mode, waiting at most timeout_ms for
// the answers; keys typed meanwhile are appended to typed.
TermReplies ask_terminal(int fd_in, int fd_out, unsigned timeout_ms, std::string& typed);

}  // namespace dos::term
