// The terminal host's picture: glyph matching, block approximation and the frame diff.
#include "hosts/term/term_cells.h"

#include "platform/dos.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace dos::term {
namespace {

// Code page 437, 0x00-0xFF.
const char16_t cp437[256] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// Quadrant blocks by lit quadrants: bit 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right.
const char32_t quadrant[16] = {U' ', U'▘', U'▝', U'▀', U'▖', U'▌', U'▞', U'▛',
                               U'▗', U'▚', U'▐', U'▜', U'▄', U'▙', U'▟', U'█'};

// Packs an 8-row, 6-pixel-wide pattern into one map key, a byte per row with row 0 lowest. Bit 0
// of a row is its leftmost pixel, as render_cell() builds them. The mask drops the top two bits of
// each byte, so whatever a font keeps there cannot spoil a match.
uint64_t pattern_key(const uint8_t rows8[8]) {
    uint64_t k = 0;
    for (int r = 0; r < 8; r++) k |= uint64_t{static_cast<uint8_t>(rows8[r] & 0x3F)} << (8 * r);
    return k;
}

// What a glyph code prints as: the blank codes print a space, so no control character or
// no-break space ever reaches the terminal.
char32_t printable(uint8_t code) {
    if (code == 0x00 || code == 0xFF) return U' ';
    return cp437_to_unicode(code);
}

// The fallback for a cell that no glyph fits. With no region lit there is no ink to show, so it
// becomes a space with both colours set to the ground.
TermCell blocks(const uint8_t* px, unsigned pitch, const Rgb* pal, Blocks shape) {
    const BlockMatch m = match_blocks(px, pitch, pal, shape);
    if (m.mask == 0) return TermCell{U' ', pal[m.back], pal[m.back]};
    return TermCell{block_char(shape, m.mask), pal[m.ink], pal[m.back]};
}

// Undoes the sRGB transfer curve: 0 to 255 becomes 0 to 1 in linear light, which the matrix in
// to_lab() needs. The darkest values lie on the curve's straight part.
float srgb_to_linear(uint8_t v) {
    const float c = v / 255.0f;
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

}  // namespace

char32_t cp437_to_unicode(uint8_t code) { return cp437[code]; }

// The reverse lookup, -1 where the code page has no such character. The ASCII shortcut stops short
// of 0x7F, whose place in the table is taken by U+2302, so U+007F itself gives -1. U+2588 is found
// at 0xDB.
int unicode_to_cp437(char32_t u) {
    if (u >= 0x20 && u < 0x7F) return static_cast<int>(u);
    if (u == 0) return 0;
    for (int c = 1; c < 256; c++)
        if (cp437[c] == u) return c;
    return -1;
}

// Appends u as one to four bytes of UTF-8; u must be a real code point, as nothing here checks it.
// U+2588 goes out as E2 96 88, and the sextant U+1FB00 as F0 9F AC 80.
void append_utf8(std::string& out, char32_t u) {
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (u >> 18));
        out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
}

// Lower is better. load() uses it to choose between codes with the same pattern, and render_cell()
// to choose between a glyph and its inverse.
int glyph_rank(uint8_t code) {
    if (code >= 0x21 && code <= 0x7E) return 0;   // printable ASCII
    if (code == 0x20) return 1;
    if (code >= 0xB0 && code <= 0xDF) return 2;   // shades, box drawing, blocks
    if (code >= 0x80 && code <= 0xFE) return 3;
    if (code >= 0x01 && code <= 0x1F) return 4;
    if (code == 0x7F) return 4;
    return 5;                                     // 0x00, 0xFF: blanks of last resort
}

// The number of the region that pixel (x, y) of a 6x8 cell falls in, which is also its bit in a
// block mask. Regions count left to right, then down. Pixel (4, 5) is region 5 in braille and
// sextants, 3 in quadrants and 1 in halfblocks.
unsigned block_region(Blocks b, unsigned x, unsigned y) {
    switch (b) {
    case Blocks::braille: return 2 * (y / 2) + x / 3;
    // Eight rows do not divide by three, so the sextant bands are 3, 2 and 3 rows high: rows 0-2,
    // 3-4 and 5-7.
    case Blocks::sextants: return 2 * (y < 3 ? 0 : y < 5 ? 1 : 2) + x / 3;
    case Blocks::quadrants: return 2 * (y / 4) + x / 3;
    case Blocks::halfblocks: break;
    }
    return y / 4;
}

