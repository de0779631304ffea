// The FOO interpreter: every command of the code table, commands split across writes, and
// the documented edge cases of the byte stream.
#include "foo_support.h"
#include "support/case_name.h"

#include <functional>

namespace {

using FooCommandTest = FooTest;

// Drives the FOO interpreter with short byte streams and checks the cells, attributes, cursor and
// waits they leave behind. An entry of this type holds one stream to prepare a window and one to
// test; CodeTable.Runs sends both to a fresh window, then calls the entry's check. The tests after
// it use streams that do not fit the table: plain text bytes, states waiting for an argument, and
// one long stream cut in two at each place.
struct CommandCase {
    const char* name;
    // Often a goto, which is 0x01, then 0xC0 plus the row, then the column: "\x01\xC6\x05" puts
    // the cursor at column 5, row 6. 0xA0 to 0xA3 then store that position as mark 0 to 3, and
    // 0xA4 to 0xA7 select a mark for the rectangle and line commands.
    std::string prep;   // sent first
    // Must be complete, since Runs expects the NORMAL state after it. A literal is split in two
    // where the text after a hex escape starts with a hex digit, as in "\x14" "f"; otherwise the
    // escape would swallow that digit.
    std::string cmd;    // the command under test
    // Called while the window is still open; the host then holds only the waits that cmd caused.
    std::function<void(FOOWindow&, ToneHost&)> check;
};

// 27 x 10 at (10, 3): interior columns 1 to 25, rows 1 to 8. Text attribute 0x1E.
const CommandCase command_cases[] = {
    {"NOP", "", B("\x01\x00" "A"),
     [](FOOWindow& w, ToneHost&) {
         // NOP takes no argument, so the A after it is plain text and lands in the first interior
         // cell.
         EXPECT_EQ(w.char_at(1, 1), 'A');
         EXPECT_EQ(w.cursor_column(), 2);
     }},
    {"LITERAL", "", B("\x01\x01"),
     [](FOOWindow& w, ToneHost&) {
         // The second 0x01 is drawn as glyph 1 instead of starting another command.
         EXPECT_EQ(w.char_at(1, 1), 1);
         EXPECT_EQ(w.cursor_column(), 2);
     }},
    {"CLEAR", "abc\nde", B("\x01\x02"),
     [](FOOWindow& w, ToneHost&) {
         EXPECT_EQ(w.char_at(1, 1), ' ');
         EXPECT_EQ(w.char_at(2, 2), ' ');
         EXPECT_EQ(w.cursor_column(), 1);
         EXPECT_EQ(w.cursor_row(), 1);
     }},
    {"HOME", "abc\nde", B("\x01\x03"),
     [](FOOWindow& w, ToneHost&) {
         // The text stays, which is what tells HOME from CLEAR.
         EXPECT_EQ(w.char_at(2, 2), 'e');
         EXPECT_EQ(w.cursor_column(), 1);
         EXPECT_EQ(w.cursor_row(), 1);
     }},
    {"BACKSPACE", "abc", B("\x01\x04"),
     [](FOOWindow& w, ToneHost&) {
         // After "abc" the cursor is at column 4; it steps back to 3 and blanks the cell it
         // arrives at.
         EXPECT_EQ(w.char_at(3, 1), ' ');
         EXPECT_EQ(w.char_at(2, 1), 'b');
         EXPECT_EQ(w.cursor_column(), 3);
     }},
    {"PICKUP", B("\x01\x1C" "Z" "\x01\x1E\x01\xC1\x01"), B("\x01\x05"),
     [](FOOWindow& w, ToneHost&) { EXPECT_EQ(w.get_text_attr(), 0x1C); }},
    {"PICKUP off the store", B("\x01\xFF\xFF"), B("\x01\x05"),
     [](FOOWindow& w, ToneHost&) {
         EXPECT_EQ(w.cursor_column(), 255);   // row 63, column 255: no cell to take from
         // With no cell under the cursor the text attribute must keep its old value.
         EXPECT_EQ(w.get_text_attr(), 0x1E);
     }},
    {"BACKSPACE on the left border of row 1", B("\x01\x8C"), B("\x01\x04"),
     [](FOOWindow& w, ToneHost&) {
         EXPECT_EQ(w.cursor_column(), -1);   // row 1 never goes up; the cell is off the store
         EXPECT_EQ(w.cursor_row(), 1);
         // The prep has put the cursor on column 0. The backspace moves on to -1 before it erases,
         // so the border glyph at column 0 survives.
         EXPECT_EQ(w.char_at(0, 1), 0xB3);
         EXPECT_EQ(w.char_at(25, 0), 0xC4);   // the top border is not erased
     }},
    {"NEWLINE", "ab", B("\x01\x06"),
     [](FOOWindow& w, ToneHost&) {
         EXPECT_EQ(w.cursor_column(), 1);
         EXPECT_EQ(w.cursor_row(), 2);
     }},
    {"QUOTE", "", B("\x01\x07"), [](FOOWindow& w, ToneHost&) { EXPECT_EQ(w.char_at(1, 1), '"'); }},
    {"TAB from 1", "", B("\x01\x08"),
     [](FOOWindow& w, ToneHost&) {
         EXPECT_EQ(w.cursor_column(), 6);
         EXPECT_EQ(w.cursor_row(), 1);
     }},
    {"TAB from 23", B("\x01\xC2\x17"), B("\x01\x08"),
     [](FOOWindow& w, ToneHost&) {
         // The tab stops at the last interior column and does not wrap to the next row.
         EXPECT_EQ(w.cursor_column(), 25);
         EXPECT_EQ(w.cursor_row(), 2);
     }},
    {"WIDETAB", "", B("\x01\x09"), [](FOOWindow& w, ToneHost&) { EXPECT_EQ(w.cursor_column(), 10); }},
    {"WHOLE", B("\x01\x0B"), B("\x01\x0A"), [](FOOWindow& w, ToneHost&) { EXPECT_EQ(w.get_note_length(), 2000); }},
    {"HALF", "", B("\x01\x0B"), [](FOOWindow& w, ToneHost&) { EXPECT_EQ(w.get_note_length(), 1000); }},
    {"QUARTER", "", B("\x01\x0C"), [](FOOWindow& w, ToneHost&) { EXPECT_EQ(w.get_note_length(), 500); }},
    {"EIGHTH, not a newline", "", B("\x01\x0D"),
     [](FOOWindow& w, ToneHost&) {
         // 0x0D is a carriage return in plain text, but after the introducer it is a note length.
         // The lengths halve from 2000 ms, and the thirty-second is 62.5 cut to 62.
         EXPECT_EQ(w.get_note_length(), 250);
         EXPECT_EQ(w.cursor_row(), 1);
     }},
    {"SIXTEENTH", "", B("\x01\x0E"), [](FOOWindow& w, ToneHost&) { EXPECT_EQ(w.get_note_length(), 125); }},
    {"THIRTYSECOND", "", B("\x01\x0F"), [](FOOWindow& w, ToneHost&) { EXPECT_EQ(w.get_note_length(), 62); }},
    {"FORE", "", B("\x01\x14" "f"),
     [](FOOWindow& w, ToneHost&) {
         // The low four bits of the command replace those of the attribute: 0x14 turns 0x1E into
         // 0x14. BACK does the same for the high four, so 0x2C gives 0xCE.
         EXPECT_EQ(w.get_text_attr(), 0x14);
         EXPECT_EQ(w.attr_at(1, 1), 0x14);
     }},
    {"BACK", "", B("\x01\x2C"), [](FOOWindow& w, ToneHost&) { EXPECT_EQ(w.get_text_attr(), 0xCE); }},
    {"BACK 7", "", B("\x01\x27"), [](FOOWindow& w, ToneHost&) { EXPECT_EQ(w.get_text_attr(), 0x7E); }},
    {"PAUSE 15", "", B("\x01\x3F"),
     [](FOOWindow&, ToneHost& t) { EXPECT_EQ(t.waits, (std::vector<ToneHost::Wait>{{750, 0}})); }},
    {"PAUSE 0", "", B("\x01\x30"),
     [](FOOWindow&, ToneHost& t) { EXPECT_EQ(t.waits, (std::vector<ToneHost::Wait>{{0, 0}})); }},
    {"NOTE 24 quarter", B("\x01\x0C"), B("\x01\x58"),
     [](FOOWindow&, ToneHost& t) {
         // A note is 0x40 plus its number, so 0x58 is note 24. The wait records the tone while it
         // sounds; the zero after it shows that the note switches the speaker off again.
         EXPECT_EQ(t.waits, (std::vector<ToneHost::Wait>{{500, 440}}));
         EXPECT_EQ(dos::speaker_hz(), 0u);
     }},
    {"NOTE 63 whole", "", B("\x01\x7F"),
     [](FOOWindow&, ToneHost& t) {
         // The rate comes from the timer divisor, not the note table: about 1193182 / 677 is 1762,
         // where FOOnotes holds 1760.
         EXPECT_EQ(t.waits, (std::vector<ToneHost::Wait>{{2000, 1762}}));   // divisor 677
         EXPECT_EQ(dos::speaker_hz(), 0u);
     }},
    {"UP 4", B("\x01\xC6\x05"), B("\x01\x83"),
     [](FOOWindow& w, ToneHost&) {
         // The low two bits hold the distance less one: 0x83 is up 4, from row 6 to row 2. DOWN,
         // RIGHT and LEFT count the same way from 0x84, 0x88 and 0x8C.
         EXPECT_EQ(w.cursor_column(), 5);
         EXPECT_EQ(w.cursor_row(), 2);
     }},
    {"DOWN 2", B("\x01\xC6\x05"), B("\x01\x85"), [](FOOWindow& w, ToneHost&) { EXPECT_EQ(w.cursor_row(), 8); }},
    {"RIGHT 4", B("\x01\xC6\x05"), B("\x01\x8B"), [](FOOWindow& w, ToneHost&) { EXPECT_EQ(w.cursor_column(), 9); }},
    {"LEFT onto the border", "", B("\x01\x8C"),
     [](FOOWindow& w, ToneHost&) {
         EXPECT_EQ(w.cursor_column(), 0);
         EXPECT_EQ(w.cursor_row(), 1);
     }},
    {"RUN of 3", B("abcdef\x01\xC1\x02"), B("\x01\x92\x4E" "X"),
     [](FOOWindow& w, ToneHost&) {
         EXPECT_EQ(w.attr_at(1, 1), 0x1E);
         // 0x92 covers three cells, 2 to 4, with 0x4E. The X then overwrites cell 2 using the text
         // attribute, which the run did not change, so that cell is back to 0x1E.
         for (unsigned x = 2; x <= 4; x++) EXPECT_EQ(w.attr_at(x, 1), x == 2 ? 0x1E : 0x4E) << x;
         EXPECT_EQ(w.attr_at(5, 1), 0x1E);
         EXPECT_EQ(w.char_at(3, 1), 'c');
         EXPECT_EQ(w.char_at(2, 1), 'X');   // the run left the cursor; the next byte is text
     }},
    {"MARK 2", B("\x01\xC5\x04"), B("\x01\xA2"),
     [](FOOWindow& w, ToneHost&) {
         EXPECT_EQ(w.mark_column(2), 4);
         EXPECT_EQ(w.mark_row(2), 5);
         // Setting mark 2 must leave mark 0 where it started.
         EXPECT_EQ(w.mark_column(0), 1);
         EXPECT_EQ(w.cursor_column(), 4);
     }},
    // Each mark at a cell of its own, so that reading one mark for another shows.
    {"MARK 3 beside marks 0 to 2", B("\x01\xC2\x03\x01\xA0\x01\xC3\x05\x01\xA1\x01\xC4\x07\x01\xA2\x01\xC6\x09"),
     B("\x01\xA3"),
     [](FOOWindow& w, ToneHost&) {
         const int columns[4] = {3, 5, 7, 9}, rows[4] = {2, 3, 4, 6};
         for (unsigned m = 0; m < 4; m++) {
             EXPECT_EQ(w.mark_column(m), columns[m]) << m;
             EXPECT_EQ(w.mark_row(m), rows[m]) << m;
             EXPECT_EQ(w.mark_column(m + 4), columns[m]) << m << " + 4";   // m & 3
             EXPECT_EQ(w.mark_row(m + 4), rows[m]) << m << " + 4";
         }
     }},
    {"SELECT 2", B("\x01\xC5\x04"), B("\x01\xA6"),
     [](FOOWindow& w, ToneHost&) {
         EXPECT_EQ(w.get_selected_mark(), 2);
         // Selecting only chooses the mark; moving the cursor to a mark is the work of RECALL.
         EXPECT_EQ(w.cursor_column(), 4);
         EXPECT_EQ(w.cursor_row(), 5);
     }},
    {"RECALL 3", B("\x01\xC4\x07\x01\xA3\x01\x03"), B("\x01\xAB"),
     [](FOOWindow& w, ToneHost&) {
         // The prep sends the cursor home after setting the mark, so only the recall can bring it
         // back to (7, 4).
         EXPECT_EQ(w.cursor_column(), 7);
         EXPECT_EQ(w.cursor_row(), 4);
     }},
    {"ERASE", B("abcdef\nghijkl\x01\xC1\x02\x01\xA0\x01\xC2\x04\x01\x14"), B("\x01\xAC"),
     [](FOOWindow& w, ToneHost&) {
         // The rectangle runs from mark 0 at (2, 1) to the cursor at (4, 2), both corners
         // included.
         EXPECT_EQ(stored_row(w, 1, 1, 6), "a   ef");
         EXPECT_EQ(stored_row(w, 2, 1, 6), "g   kl");
         // Erased cells take the current text attribute, which the prep changed to 0x14 after the
         // text was written.
         EXPECT_EQ(w.attr_at(3, 2), 0x14);
         EXPECT_EQ(w.cursor_column(), 4);
     }},
    {"FILL", B("abcdef\nghijkl\x01\xC1\x02\x01\xA0\x01\xC2\x04"), B("\x01\xAD*"),
     [](FOOWindow& w, ToneHost&) {
         EXPECT_EQ(stored_row(w, 1, 1, 6), "a***ef");
         EXPECT_EQ(stored_row(w, 2, 1, 6), "g***kl");
     }},
    {"LINE", B("\x01\xC3\x05"), B("\x01\xAE#"),
     [](FOOWindow& w, ToneHost&) {
         // From (1, 1) to (5, 3) the line drops half a row per column. Columns 2 and 4 fall
         // half-way, at rows 1.5 and 2.5, and go to the lower row.
         EXPECT_EQ(stored_row(w, 1, 1, 5), "#    ");
         EXPECT_EQ(stored_row(w, 2, 1, 5), " ##  ");
         EXPECT_EQ(stored_row(w, 3, 1, 5), "   ##");
     }},
    {"HILITE", B("abcdef\nghijkl\x01\xC1\x02\x01\xA0\x01\xC2\x04"), B("\x01\xAF\x4F"),
     [](FOOWindow& w, ToneHost&) {
         // Only attributes change; the characters under the highlight stay.
         EXPECT_EQ(stored_row(w, 1, 1, 6), "abcdef");
         for (unsigned x = 1; x <= 6; x++) EXPECT_EQ(w.attr_at(x, 2), x >= 2 && x <= 4 ? 0x4F : 0x1E);
     }},
    {"CUSTOMBOX", B("\x01\xC3\x04"), B("\x01\xB0@"),
     [](FOOWindow& w, ToneHost&) {
         // CUSTOMBOX overwrites all six glyphs of shared border style 0 and then draws with them.
         // The table outlives the window, so the fixture resets it in TearDown.
         EXPECT_EQ(std::string(border_tab[0], border_tab[0] + 6), "@@@@@@");
         EXPECT_EQ(stored_row(w, 1, 1, 4), "@@@@");
         EXPECT_EQ(stored_row(w, 2, 1, 4), "@  @");
         EXPECT_EQ(stored_row(w, 3, 1, 4), "@@@@");
     }},
    {"BOX 2 at marks 2", B("\x01\xC2\x02\x01\xA2\x01\xC4\x06\x01\xA6"), B("\x01\xB2"),
     [](FOOWindow& w, ToneHost&) {
         EXPECT_EQ(stored_row(w, 2, 2, 6), "\xDA\xC4\xC4\xC4\xBF");
         EXPECT_EQ(stored_row(w, 4, 2, 6), "\xC0\xC4\xC4\xC4\xD9");
     }},
    // The rectangle and line commands with a mark other than the first selected, mark 0 left
    // at (1, 1) where it would give another rectangle.
    {"ERASE at mark 3", B("abcdef\nghijkl\nmnopqr\x01\xC1\x05\x01\xA3\x01\xA7\x01\xC3\x03"), B("\x01\xAC"),
     [](FOOWindow& w, ToneHost&) {
         // Mark 3 at (5, 1) and the cursor at (3, 3) span columns 3 to 5. Using mark 0 by mistake
         // would blank columns 1 to 3.
         EXPECT_EQ(stored_row(w, 1, 1, 6), "ab   f");
         EXPECT_EQ(stored_row(w, 2, 1, 6), "gh   l");
         EXPECT_EQ(stored_row(w, 3, 1, 6), "mn   r");
         EXPECT_EQ(w.cursor_column(), 3);
         EXPECT_EQ(w.cursor_row(), 3);
     }},
    {"FILL at mark 1", B("abcdef\nghijkl\nmnopqr\x01\xC3\x06\x01\xA1\x01\xA5\x01\xC2\x04"), B("\x01\xAD*"),
     [](FOOWindow& w, ToneHost&) {
         EXPECT_EQ(stored_row(w, 1, 1, 6), "abcdef");
         // Here the mark (6, 3) is right of and below the cursor (4, 2), so the corners have to be
         // put in order first.
         EXPECT_EQ(stored_row(w, 2, 1, 6), "ghi***");
         EXPECT_EQ(stored_row(w, 3, 1, 6), "mno***");
     }},
    {"HILITE at mark 2", B("abcdef\nghijkl\x01\xC2\x05\x01\xA2\x01\xA6\x01\xC2\x03"), B("\x01\xAF\x4F"),
     [](FOOWindow& w, ToneHost&) {
         for (unsigned x = 1; x <= 6; x++) {
             // Mark and cursor are both on row 2, so a highlight on row 1 would mean that mark 0
             // was used.
             EXPECT_EQ(w.attr_at(x, 1), 0x1E) << x;
             EXPECT_EQ(w.attr_at(x, 2), x >= 3 && x <= 5 ? 0x4F : 0x1E) << x;
         }
     }},
    {"LINE at mark 2", B("\x01\xC2\x03\x01\xA2\x01\xA6\x01\xC6\x08"), B("\x01\xAE#"),
     [](FOOWindow& w, ToneHost&) {
         // (3, 2) to (8, 6): a slope of 0.8, each column on the nearest row.
         EXPECT_EQ(stored_row(w, 1, 1, 9), "         ");
         EXPECT_EQ(stored_row(w, 2, 1, 9), "  #      ");
         EXPECT_EQ(stored_row(w, 3, 1, 9), "   #     ");
         // Columns 5 and 6 share row 4: their exact rows are 3.6 and 4.4.
         EXPECT_EQ(stored_row(w, 4, 1, 9), "    ##   ");
         EXPECT_EQ(stored_row(w, 5, 1, 9), "      #  ");
         EXPECT_EQ(stored_row(w, 6, 1, 9), "       # ");
     }},
    {"BOX 2 with mark 3 at the lower right", B("\x01\xC4\x06\x01\xA3\x01\xA7\x01\xC2\x02"), B("\x01\xB2"),
     [](FOOWindow& w, ToneHost&) {
         EXPECT_EQ(stored_row(w, 2, 2, 6), "\xDA\xC4\xC4\xC4\xBF");
         EXPECT_EQ(stored_row(w, 3, 2, 6), "\xB3   \xB3");
         EXPECT_EQ(stored_row(w, 4, 2, 6), "\xC0\xC4\xC4\xC4\xD9");
         EXPECT_EQ(stored_row(w, 1, 1, 7), "       ");
         // A box drawn from mark 0 would have its left edge here.
         EXPECT_EQ(w.char_at(1, 2), ' ');
     }},
    {"CUSTOMBOX at mark 1", B("\x01\xC3\x05\x01\xA1\x01\xA5\x01\xC5\x07"), B("\x01\xB0@"),
     [](FOOWindow& w, ToneHost&) {
         EXPECT_EQ(stored_row(w, 2, 4, 8), "     ");
         // Columns 4 to 8 are read to show a blank on either side of the box, which spans columns
         // 5 to 7.
         EXPECT_EQ(stored_row(w, 3, 4, 8), " @@@ ");
         EXPECT_EQ(stored_row(w, 4, 4, 8), " @ @ ");
         EXPECT_EQ(stored_row(w, 5, 4, 8), " @@@ ");
     }},
    {"FILL from marks never set, which start at (1, 1)", B("\x01\xC2\x03\x01\xA6"), B("\x01\xAD*"),
     [](FOOWindow& w, ToneHost&) {
         for (unsigned m = 0; m < 4; m++) {
             EXPECT_EQ(w.mark_column(m), 1) << m;
             EXPECT_EQ(w.mark_row(m), 1) << m;
         }
         // Mark 2 is selected without ever being set, so the fill runs from (1, 1) to the cursor
         // at (3, 2).
         EXPECT_EQ(stored_row(w, 1, 1, 4), "*** ");
         EXPECT_EQ(stored_row(w, 2, 1, 4), "*** ");
         EXPECT_EQ(stored_row(w, 3, 1, 4), "    ");
     }},
    {"GOTO", "", B("\x01\xC3\x05"),
     [](FOOWindow& w, ToneHost&) {
         EXPECT_EQ(w.cursor_column(), 5);
         EXPECT_EQ(w.cursor_row(), 3);
     }},
};

// Makes gtest print the entry's name in place of its raw bytes. gtest finds it by
// argument-dependent lookup, so it must stay in the namespace of CommandCase.
void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

// Each command a case of its own: FooCommand/CodeTable.Runs/ERASEAtMark3.
class CodeTable : public FooTest, public testing::WithParamInterface<CommandCase> {};

TEST_P(CodeTable, Runs) {
    const CommandCase& c = GetParam();
    FOOWindow w(10, 3, 36, 12, 2, 0x17, 0x1E);
    w.open();
    send(w, c.prep);
    // Drops whatever waits the prep caused, so that the check can compare the whole list.
    tones.waits.clear();
    send(w, c.cmd);
    EXPECT_EQ(w.get_state(), FOOWindow::NORMAL);
    c.check(w, tones);
    // Checked for each entry: what a command puts in the store must also reach the screen.
    EXPECT_TRUE(screen_matches_stores());
}

// gtest needs test names to be unique within the suite, so a new entry needs a name of its own.
INSTANTIATE_TEST_SUITE_P(FooCommand, CodeTable, testing::ValuesIn(command_cases), zav_test::ByName());

// The window is not opened, so only its store and cursor are checked. The literal goes through B
// and send because the NUL inside it would end a C string.
TEST_F(FooCommandTest, TextBytesOutsideCommands) {
    FOOWindow w(0, 0, 26, 9, 2, 0x17, 0x1E);
    send(w, B("\x09\x07\x00x\ry\nz\x08"));
    EXPECT_EQ(w.char_at(1, 1), 0x09);   // tab and bell are glyphs
    EXPECT_EQ(w.char_at(2, 1), 0x07);
    EXPECT_EQ(w.char_at(3, 1), 0x00);
    EXPECT_EQ(w.char_at(4, 1), 'x');
    EXPECT_EQ(w.char_at(1, 2), 'y');   // CR is a newline too
    EXPECT_EQ(w.char_at(1, 3), ' ');   // z, then erased by the backspace
    EXPECT_EQ(w.cursor_column(), 1);
    EXPECT_EQ(w.cursor_row(), 3);
}

TEST_F(FooCommandTest, ArgumentStatesTakeAnyByteEvenTheIntroducer) {
    FOOWindow w(0, 0, 26, 9, 2, 0x17, 0x1E);
    struct Case {
        std::string bytes;
        uint16_t state;
    };
    // Each stream stops one byte short of a whole command, leaving the interpreter in the state
    // beside it.
    const Case waiting[] = {{B("\x01"), FOOWindow::COMMAND},          {B("\x01\xC2"), FOOWindow::ADDRESS_COLUMN},
                            {B("\x01\xB0"), FOOWindow::CUSTOMBOX_CHAR}, {B("\x01\xAD"), FOOWindow::FILL_CHAR},
                            {B("\x01\xAE"), FOOWindow::LINE_CHAR},     {B("\x01\x95"), FOOWindow::RUN_ATTR},
                            {B("\x01\xAF"), FOOWindow::HILITE_ATTR}};
    // One window serves all the cases, so each must end in NORMAL for the next to start as a new
    // command.
    for (const Case& c : waiting) {
        send(w, c.bytes);
        EXPECT_EQ(w.get_state(), c.state);
        send(w, B("\x01"));   // the argument (or, in the command state, FOO_LITERAL)
        EXPECT_EQ(w.get_state(), FOOWindow::NORMAL);
    }
    // Shows that the argument is used and not just swallowed: 0x01 is taken as column 1.
    send(w, B("\x01\xC4\x01"));
    EXPECT_EQ(w.cursor_column(), 1);
    EXPECT_EQ(w.cursor_row(), 4);
}

// The same stream split at every place, across DoPacket, puts and printf, leaves the same
// window as when it is sent whole.
TEST_F(FooCommandTest, CommandsSplitAcrossWritesKeepTheirPlace) {
    // Mixes text, gotos, marks, drawing commands with an argument, and the literal and quote
    // codes, so that cuts fall both between commands and inside them. It holds no pause or note,
    // so the waits need no comparing.
    const std::string stream =
        B("ab\x01\xC3\x04\x01\x12" "cd\x01\xA1\x01\xC6\x0A\x01\xA5\x01\xAD+\x01\x93\x4E"
          "\x01\xAE=\x01\xAF\x5A\x01\xB3\x01\xB0$\x01\x1F\x01\x8A\x01\x01\x01\x07" "ef\x01\x08" "g");
    FOOWindow whole(0, 0, 26, 12, 2, 0x17, 0x1E);
    whole.open();
    send(whole, stream);
    // Reads the whole 27 x 13 store, borders included, then the cursor and text attribute. Marks
    // and note length are not compared directly.
    const auto snapshot = [](const FOOWindow& w) {
        std::string s;
        for (unsigned y = 0; y < 13; y++)
            for (unsigned x = 0; x < 27; x++) {
                s += static_cast<char>(w.char_at(x, y));
                s += static_cast<char>(w.attr_at(x, y));
            }
        s += std::to_string(w.cursor_column()) + "," + std::to_string(w.cursor_row()) + "," +
             std::to_string(w.get_text_attr());
        return s;
    };
    const std::string want = snapshot(whole);
    // The windows below open at the same place, so this one leaves the screen first; its result is
    // already in want.
    whole.close();

    // Starting at 1 and ending before the size keeps both parts non-empty.
    for (size_t k = 1; k < stream.size(); k++) {
        SCOPED_TRACE(k);
        for (int how = 0; how < 3; how++) {
            // The stream's CUSTOMBOX leaves $ in the shared style. Without this reset a run that
            // failed to set the glyphs would still find them there from the run before.
            std::fill(border_tab[0], border_tab[0] + 6, 0x20);
            FOOWindow w(0, 0, 26, 12, 2, 0x17, 0x1E);
            w.open();
            const std::string head = stream.substr(0, k), tail = stream.substr(k);
            if (how == 0) {
                send(w, head);
                send(w, tail);
            } else if (how == 1) {
                w.puts(head.c_str());   // the stream has no NUL
                // A newline added by puts, as the C function does, would move the cursor and break
                // the comparison.
                w.puts(tail.c_str());
            } else {
                // Each call is a write of its own, so commands in the head are cut between all
                // their bytes. The formats %c and %s pass the stream as data.
                for (char c : head) w.printf("%c", c);   // byte by byte
                w.printf("%s", tail.c_str());
            }
            // Ends the test at the first mismatch, since the other splits would probably repeat
            // it; the trace gives k and the message the way of writing.
            ASSERT_EQ(snapshot(w), want) << "split " << how;
            EXPECT_TRUE(screen_matches_stores());
        }
    }
}

TEST_F(FooCommandTest, WriteEndingWithTheIntroducerPlaysQNext) {
    FOOWindow w(0, 0, 26, 9, 2, 0x17, 0x1E);
    w.printf("hi\x01");
    // The pending command belongs to the window, not to the call, so puts can finish what printf
    // began.
    EXPECT_EQ(w.get_state(), FOOWindow::COMMAND);
    // Q is 0x51, which is 0x40 plus 17, so it plays a note instead of being printed. The ! after
    // it is text again.
    w.puts("Q!");
    // Note 17: 294 Hz, divisor 4058, for the whole-note default of 2000 ms.
    EXPECT_EQ(tones.waits, (std::vector<ToneHost::Wait>{{2000, 294}}));
    EXPECT_EQ(dos::speaker_hz(), 0u);
    // Column 3 follows directly on "hi": neither the introducer nor the Q took a cell.
    EXPECT_EQ(w.char_at(3, 1), '!');
}

}  // namespace
