// What the terminal says about itself: its replies picked out of the input, and the choice.
#include "hosts/term/term_detect.h"

#include "hosts/term/term_pixels.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace dos::term;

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
    };
    for (const auto& c : cases) {
        TermReplies r;
        std::string partial;
        const std::string keys = take_replies(c.in, r, partial);
        EXPECT_EQ(r.answered, c.answered) << c.name;
        EXPECT_EQ(r.sixel, c.sixel) << c.name;
        EXPECT_EQ(r.kitty, c.kitty) << c.name;
        EXPECT_EQ(r.cell_w, c.cw) << c.name;
        EXPECT_EQ(r.cell_h, c.ch) << c.name;
        EXPECT_EQ(r.colour_registers, c.registers) << c.name;
        EXPECT_EQ(keys, c.keys) << c.name;
        EXPECT_EQ(partial, c.partial) << c.name;
    }
}

TEST(TerminalReplies, TheChoice) {
    TermReplies none, sixel, kitty, both, sixel16, sixel_no_size;
    sixel.answered = sixel.sixel = true;
    sixel.cell_w = 10, sixel.cell_h = 20, sixel.colour_registers = 256;
    kitty.answered = kitty.kitty = true;
    kitty.cell_w = 9, kitty.cell_h = 18;
    both = sixel;
    both.kitty = true;
    sixel16 = sixel;
    sixel16.colour_registers = 16;
    sixel_no_size = sixel;
    sixel_no_size.cell_w = sixel_no_size.cell_h = 0;
    // An ANSI terminal of any font, and the console, whose font is the PC's character set.
    TermCaps ansi, console;
    ansi.term = "xterm-256color", ansi.described = ansi.addressing = true, ansi.colours = 256;
    console = ansi;
    console.term = "linux", console.colours = 8, console.pc_charset = true;
    const Graphics blocks = Graphics::braille;
    const struct {
        const char* env;
        const TermReplies& r;
        const TermCaps& caps;
        bool ok;
        Graphics want;
    } cases[] = {
        {nullptr, none, ansi, true, blocks},
        {nullptr, none, console, true, Graphics::halfblocks},
        {nullptr, sixel, ansi, true, Graphics::sixel},
        {nullptr, kitty, ansi, true, Graphics::kitty},
        {nullptr, both, ansi, true, Graphics::kitty},
        {nullptr, sixel16, ansi, true, blocks},        // too few colours for the screen
        {nullptr, sixel_no_size, console, true, Graphics::halfblocks},  // no size in pixels to fit to
        {"", sixel, ansi, true, Graphics::sixel},
        {"blocks", both, ansi, true, blocks},
        {"blocks", both, console, true, Graphics::halfblocks},
        {"sextants", both, ansi, true, Graphics::sextants},
        {"braille", none, console, true, Graphics::braille},   // asked for: the user knows the font
        {"quadrants", none, ansi, true, Graphics::quadrants},
        {"halfblocks", none, ansi, true, Graphics::halfblocks},
        {"kitty", none, ansi, true, Graphics::kitty},
        {"sixel", none, ansi, true, Graphics::sixel},
        {"pixels", both, ansi, false, Graphics::sextants},
        {"Braille", none, ansi, false, Graphics::sextants},
    };
    for (const auto& c : cases) {
        Graphics g = Graphics::quadrants;
        std::string why;
        const std::string name = (c.env ? c.env : "(unset)") + std::string(" on ") + c.caps.term;
        ASSERT_EQ(choose_graphics(c.env, c.r, c.caps, g, why), c.ok) << name;
        if (c.ok) {
            EXPECT_EQ(g, c.want) << name;
            EXPECT_EQ(forces_cells(c.env), !pixel_graphics(g) && c.env && *c.env) << name;
        } else {
            EXPECT_NE(why.find("ZAV_TERM_GRAPHICS="), std::string::npos) << name << ": " << why;
            EXPECT_NE(why.find("braille, sextants, quadrants, halfblocks"), std::string::npos) << name << ": " << why;
            EXPECT_FALSE(forces_cells(c.env)) << name;
        }
    }
}

}  // namespace
