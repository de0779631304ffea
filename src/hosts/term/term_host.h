/// \file
/// The terminal host: the emulated PC's screen in a terminal, keys read raw. Where the
/// terminal shows images (kitty's graphics protocol or sixel, asked of it at the start;
/// hosts/term/term_detect.h) the screen is one picture in true pixels (term_pixels.h).
/// Elsewhere its 53 x 25 cells are 53 x 25 cells of the terminal (term_cells.h): vga.fnt
/// (found as the program finds it) tells text cells, shown as their characters, from pixel
/// cells, shown as blocks in which no line is lost (Braille dots by default; sextants,
/// quadrants or half blocks with ZAV_TERM_GRAPHICS; the half blocks alone on a console whose
/// font is the PC's character set), in the colours terminfo and COLORTERM give. What the
/// terminal can do comes from the terminfo database for TERM (term_caps.h): one that cannot
/// address the cursor is refused before a byte is sent to it. A terminal of 24 rows shows 24
/// of the 25, the view moving by a row to follow what moves, with a word in the margin for
/// the row out of sight. A terminal shrunk below 53 x 24 cells (and too small for the pixels)
/// while the program runs shows a notice in place of the picture until it grows.
///
/// Life cycle: open_host() checks the terminal and asks what it shows; graphics mode (13h)
/// takes it over (raw input, alternate screen, hidden cursor) and text mode (03h) gives it
/// back, with no image left. It is also given back at exit, on SIGINT, SIGTERM, SIGHUP and
/// SIGQUIT, on fatal signals and around a suspend (Ctrl-Z). The keyboard is polled from
/// inside the platform calls; the picture is worked out and written by a painter thread of
/// the host's own, from a copy of the frame buffer handed over at each display refresh, so a
/// slow terminal never slows the program. The host object is never deleted
/// (hosts/real_time_host.h).
///
/// The mouse (term_mouse.h): once the program resets it, and while the terminal is ours, the
/// terminal reports every press, release and move in the SGR form (in pixels, SGR-pixels,
/// where the picture is pixels and the terminal says it has them); the reports go to the
/// driver as the picture pixel under them, through the cells' view or the picture's fit. The
/// pointer shows as its cell inverted, or as the arrow drawn into the painter's copy of the
/// picture. Every way out that gives the terminal back switches the reports off, a suspend
/// until the program is continued. A program that never resets the mouse sends none of it.
#pragma once

#include "platform/host.h"

#include <string>

/// The terminal host.
namespace dos::term {

constexpr unsigned min_cols = 53;   ///< the fewest columns of characters it shows the cells in
constexpr unsigned min_rows = 24;   ///< the fewest rows of characters it shows the cells in

/// Open the terminal host for the rest of the run (a program's boot_host() returns it);
/// nullptr, with the reason in why, when standard input or output is not a terminal, TERM
/// names one that cannot address the cursor, or the terminal is smaller than 53 x 24 (and
/// cannot show the screen as pixels in less).
Host* open_host(std::string& why);

}  // namespace dos::term
