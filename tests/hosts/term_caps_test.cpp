// What the terminfo database says of the terminals people use, and what the host makes of it:
// the refusal, the colours, the blocks.
#include "hosts/term/term_caps.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace dos::term;

// Entries of ncurses-base (every Debian system has them), and kitty's where it is installed.
TEST(TermCaps, FromTheDatabase) {
    // Each row pairs a TERM value with the caps and default blocks expected for it. An unknown
    // name and an empty one both have no entry but part ways: the first still gets cursor
    // addressing and 16 colours, the second gets neither.
    const struct {
        const char* term;
        bool described, addressing;
        int colours;
        bool direct, pc_charset;
        Blocks blocks;
    } cases[] = {
        {"xterm-256color", true, true, 256, false, false, Blocks::braille},
        {"tmux-256color", true, true, 256, false, false, Blocks::braille},
        {"linux", true, true, 8, false, true, Blocks::halfblocks},
        {"dumb", true, false, 0, false, false, Blocks::braille},
        {"xterm-kitty", true, true, 256, true, false, Blocks::braille},
        // Not in the database: taken as the ANSI terminal nearly every terminal is.
        {"zav-no-such-terminal", false, true, 16, false, false, Blocks::braille},
        {"", false, false, 0, false, false, Blocks::braille},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.term);
        const TermCaps caps = read_caps(c.term);
        // Checked before the values, so an absent entry gives one clear failure instead of a
        // string of mismatches. Rows that expect no entry go on to the comparisons below.
        if (c.described && !caps.described) {
            if (std::string(c.term) == "xterm-kitty") continue;   // kitty-terminfo is not installed
            ADD_FAILURE() << "no terminfo entry";
            continue;
        }
        EXPECT_EQ(caps.term, c.term);
        EXPECT_EQ(caps.described, c.described);
        EXPECT_EQ(caps.addressing, c.addressing);
        EXPECT_EQ(caps.colours, c.colours);
        EXPECT_EQ(caps.direct, c.direct);
        EXPECT_EQ(caps.pc_charset, c.pc_charset);
        EXPECT_EQ(default_blocks(caps), c.blocks);
        // The refusal text is empty exactly when the cursor can be addressed: "dumb" is refused
        // although it has an entry, the unknown name is accepted without one.
        EXPECT_EQ(refusal(caps).empty(), c.addressing);
    }
    // A null name must read as an empty one.
    EXPECT_EQ(read_caps(nullptr).term, "");
}

TEST(TermCaps, RefusalNamesTerm) {
    const std::string dumb = refusal(read_caps("dumb"));
    EXPECT_NE(dumb.find("TERM=dumb"), std::string::npos) << dumb;
    EXPECT_NE(dumb.find("cannot move the cursor"), std::string::npos) << dumb;
    const std::string unset = refusal(read_caps(nullptr));
    EXPECT_NE(unset.find("TERM is not set"), std::string::npos) << unset;
}

TEST(TermCaps, ColoursFromTheEntryAndColorterm) {
    // Filled by hand, so these cases need no terminfo entry; the loop rewrites only the colour
    // count and the direct flag.
    TermCaps c;
    c.addressing = true;
    // COLORTERM of "truecolor" or "24bit" wins even over 8 colours, and other values such as "yes"
    // change nothing. Without it the direct flag decides, then the count, rounded down to a known
    // depth: 88 gives ansi16.
    const struct {
        int colours;
        bool direct;
        const char* colorterm;
        Depth want;
    } cases[] = {
        {256, false, "truecolor", Depth::truecolour}, {8, false, "24bit", Depth::truecolour},
        {256, true, nullptr, Depth::truecolour},       {256, false, nullptr, Depth::palette256},
        {256, false, "yes", Depth::palette256},        {88, false, "", Depth::ansi16},
        {16, false, nullptr, Depth::ansi16},           {8, false, nullptr, Depth::ansi8},
        {0, false, nullptr, Depth::ansi8},
    };
    for (const auto& k : cases) {
        c.colours = k.colours;
        c.direct = k.direct;
        EXPECT_EQ(depth_from_caps(c, k.colorterm), k.want)
            << k.colours << " colours, direct " << k.direct << ", COLORTERM " << (k.colorterm ? k.colorterm : "(unset)");
    }
}

}  // namespace
