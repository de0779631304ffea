// The terminal's picture: code page 437, glyph matching on the real font, blocks, the diff.
#include "hosts/term/term_cells.h"

#include "display/vga.h"
#include "hosts/headless/headless.h"
#include "platform/dos.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace dos::term;

std::string utf8(char32_t u) {
    std::string s;
    append_utf8(s, u);
    return s;
}

TEST(CodePage437, EveryCodeIsItsOwnCharacter) {
    std::set<char32_t> seen;
    for (int c = 0; c < 256; c++) {
        const char32_t u = cp437_to_unicode(static_cast<uint8_t>(c));
        EXPECT_TRUE(seen.insert(u).second) << "code " << c << " repeats U+" << std::hex << u;
        if (c != 0) {
            EXPECT_GE(u, 0x20u) << "code " << c << " maps to a control character";
            EXPECT_NE(u, 0x7Fu) << "code " << c;
            EXPECT_EQ(unicode_to_cp437(u), c) << "code " << c;
        }
        if (c >= 0x20 && c < 0x7F) {
            EXPECT_EQ(u, static_cast<char32_t>(c));
        }
    }
}

TEST(CodePage437, Landmarks) {
    const struct { uint8_t code; char32_t u; } cases[] = {
        {0x01, U'☺'}, {0x0F, U'☼'}, {0x10, U'►'}, {0x1F, U'▼'}, {0x7F, U'⌂'}, {0x80, U'Ç'},
        {0x9F, U'ƒ'}, {0xA8, U'¿'}, {0xB0, U'░'}, {0xB3, U'│'}, {0xBA, U'║'}, {0xC4, U'─'},
        {0xC5, U'┼'}, {0xC9, U'╔'}, {0xCD, U'═'}, {0xCE, U'╬'}, {0xD9, U'┘'}, {0xDA, U'┌'},
        {0xDB, U'█'}, {0xDC, U'▄'}, {0xDD, U'▌'}, {0xDE, U'▐'}, {0xDF, U'▀'}, {0xE0, U'α'},
        {0xE1, U'ß'}, {0xE3, U'π'}, {0xF8, U'°'}, {0xFB, U'√'}, {0xFE, U'■'}, {0xFF, 0xA0}};
    for (const auto& c : cases) EXPECT_EQ(cp437_to_unicode(c.code), c.u) << "code " << int(c.code);
    EXPECT_EQ(unicode_to_cp437(U'€'), -1);
}

TEST(Utf8, Encodings) {
    EXPECT_EQ(utf8(U'A'), "A");
    EXPECT_EQ(utf8(0xE9), "\xc3\xa9");
    EXPECT_EQ(utf8(0x7FF), "\xdf\xbf");
    EXPECT_EQ(utf8(0x800), "\xe0\xa0\x80");
    EXPECT_EQ(utf8(U'╔'), "\xe2\x95\x94");
    EXPECT_EQ(utf8(0x1F600), "\xf0\x9f\x98\x80");
}

TEST(GlyphTable, TiesGoToTheUsualCharacter) {
    // Every glyph distinct (rows 6 and 7 spell its code), then a few drawn alike.
    uint8_t font[2048] = {};
    for (int c = 0; c < 256; c++) {
        font[8 * c + 6] = static_cast<uint8_t>(0x20 | (c >> 6));
        font[8 * c + 7] = static_cast<uint8_t>(c & 0x3F);
    }
    auto draw = [&](int code, uint8_t row0) {
        std::memset(font + 8 * code, 0, 8);
        font[8 * code] = row0;
    };
    for (int blank : {0x00, 0x20, 0xFF}) draw(blank, 0);
    draw('A', 0x0E);
    draw(0x8E, 0x0E);    // drawn like 'A'
    draw(0xB3, 0x04);
    draw(0x07, 0x04);    // drawn like the box line
    draw('B', 0x4E);     // differs from 'A' only in bit 6, which is never shown: a tie
    GlyphTable t;
    t.load(font);
    uint8_t rows[8] = {};
    EXPECT_EQ(t.find(rows), 0x20);   // blank: space, not 0x00 or 0xFF
    rows[0] = 0x0E;
    EXPECT_EQ(t.find(rows), 'A');
    rows[0] = 0xCE;   // bits 6-7 of the pattern are ignored too
    EXPECT_EQ(t.find(rows), 'A');
    rows[0] = 0x04;
    EXPECT_EQ(t.find(rows), 0xB3);
    rows[0] = 0x3F;
    EXPECT_EQ(t.find(rows), -1);
}

TEST(GlyphTable, MissingOrShortFontSaysWhy) {
    GlyphTable t;
    std::string why;
    EXPECT_FALSE(t.load_file("no-such-font.fnt", why));
    EXPECT_NE(why.find("no-such-font.fnt"), std::string::npos);
    EXPECT_TRUE(t.empty());
}

