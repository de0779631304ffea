// The terminal host: the emulated PC's 53 x 25 cells as 53 x 25 cells of the terminal, keys
// read raw. It reads vga.fnt (found as the program finds it) to tell text cells (shown as their
// characters) from pixel cells (shown as sextant blocks, or quadrants with
// ZAV_TERM_GRAPHICS=quadrants), in 24-bit colour where COLORTERM says so, else in the
// 256-colour palette where TERM names it, else in the 16 colours. A terminal shrunk below
// 53 x 25 while the program runs shows a notice in place of the picture until it grows.
//
// Life cycle: open_host() checks the terminal; graphics mode (13h) takes it over (raw input,
// alternate screen, hidden cursor) and text mode (03h) gives it back. It is also given back
// at exit, on SIGINT, SIGTERM, SIGHUP and SIGQUIT, on fatal signals and around a suspend
// (Ctrl-Z). The keyboard is polled from inside the platform calls; the cells are worked
// out and written by a painter thread of the host's own, from a copy of the frame buffer
// handed over every 20 ms, so a slow terminal never slows the program. The host object is
// never deleted (hosts/real_time_host.h).
#pragma once

#include "platform/host.h"

#include <string>

namespace dos::term {

constexpr unsigned min_cols = 53, min_rows = 25;

// nullptr, with the reason in why, when standard input or output is not a terminal or the
// terminal is smaller than 53 x 25.
Host* open_host(std::string& why);

}  // namespace dos::term
