// The check of what a person sees in one text cell: the 6 x 8 pixels VGA_Screen draws for a
// glyph in an attribute (foreground where the glyph's row bit is set, background elsewhere,
// and a space all background).
#pragma once

#include <cstdint>

// Cell (cx, cy) of a 320 x 200 frame of palette indices shows glyph ch of font (256 glyphs
// of 8 row bytes, bit 0 the leftmost pixel) in attribute attr.
bool cell_shows_glyph(const uint8_t* frame, const uint8_t* font, unsigned cx, unsigned cy, unsigned char ch,
                      unsigned char attr);

// The same on the emulated PC's frame buffer with the screen's loaded font (charmap).
bool cell_shows(unsigned cx, unsigned cy, unsigned char ch, unsigned char attr);
