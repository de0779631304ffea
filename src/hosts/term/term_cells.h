// The terminal host's picture in character cells: what each 6 x 8 cell of the frame buffer
// looks like as one character cell of the terminal, and the escape sequences that bring the
// terminal up to date. Pure functions of the frame buffer, the palette and the font, for
// testing.
//
// A cell whose pixels are exactly a glyph of the font in two colours shows that glyph's
// Unicode character in those colours; any other cell (pixels) shows the block character
// (sextants, 2 x 3, or quadrants, 2 x 2) and the two of its own colours that together differ
// least from its 48 pixels. Colours go out as the terminal takes them: 24-bit, or the
// nearest of the 256-colour palette or of the 16 colours, by a perceptual distance.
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

// Block characters: a cell split into 2 columns and 3 rows (sextants: pixel rows 0-2, 3-4
// and 5-7) or 2 rows (quadrants: 0-3, 4-7). Region r is bit r of a mask, left to right, top
// to bottom.
enum class Blocks { sextants, quadrants };
constexpr unsigned block_regions(Blocks b) { return b == Blocks::sextants ? 6 : 4; }
unsigned block_region(Blocks b, unsigned x, unsigned y);   // x 0-5, y 0-7
// The character whose lit regions (foreground) are mask; 0 is a space.
char32_t block_char(Blocks b, unsigned mask);

// A colour in a perceptual space (Oklab): distances there follow how different colours look.
struct Lab {
    float l, a, b;
};
Lab to_lab(Rgb c);
inline float distance2(Lab p, Lab q) {
    const float dl = p.l - q.l, da = p.a - q.a, db = p.b - q.b;
    return dl * dl + da * da + db * db;
}

// The best block for a cell: the regions in mask show ink, the others back (palette
// indices); region 0 is always back, so a cell of one colour has mask 0.
struct BlockMatch {
    unsigned mask;
    uint8_t ink, back;
};
BlockMatch match_blocks(const uint8_t* px, unsigned pitch, const Rgb* pal, Blocks shape);

// How many colours the terminal shows, from its environment: 24-bit where COLORTERM says
// so, else the 256-colour palette where TERM names it, else 16.
enum class Depth { truecolour, palette256, ansi16 };
Depth depth_from_env(const char* colorterm, const char* term);
// The terminal colour closest to c: for palette256 one of 16-255 (the colour cube and the
// greys, which every terminal draws alike), for ansi16 one of 0-15; truecolour gives 0.
uint8_t nearest_terminal_colour(Rgb c, Depth d);
Rgb terminal_colour(uint8_t n);   // what colour number n of the 256-colour palette looks like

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
TermCell render_cell(const uint8_t* px, unsigned pitch, const Rgb* pal, const GlyphTable& glyphs,
                     Blocks shape = Blocks::sextants);

// The frame a painter last sent, which the next one is told apart from.
struct LastPicture {
    std::vector<uint8_t> fb = std::vector<uint8_t>(frame_bytes);
    Rgb pal[256] = {};
    bool all_dirty = true;   // what the terminal shows is unknown: the next paint sends all

    // Everything goes again: the terminal's contents are unknown, or the palette moved.
    bool all_changed(const Rgb* now) const;
    void keep(const uint8_t* frame, const Rgb* now);
};

// Wraps what a paint appended to out after start in synchronized output, so that terminals
// that know it show the frame whole (others ignore it); nothing when nothing was appended.
void synchronize(std::string& out, size_t start);

// Keeps what the terminal shows and writes only the cells that changed.
class Painter {
public:
    explicit Painter(const GlyphTable& glyphs, Blocks shape = Blocks::sextants,
                     Depth depth = Depth::truecolour);
    // Appends to out what brings the terminal from its last picture to this frame, with the
    // screen's top-left cell at terminal column col0, row row0 (0-based). Nothing when
    // nothing changed.
    void paint(const uint8_t* fb, const Rgb* pal, unsigned col0, unsigned row0, std::string& out);
    void invalidate();   // the terminal's contents are unknown: the next paint redraws all

private:
    void append_colour(std::string& out, bool fg, Rgb c);
    uint32_t colour_code(Rgb c);   // what goes out for c: equal codes look the same

    const GlyphTable& glyphs_;
    Blocks shape_;
    Depth depth_;
    std::unordered_map<uint32_t, uint8_t> nearest_;   // 24-bit colour -> terminal colour
    std::vector<TermCell> shown_;
    LastPicture last_;
};

}  // namespace dos::term
