// Buffer and message windows: cell-buffer files row by row, fills, single cells, unstored
// blocks, and message lists cut to the interior.
#include "text_fixture.h"

#include "text/bufwin.h"
#include "text/msgwin.h"
#include "hosts/headless/headless.h"

#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Adds cell files on disk to the text fixture. A test that writes one passes its path to a
// window's constructor and removes the file itself at the end.
class BufferWindowTest : public TextTest {
protected:
    // The process id and test name in the path keep test programs running side by side apart; a
    // second call within one test would overwrite its first file.
    std::string write_file(const std::vector<unsigned char>& bytes) {
        const std::string path = testing::TempDir() + "zav-cells-" + std::to_string(::getpid()) + "-" +
                                 testing::UnitTest::GetInstance()->current_test_info()->name();
        FILE* f = std::fopen(path.c_str(), "wb");
        // An ASSERT can't be used in a function that returns a value, so a failed open is recorded
        // here and the writing is skipped by the test below.
        EXPECT_NE(f, nullptr);
        if (f) {
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
        }
        return path;
    }
    // Byte k of a made-up cell file: no two cells alike, every value used.
    static unsigned char byte(size_t k) { return static_cast<unsigned char>(k * 7 + 3); }
};

TEST_F(BufferWindowTest, FileIsReadRowByRowAndOnlyAsFarAsTheInterior) {
    std::vector<unsigned char> bytes(260);   // 60 bytes more than a 22 x 7 interior holds
    for (size_t k = 0; k < bytes.size(); k++) bytes[k] = byte(k);
    const std::string path = write_file(bytes);
    BufferWindow w(0, 0, 21, 6, 2, 0x17, path.c_str());
    for (unsigned row = 0; row < 5; row++)
        for (unsigned col = 0; col < 20; col++) {
            // The stride is the interior's 20 columns, not the window's 22: row 1, column 0 is k =
            // 40, so its character is byte(40) = 27 and its attribute byte(41) = 34.
            const size_t k = 2 * (20 * row + col);   // interior row 0 is the first 40 bytes
            ASSERT_EQ(w.char_at(col + 1, row + 1), byte(k)) << col << "," << row;
            ASSERT_EQ(w.attr_at(col + 1, row + 1), byte(k + 1)) << col << "," << row;
        }
    EXPECT_EQ(w.char_at(0, 0), 0xDA);   // the border is not overwritten
    EXPECT_EQ(w.char_at(21, 3), 0xB3);
    EXPECT_EQ(w.attr_at(21, 3), 0x17);
    // Up to here only the store was examined, so the constructor alone must have loaded it;
    // opening then brings the screen into the comparison.
    w.open();
    EXPECT_TRUE(screen_matches_stores());
    std::remove(path.c_str());
}

TEST_F(BufferWindowTest, ShortOrMissingFileLeavesTheRestBlankInTheBorderAttribute) {
    std::vector<unsigned char> bytes(45);   // two rows and a half of a 10 x 5 interior of 8 x 3, odd
    for (size_t k = 0; k < bytes.size(); k++) bytes[k] = byte(k);
    const std::string path = write_file(bytes);
    BufferWindow w(5, 5, 14, 9, 5, 0x1C, path.c_str());
    for (unsigned row = 0; row < 3; row++)
        for (unsigned col = 0; col < 8; col++) {
            const size_t k = 2 * (8 * row + col);
            // The interior needs 48 bytes and the file has 45, so it ends inside a cell: at row 2,
            // column 6, k = 44 still gives the character 55, while the attribute falls back to
            // 0x1C. Column 7 is wholly default.
            const unsigned char ch = k < bytes.size() ? byte(k) : 32;
            const unsigned char at = k + 1 < bytes.size() ? byte(k + 1) : 0x1C;
            EXPECT_EQ(w.char_at(col + 1, row + 1), ch) << col << "," << row;
            EXPECT_EQ(w.attr_at(col + 1, row + 1), at) << col << "," << row;
        }
    std::remove(path.c_str());

    // A file that can't be opened must give the same blanks as one that ends early, with the
    // border still drawn.
    BufferWindow missing(5, 5, 14, 9, 5, 0x1C, "no such cell file.cel");
    for (unsigned row = 1; row <= 3; row++)
        for (unsigned col = 1; col <= 8; col++) {
            EXPECT_EQ(missing.char_at(col, row), 32);
            EXPECT_EQ(missing.attr_at(col, row), 0x1C);
        }
    EXPECT_EQ(missing.char_at(0, 0), 0xC9);
}

