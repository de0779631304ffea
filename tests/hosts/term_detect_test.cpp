// What the terminal says about itself: its replies picked out of the input, and the choice.
#include "hosts/term/term_detect.h"

#include "hosts/term/term_pixels.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace dos::term;

const PictureProtocol& sixel = *find_protocol("sixel");
const PictureProtocol& kitty = *find_protocol("kitty");

TEST(TerminalReplies, PickedOutOfTheInput) {
    const struct {
        const char* name;
        std::string in;
        bool answered, sixel, kitty;
        unsigned cw, ch;
        int registers;
        std::string keys, partial;
    } cases[] = {
        {"xterm as a VT340", "\x1b[6;20;10t\x1b[?1;0;256S\x1b[?63;1;2;4;6;9;15;22c", true, true, false, 10, 20, 256, "", ""},
        {"kitty", "\x1b_Gi=31;OK\x1b\\\x1b[6;18;9t\x1b[?62;c", true, false, true, 9, 18, -1, "", ""},
        {"kitty says no", "\x1b_Gi=31;ENOTSUPPORTED:no\x1b\\\x1b[?62;c", true, false, false, 0, 0, -1, "", ""},
        {"no sixel: 4 only as the class", "\x1b[?4;1c", true, false, false, 0, 0, -1, "", ""},
        {"registers refused", "\x1b[?1;3;0S\x1b[?64;4c", true, true, false, 0, 0, -1, "", ""},
        {"keys typed around the replies", "ab\x1b[A\x1b[6;16;8tc\x1b[?62;4c", true, true, false, 8, 16, -1, "ab\x1b[Ac", ""},
        {"a reply cut off", "q\x1b[?63;4", false, false, false, 0, 0, -1, "q", "\x1b[?63;4"},
        {"a lone escape at the end", "x\x1b", false, false, false, 0, 0, -1, "x", "\x1b"},
        {"silence", "", false, false, false, 0, 0, -1, "", ""},
        // Held at 100000 as the digits come, never wrapped around to a plausible size.
        {"a cell size past 32 bits", "\x1b[6;4294967316;10t\x1b[?62c", true, false, false, 10, 100000, -1, "", ""},
    };
    for (const auto& c : cases) {
        TermReplies r;
        std::string partial;
        const std::string keys = take_replies(c.in, r, partial);
        EXPECT_EQ(r.answered, c.answered) << c.name;
        EXPECT_EQ(r.of(sixel).draws, c.sixel) << c.name;
        EXPECT_EQ(r.of(kitty).draws, c.kitty) << c.name;
        EXPECT_EQ(r.cell_w, c.cw) << c.name;
        EXPECT_EQ(r.cell_h, c.ch) << c.name;
        EXPECT_EQ(r.of(sixel).colour_registers, c.registers) << c.name;
        EXPECT_EQ(keys, c.keys) << c.name;
        EXPECT_EQ(partial, c.partial) << c.name;
    }
}

// The questions of each round, as the protocols' own and the terminal's make them: kitty's
// query, the cell size and the device attributes first; sixel's two only of a terminal that
// says it draws sixel.
TEST(TerminalReplies, TheQuestionsOfEachRound) {
    EXPECT_EQ(first_questions(), "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[16t\x1b[c");
    TermReplies r;
    EXPECT_EQ(then_questions(r), "");
    r.of(kitty).draws = true;
    EXPECT_EQ(then_questions(r), "");
    r.of(sixel).draws = true;
    EXPECT_EQ(then_questions(r), "\x1b[?2;1;0S\x1b[?1;3;256S\x1b[c");
}

TEST(TerminalReplies, TheChoice) {
    TermReplies none, sixel_term, kitty_term, both, sixel16, sixel_no_size;
    sixel_term.answered = sixel_term.of(sixel).draws = true;
    sixel_term.cell_w = 10, sixel_term.cell_h = 20, sixel_term.of(sixel).colour_registers = 256;
    kitty_term.answered = kitty_term.of(kitty).draws = true;
    kitty_term.cell_w = 9, kitty_term.cell_h = 18;
    both = sixel_term;
    both.of(kitty).draws = true;
    sixel16 = sixel_term;
    sixel16.of(sixel).colour_registers = 16;
    sixel_no_size = sixel_term;
    sixel_no_size.cell_w = sixel_no_size.cell_h = 0;
    // An ANSI terminal of any font, and the console, whose font is the PC's character set.
    TermCaps ansi, console;
    ansi.term = "xterm-256color", ansi.described = ansi.addressing = true, ansi.colours = 256;
    console = ansi;
    console.term = "linux", console.colours = 8, console.pc_charset = true;
    // A pixel mode's cells are the terminal's own blocks.
    const struct {
        const char* env;
        const TermReplies& r;
        const TermCaps& caps;
        bool ok;
        const char* want;   // a protocol, or a kind of blocks
        Blocks blocks;
    } cases[] = {
        {nullptr, none, ansi, true, "braille", Blocks::braille},
        {nullptr, none, console, true, "halfblocks", Blocks::halfblocks},
        {nullptr, sixel_term, ansi, true, "sixel", Blocks::braille},
        {nullptr, kitty_term, ansi, true, "kitty", Blocks::braille},
        {nullptr, kitty_term, console, true, "kitty", Blocks::halfblocks},
        {nullptr, both, ansi, true, "kitty", Blocks::braille},
        {nullptr, sixel16, ansi, true, "braille", Blocks::braille},        // too few colours for the screen
        {nullptr, sixel_no_size, console, true, "halfblocks", Blocks::halfblocks},  // no size in pixels to fit to
        {"", sixel_term, ansi, true, "sixel", Blocks::braille},
        {"blocks", both, ansi, true, "braille", Blocks::braille},
        {"blocks", both, console, true, "halfblocks", Blocks::halfblocks},
        {"sextants", both, ansi, true, "sextants", Blocks::sextants},
        {"braille", none, console, true, "braille", Blocks::braille},   // asked for: the user knows the font
        {"quadrants", none, ansi, true, "quadrants", Blocks::quadrants},
        {"halfblocks", none, ansi, true, "halfblocks", Blocks::halfblocks},
        {"kitty", none, ansi, true, "kitty", Blocks::braille},
        {"sixel", none, console, true, "sixel", Blocks::halfblocks},
        {"pixels", both, ansi, false, "", Blocks::sextants},
        {"Braille", none, ansi, false, "", Blocks::sextants},
    };
    for (const auto& c : cases) {
        Graphics g{&kitty, Blocks::quadrants};
        std::string why;
        const std::string name = (c.env ? c.env : "(unset)") + std::string(" on ") + c.caps.term;
        ASSERT_EQ(choose_graphics(c.env, c.r, c.caps, g, why), c.ok) << name;
        if (c.ok) {
            EXPECT_EQ(g.pixels ? g.pixels->name : block_name(g.blocks), std::string(c.want)) << name;
            EXPECT_EQ(g.blocks, c.blocks) << name;
            EXPECT_EQ(forces_cells(c.env), !g.pixels && c.env && *c.env) << name;
        } else {
            EXPECT_NE(why.find("ZAV_TERM_GRAPHICS="), std::string::npos) << name << ": " << why;
            EXPECT_NE(why.find(" is not one of sixel, kitty, blocks, braille, sextants, quadrants, halfblocks"),
                      std::string::npos) << name << ": " << why;
            EXPECT_FALSE(forces_cells(c.env)) << name;
        }
    }
}

}  // namespace
