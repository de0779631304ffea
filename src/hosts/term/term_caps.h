// What the terminal can do, as the terminfo database says for its TERM: whether it can
// address the cursor at all, how many colours it has, and whether its font is the PC's own
// character set (the console's), which has the half and full blocks but no finer ones.
// COLORTERM adds 24-bit colour where the terminal says it has it.
#pragma once

#include "hosts/term/term_cells.h"

#include <string>

namespace dos::term {

struct TermCaps {
    std::string term;             // TERM as it was ("" when unset)
    bool described = false;       // the database has an entry for it
    bool addressing = false;      // cup: the cursor can be put anywhere
    int colours = 0;              // colors, 0 when the entry has none
    bool direct = false;          // RGB or Tc: 24-bit colour
    bool pc_charset = false;      // smpch: the font is the PC's character set
};

// The database's entry for term (nullptr or "" gives an entry that can do nothing). A TERM
// the database does not know is taken as an ANSI terminal of 16 colours: nearly every
// terminal program is one, and the user can say more with COLORTERM.
TermCaps read_caps(const char* term);

// Empty when the picture can be shown; else why not, naming TERM.
std::string refusal(const TermCaps& caps);

// The colours the cells go out in: 24-bit where COLORTERM or the entry says so, else the
// 256-colour palette, the 16 colours or the 8 that the entry gives.
Depth depth_from_caps(const TermCaps& caps, const char* colorterm);

// The blocks a pixel cell is shown in when nothing else is asked for: what the terminal's
// font has, the finest that keeps every line.
Blocks default_blocks(const TermCaps& caps);

}  // namespace dos::term
