/*
 * Compares the 48 pixels of one text cell with the colours its glyph and attribute call for,
 * giving up at the first mismatch; the short form supplies the live frame and loaded font.
 */
#include "support/glyph_check.h"

#include "display/vga.h"
#include "platform/dos.h"

bool cell_shows_glyph(const uint8_t* frame, const uint8_t* font, unsigned cx, unsigned cy, unsigned char ch,
                      unsigned char attr) {
    const uint8_t bg = attr >> 4, fg = attr & 0x0F;
    for (unsigned r = 0; r < 8; r++)
        for (unsigned k = 0; k < 6; k++) {
            const bool on = ch != 0x20 && (font[8 * ch + r] >> k & 1);
            if (frame[320 * (8 * cy + r) + 6 * cx + k] != (on ? fg : bg)) return false;
        }
    return true;
}

bool cell_shows(unsigned cx, unsigned cy, unsigned char ch, unsigned char attr) {
    return cell_shows_glyph(dos::video_memory(), charmap, cx, cy, ch, attr);
}
