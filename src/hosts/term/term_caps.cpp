// The terminal's capabilities from the terminfo database (ncurses' libtinfo).
#include "hosts/term/term_caps.h"

#include <string>

#include <term.h>   // its capability macros come last: after it, only code that needs none

namespace dos::term {
namespace {

// The current entry has the string capability name, and it is not empty.
bool has_string(const char* name) {
    const char* s = tigetstr(const_cast<char*>(name));
    return s != nullptr && s != reinterpret_cast<char*>(-1) && *s;
}

}  // namespace

TermCaps read_caps(const char* term) {
    TermCaps c;
    c.term = term ? term : "";
    if (c.term.empty()) return c;
    // setupterm() would read the window size from a terminal it was given: none here.
    int err = 0;
    TERMINAL* before = cur_term;
    if (setupterm(c.term.c_str(), -1, &err) != 0) {   // not OK
        // No entry (err 0) or no database (err -1): an ANSI terminal, as nearly all are.
        c.addressing = true;
        c.colours = 16;
        return c;
    }
    c.described = true;
    c.addressing = has_string("cup");
    const int n = tigetnum(const_cast<char*>("colors"));
    c.colours = n > 0 ? n : 0;
    c.direct = tigetflag(const_cast<char*>("RGB")) > 0 || tigetflag(const_cast<char*>("Tc")) > 0;
    c.pc_charset = has_string("smpch");
    del_curterm(cur_term);
    set_curterm(before);
    return c;
}

std::string refusal(const TermCaps& caps) {
    if (caps.term.empty())
        return "TERM is not set, so what this terminal can do is unknown; set it to the "
               "terminal's type (for example TERM=xterm-256color)";
    if (!caps.addressing)
        return "TERM=" + caps.term + " cannot move the cursor (terminfo has no cup for it), so "
               "it cannot show the screen; run this in a terminal that can, or set TERM to the "
               "terminal's real type";
    return "";
}

Depth depth_from_caps(const TermCaps& caps, const char* colorterm) {
    const std::string ct = colorterm ? colorterm : "";
    if (ct == "truecolor" || ct == "24bit" || caps.direct) return Depth::truecolour;
    if (caps.colours >= 256) return Depth::palette256;
    if (caps.colours >= 16) return Depth::ansi16;
    return Depth::ansi8;
}

Blocks default_blocks(const TermCaps& caps) { return caps.pc_charset ? Blocks::halfblocks : Blocks::braille; }

}  // namespace dos::term
