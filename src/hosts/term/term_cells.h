// The terminal host's picture: what each 6 x 8 cell of the frame buffer looks like as one
// character cell of a truecolour terminal, and the escape sequences that bring the terminal
// up to date. Pure functions of the frame buffer, the palette and the font, for testing.
//
// A cell whose pixels are exactly a glyph of the font in two colours shows that glyph's
// Unicode character in those colours; any other cell (pixels) shows the quadrant block
// character that best approximates it in its two commonest colours.
#pragma once

#include "platform/dos.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace dos::term {

constexpr unsigned cols = 53;
constexpr unsigned rows = 25;

char32_t cp437_to_unicode(uint8_t code);   // the usual mapping; 0x00 gives U+0000
int unicode_to_cp437(char32_t u);          // -1 when code page 437 has no such character
void append_utf8(std::string& out, char32_t u);

// The font's glyphs by their bit patterns (8 rows of 6 bits, bit 0 leftmost).
class GlyphTable {
public:
    void load(const uint8_t* font2048);
    bool load_file(const char* path, std::string& why);
    // The glyph drawn with exactly these rows (bits 6-7 ignored), -1 if none. Where several
    // glyphs look the same (0x00, 0x20 and 0xFF are all blank), the usual one wins.
    int find(const uint8_t rows8[8]) const;
    bool empty() const { return map_.empty(); }

private:
    std::unordered_map<uint64_t, uint8_t> map_;
};

// How usual a character is: lower wins a tie between glyphs drawn alike.
int glyph_rank(uint8_t code);

inline bool same_rgb(Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

struct TermCell {
    char32_t ch = 0;   // what to print; 0 marks "unknown, redraw"
    Rgb fg{}, bg{};
    bool operator==(const TermCell& o) const {
        return ch == o.ch && same_rgb(fg, o.fg) && same_rgb(bg, o.bg);
    }
    bool operator!=(const TermCell& o) const { return !(*this == o); }
};

// One cell of the picture: px points at its top-left pixel, pitch bytes a row.
TermCell render_cell(const uint8_t* px, unsigned pitch, const Rgb* pal, const GlyphTable& glyphs);

// Keeps what the terminal shows and writes only the cells that changed.
class Painter {
public:
    explicit Painter(const GlyphTable& glyphs);
    // Appends to out what brings the terminal from its last picture to this frame, with the
    // screen's top-left cell at terminal column col0, row row0 (0-based). Nothing when
    // nothing changed.
    void paint(const uint8_t* fb, const Rgb* pal, unsigned col0, unsigned row0, std::string& out);
    void invalidate();   // the terminal's contents are unknown: the next paint redraws all

private:
    const GlyphTable& glyphs_;
    std::vector<TermCell> shown_;
    std::vector<uint8_t> last_fb_;
    Rgb last_pal_[256] = {};
    bool all_dirty_ = true;
};

}  // namespace dos::term