const char* block_name(Blocks b) {
    switch (b) {
    case Blocks::braille: return "braille";
    case Blocks::sextants: return "sextants";
    case Blocks::quadrants: return "quadrants";
    case Blocks::halfblocks: break;
    }
    return "halfblocks";
}

// Turns a mask of lit regions, numbered as block_region() numbers them, into the character that
// shows it. Bits beyond the shape's regions are ignored.
char32_t block_char(Blocks b, unsigned mask) {
    switch (b) {
    case Blocks::quadrants: return quadrant[mask & 15];
    case Blocks::halfblocks: {
        static const char32_t half[4] = {U' ', U'▀', U'▄', U'█'};
        return half[mask & 3];
    }
    case Blocks::braille: {
        // Dots 1-3 down the left column and 4-6 down the right are bits 0-5 of U+2800 on;
        // dots 7 and 8, the bottom row, bits 6 and 7.
        static const uint8_t dot[8] = {0x01, 0x08, 0x02, 0x10, 0x04, 0x20, 0x40, 0x80};
        // Regions run across and braille dots run down, so each bit has to be moved. Mask 3, the
        // two top regions, gives dots 1 and 4, that is 0x09 and U+2809.
        unsigned bits = 0;
        for (unsigned r = 0; r < 8; r++)
            if (mask >> r & 1) bits |= dot[r];
        // An empty cell is a plain space rather than U+2800, so append_cell() can leave the
        // foreground alone for it.
        return bits ? 0x2800 + bits : U' ';
    }
    case Blocks::sextants: break;
    }
    // U+1FB00 on: the sextants in mask order, leaving out the four that other blocks have.
    mask &= 63;
    if (mask == 0) return U' ';
    // Mask 21 (binary 010101) is the whole left column and 42 (101010) the whole right one; both
    // exist as ordinary half blocks.
    if (mask == 21) return U'▌';
    if (mask == 42) return U'▐';
    if (mask == 63) return U'█';
    // Each comparison takes off one for a left-out character already passed. Mask 1 gives U+1FB00,
    // mask 22 gives 0x1FB00 + 22 - 1 - 1 = U+1FB14, and mask 62 gives U+1FB3B.
    return 0x1FB00 + mask - 1 - (mask > 21) - (mask > 42);
}

// Converts to Oklab, where distances follow perceived difference better than they do in RGB:
// linear light to cone responses, their cube roots, then lightness and two colour axes. White
// comes out near (1, 0, 0), and greys have both colour axes near 0.
Lab to_lab(Rgb c) {
    const float r = srgb_to_linear(c.r), g = srgb_to_linear(c.g), b = srgb_to_linear(c.b);
    const float l = std::cbrt(0.4122214708f * r + 0.5363325363f * g + 0.0514459929f * b);
    const float m = std::cbrt(0.2119034982f * r + 0.6806995451f * g + 0.1073969566f * b);
    const float s = std::cbrt(0.0883024619f * r + 0.2817188376f * g + 0.6299787005f * b);
    return Lab{0.2104542553f * l + 0.7936177850f * m - 0.0040720468f * s,
               1.9779984951f * l - 2.4285922050f * m + 0.4505937099f * s,
               0.0259040371f * l + 0.7827717662f * m - 0.8086757660f * s};
}