// The real screen drawing into the headless frame buffer, read back as the terminal sees it.
class RealFont : public testing::Test {
protected:
    void SetUp() override {
        std::string why;
        ASSERT_TRUE(glyphs.load_file("vga.fnt", why)) << why;
        std::memcpy(font, charmap, sizeof font);
    }
    TermCell cell_at(unsigned x, unsigned y) {
        const uint8_t* fb = dos::video_memory() + 8 * y * dos::screen_width + 6 * x;
        return render_cell(fb, dos::screen_width, dos::palette(), glyphs);
    }
    bool same_glyph(int a, int b, bool inverted) const {
        for (int r = 0; r < 8; r++) {
            uint8_t ra = font[8 * a + r] & 0x3F, rb = font[8 * b + r] & 0x3F;
            if (inverted) rb ^= 0x3F;
            if (ra != rb) return false;
        }
        return true;
    }
    static bool rgb_is(dos::Rgb c, int index) {
        const dos::Rgb p = dos::palette()[index];
        return c.r == p.r && c.g == p.g && c.b == p.b;
    }

    VGA_Screen screen;
    GlyphTable glyphs;
    uint8_t font[2048];
};

TEST_F(RealFont, EveryGlyphShowsAsACharacterDrawnTheSame) {
    for (int c = 0; c < 256; c++) {
        const unsigned x = c % 53, y = c / 53;
        screen.put_char(x, y, static_cast<unsigned char>(c), 0x1E);   // yellow on blue
        const TermCell t = cell_at(x, y);
        SCOPED_TRACE("code " + std::to_string(c));
        if (t.ch == U' ') {
            // One colour: the glyph is blank (background) or solid (foreground).
            const bool blank = same_glyph(c, 0x20, false);
            EXPECT_TRUE(blank || same_glyph(c, 0x20, true));
            EXPECT_TRUE(rgb_is(t.bg, blank ? 1 : 14));
            continue;
        }
        const int shown = unicode_to_cp437(t.ch);
        ASSERT_GE(shown, 0);
        if (rgb_is(t.fg, 14)) {
            EXPECT_TRUE(rgb_is(t.bg, 1));
            EXPECT_TRUE(same_glyph(c, shown, false)) << "shown as " << shown;
        } else {
            // Shown as its inverse in swapped colours, which looks the same.
            EXPECT_TRUE(rgb_is(t.fg, 1) && rgb_is(t.bg, 14));
            EXPECT_TRUE(same_glyph(c, shown, true)) << "shown as " << shown;
        }
        if (c > 0x20 && c < 0x7F) {
            EXPECT_EQ(shown, c) << "printable ASCII must show as itself";
        }
    }
}

TEST_F(RealFont, TextInAnyColoursReadsBack) {
    const char* text = "Hello, world! [ZAV] 0123456789";
    const unsigned char attrs[] = {0x07, 0x70, 0x1F, 0x4E, 0xF0, 0x8A};
    for (unsigned row = 0; row < sizeof attrs; row++) {
        for (unsigned i = 0; text[i]; i++) screen.put_char(i, row, static_cast<unsigned char>(text[i]), attrs[row]);
        std::string got;
        for (unsigned i = 0; text[i]; i++) append_utf8(got, cell_at(i, row).ch);
        EXPECT_EQ(got, text) << "attribute " << int(attrs[row]);
        const TermCell h = cell_at(0, row);
        EXPECT_TRUE(rgb_is(h.fg, attrs[row] & 0x0F));
        EXPECT_TRUE(rgb_is(h.bg, attrs[row] >> 4));
    }
}

TEST_F(RealFont, GlyphsThatAreEachOthersInverseKeepTheirColours) {
    // Light and dark shade, the half blocks: either reading looks alike, but text drawn in
    // yellow on blue should stay yellow on blue.
    const uint8_t codes[] = {0xB0, 0xB1, 0xB2, 0xDC, 0xDD, 0xDE, 0xDF};
    for (unsigned i = 0; i < sizeof codes; i++) {
        screen.put_char(i, 0, codes[i], 0x1E);
        const TermCell t = cell_at(i, 0);
        EXPECT_EQ(utf8(t.ch), utf8(cp437_to_unicode(codes[i]))) << "code " << int(codes[i]);
        EXPECT_TRUE(rgb_is(t.fg, 14) && rgb_is(t.bg, 1)) << "code " << int(codes[i]);
    }
}

// Pixel cells, with no font, so every cell takes the block path.
class BlockCells : public testing::Test {
public:
    void fill(uint8_t colour) {
        for (auto& row : px) std::memset(row, colour, 6);
    }
    void rect(unsigned x0, unsigned y0, unsigned x1, unsigned y1, uint8_t colour) {
        for (unsigned y = y0; y <= y1; y++)
            for (unsigned x = x0; x <= x1; x++) px[y][x] = colour;
    }
    TermCell render() { return render_cell(&px[0][0], 6, dos::palette(), none); }
    static bool rgb_is(dos::Rgb c, int index) {
        const dos::Rgb p = dos::palette()[index];
        return c.r == p.r && c.g == p.g && c.b == p.b;
    }

    uint8_t px[8][6];
    GlyphTable none;
};

TEST_F(BlockCells, OneColourIsASpaceInIt) {
    for (uint8_t c : {0, 4, 15, 200}) {
        fill(c);
        const TermCell t = render();
        EXPECT_EQ(t.ch, U' ') << int(c);
        EXPECT_TRUE(rgb_is(t.bg, c)) << int(c);
    }
}