TEST_F(BufferWindowTest, FillConstructorFillsOnlyTheInterior) {
    // Here the last two arguments are a character and an attribute in place of a path. The window
    // is 10 x 5, so its interior is columns 1 to 8 of rows 1 to 3.
    BufferWindow w(0, 0, 9, 4, 2, 0x17, 32, 30);
    for (unsigned y = 1; y <= 3; y++)
        for (unsigned x = 1; x <= 8; x++) {
            EXPECT_EQ(w.char_at(x, y), 32);
            EXPECT_EQ(w.attr_at(x, y), 30);
        }
    // Both column bounds are inclusive: 0 to 9 gives ten characters, two corners and eight line
    // pieces.
    EXPECT_EQ(stored_row(w, 0, 0, 9), "\xDA" + std::string(8, '\xC4') + "\xBF");
    EXPECT_EQ(w.attr_at(0, 2), 0x17);
}

TEST_F(BufferWindowTest, PutxyWritesInteriorCellsOnly) {
    BufferWindow w(10, 5, 19, 10, 2, 0x17, '.', 0x07);   // 10 x 6, interior 8 x 4
    w.open();
    struct Case {
        unsigned x, y;
        int wx, wy;   // window cell written, or -1 for none
    };
    // Coordinates count from the interior, so (0, 0) is window cell (1, 1) and (7, 3) is the last
    // one inside. One step further would hit the right or bottom border. Adding 1 to 0xFFFFFFFF
    // wraps to 0, so a range check made after that addition would let the left border be
    // overwritten.
    const Case cases[] = {{0, 0, 1, 1}, {7, 3, 8, 4}, {8, 0, -1, -1}, {0, 4, -1, -1},
                          {0xFFFFFFFFu, 0, -1, -1}};
    for (const Case& c : cases) {
        w.putxy(c.x, c.y, 'Q', 0x4E);
        if (c.wx >= 0) {
            EXPECT_EQ(w.char_at(c.wx, c.wy), 'Q');
            EXPECT_EQ(w.attr_at(c.wx, c.wy), 0x4E);
            EXPECT_TRUE(screen.shows(10 + c.wx, 5 + c.wy, 'Q', 0x4E));
        }
    }
    EXPECT_TRUE(screen_matches_stores());
    // Counting over the whole store, border included, shows that the three rejected calls wrote
    // nowhere: just the two accepted ones left a Q.
    int written = 0;
    for (unsigned y = 0; y < 6; y++)
        for (unsigned x = 0; x < 10; x++) written += w.char_at(x, y) == 'Q';
    EXPECT_EQ(written, 2);

    // A window one column wide has no interior; xsize - 2 must not wrap into a huge width.
    BufferWindow thin(3, 3, 3, 8, 2, 0x17, '.', 0x07);
    // In a store laid out row by row, an unchecked (0, 0) would become column 1 of a one-column
    // row and so land in the row below, which is why each row is looked at.
    thin.putxy(0, 0, 'Q', 0x4E);
    thin.putxy(5, 2, 'Q', 0x4E);
    for (unsigned y = 0; y < 6; y++) EXPECT_NE(thin.char_at(0, y), 'Q');
}