// Reduces a 6x8 cell of any number of colours to a ground, an ink and a mask of lit regions. px is
// the cell's top-left pixel, and pitch the distance from one pixel row to the next.
BlockMatch match_blocks(const uint8_t* px, unsigned pitch, const Rgb* pal, Blocks shape) {
    // The cell's colours in the order first met, how many pixels each has, and the regions
    // each appears in.
    uint8_t colour[48];
    unsigned count[48] = {};
    unsigned regions_of[48] = {};
    unsigned n = 0;
    for (unsigned y = 0; y < 8; y++)
        for (unsigned x = 0; x < 6; x++) {
            const uint8_t c = px[y * pitch + x];
            unsigned i = 0;
            while (i < n && colour[i] != c) i++;
            if (i == n) colour[n++] = c;
            count[i]++;
            regions_of[i] |= 1u << block_region(shape, x, y);
        }
    // Past this point there are at least two colours, so the loop below is sure to find an ink and
    // light a region.
    if (n == 1) return BlockMatch{0, colour[0], colour[0]};
    // The commonest colour is the ground; on a tie the one met first stays, because the comparison
    // is strict.
    unsigned back = 0;
    for (unsigned i = 1; i < n; i++)
        if (count[i] > count[back]) back = i;

    // Every region with a pixel of another colour than the ground is lit; the ink is the
    // commonest of those colours, or on a tie the one further from the ground.
    const Lab ground = to_lab(pal[colour[back]]);
    unsigned mask = 0, ink = back;
    float ink_d = -1;
    for (unsigned i = 0; i < n; i++) {
        if (i == back) continue;
        // One pixel is enough to light a region, so a line one pixel wide survives even where the
        // ground fills most of the region.
        mask |= regions_of[i];
        const float d = distance2(to_lab(pal[colour[i]]), ground);
        // ink == back stands for no ink chosen yet: the ground is skipped above, so the first
        // other colour is taken whatever its count.
        if (ink == back || count[i] > count[ink] || (count[i] == count[ink] && d > ink_d)) ink = i, ink_d = d;
    }
    BlockMatch m{mask, colour[ink], colour[back]};
    const unsigned all = (1u << block_regions(shape)) - 1;
    // For these shapes a cell with region 0 lit is turned into its complement with the colours
    // swapped. Quadrant mask 0001 becomes 1110, the old ink now being the ground. Where every
    // region was lit the mask becomes 0, and the cell is flat in the old ink.
    if (blocks_fill(shape) && (m.mask & 1)) m = BlockMatch{~m.mask & all, m.back, m.ink};
    // An empty mask shows no ink, so both colours are made equal and flat cells of the same ground
    // compare equal.
    if (m.mask == 0) m.ink = m.back;
    return m;
}

// The colour that entry n of the 256-colour palette is taken to have, the yardstick for
// nearest_terminal_colour().
Rgb terminal_colour(uint8_t n) {
    // 0-15: the 16 colours as a VGA shows them (their values vary with the terminal's theme).
    static const Rgb ansi[16] = {{0, 0, 0},       {170, 0, 0},     {0, 170, 0},     {170, 85, 0},
                                 {0, 0, 170},     {170, 0, 170},   {0, 170, 170},   {170, 170, 170},
                                 {85, 85, 85},    {255, 85, 85},   {85, 255, 85},   {255, 255, 85},
                                 {85, 85, 255},   {255, 85, 255},  {85, 255, 255},  {255, 255, 255}};
    if (n < 16) return ansi[n];
    // Entries 16 to 231 are a 6x6x6 cube with red changing slowest. For n = 208, i is 192: red 192
    // / 36 = 5, green 32 % 6 = 2, blue 192 % 6 = 0, so (255, 135, 0).
    if (n < 232) {
        static const uint8_t level[6] = {0, 95, 135, 175, 215, 255};
        const unsigned i = n - 16u;
        return Rgb{level[i / 36], level[i / 6 % 6], level[i % 6]};
    }
    // The last 24 entries are greys in steps of 10, from 8 at 232 to 238 at 255.
    const uint8_t v = static_cast<uint8_t>(8 + 10 * (n - 232));
    return Rgb{v, v, v};
}