TEST_F(BlockCells, EverySextantPatternInTwoColours) {
    // Each of the 64 ways to colour the six regions, in a dark and a light colour: the
    // pattern comes back exactly, as one character (region 0 always the background).
    std::set<char32_t> chars;
    for (unsigned mask = 0; mask < 64; mask++) {
        for (unsigned y = 0; y < 8; y++)
            for (unsigned x = 0; x < 6; x++)
                px[y][x] = (mask >> block_region(Blocks::sextants, x, y)) & 1 ? 14 : 1;
        const BlockMatch m = match_blocks(&px[0][0], 6, dos::palette(), Blocks::sextants);
        const unsigned want = mask & 1 ? ~mask & 63 : mask;
        EXPECT_EQ(m.mask, want) << "mask " << mask;
        if (want != 0) {
            EXPECT_EQ(m.ink, mask & 1 ? 1 : 14) << "mask " << mask;
        }
        EXPECT_EQ(m.back, mask & 1 ? 14 : 1) << "mask " << mask;
        const TermCell t = render();
        chars.insert(t.ch);
        EXPECT_EQ(t.ch, block_char(Blocks::sextants, want)) << "mask " << mask;
    }
    EXPECT_EQ(chars.size(), 32u) << "a pattern and its inverse share a character";
    EXPECT_EQ(block_char(Blocks::sextants, 1), 0x1FB00u);
    EXPECT_EQ(block_char(Blocks::sextants, 20), 0x1FB13u);
    EXPECT_EQ(block_char(Blocks::sextants, 22), 0x1FB14u);
    EXPECT_EQ(block_char(Blocks::sextants, 62), 0x1FB3Bu);
    EXPECT_EQ(block_char(Blocks::sextants, 42), U'▐');
}

// A line one pixel thin must never vanish: every region that holds a pixel of another colour
// than the cell's ground shows ink. (Choosing the two colours that differ least from the
// cell gave a thin line's cells the ground alone: most of a turning model went missing.)
TEST_F(BlockCells, EveryRegionWithInkShowsInk) {
    const Blocks shapes[] = {Blocks::braille, Blocks::sextants, Blocks::quadrants, Blocks::halfblocks};
    // What a match shows at each pixel: ink where its region is lit.
    auto shown = [](const BlockMatch& m, Blocks shape, unsigned x, unsigned y) {
        return (m.mask >> block_region(shape, x, y)) & 1 ? m.ink : m.back;
    };
    // The regions holding a pixel other than ground.
    auto inked = [&](Blocks shape, uint8_t ground) {
        unsigned mask = 0;
        for (unsigned y = 0; y < 8; y++)
            for (unsigned x = 0; x < 6; x++)
                if (px[y][x] != ground) mask |= 1u << block_region(shape, x, y);
        return mask;
    };
    for (Blocks shape : shapes) {
        SCOPED_TRACE(testing::Message() << "shape " << int(shape));
        const unsigned all = (1u << block_regions(shape)) - 1;
        // One stray pixel anywhere: its region alone, in its colour (or, for blocks that fill,
        // everything else in the ground's where the stray one is in region 0).
        for (unsigned y = 0; y < 8; y++)
            for (unsigned x = 0; x < 6; x++) {
                fill(9);
                px[y][x] = 14;
                const BlockMatch m = match_blocks(&px[0][0], 6, dos::palette(), shape);
                for (unsigned yy = 0; yy < 8; yy++)
                    for (unsigned xx = 0; xx < 6; xx++) {
                        const bool same_region = block_region(shape, xx, yy) == block_region(shape, x, y);
                        ASSERT_EQ(shown(m, shape, xx, yy), same_region ? 14 : 9)
                            << "stray pixel at " << x << "," << y << ", shown at " << xx << "," << yy;
                    }
                EXPECT_NE(render().ch, U' ') << "stray pixel at " << x << "," << y;
            }
        // A thin diagonal lights every region it crosses, in its colour.
        fill(1);
        for (unsigned y = 0; y < 8; y++) px[y][y * 6 / 8] = 15;
        const BlockMatch d = match_blocks(&px[0][0], 6, dos::palette(), shape);
        const unsigned lit = blocks_fill(shape) && (d.mask & 1) == 0 && d.back == 15 ? ~d.mask & all : d.mask;
        EXPECT_EQ(lit, inked(shape, 1));
        EXPECT_EQ(blocks_fill(shape) && d.back == 15 ? d.back : d.ink, 15);

        // Many colours: the commonest is the ground; every region with another lit.
        uint32_t seed = 12345;
        for (int round = 0; round < 200; round++) {
            unsigned count[256] = {};
            for (auto& row : px)
                for (auto& p : row) {
                    seed = seed * 1103515245u + 12345u;
                    // Mostly one ground, a few inks: as a drawing is.
                    const unsigned r = (seed >> 16) % 16;
                    p = static_cast<uint8_t>(r < 10 ? 1 : r < 13 ? 14 : r < 15 ? 12 : 10);
                    count[p]++;
                }
            const BlockMatch m = match_blocks(&px[0][0], 6, dos::palette(), shape);
            const uint8_t ground = count[1] > count[14] ? 1 : 14;
            if (count[1] == count[14]) continue;   // ties are checked below
            const bool swapped = m.back != ground;
            ASSERT_TRUE(!swapped || blocks_fill(shape)) << "round " << round;
            const unsigned got = swapped ? ~m.mask & all : m.mask;
            ASSERT_EQ(got, inked(shape, ground)) << "round " << round;
            uint8_t ink = 0;
            unsigned tied = 0;
            for (unsigned c = 0; c < 256; c++) {
                if (c == ground || count[c] == 0) continue;
                if (count[c] == count[ink]) tied++;
                if (count[c] > count[ink]) ink = static_cast<uint8_t>(c), tied = 1;
            }
            if (tied > 1) continue;
            ASSERT_EQ(swapped ? m.back : m.ink, ink) << "round " << round;
        }
    }
}