// The smallest windows with an interior: one cell, from the file and by putxy.
TEST_F(BufferWindowTest, ThreeByThreeHasOneInteriorCell) {
    // The file holds two cells for an interior of one. The second must be ignored, not spill onto
    // the right border at (2, 1).
    const std::string path = write_file({'Q', 0x4E, 'R', 0x2F});
    BufferWindow w(4, 4, 6, 6, 2, 0x17, path.c_str());
    EXPECT_EQ(w.char_at(1, 1), 'Q');
    EXPECT_EQ(w.attr_at(1, 1), 0x4E);
    EXPECT_EQ(w.char_at(2, 1), 0xB3);
    w.open();
    w.putxy(0, 0, 'S', 0x1E);
    // These two are the nearest cells outside the interior, on the right and bottom borders, whose
    // line characters must survive.
    w.putxy(1, 0, 'T', 0x1E);
    w.putxy(0, 1, 'T', 0x1E);
    EXPECT_EQ(w.char_at(1, 1), 'S');
    EXPECT_TRUE(screen.shows(5, 5, 'S', 0x1E));
    EXPECT_EQ(w.char_at(2, 1), 0xB3);
    EXPECT_EQ(w.char_at(1, 2), 0xC4);
    EXPECT_TRUE(screen_matches_stores());
    std::remove(path.c_str());
}

TEST_F(BufferWindowTest, PutbufShowsWithoutStoring) {
    BufferWindow w(10, 5, 19, 10, 2, 0x17, '.', 0x07);
    w.open();
    Raw_Buffer block(3, 2, 2);
    for (unsigned i = 0; i < 6; i++) {
        block.data[2 * i] = static_cast<unsigned char>('a' + i);
        block.data[2 * i + 1] = 0x5F;
    }
    // Opening the window also sends blocks, so the record is emptied to leave just what putbuf
    // sends.
    screen.blocks.clear();
    w.putbuf(0, 0, &block);   // window-relative: over the top-left corner of the border
    // The top window's block reaches the screen once, whole and with no mask.
    EXPECT_EQ(screen.blocks, (std::vector<Blit>{{10, 5, 3, 2, false}}));
    EXPECT_TRUE(screen.shows(10, 5, 'a', 0x5F));
    EXPECT_TRUE(screen.shows(12, 6, 'f', 0x5F));
    // The store still holds the border corner and the fill under the block, although the screen
    // shows letters there.
    EXPECT_EQ(w.char_at(0, 0), 0xDA);
    EXPECT_EQ(w.char_at(2, 1), '.');
    // Repainting takes the cells from the store, so the block disappears. It has to come before
    // the final comparison, which would fail while screen and store differ.
    Master_Of_Winds.regen(10, 5, 12, 6);
    EXPECT_TRUE(screen.shows(10, 5, 0xDA, 0x17));
    EXPECT_TRUE(screen.shows(12, 6, '.', 0x07));
    EXPECT_TRUE(screen_matches_stores());
}

TEST_F(BufferWindowTest, PutbufPastTheEdgeDoesNotDrawOverNeighbours) {
    // The top window's blocks go to the screen unmasked, so the window must cut them itself.
    VanillaWindow right(20, 5, 30, 10, 9, 0x4C);
    // This window starts at column 20, directly right of the other's last column, 19, so a block
    // that isn't cut would show on it.
    right.open();
    BufferWindow w(10, 5, 19, 10, 2, 0x17, '.', 0x07);
    w.open();
    Raw_Buffer block(4, 8, 2);   // every cell another character
    for (unsigned i = 0; i < 32; i++) {
        block.data[2 * i] = static_cast<unsigned char>('A' + i);
        block.data[2 * i + 1] = 0x2A;
    }
    // Of the 4 x 8 block, 2 columns and 3 rows fit. Cutting must keep the source stride of 4: the
    // second visible row starts with E, not C.
    w.putbuf(8, 3, &block);   // reaches 2 columns past the right edge and 5 rows below
    for (unsigned r = 0; r < 3; r++)
        for (unsigned c = 0; c < 2; c++)
            EXPECT_TRUE(screen.shows(18 + c, 8 + r, static_cast<unsigned char>('A' + 4 * r + c), 0x2A)) << c << "," << r;
    // Column 20 belongs to the neighbour and row 11 is empty desktop just below the window, so the
    // overhang is checked on both sides.
    EXPECT_TRUE(screen.shows(20, 8, 0xDB, 0x4C));
    EXPECT_TRUE(screen.shows(19, 11, 32, 7));
    // Column 10 is one past the last, leaving a width of zero; uncut, the block would start on the
    // neighbour's corner.
    w.putbuf(10, 0, &block);   // wholly outside: nothing at all
    EXPECT_TRUE(screen.shows(20, 5, 0xDB, 0x4C));
    Master_Of_Winds.regen(0, 0, 52, 24);
    EXPECT_TRUE(screen_matches_stores());
}