// Gives the palette index whose colour is closest in Oklab, the lowest index on a tie. True colour
// needs no index and gets 0, which colour_code() does not use.
uint8_t nearest_terminal_colour(Rgb c, Depth d) {
    if (d == Depth::truecolour) return 0;
    static Lab table[256];
    // The initializer of this static fills the table once, at the first call that gets here, so
    // later calls only compare.
    static const bool filled = [] {
        for (unsigned i = 0; i < 256; i++) table[i] = to_lab(terminal_colour(static_cast<uint8_t>(i)));
        return true;
    }();
    (void)filled;
    // Eight colours are the sixteen without their intensity, as on a PC: bright yellow is
    // yellow (brown), light blue blue. Nearest of the eight would give light blue magenta.
    const unsigned from = d == Depth::palette256 ? 16 : 0, to = d == Depth::palette256 ? 256 : 16;
    const Lab lc = to_lab(c);
    unsigned best = from;
    float best_d = distance2(lc, table[from]);
    for (unsigned i = from + 1; i < to; i++) {
        const float e = distance2(lc, table[i]);
        if (e < best_d) best_d = e, best = i;
    }
    // Dropping bit 3 takes off the intensity: 12, light blue, becomes 4, and 11, bright yellow,
    // becomes 3.
    return static_cast<uint8_t>(d == Depth::ansi8 ? best & 7 : best);
}

// Replaces the table with the patterns of a font of 256 glyphs, 8 bytes each, so font must have
// 2048 bytes. Where several codes look alike the best rank wins: if 0x00, 0x20 and 0xFF are all
// blank, the entry ends as 0x20, rank 1 against 5.
void GlyphTable::load(const uint8_t* font) {
    map_.clear();
    for (unsigned c = 0; c < 256; c++) {
        const uint64_t k = pattern_key(font + 8 * c);
        auto it = map_.find(k);
        if (it == map_.end()) {
            map_.emplace(k, static_cast<uint8_t>(c));
        } else if (glyph_rank(static_cast<uint8_t>(c)) < glyph_rank(it->second)) {
            it->second = static_cast<uint8_t>(c);   // equal ranks keep the lower code
        }
    }
}

// The table is replaced only once a full font has been read; on failure it stays as it was and why
// names the path and the reason.
bool GlyphTable::load_file(const char* path, std::string& why) {
    uint8_t font[2048];
    FILE* f = dos::open_file(path);
    if (!f) {
        why = std::string(path) + ": cannot open";
        return false;
    }
    const size_t n = std::fread(font, 1, sizeof font, f);
    std::fclose(f);
    if (n != sizeof font) {
        why = std::string(path) + ": not 2048 bytes";
        return false;
    }
    load(font);
    return true;
}

// The code whose glyph has exactly these pixels, or -1. A single differing pixel is a miss; there
// is no nearest match.
int GlyphTable::find(const uint8_t rows8[8]) const {
    auto it = map_.find(pattern_key(rows8));
    return it == map_.end() ? -1 : it->second;
}

// Shows a cell as text where it can: a cell of two colours is looked up in the font both ways
// round, and a third colour or a failed lookup sends it to blocks().
TermCell render_cell(const uint8_t* px, unsigned pitch, const Rgb* pal, const GlyphTable& glyphs,
                     Blocks shape) {
    // Two colours at most, a and b, with a the top-left pixel's.
    const uint8_t a = px[0];
    int b = -1;
    uint8_t rows_b[8];   // bit set where the pixel is colour b
    for (unsigned y = 0; y < 8; y++) {
        uint8_t bits = 0;
        for (unsigned x = 0; x < 6; x++) {
            const uint8_t c = px[y * pitch + x];
            if (c == a) continue;
            if (b < 0) b = c;
            // A third colour cannot be a glyph on a background, so the scan stops at once.
            if (c != b) return blocks(px, pitch, pal, shape);
            bits |= static_cast<uint8_t>(1u << x);
        }
        rows_b[y] = bits;
    }
    if (b < 0) {
        // One colour: a blank, or (with an empty font) nothing better.
        return TermCell{U' ', pal[a], pal[a]};
    }
    uint8_t rows_a[8];
    // The same cell seen the other way round, the pixels of colour a; the mask keeps the
    // complement within the six columns.
    for (unsigned y = 0; y < 8; y++) rows_a[y] = static_cast<uint8_t>(~rows_b[y] & 0x3F);
    const int gb = glyphs.find(rows_b);   // glyph in b on a
    const int ga = glyphs.find(rows_a);   // glyph in a on b
    if (gb < 0 && ga < 0) return blocks(px, pitch, pal, shape);
    const Rgb ca = pal[a], cb = pal[static_cast<uint8_t>(b)];
    // With only one match that one is taken: the return above has ruled out both being -1, so ga <
    // 0 means gb is valid.
    bool take_b = ga < 0;
    if (ga >= 0 && gb >= 0) {
        // Both readings fit (a glyph and its inverse, like the light and dark shades): the
        // more usual character, and at equal ranks the background of the lower colour
        // index, as in most text attributes.
        const int rb = glyph_rank(static_cast<uint8_t>(gb)), ra = glyph_rank(static_cast<uint8_t>(ga));
        take_b = rb < ra || (rb == ra && a < b);
    }
    if (take_b) return TermCell{printable(static_cast<uint8_t>(gb)), cb, ca};
    return TermCell{printable(static_cast<uint8_t>(ga)), ca, cb};
}