TEST_F(BlockCells, TiesAndTheGround) {
    // Half and half: the colour met first (top left) is the ground.
    fill(2);
    rect(0, 0, 5, 3, 4);
    BlockMatch m = match_blocks(&px[0][0], 6, dos::palette(), Blocks::braille);
    EXPECT_EQ(m.back, 4);
    EXPECT_EQ(m.ink, 2);
    EXPECT_EQ(m.mask, 0xF0u) << "the lower four dots";
    EXPECT_EQ(block_char(Blocks::braille, m.mask), U'⣤');
    // Two inks of as many pixels each: the one that stands out more from the ground.
    fill(0);
    px[1][1] = 8;    // dark grey on black
    px[6][4] = 15;   // white on black
    m = match_blocks(&px[0][0], 6, dos::palette(), Blocks::braille);
    EXPECT_EQ(m.back, 0);
    EXPECT_EQ(m.ink, 15);
    EXPECT_EQ(m.mask, (1u << 0) | (1u << 7)) << "both dots lit, in white";
}

TEST(BlockChars, BrailleAndHalfBlocks) {
    // Braille: dots 1-3 and 7 down the left column, 4-6 and 8 down the right.
    const struct {
        unsigned mask;
        char32_t want;
    } braille[] = {{0, U' '}, {1, U'⠁'}, {2, U'⠈'}, {4, U'⠂'}, {16, U'⠄'}, {64, U'⡀'},
                   {128, U'⢀'}, {0x55, U'⡇'}, {0xAA, U'⢸'}, {0xFF, U'⣿'}, {0x0F, U'⠛'}};
    for (const auto& b : braille)
        EXPECT_EQ(utf8(block_char(Blocks::braille, b.mask)), utf8(b.want)) << "mask " << b.mask;
    // The regions: 3 x 2 pixels each.
    EXPECT_EQ(block_region(Blocks::braille, 2, 1), 0u);
    EXPECT_EQ(block_region(Blocks::braille, 3, 2), 3u);
    EXPECT_EQ(block_region(Blocks::braille, 0, 7), 6u);
    // The half blocks of code page 437, no others.
    EXPECT_EQ(block_char(Blocks::halfblocks, 1), U'▀');
    EXPECT_EQ(block_char(Blocks::halfblocks, 2), U'▄');
    EXPECT_EQ(block_char(Blocks::halfblocks, 3), U'█');
    for (unsigned mask = 1; mask < 4; mask++)
        EXPECT_GE(unicode_to_cp437(block_char(Blocks::halfblocks, mask)), 0) << "mask " << mask;
    EXPECT_EQ(block_region(Blocks::halfblocks, 5, 3), 0u);
    EXPECT_EQ(block_region(Blocks::halfblocks, 0, 4), 1u);
}

TEST_F(BlockCells, QuadrantsForFontsWithoutSextants) {
    struct Case {
        const char* name;
        void (*draw)(BlockCells&);
        char32_t ch;
        int fg, bg;
    };
    const Case cases[] = {
        // The top-left region always shows the background: the inverse block, colours swapped.
        {"top-left quadrant", [](BlockCells& b) { b.fill(1); b.rect(0, 0, 2, 3, 15); }, U'▟', 1, 15},
        {"bottom-right quadrant", [](BlockCells& b) { b.fill(1); b.rect(3, 4, 5, 7, 15); }, U'▗', 15, 1},
        {"lower half", [](BlockCells& b) { b.fill(2); b.rect(0, 4, 5, 7, 14); }, U'▄', 14, 2},
        {"right half", [](BlockCells& b) { b.fill(2); b.rect(3, 0, 5, 7, 14); }, U'▐', 14, 2},
        {"top-left in the minority colour", [](BlockCells& b) { b.fill(9); b.rect(0, 0, 5, 3, 12); b.rect(0, 4, 2, 7, 12); },
         U'▗', 9, 12},
    };
    for (const Case& c : cases) {
        c.draw(*this);
        const TermCell t = render_cell(&px[0][0], 6, dos::palette(), none, Blocks::quadrants);
        EXPECT_EQ(utf8(t.ch), utf8(c.ch)) << c.name;
        EXPECT_TRUE(rgb_is(t.fg, c.fg)) << c.name;
        EXPECT_TRUE(rgb_is(t.bg, c.bg)) << c.name;
    }
}

