// The terminal host's picture in character cells: what each 6 x 8 cell of the frame buffer
// looks like as one character cell of the terminal, and the escape sequences that bring the
// terminal up to date. Pure functions of the frame buffer, the palette and the font, for
// testing.
//
// A cell whose pixels are exactly a glyph of the font in two colours shows that glyph's
// Unicode character in those colours; any other cell (pixels) is split into sub-cells
// (Braille dots, 2 x 4; sextants, 2 x 3; quadrants, 2 x 2; or the half blocks of the PC's
// own character set, 1 x 2), and every sub-cell that holds a pixel other than the cell's
// ground shows ink, so that a line drawn one pixel thin is never lost. Colours go out as
// the terminal takes them: 24-bit, or the nearest of the 256-colour palette or of the 16
// or 8 colours, by a perceptual distance.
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

// Block characters: a cell split into 2 columns and 4 rows (Braille: pixel rows 0-1, 2-3,
// 4-5, 6-7), 3 rows (sextants: 0-2, 3-4, 5-7) or 2 rows (quadrants: 0-3, 4-7), or into an
// upper and a lower half (halfblocks: U+2580, U+2584 and U+2588, which the PC's character
// set has). Region r is bit r of a mask, left to right, top to bottom. Braille shows its
// lit regions as dots on the background; the others fill them.
enum class Blocks { braille, sextants, quadrants, halfblocks };
constexpr Blocks all_blocks[] = {Blocks::braille, Blocks::sextants, Blocks::quadrants, Blocks::halfblocks};
const char* block_name(Blocks b);   // as ZAV_TERM_GRAPHICS names it: "braille", ...
constexpr unsigned max_regions = 8;
constexpr unsigned block_regions(Blocks b) {
    return b == Blocks::braille ? 8 : b == Blocks::sextants ? 6 : b == Blocks::quadrants ? 4 : 2;
}
// Whether a block and its inverse in swapped colours look the same (they fill their regions).
constexpr bool blocks_fill(Blocks b) { return b != Blocks::braille; }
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

// The block for a cell, in palette indices: back is the colour most of its pixels have (the
// ground; on a tie the first met, row by row from the top left), and every region holding
// any other colour is lit (in mask), in ink: of the other colours the one with the most
// pixels (on a tie the one that stands out more from back). For blocks that fill their
// regions region 0 is then made back, so a block and its inverse share a character; a cell
// of one colour has mask 0 and ink == back.
struct BlockMatch {
    unsigned mask;
    uint8_t ink, back;
};
BlockMatch match_blocks(const uint8_t* px, unsigned pitch, const Rgb* pal, Blocks shape);

// How many colours the terminal shows (hosts/term/term_caps.h says which).
enum class Depth { truecolour, palette256, ansi16, ansi8 };
// The terminal colour closest to c: for palette256 one of 16-255 (the colour cube and the
// greys, which every terminal draws alike), for ansi16 one of 0-15, for ansi8 that one
// without its intensity (0-7); truecolour gives 0.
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

// How the cell under the mouse pointer shows: its character in the inverse of both its
// colours, as a text mode's mouse pointer inverts its cell; a colour too near its inverse to
// be told from it (a mid grey) turns black or white.
TermCell pointer_cell(const TermCell& c);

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

// A synchronized update's start and end: terminals that know it show what lies between
// whole (others ignore it).
constexpr char sync_begin[] = "\x1b[?2026h", sync_end[] = "\x1b[?2026l";

// Wraps what a paint appended to out after start in synchronized output, so that terminals
// that know it show the frame whole (others ignore it); nothing when nothing was appended.
void synchronize(std::string& out, size_t start);

// Where the screen's cells go in a terminal of w x h characters: centred, all 25 rows where
// they fit. A terminal of 24 rows (80 x 24, the size most open at) shows 24 of them, and the
// view moves by a row to keep in sight what is moving (the painter follows the changed rows):
// nothing is left out for good, and the screen's program needs to know nothing of it.
constexpr unsigned min_view_rows = 24;
struct CellView {
    unsigned term_w = cols, term_h = rows;   // the terminal, in characters
    unsigned col0 = 0, row0 = 0;             // its cell (0-based) of the view's top-left
    unsigned shown = rows;                   // the screen rows in view
};
// False (the view unchanged) when the terminal is smaller than 53 x 24.
bool fit_cells(unsigned w, unsigned h, CellView& v);
// The first row in view after a picture whose changed rows are lo to hi (none when lo > hi):
// moved the least that brings them all in sight, or kept when they cannot all be.
unsigned follow_changes(unsigned first, unsigned shown, unsigned lo, unsigned hi);
// What says that rows are out of view, beside the view's top or bottom row in the margin on
// its right: "▲ more" or "▼ more", a lone arrow where the margin is narrow, nothing where
// there is none.
std::string hidden_rows_word(bool above, unsigned margin);

// Keeps what the terminal shows and writes only the cells that changed.
class Painter {
public:
    explicit Painter(const GlyphTable& glyphs, Blocks shape = Blocks::sextants,
                     Depth depth = Depth::truecolour);
    // Appends to out what brings the terminal from its last picture to this frame, with the
    // screen's top-left cell at terminal column col0, row row0 (0-based). Nothing when
    // nothing changed.
    void paint(const uint8_t* fb, const Rgb* pal, unsigned col0, unsigned row0, std::string& out);
    // The same in a view of the screen (fit_cells), which may move to follow the changes.
    void paint(const uint8_t* fb, const Rgb* pal, const CellView& view, std::string& out);
    void invalidate();   // the terminal's contents are unknown: the next paint redraws all
    unsigned first_row() const { return first_; }   // the screen row at the top of the view
    // The mouse pointer over screen cell (x, y), drawn as pointer_cell() of it, never in
    // the frame buffer; x < 0: none. The next paint moves it.
    void set_pointer(int x, int y);

private:
    void append_colour(std::string& out, bool fg, Rgb c);
    uint32_t colour_code(Rgb c);   // what goes out for c: equal codes look the same
    void append_hidden_words(const CellView& view, std::string& out);
    // The terminal's cursor and colours, as a paint has left them so far.
    struct Pen {
        bool have_fg = false, have_bg = false;   // colours set so far in this paint
        uint32_t fg = 0, bg = 0;                 // as colour_code() gives them
        unsigned at_x = ~0u, at_y = ~0u;         // the cursor, in screen cells
    };
    unsigned follow_view(const uint8_t* fb, const Rgb* pal, const CellView& view) const;
    void append_cell(const TermCell& c, unsigned x, unsigned y, const CellView& view, Pen& pen, std::string& out);

    const GlyphTable& glyphs_;
    Blocks shape_;
    Depth depth_;
    std::unordered_map<uint32_t, uint8_t> nearest_;   // 24-bit colour -> terminal colour
    std::vector<TermCell> shown_;
    LastPicture last_;
    unsigned first_ = 0;   // the screen row at the top of the view
    static constexpr unsigned no_cell = ~0u;
    unsigned pointer_ = no_cell;        // the pointer's cell, y * cols + x
    unsigned pointer_was_ = no_cell;    // where it was at the last paint, to draw again
};

}  // namespace dos::term