Painter::Painter(const GlyphTable& glyphs, Blocks shape, Depth depth)
    : glyphs_(glyphs), shape_(shape), depth_(depth), shown_(cols * rows) {}

// The value by which the pen compares colours: packed RGB in true colour, otherwise a palette
// index. Indices are kept in nearest_ by RGB, so each colour is searched for once; (170, 85, 0)
// has the key 0xAA5500.
uint32_t Painter::colour_code(Rgb c) {
    const uint32_t rgb = uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b;
    if (depth_ == Depth::truecolour) return rgb;
    auto it = nearest_.find(rgb);
    if (it == nearest_.end()) it = nearest_.emplace(rgb, nearest_terminal_colour(c, depth_)).first;
    return it->second;
}

// Appends only the parameters of the colour sequence; append_cell() puts the opening and the final
// m around them, so that both colours can share one sequence. Among the 16 colours, foreground 12
// becomes 30 + 12 - 8 + 60 = 94, and background 1 becomes 41.
void Painter::append_colour(std::string& out, bool fg, Rgb c) {
    char buf[24];
    const uint32_t code = colour_code(c);
    if (depth_ == Depth::truecolour)
        std::snprintf(buf, sizeof buf, "%s;2;%u;%u;%u", fg ? "38" : "48", c.r, c.g, c.b);
    else if (depth_ == Depth::palette256)
        std::snprintf(buf, sizeof buf, "%s;5;%u", fg ? "38" : "48", code);
    else
        std::snprintf(buf, sizeof buf, "%u", (fg ? 30 : 40) + (code < 8 ? code : code - 8 + 60));
    out += buf;
}

// A new palette can change how a cell looks while its pixel indices stay the same, so comparing
// frame buffers is then not enough.
bool LastPicture::all_changed(const Rgb* now) const {
    return all_dirty || std::memcmp(now, pal, sizeof pal) != 0;
}

// Makes this frame the one the next is compared with. It overwrites the previous frame, so it must
// come after all comparisons.
void LastPicture::keep(const uint8_t* frame, const Rgb* now) {
    std::memcpy(fb.data(), frame, frame_bytes);
    std::memcpy(pal, now, sizeof pal);
    all_dirty = false;
}

// Wraps what was appended since start in the synchronized-update marks, so a terminal that knows
// them shows the frame in one go. Nothing appended means no marks. The insertion shifts the bytes
// after start, so offsets taken into them before no longer hold.
void synchronize(std::string& out, size_t start) {
    if (out.size() == start) return;
    out.insert(start, sync_begin);
    out += sync_end;
}

void Painter::invalidate() { last_.all_dirty = true; }

namespace {

Rgb inverse(Rgb c) {
    const Rgb i{static_cast<uint8_t>(255 - c.r), static_cast<uint8_t>(255 - c.g), static_cast<uint8_t>(255 - c.b)};
    // A colour near the middle is almost its own inverse: 128 turns into 127. If no channel moves
    // by at least 96, black or white is used instead.
    if (std::abs(i.r - c.r) >= 96 || std::abs(i.g - c.g) >= 96 || std::abs(i.b - c.b) >= 96) return i;
    // A weighted brightness with weights adding up to 10, set against 128. Grey 128 gives 1280 and
    // turns black; grey 100 gives 1000 and turns white.
    const bool light = c.r * 3 + c.g * 6 + c.b >= 128 * 10;
    return light ? Rgb{0, 0, 0} : Rgb{255, 255, 255};
}

}  // namespace

