// The terminal: eager wrap, scrolling, destructive backspace, clear, formatted output,
// packets, and the screen cursor following only the top, unhidden terminal.
#include "text_fixture.h"

#include "text/termwin.h"

#include <string>
#include <vector>

namespace {

// The plainest concrete terminal: records every byte and writes it as a glyph, except
// newline and backspace.
class PlainTerminal : public TerminalWindow {
public:
    using TerminalWindow::TerminalWindow;
    std::vector<unsigned char> seen;
    void putch(unsigned char c) override {
        seen.push_back(c);
        if (c == '\n')
            newline();
        else if (c == 8)
            retreat_cursor();
        else
            out_char(c);
    }
};

using TerminalTest = TextTest;

TEST_F(TerminalTest, StartsClosedBlankWithTheCursorAtHome) {
    PlainTerminal t(5, 5, 15, 9, 2, 0x17, 0x1E);
    EXPECT_FALSE(t.is_opened());
    EXPECT_EQ(t.cursor_column(), 1);
    EXPECT_EQ(t.cursor_row(), 1);
    for (unsigned y = 1; y <= 3; y++)
        for (unsigned x = 1; x <= 9; x++) {
            EXPECT_EQ(t.char_at(x, y), 32);
            EXPECT_EQ(t.attr_at(x, y), 0x1E);
        }
    EXPECT_EQ(t.char_at(0, 0), 0xDA);
    EXPECT_EQ(t.species(), 10);
}

TEST_F(TerminalTest, EagerWrapAtTheRightEdge) {
    for (unsigned width : {3u, 4u, 27u}) {
        SCOPED_TRACE(width);
        PlainTerminal t(0, 0, width - 1, 9, 5, 0x14, 0x1E);
        t.open();
        const unsigned cols = width - 2;
        t.puts(std::string(cols, 'w').c_str());
        EXPECT_EQ(t.cursor_column(), 1);   // never rests past the last column
        EXPECT_EQ(t.cursor_row(), 2);
        EXPECT_EQ(t.char_at(cols, 1), 'w');
        t.puts("\n");   // a newline right after a full line leaves one empty row
        t.puts("n");
        EXPECT_EQ(t.char_at(1, 2), 32);
        EXPECT_EQ(t.char_at(1, 3), 'n');
        EXPECT_TRUE(screen_matches_stores());
    }
}

TEST_F(TerminalTest, ThreeWideTerminalPutsEachCharacterOnItsOwnRowAndScrolls) {
    PlainTerminal t(10, 2, 12, 6, 2, 0x17, 0x1E);   // interior 1 x 3
    t.open();
    t.puts("abc");
    // The third character, written on the last row, scrolled the window at once.
    EXPECT_EQ(t.char_at(1, 1), 'b');
    EXPECT_EQ(t.char_at(1, 2), 'c');
    EXPECT_EQ(t.char_at(1, 3), 32);
    EXPECT_EQ(t.cursor_column(), 1);
    EXPECT_EQ(t.cursor_row(), 3);
    t.puts("d");
    EXPECT_EQ(t.char_at(1, 1), 'c');
    EXPECT_EQ(t.char_at(1, 2), 'd');
    EXPECT_EQ(t.char_at(0, 1), 0xB3);   // borders stay
    EXPECT_EQ(t.char_at(2, 3), 0xB3);
    EXPECT_TRUE(screen_matches_stores());
}

TEST_F(TerminalTest, FullLastRowScrollsOnceWhenItsLastCharacterIsWritten) {
    PlainTerminal t(0, 0, 9, 5, 2, 0x17, 0x1E);   // interior 8 x 4
    t.open();
    t.puts("top\n\n\n");
    ASSERT_EQ(t.cursor_row(), 4);
    t.puts("1234567");
    EXPECT_EQ(t.char_at(1, 1), 't');   // not yet scrolled
    screen.blocks.clear();
    t.puts("8");
    ASSERT_EQ(screen.blocks.size(), 1u);   // one repaint of the interior
    EXPECT_EQ(screen.blocks[0].w, 8u);
    EXPECT_EQ(screen.blocks[0].h, 4u);
    EXPECT_EQ(stored_row(t, 3, 1, 8), "12345678");
    EXPECT_EQ(stored_row(t, 4, 1, 8), std::string(8, ' '));
    EXPECT_EQ(stored_row(t, 1, 1, 8), std::string(8, ' '));   // "top" scrolled away
    EXPECT_EQ(t.cursor_column(), 1);
    EXPECT_EQ(t.cursor_row(), 4);
    EXPECT_EQ(t.attr_at(3, 4), 0x1E);
    EXPECT_TRUE(screen_matches_stores());
}

TEST_F(TerminalTest, DestructiveBackspace) {
    PlainTerminal t(0, 0, 9, 5, 2, 0x17, 0x1E);
    t.open();
    t.puts("x");
    t.set_cursor(1, 1);
    t.retreat_cursor();   // at home: erases home, stays
    EXPECT_EQ(t.char_at(1, 1), 32);
    EXPECT_EQ(t.cursor_column(), 1);
    EXPECT_EQ(t.cursor_row(), 1);

    t.puts("abcdefgh");   // fills row 1, cursor to (1, 2)
    ASSERT_EQ(t.cursor_row(), 2);
    t.puts("\b");
    EXPECT_EQ(t.cursor_column(), 8);
    EXPECT_EQ(t.cursor_row(), 1);
    EXPECT_EQ(stored_row(t, 1, 1, 8), "abcdefg ");
    t.puts("\b\b");
    EXPECT_EQ(stored_row(t, 1, 1, 8), "abcde   ");
    EXPECT_EQ(t.cursor_column(), 6);
    EXPECT_TRUE(screen_matches_stores());
}

TEST_F(TerminalTest, ClearBlanksTheInteriorAndHomesTheCursor) {
    PlainTerminal t(0, 0, 9, 5, 2, 0x17, 0x1E);
    t.open();
    t.puts("hello\nthere");
    screen.blocks.clear();
    t.clear();
    ASSERT_EQ(screen.blocks.size(), 1u);
    EXPECT_EQ(screen.blocks[0].x, 1u);
    EXPECT_EQ(screen.blocks[0].y, 1u);
    for (unsigned y = 1; y <= 4; y++) EXPECT_EQ(stored_row(t, y, 1, 8), std::string(8, ' '));
    EXPECT_EQ(t.cursor_column(), 1);
    EXPECT_EQ(t.cursor_row(), 1);
    EXPECT_EQ(t.char_at(0, 0), 0xDA);
}

TEST_F(TerminalTest, PacketsPassEveryByteAndStringsStopAtNul) {
    PlainTerminal t(0, 0, 30, 6, 2, 0x17, 0x1E);
    unsigned char packet[] = {'a', 0, 'b'};
    t.DoPacket(0, packet);
    t.DoPacket(-1, packet);
    EXPECT_TRUE(t.seen.empty());
    EXPECT_EQ(t.cursor_column(), 1);
    t.DoPacket(3, packet);
    EXPECT_EQ(t.seen, (std::vector<unsigned char>{'a', 0, 'b'}));
    EXPECT_EQ(t.char_at(2, 1), 0);   // NUL is a glyph like any other
    EXPECT_EQ(t.cursor_column(), 4);

    t.seen.clear();
    t.puts("cd\0ef");
    t.printf("g%sh", "\0i");
    EXPECT_EQ(t.seen, (std::vector<unsigned char>{'c', 'd', 'g', 'h'}));

    t.seen.clear();
    t.set_cursor(1, 3);
    t.puts("xyz");   // no newline added
    EXPECT_EQ(t.cursor_column(), 4);
    EXPECT_EQ(t.cursor_row(), 3);
}

TEST_F(TerminalTest, PrintfIsCutAt255Characters) {
    PlainTerminal t(0, 0, 52, 24, 2, 0x17, 0x1E);
    const std::string long_text(400, 'L');
    t.printf("%s|%d", long_text.c_str(), 12345);
    EXPECT_EQ(t.seen.size(), 255u);
    EXPECT_EQ(t.seen.back(), 'L');
    // 255 = 5 rows of 51, so the cursor is at the start of the sixth row.
    EXPECT_EQ(t.cursor_column(), 1);
    EXPECT_EQ(t.cursor_row(), 6);

    t.seen.clear();
    t.printf("%d%%", 42);
    EXPECT_EQ(t.seen, (std::vector<unsigned char>{'4', '2', '%'}));
}

TEST_F(TerminalTest, TextWrittenBeforeOpenIsShownAtOpen) {
    PlainTerminal t(10, 10, 20, 14, 2, 0x17, 0x1E);
    t.puts("early");
    EXPECT_EQ(screen.ch(11, 11), 32);
    t.open();
    EXPECT_TRUE(screen.shows(11, 11, 'e', 0x1E));
    EXPECT_TRUE(screen.shows(15, 11, 'y', 0x1E));
    EXPECT_TRUE(screen_matches_stores());
}

TEST_F(TerminalTest, ScreenCursorFollowsOnlyTheTopUnhiddenTerminal) {
    PlainTerminal a(0, 0, 20, 10, 2, 0x17, 0x1E);
    PlainTerminal b(25, 5, 45, 15, 2, 0x17, 0x1E);
    a.open();
    a.set_cursor(3, 2);
    EXPECT_EQ(screen.cursor_col(), 3u);   // screen cell, a's corner is (0, 0)
    EXPECT_EQ(screen.cursor_line(), 2u);
    b.open();
    b.set_cursor(2, 4);
    EXPECT_EQ(screen.cursor_col(), 27u);
    EXPECT_EQ(screen.cursor_line(), 9u);
    a.puts("abc");   // a is below b: the screen cursor stays where b put it
    EXPECT_EQ(screen.cursor_col(), 27u);
    b.hide();
    b.set_cursor(5, 5);
    EXPECT_EQ(screen.cursor_col(), 27u);
    b.unhide();
    b.puts("x");   // written at (5, 5), where b's own cursor went while hidden
    EXPECT_EQ(b.char_at(5, 5), 'x');
    EXPECT_EQ(screen.cursor_col(), 31u);
    EXPECT_EQ(screen.cursor_line(), 10u);
}

TEST_F(TerminalTest, CoveredTerminalKeepsWritingItsStoreOnly) {
    PlainTerminal t(0, 0, 20, 10, 2, 0x17, 0x1E);
    t.open();
    VanillaWindow cover(0, 0, 10, 5, 9, 0x4C);
    cover.open();
    t.puts("hidden text under the cover and out beside it");
    EXPECT_EQ(t.char_at(1, 1), 'h');
    EXPECT_TRUE(screen.shows(0, 0, 0xDB, 0x4C));
    EXPECT_TRUE(screen.shows(1, 1, 32, 0x4C));
    EXPECT_TRUE(screen_matches_stores());
    cover.close();
    EXPECT_TRUE(screen.shows(1, 1, 'h', 0x1E));
    EXPECT_TRUE(screen_matches_stores());
}

TEST_F(TerminalTest, TinyTerminalsStayInsideTheirStore) {
    // 2 x 2 has no interior: the home cursor sits on a corner. 1 x 5 never opens.
    PlainTerminal two(30, 10, 31, 11, 2, 0x17, 0x1E);
    two.open();
    two.puts("abcdefgh\b\b\n\b");
    two.clear();
    two.scroll_up();
    EXPECT_TRUE(screen_matches_stores());
    PlainTerminal thin(40, 10, 40, 14, 2, 0x17, 0x1E);
    thin.puts("abcdefgh\b\b\n\b");
    thin.clear();
    thin.scroll_up();
    // Its cursor starts off the store, so nothing is written: the border alone remains, the
    // later corner written where corners coincide.
    EXPECT_EQ(stored_row(thin, 0, 0, 0) + stored_row(thin, 1, 0, 0) + stored_row(thin, 2, 0, 0) +
                  stored_row(thin, 3, 0, 0) + stored_row(thin, 4, 0, 0),
              "\xBF\xB3\xB3\xB3\xC0");
}

}  // namespace