TEST(ColourDepth, NearestColourLooksClosest) {
    const struct {
        dos::Rgb c;
        Depth d;
        uint8_t want;
    } cases[] = {
        {{0, 0, 0}, Depth::palette256, 16},         {{255, 255, 255}, Depth::palette256, 231},
        {{95, 135, 175}, Depth::palette256, 67},    {{128, 128, 128}, Depth::palette256, 244},
        {{0, 0, 170}, Depth::ansi16, 4},            {{255, 255, 85}, Depth::ansi16, 11},
        {{170, 85, 0}, Depth::ansi16, 3},           {{200, 30, 30}, Depth::ansi16, 1},
        {{0, 0, 110}, Depth::ansi16, 4},            {{60, 60, 60}, Depth::ansi16, 8},
        // Eight: the sixteen without their intensity.
        {{200, 30, 30}, Depth::ansi8, 1},           {{0, 0, 110}, Depth::ansi8, 4},
        {{255, 255, 255}, Depth::ansi8, 7},         {{255, 255, 85}, Depth::ansi8, 3},
        {{85, 85, 255}, Depth::ansi8, 4},           {{60, 60, 60}, Depth::ansi8, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nearest_terminal_colour(c.c, c.d), c.want)
            << int(c.c.r) << "," << int(c.c.g) << "," << int(c.c.b);
    // Every colour of the 256-colour palette from 16 on is its own nearest.
    for (unsigned n = 16; n < 256; n++)
        EXPECT_EQ(nearest_terminal_colour(terminal_colour(static_cast<uint8_t>(n)), Depth::palette256), n);
}

// The frame diff, on the headless frame buffer.
class PainterTest : public testing::Test {
protected:
    void SetUp() override {
        dos::set_video_mode(0x13);
        std::string why;
        ASSERT_TRUE(glyphs.load_file("vga.fnt", why)) << why;
    }
    std::string paint(unsigned col0 = 0, unsigned row0 = 0) {
        std::string out;
        painter.paint(dos::video_memory(), dos::palette(), col0, row0, out);
        return out;
    }
    static size_t count(const std::string& s, const std::string& what) {
        size_t n = 0;
        for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) n++;
        return n;
    }
    static size_t cursor_moves(const std::string& s) {
        size_t n = 0;
        for (size_t i = 0; i + 1 < s.size(); i++) {
            if (s[i] != '\x1b' || s[i + 1] != '[') continue;
            size_t j = i + 2;
            while (j < s.size() && (isdigit(static_cast<unsigned char>(s[j])) || s[j] == ';')) j++;
            if (j < s.size() && s[j] == 'H') n++;
        }
        return n;
    }

    GlyphTable glyphs;
    Painter painter{glyphs};
};

TEST_F(PainterTest, FirstPaintDrawsAllThenOnlyChanges) {
    const std::string first = paint();
    EXPECT_EQ(cursor_moves(first), 25u) << "one move to the start of each row";
    EXPECT_EQ(count(first, " "), 53u * 25u);
    EXPECT_EQ(paint(), "") << "nothing changed, nothing written";

    for (unsigned y = 0; y < 4; y++)   // the top-left quadrant of cell (7, 3)
        std::memset(dos::video_memory() + (8 * 3 + y) * 320 + 6 * 7, 15, 3);
    const std::string one = paint(13, 2);
    EXPECT_EQ(cursor_moves(one), 1u);
    EXPECT_NE(one.find("\x1b[6;21H"), std::string::npos) << "row 3+2+1, column 7+13+1";
    EXPECT_EQ(paint(13, 2), "");

    painter.invalidate();
    EXPECT_EQ(cursor_moves(paint()), 25u);
}

TEST_F(PainterTest, TextCellCarriesItsColours) {
    VGA_Screen screen;
    paint();
    screen.put_char(0, 0, 'A', 0x1E);
    screen.put_char(1, 0, 'B', 0x1E);
    const std::string out = paint();
    EXPECT_NE(out.find("\x1b[38;2;255;255;85;48;2;0;0;170mAB"), std::string::npos)
        << testing::PrintToString(out);
    EXPECT_EQ(count(out, "38;2;"), 1u) << "the second cell reuses the colours";
}

TEST_F(PainterTest, RedrawingTheSameCharacterWritesNothing) {
    VGA_Screen screen;
    screen.put_char(5, 5, 'x', 0x07);
    paint();
    // A pixel changes and changes back between two pictures: the cell is what it was.
    uint8_t* p = dos::video_memory() + 8 * 5 * 320 + 6 * 5;
    const uint8_t old = *p;
    *p = 9;
    *p = old;
    EXPECT_EQ(paint(), "");
}