TermCell pointer_cell(const TermCell& c) {
    TermCell p = c;
    p.fg = inverse(c.fg);
    p.bg = inverse(c.bg);
    return p;
}

// Takes a cell of the screen; a position outside it means no pointer. Nothing is drawn until the
// next paint().
void Painter::set_pointer(int x, int y) {
    const unsigned at = x < 0 || y < 0 || x >= static_cast<int>(cols) || y >= static_cast<int>(rows)
                            ? no_cell
                            : static_cast<unsigned>(y) * cols + static_cast<unsigned>(x);
    if (at == pointer_) return;
    // Keeps the cell where the pointer was last painted, however often it moves before the next
    // frame. Painted at 10, then moved to 11 and 12, it leaves 10 to be restored and 12 to be
    // drawn.
    if (pointer_was_ == no_cell) pointer_was_ = pointer_;
    pointer_ = at;
}

// Centres the picture in a terminal of w by h cells; an odd cell left over goes to the right or
// the bottom. Too few columns or rows give false, with v untouched.
bool fit_cells(unsigned w, unsigned h, CellView& v) {
    if (w < cols || h < min_view_rows) return false;
    v.term_w = w;
    v.term_h = h;
    v.shown = h < rows ? h : rows;
    v.col0 = (w - cols) / 2;
    v.row0 = (h - v.shown) / 2;
    return true;
}

// Moves a view of shown rows just far enough to take in the changed rows lo to hi. With first 0
// and shown 24, changes in rows 20 to 30 give 30 + 1 - 24 = 7. It stays put when nothing changed
// (lo > hi) or the changes do not fit in one view.
unsigned follow_changes(unsigned first, unsigned shown, unsigned lo, unsigned hi) {
    if (lo > hi || hi - lo >= shown) return first;
    if (lo < first) return lo;
    if (hi >= first + shown) return hi + 1 - shown;
    return first;
}

// The longest hint that fits the margin, 7 or 2 columns wide. The arrow takes three bytes in
// UTF-8, so the string's size is not its width.
std::string hidden_rows_word(bool above, unsigned margin) {
    const char* arrow = above ? "\u25B2" : "\u25BC";
    if (margin >= 7) return std::string(" ") + arrow + " more";
    if (margin >= 2) return std::string(" ") + arrow;
    return "";
}

// Writes the hints beside the view's first and last rows. It moves the cursor and resets the
// colours without telling the pen, so paint() calls it after the last cell.
void Painter::append_hidden_words(const CellView& view, std::string& out) {
    const unsigned margin = view.term_w - view.col0 - cols;
    for (bool above : {true, false}) {
        const bool hidden = above ? first_ > 0 : first_ + view.shown < rows;
        std::string word = hidden_rows_word(above, margin);
        if (word.empty()) continue;
        if (!hidden) word = std::string(margin < 7 ? 2 : 7, ' ');   // the other's, wiped
        char buf[24];
        std::snprintf(buf, sizeof buf, "\x1b[%u;%uH\x1b[0m", view.row0 + (above ? 0 : view.shown - 1) + 1,
                      view.col0 + cols + 1);
        out += buf;
        out += word;
    }
}

void Painter::paint(const uint8_t* fb, const Rgb* pal, unsigned col0, unsigned row0, std::string& out) {
    CellView v;
    v.col0 = col0;
    v.row0 = row0;
    v.term_w = col0 + cols;   // no margin on the right: no words there
    paint(fb, pal, v, out);
}

// The first screen row in view for this frame: where the last was, moved to follow the rows
// that changed since.
unsigned Painter::follow_view(const uint8_t* fb, const Rgb* pal, const CellView& view) const {
    // The whole screen fits, so there is nothing to scroll.
    if (view.shown >= rows) return 0;
    unsigned lo = rows, hi = 0;
    // After a full change the old frame says nothing about where the action is: lo stays above hi,
    // and the view does not move.
    if (!last_.all_changed(pal)) {
        for (unsigned y = 0; y < rows; y++) {
            const size_t off = static_cast<size_t>(8 * y) * screen_width;
            if (std::memcmp(fb + off, last_.fb.data() + off, 8 * screen_width) == 0) continue;
            if (lo > y) lo = y;
            hi = y;
        }
    }
    // The old position is first brought within range, as the view may have grown since: with rows
    // - shown = 5, a first_ of 8 becomes 5.
    return follow_changes(first_ > rows - view.shown ? rows - view.shown : first_, view.shown, lo, hi);
}