TEST_F(BufferWindowTest, PutbufWithNoBlockDoesNothing) {
    BufferWindow w(10, 5, 19, 10, 2, 0x17, '.', 0x07);
    w.open();
    screen.blocks.clear();
    // The frame is compared as well as the record, since repainting identical cells would change
    // no pixel and a direct write to video memory would record no block.
    const std::vector<uint8_t> before = dos::headless::capture_raw();
    // The three positions are the border corner, the first interior cell and a cell on the bottom
    // border.
    for (unsigned at : {0u, 1u, 5u}) w.putbuf(at, at, nullptr);   // inside the window, too
    EXPECT_TRUE(screen.blocks.empty());
    EXPECT_EQ(dos::headless::capture_raw(), before);
    EXPECT_TRUE(screen_matches_stores());
}

using MessageWindowTest = TextTest;

TEST_F(MessageWindowTest, DemoMessageWindowCellByCell) {
    const char* list[MSGBUF_COUNT] = {"PLG Window Demo ", "Bouncing Message"};
    MessageWindow w(0, 0, 18, 3, 5, 20, 30, MSGBUF_COUNT, list);
    w.open();
    // The interior is 17 wide and each message 16 characters, so one blank pads it on the right.
    // The literal before Bouncing is split because B is a hex digit and would otherwise be read as
    // part of the escape.
    const std::string rows[4] = {"\xC9" + std::string(17, '\xCD') + "\xBB",
                                 "\xBAPLG Window Demo  \xBA", "\xBA" "Bouncing Message \xBA",
                                 "\xC8" + std::string(17, '\xCD') + "\xBC"};
    for (unsigned y = 0; y < 4; y++)
        for (unsigned x = 0; x < 19; x++) {
            const unsigned char ch = static_cast<unsigned char>(rows[y][x]);
            const bool border = x == 0 || x == 18 || y == 0 || y == 3;
            // The constructor takes the border attribute, 20, ahead of the text attribute, 30.
            const unsigned char at = border ? 20 : 30;
            EXPECT_EQ(w.char_at(x, y), ch) << x << "," << y;
            EXPECT_EQ(w.attr_at(x, y), at) << x << "," << y;
            EXPECT_TRUE(screen.shows(x, y, ch, at)) << x << "," << y;
        }
    EXPECT_EQ(w.species(), 9);
}

TEST_F(MessageWindowTest, MessagesThatDoNotFitAreCutAtTheInterior) {
    VanillaWindow right(10, 0, 20, 6, 9, 0x4C);
    right.open();
    const char* list[] = {"0123456789ABCDEF", nullptr, "third", "fourth never shows"};
    // The first message is cut to six characters, and the null one still uses up a row, so the
    // third would fall on the bottom border, checked below.
    MessageWindow w(2, 1, 9, 4, 2, 0x17, 0x1E, 4, list);   // interior 6 x 2
    w.open();
    EXPECT_EQ(stored_row(w, 1, 0, 7), "\xB3" "012345\xB3");
    EXPECT_EQ(stored_row(w, 2, 0, 7), "\xB3      \xB3");   // a null message leaves its row blank
    EXPECT_EQ(stored_row(w, 3, 0, 7), "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xD9");
    EXPECT_TRUE(screen_matches_stores());

    // With a count of 0 or -1 no message may be read, even though the list has entries; a negative
    // count taken as unsigned would run far past its end. The interior is still filled with blanks
    // in the text attribute.
    MessageWindow none(30, 10, 40, 14, 5, 0x17, 0x1E, 0, list);
    MessageWindow negative(30, 10, 40, 14, 5, 0x17, 0x1E, -1, list);
    for (unsigned y = 1; y <= 3; y++) {
        EXPECT_EQ(stored_row(none, y, 1, 9), std::string(9, ' '));
        EXPECT_EQ(stored_row(negative, y, 1, 9), std::string(9, ' '));
        EXPECT_EQ(none.attr_at(5, y), 0x1E);
    }
}

}  // namespace