TEST_F(PainterTest, ColoursGoOutAsTheTerminalTakesThem) {
    VGA_Screen screen;
    const struct {
        Depth depth;
        const char* want;   // yellow on blue
    } cases[] = {
        {Depth::truecolour, "\x1b[38;2;255;255;85;48;2;0;0;170mA"},
        {Depth::palette256, "\x1b[38;5;227;48;5;19mA"},
        {Depth::ansi16, "\x1b[93;44mA"},
        {Depth::ansi8, "\x1b[33;44mA"},
    };
    screen.put_char(0, 0, 'A', 0x1E);
    for (const auto& c : cases) {
        Painter p(glyphs, Blocks::sextants, c.depth);
        std::string out;
        p.paint(dos::video_memory(), dos::palette(), 0, 0, out);
        EXPECT_NE(out.find(c.want), std::string::npos) << testing::PrintToString(out);
        if (c.depth != Depth::truecolour) {
            EXPECT_EQ(out.find(";2;"), std::string::npos) << "no 24-bit colour";
        }
    }
}

TEST(CellView, FitsTheTerminal) {
    const struct {
        unsigned w, h;
        bool fits;
        unsigned col0, row0, shown;
    } cases[] = {
        {80, 24, true, 13, 0, 24},  {53, 24, true, 0, 0, 24},  {53, 25, true, 0, 0, 25},
        {100, 40, true, 23, 7, 25}, {81, 26, true, 14, 0, 25}, {80, 23, false, 0, 0, 0},
        {52, 30, false, 0, 0, 0},   {0, 0, false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        CellView v;
        ASSERT_EQ(fit_cells(c.w, c.h, v), c.fits) << c.w << "x" << c.h;
        if (!c.fits) continue;
        EXPECT_EQ(v.col0, c.col0) << c.w << "x" << c.h;
        EXPECT_EQ(v.row0, c.row0) << c.w << "x" << c.h;
        EXPECT_EQ(v.shown, c.shown) << c.w << "x" << c.h;
    }
}

TEST(CellView, FollowsTheChangedRows) {
    const struct {
        unsigned first, shown, lo, hi, want;
    } cases[] = {
        {0, 24, 25, 0, 0},    // nothing changed: stays
        {0, 24, 3, 12, 0},    // in sight: stays
        {0, 24, 21, 24, 1},   // the bottom row: down by one
        {0, 24, 2, 24, 1},    // the model and the message at the bottom: both fit
        {1, 24, 0, 3, 0},     // the top row: back up
        {1, 24, 5, 20, 1},    // in sight: stays down
        {0, 24, 0, 24, 0},    // all 25 rows changed: cannot all be in sight, stays
        {1, 24, 0, 24, 1},
        {0, 20, 22, 24, 5},   // a shorter view moves the least that shows them
        {5, 20, 1, 3, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(follow_changes(c.first, c.shown, c.lo, c.hi), c.want)
            << "first " << c.first << ", rows " << c.lo << "-" << c.hi;
    EXPECT_EQ(hidden_rows_word(false, 14), " \u25BC more");
    EXPECT_EQ(hidden_rows_word(true, 7), " \u25B2 more");
    EXPECT_EQ(hidden_rows_word(true, 3), " \u25B2");
    EXPECT_EQ(hidden_rows_word(false, 1), "");
}

// What a terminal shows after the painter's bytes: a grid of cells, each the character last
// printed there with the colours in force when it was printed. Only what the painter sends
// is understood: cursor moves, truecolour SGR, reset, synchronized output and UTF-8 text.
class TerminalModel {
public:
    struct Cell {
        char32_t ch = U' ';
        dos::Rgb fg{170, 170, 170}, bg{0, 0, 0};
    };
    TerminalModel(unsigned w, unsigned h) : w_(w), cells_(w * h) {}

    // Returns false (with why) on anything it does not understand.
    bool feed(const std::string& s, std::string& why) {
        for (size_t i = 0; i < s.size();) {
            const unsigned char b = static_cast<unsigned char>(s[i]);
            if (b == 0x1b) {
                if (i + 1 >= s.size() || s[i + 1] != '[') return fail(why, "lone escape", i);
                size_t j = i + 2;
                std::string params;
                while (j < s.size() && (std::isdigit(static_cast<unsigned char>(s[j])) || s[j] == ';' || s[j] == '?'))
                    params += s[j++];
                if (j >= s.size()) return fail(why, "unfinished sequence", i);
                if (!csi(params, s[j])) return fail(why, "unknown sequence " + params + s[j], i);
                i = j + 1;
                continue;
            }
            char32_t u = b;
            size_t n = 1;
            if (b >= 0xF0) u = b & 0x07, n = 4;
            else if (b >= 0xE0) u = b & 0x0F, n = 3;
            else if (b >= 0xC0) u = b & 0x1F, n = 2;
            else if (b >= 0x80 || b < 0x20) return fail(why, "control or stray byte", i);
            if (i + n > s.size()) return fail(why, "cut UTF-8", i);
            for (size_t k = 1; k < n; k++) u = u << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
            if (col_ < w_ && row_ * w_ + col_ < cells_.size()) cells_[row_ * w_ + col_] = {u, fg_, bg_};
            col_++;
            i += n;
        }
        return true;
    }
    const Cell& at(unsigned col, unsigned row) const { return cells_[row * w_ + col]; }

private:
    bool csi(const std::string& p, char final) {
        std::vector<int> v;
        std::string cur;
        for (char c : p + ";") {
            if (c == ';') {
                v.push_back(cur.empty() ? 0 : std::stoi(cur));
                cur.clear();
            } else if (c != '?') {
                cur += c;
            }
        }
        if (final == 'H') {
            row_ = static_cast<unsigned>(v.size() > 0 && v[0] ? v[0] - 1 : 0);
            col_ = static_cast<unsigned>(v.size() > 1 && v[1] ? v[1] - 1 : 0);
            return true;
        }
        if (final == 'h' || final == 'l') return p == "?2026";
        if (final != 'm') return false;
        for (size_t k = 0; k < v.size(); k++) {
            if (v[k] == 0) {
                fg_ = Cell{}.fg, bg_ = Cell{}.bg;
            } else if ((v[k] == 38 || v[k] == 48) && k + 4 < v.size() && v[k + 1] == 2) {
                const dos::Rgb c{static_cast<uint8_t>(v[k + 2]), static_cast<uint8_t>(v[k + 3]),
                                 static_cast<uint8_t>(v[k + 4])};
                (v[k] == 38 ? fg_ : bg_) = c;
                k += 4;
            } else {
                return false;
            }
        }
        return true;
    }
    static bool fail(std::string& why, const std::string& what, size_t at) {
        why = what + " at byte " + std::to_string(at);
        return false;
    }

    unsigned w_;
    std::vector<Cell> cells_;
    unsigned col_ = 0, row_ = 0;
    dos::Rgb fg_ = Cell{}.fg, bg_ = Cell{}.bg;
};

// Text in neighbouring cells whose colours differ in the background, the foreground or both,
// with blanks between: each cell must come out in its own colours, whatever the cell before
// it left set, on the first picture and on later ones that change single cells.
TEST_F(PainterTest, NeighboursKeepTheirOwnColours) {
    VGA_Screen screen;
    struct Put { unsigned x, y; char ch; unsigned char attr; };
    const Put first[] = {
        {0, 0, 'A', 0x1E}, {1, 0, 'B', 0x1E},   // same colours
        {2, 0, 'C', 0x4E},                      // background differs
        {3, 0, 'D', 0x4F},                      // foreground differs
        {4, 0, 'E', 0x1E},                      // both back to the first
        {5, 0, ' ', 0x2A}, {6, 0, 'F', 0x2E},   // a blank sets no foreground
        {7, 0, 'G', 0x1A}, {8, 0, 'H', 0x4A},   // foreground kept, background changes
        {9, 0, 'I', 0x1A},
        {52, 0, 'J', 0x3C}, {0, 1, 'K', 0x3C},  // across the end of a row
        {10, 2, 'L', 0x70}, {12, 2, 'M', 0x70}, // same colours with a blank cell between
    };
    const Put later[] = {
        {1, 0, 'b', 0x5E},   // between two cells of other colours
        {11, 2, 'z', 0x07},
        {3, 0, 'D', 0x4E},   // the same character, another foreground
    };
    TerminalModel term(60, 30);
    auto check = [&](const char* when) {
        std::string why;
        ASSERT_TRUE(term.feed(paint(3, 2), why)) << when << ": " << why;
        for (unsigned y = 0; y < 25; y++)
            for (unsigned x = 0; x < 53; x++) {
                unsigned char ch, attr;
                screen.get_char(x, y, &ch, &attr);
                const TerminalModel::Cell& c = term.at(x + 3, y + 2);
                SCOPED_TRACE(testing::Message() << when << ": cell " << x << "," << y << " '" << ch << "'");
                EXPECT_EQ(utf8(c.ch), utf8(ch == 0x20 ? U' ' : cp437_to_unicode(ch)));
                EXPECT_TRUE(same_rgb(c.bg, dos::palette()[attr >> 4]));
                if (ch != 0x20) {
                    EXPECT_TRUE(same_rgb(c.fg, dos::palette()[attr & 0x0F]));
                }
            }
    };
    for (const Put& p : first) screen.put_char(p.x, p.y, static_cast<unsigned char>(p.ch), p.attr);
    check("first picture");
    for (const Put& p : later) screen.put_char(p.x, p.y, static_cast<unsigned char>(p.ch), p.attr);
    check("later picture");
}

// In a terminal of 24 rows: the view shows rows 0-23 and says the last is out of sight;
// something changing in row 24 alone brings it in (the view down a row, drawn whole), and
// a change in row 0 takes the view back up.
TEST_F(PainterTest, TwentyFourRowsFollowWhatMoves) {
    VGA_Screen screen;
    screen.put_char(0, 0, 'T', 0x1E);
    screen.put_char(0, 24, 'B', 0x1E);
    CellView view;
    ASSERT_TRUE(fit_cells(80, 24, view));
    TerminalModel term(80, 24);
    std::string why;
    auto row_text = [&](unsigned row) {
        std::string t;
        for (unsigned x = 0; x < 80; x++) t += utf8(term.at(x, row).ch);
        return t;
    };
    auto paint_view = [&] {
        std::string out;
        painter.paint(dos::video_memory(), dos::palette(), view, out);
        return out;
    };
    ASSERT_TRUE(term.feed(paint_view(), why)) << why;
    EXPECT_EQ(painter.first_row(), 0u);
    EXPECT_EQ(utf8(term.at(13, 0).ch), "T");
    EXPECT_NE(row_text(23).find("\u25BC more"), std::string::npos) << row_text(23);
    EXPECT_EQ(row_text(0).find("\u25B2"), std::string::npos);

    screen.put_char(1, 23, 'x', 0x1E);   // in sight: the view stays
    ASSERT_TRUE(term.feed(paint_view(), why)) << why;
    EXPECT_EQ(painter.first_row(), 0u);

    screen.put_char(5, 24, 'M', 0x1E);   // the bottom row alone
    const std::string down = paint_view();
    ASSERT_TRUE(term.feed(down, why)) << why;
    EXPECT_EQ(painter.first_row(), 1u);
    EXPECT_EQ(cursor_moves(down), 24u + 2u) << "the view drawn whole, and both words";
    EXPECT_EQ(utf8(term.at(13, 23).ch), "B");
    EXPECT_EQ(utf8(term.at(18, 23).ch), "M");
    EXPECT_EQ(utf8(term.at(14, 22).ch), "x");
    EXPECT_NE(row_text(0).find("\u25B2 more"), std::string::npos) << row_text(0);
    EXPECT_EQ(row_text(23).find("\u25BC"), std::string::npos) << "the other word wiped: " << row_text(23);
    EXPECT_EQ(paint_view(), "");

    screen.put_char(7, 0, 'U', 0x1E);   // the top row: back up
    ASSERT_TRUE(term.feed(paint_view(), why)) << why;
    EXPECT_EQ(painter.first_row(), 0u);
    EXPECT_EQ(utf8(term.at(20, 0).ch), "U");
    EXPECT_NE(row_text(23).find("\u25BC more"), std::string::npos) << row_text(23);
}

}  // namespace

// The mouse pointer in cells: the cell under it in the inverse of its colours, its character
// kept; moved, the cell it left as it was; hidden, nothing inverted; the frame buffer never
// touched. A mid grey, whose inverse looks the same, turns white or black.
TEST_F(PainterTest, PointerInvertsItsCellOnly) {
    VGA_Screen screen;
    screen.put_char(4, 3, 'A', 0x1E);   // yellow on blue
    screen.put_char(5, 3, 'B', 0x1E);
    TerminalModel term(53, 25);
    std::string why;
    ASSERT_TRUE(term.feed(paint(), why)) << why;
    const std::vector<uint8_t> before(dos::video_memory(), dos::video_memory() + dos::frame_bytes);
    const dos::Rgb yellow = dos::palette()[0x0E], blue = dos::palette()[0x01];
    auto inverse = [](dos::Rgb c) {
        return dos::Rgb{static_cast<uint8_t>(255 - c.r), static_cast<uint8_t>(255 - c.g), static_cast<uint8_t>(255 - c.b)};
    };
    auto shows = [&](unsigned x, unsigned y, char32_t ch, dos::Rgb fg, dos::Rgb bg) {
        const TerminalModel::Cell& c = term.at(x, y);
        return c.ch == ch && same_rgb(c.fg, fg) && same_rgb(c.bg, bg);
    };
    painter.set_pointer(4, 3);
    ASSERT_TRUE(term.feed(paint(), why)) << why;
    EXPECT_TRUE(shows(4, 3, U'A', inverse(yellow), inverse(blue)));
    EXPECT_TRUE(shows(5, 3, U'B', yellow, blue));
    EXPECT_EQ(paint(), "") << "the pointer still: nothing to write";

    painter.set_pointer(5, 3);
    const std::string moved = paint();
    EXPECT_EQ(cursor_moves(moved), 1u) << "the two cells, side by side";
    ASSERT_TRUE(term.feed(moved, why)) << why;
    EXPECT_TRUE(shows(4, 3, U'A', yellow, blue));
    EXPECT_TRUE(shows(5, 3, U'B', inverse(yellow), inverse(blue)));

    painter.set_pointer(-1, -1);
    ASSERT_TRUE(term.feed(paint(), why)) << why;
    EXPECT_TRUE(shows(5, 3, U'B', yellow, blue));
    EXPECT_TRUE(std::equal(before.begin(), before.end(), dos::video_memory())) << "the frame buffer untouched";

    // Moved twice between two pictures: the first place was never drawn, the cell before it is.
    painter.set_pointer(0, 0);
    ASSERT_TRUE(term.feed(paint(), why)) << why;
    painter.set_pointer(1, 0);
    painter.set_pointer(2, 0);
    ASSERT_TRUE(term.feed(paint(), why)) << why;
    const dos::Rgb black = dos::palette()[0];
    EXPECT_TRUE(shows(0, 0, U' ', term.at(0, 0).fg, black));
    EXPECT_TRUE(same_rgb(term.at(2, 0).bg, inverse(black)));

    const TermCell grey{U'x', {128, 128, 128}, {120, 120, 120}};
    const TermCell p = pointer_cell(grey);
    EXPECT_TRUE(same_rgb(p.fg, {0, 0, 0}) && same_rgb(p.bg, {255, 255, 255})) << "light grey to black, dark to white";
}