// Appends cell c at screen cell (x, y), moving the cursor and setting the colours only where
// the pen is not already so.
void Painter::append_cell(const TermCell& c, unsigned x, unsigned y, const CellView& view, Pen& pen,
                          std::string& out) {
    // Cells next to each other need no cursor move, since printing one leaves the cursor on the
    // next. Terminal positions are 1-based and count from the view's first row, hence y - first_
    // and the + 1.
    if (pen.at_x != x || pen.at_y != y) {
        char buf[24];
        std::snprintf(buf, sizeof buf, "\x1b[%u;%uH", view.row0 + (y - first_) + 1, view.col0 + x + 1);
        out += buf;
    }
    // A space shows only its background, so it keeps whatever foreground is set.
    const uint32_t want_fg = colour_code(c.fg), want_bg = colour_code(c.bg);
    const bool need_fg = c.ch != U' ' && (!pen.have_fg || pen.fg != want_fg);
    const bool need_bg = !pen.have_bg || pen.bg != want_bg;
    if (need_fg || need_bg) {
        out += "\x1b[";
        if (need_fg) append_colour(out, true, c.fg);
        if (need_fg && need_bg) out += ';';
        if (need_bg) append_colour(out, false, c.bg);
        out += 'm';
    }
    // The pen's foreground changes only when it was sent. After a space the terminal still has the
    // old one, and recording the new one would leave the next glyph in the wrong colour.
    if (need_fg) pen.fg = want_fg, pen.have_fg = true;
    pen.bg = want_bg;
    pen.have_bg = true;
    append_utf8(out, c.ch);
    pen.at_x = x + 1;
    pen.at_y = y;
}

// Appends what turns the last frame into this one. Cells with unchanged pixels are skipped
// unrendered, and rendered cells are sent only if they look different from what is shown.
void Painter::paint(const uint8_t* fb, const Rgb* pal, const CellView& view, std::string& out) {
    const unsigned first = follow_view(fb, pal, view);
    if (first != first_) {
        first_ = first;
        last_.all_dirty = true;   // every row of the view shows another of the screen's
    }
    // Taken before keep() clears the flag. A palette change alone does not touch the hints, so
    // they are rewritten only after a full redraw.
    const bool words = last_.all_dirty;
    const bool all = last_.all_changed(pal);
    const size_t start = out.size();
    Pen pen;
    for (unsigned y = first_; y < first_ + view.shown && y < rows; y++) {
        for (unsigned x = 0; x < cols; x++) {
            const size_t off = static_cast<size_t>(8 * y) * screen_width + 6 * x;
            const unsigned at = y * cols + x;
            // The pointer's old and new cells must be rendered even if their pixels are the same,
            // or the old one would stay inverted and the new one would not show.
            if (!all && at != pointer_ && at != pointer_was_) {
                bool same = true;
                for (unsigned r = 0; r < 8 && same; r++)
                    same = std::memcmp(fb + off + r * screen_width, last_.fb.data() + off + r * screen_width, 6) == 0;
                if (same) continue;
            }
            TermCell c = render_cell(fb + off, screen_width, pal, glyphs_, shape_);
            if (at == pointer_) c = pointer_cell(c);
            TermCell& s = shown_[y * cols + x];
            // After a palette change each cell in view is rendered, but only those whose look
            // changed go out. With all_dirty the terminal's content is not relied on, so equal
            // cells are sent too.
            if (!last_.all_dirty && c == s) continue;
            s = c;
            append_cell(c, x, y, view, pen, out);
        }
    }
    if (words && view.shown < rows) append_hidden_words(view, out);
    pointer_was_ = no_cell;
    // Comes after the loop, which still compares with the previous frame.
    last_.keep(fb, pal);
    synchronize(out, start);
}

}  // namespace dos::term
