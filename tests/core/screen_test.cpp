// The VGA cell screen: what each write puts in video memory and in the stored cells.
#include "support/screen_fixture.h"

#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <vector>

namespace {

using Screen_ = ScreenTest;

TEST_F(Screen_, ConstructionSetsGraphicsModeAndBlankCells) {
    EXPECT_EQ(dos::video_mode(), 0x13);
    EXPECT_EQ(screen.get_maxx(), 53);
    EXPECT_EQ(screen.get_maxy(), 25);
    unsigned char ch, attr;
    for (unsigned x : {0u, 52u})
        for (unsigned y : {0u, 24u}) {
            screen.get_char(x, y, &ch, &attr);
            EXPECT_EQ(ch, 0x20);
            EXPECT_EQ(attr, 7);
        }
    // 64000 bytes are the 320 by 200 pixels of mode 13h, one byte each.
    EXPECT_EQ(frame(), std::vector<uint8_t>(64000, 0));
}

// Leaving mode 13h is the job of the screen's destruction, so the test drops the fixture's screen
// and then gives it a new one.
TEST_F(Screen_, DestructionReturnsToTextMode) {
    drop_screen();
    EXPECT_EQ(dos::video_mode(), 0x03);
    rebuild_screen();
}

TEST_F(Screen_, PutCharDrawsGlyphInColours) {
    screen.put_char(3, 2, 'A', 0x1E);
    EXPECT_TRUE(cell_shows(3, 2, 'A', 0x1E));
    // Neighbours untouched.
    EXPECT_EQ(px(17, 16), 0);
    // Cell (3, 2) covers pixels 18 to 23 across and 16 to 23 down, so 17 and 24 are the columns
    // just outside it.
    EXPECT_EQ(px(24, 16), 0);
    unsigned char ch, attr;
    screen.get_char(3, 2, &ch, &attr);
    EXPECT_EQ(ch, 'A');
    EXPECT_EQ(attr, 0x1E);
}

// A write equal to the stored character and attribute is skipped. The scribble shows this: drawing
// the cell would replace the 99, which neither colour of the attribute can produce. Video memory
// changed behind the screen's back is therefore not repaired by repeating a write.
TEST_F(Screen_, SecondIdenticalWriteDrawsNothing) {
    screen.put_char(5, 5, 'Q', 0x2A);
    dos::video_memory()[320 * 40 + 30] = 99;   // scribble inside the cell
    screen.put_char(5, 5, 'Q', 0x2A);
    EXPECT_EQ(px(30, 40), 99);
    screen.put_char(5, 5, 'Q', 0x2B);          // a different attribute draws
    EXPECT_TRUE(cell_shows(5, 5, 'Q', 0x2B));
}

// 0x9C is background 9 and colour 12. The stored value is 0x9C & 0x7F = 0x1C, which would read as
// background 1, so the bright background cannot be recovered from the stored cell.
TEST_F(Screen_, Bit7SelectsBrightBackgroundAndIsNotStored) {
    screen.put_char(0, 0, 'x', 0x9C);
    EXPECT_TRUE(cell_shows(0, 0, 'x', 0x9C));   // background colour 9
    unsigned char ch, attr;
    screen.get_char(0, 0, &ch, &attr);
    EXPECT_EQ(attr, 0x1C);
    // Stored without bit 7, so the same write again does not match the shortcut and draws.
    dos::video_memory()[0] = 77;
    screen.put_char(0, 0, 'x', 0x9C);
    EXPECT_NE(px(0, 0), 77);
}

TEST_F(Screen_, SpaceDrawsOnlyBackgroundWhateverItsGlyph) {
    // This lights all six pixels in the top row of the space's glyph. The cell must still come out
    // wholly in background 4, so a space does not consult the font.
    charmap[8 * 0x20] = 0x3F;
    screen.put_char(1, 1, 0x20, 0x4F);
    for (unsigned r = 0; r < 8; r++)
        for (unsigned k = 0; k < 6; k++) EXPECT_EQ(px(6 + k, 8 + r), 4);
}

TEST_F(Screen_, GlyphBitsMapLeftToRight) {
    // Bit 0 is the leftmost pixel and bit 5 the sixth. Bits 6 and 7 fall outside the six-pixel
    // cell and light nothing, marked here by -1.
    struct Case { unsigned char row; int lit; } cases[] = {{0x01, 0}, {0x20, 5}, {0x40, -1}, {0x80, -1}};
    for (const Case& c : cases) {
        charmap[8 * 200] = c.row;
        screen.put_char(10, 3, 200, 0x0F);
        for (unsigned k = 0; k < 6; k++)
            EXPECT_EQ(px(60 + k, 24), static_cast<int>(k) == c.lit ? 15 : 0) << "row byte " << int(c.row) << " pixel " << k;
        // The next case writes the same character and attribute with a changed glyph. Without this
        // space in between, that write would match the stored cell and be skipped.
        screen.put_char(10, 3, 0x20, 0x07);
    }
}

TEST_F(Screen_, MissingFontShowsSolidBackgroundCells) {
    std::memset(charmap, 0, sizeof charmap);
    // A font that cannot be opened must leave the program running. The table was zeroed first, so
    // 'A' has no lit bits and shows as plain background 3.
    loadfont("no-such-font.fnt");
    EXPECT_EQ(charmap[8 * 'A'], 0);
    screen.put_char(2, 2, 'A', 0x31);
    for (unsigned r = 0; r < 8; r++)
        for (unsigned k = 0; k < 6; k++) EXPECT_EQ(px(12 + k, 16 + r), 3);
}

TEST_F(Screen_, ShortFontFillsWhatItHas) {
    std::memset(charmap, 0, sizeof charmap);
    const char* path = "short-font.fnt";
    FILE* f = std::fopen(path, "wb");
    ASSERT_TRUE(f);
    // Ten bytes fill glyph 0 and the first two rows of glyph 1. The rest of the 2048-byte table,
    // 256 glyphs of 8 rows, must keep the zeros set above.
    for (int i = 0; i < 10; i++) std::fputc(0x11, f);
    std::fclose(f);
    loadfont(path);
    std::remove(path);
    EXPECT_EQ(charmap[0], 0x11);
    EXPECT_EQ(charmap[9], 0x11);
    EXPECT_EQ(charmap[10], 0);
    EXPECT_EQ(charmap[2047], 0);
}

TEST_F(Screen_, ColumnsPastTheGridAreNeverWritten) {
    // Both the text and the block use nonzero colours up to the last cell column, so a spill into
    // pixels 318 and 319 would show against black.
    for (unsigned y = 0; y < 25; y++) screen.put_char(52, y, 'M', 0xFF);
    std::vector<uint8_t> pix(6 * 53 * 8 * 25, 0xEE);
    screen.BitBlt(0, 0, 53, 25, 318, pix.data(), nullptr);
    for (unsigned y = 0; y < 200; y++) {
        EXPECT_EQ(px(318, y), 0);
        EXPECT_EQ(px(319, y), 0);
    }
}

TEST_F(Screen_, OffGridWritesAreDropped) {
    const std::vector<uint8_t> before = frame();
    screen.put_char(53, 0, 'A', 0x1F);
    screen.put_char(0, 25, 'A', 0x1F);
    std::vector<uint8_t> pix(6 * 4 * 8 * 4, 9);
    screen.BitBlt(53, 0, 4, 4, 24, pix.data(), nullptr);
    // Row 200 is one past the last pixel row, so this line is dropped whole.
    screen.DrawHorLine(0, 10, 200);
    EXPECT_EQ(frame(), before);
    // A block reaching past the right edge is cut at the grid.
    screen.BitBlt(51, 0, 4, 1, 24, pix.data(), nullptr);
    // Of the four columns asked for only 51 and 52 exist: pixels 306 to 317 are written and 318
    // stays black.
    EXPECT_EQ(px(6 * 51, 0), 9);
    EXPECT_EQ(px(317, 7), 9);
    EXPECT_EQ(px(318, 0), 0);
}

TEST_F(Screen_, CursorUnderlineAndItsErasure) {
    screen.put_char(4, 4, 'C', 0x1A);
    screen.put_char(7, 2, 'D', 0x2C);
    screen.cursor_gotoxy(4, 4);
    // The underline fills the bottom two pixel rows of the cell, 4 * 8 + 6 = 38 and 39, in the
    // cell's own text colour, here 0x0A from 0x1A. It exists only in video memory: the stored cell
    // read below is unchanged.
    for (unsigned k = 0; k < 6; k++) {
        EXPECT_EQ(px(24 + k, 38), 0x0A);
        EXPECT_EQ(px(24 + k, 39), 0x0A);
    }
    unsigned char ch, attr;
    screen.get_char(4, 4, &ch, &attr);
    EXPECT_EQ(ch, 'C');
    EXPECT_EQ(attr, 0x1A);
    // Moving away repaints the old cell from its stored contents.
    screen.cursor_gotoxy(7, 2);
    EXPECT_TRUE(cell_shows(4, 4, 'C', 0x1A));
    EXPECT_EQ(px(42, 22), 0x0C);
    EXPECT_EQ(px(47, 23), 0x0C);
    // Same cell again: repainted and underlined again.
    screen.cursor_gotoxy(7, 2);
    EXPECT_EQ(px(42, 23), 0x0C);
    // A different write into the cursor cell removes the underline; an identical one keeps it.
    screen.put_char(7, 2, 'D', 0x2C);
    EXPECT_EQ(px(42, 23), 0x0C);
    screen.put_char(7, 2, 'E', 0x2C);
    EXPECT_TRUE(cell_shows(7, 2, 'E', 0x2C));
}

TEST_F(Screen_, CursorOffLeavesTheUnderlineAndMovesNothingVisible) {
    screen.put_char(1, 1, 'a', 0x1F);
    screen.cursor_gotoxy(1, 1);
    screen.cursor_off();
    EXPECT_EQ(screen.cursor_enabled(), 0);
    const std::vector<uint8_t> before = frame();
    // With the cursor off a move neither draws the new underline nor repaints the cell it left.
    screen.cursor_gotoxy(9, 9);
    EXPECT_EQ(frame(), before);
    EXPECT_EQ(px(6, 15), 0x0F);   // the old underline stays
    // Turned on again, the next move draws it.
    screen.put_char(2, 2, 'b', 0x1C);
    screen.cursor_on();
    EXPECT_EQ(screen.cursor_enabled(), 1);
    screen.cursor_gotoxy(2, 2);
    EXPECT_EQ(px(12, 22), 0x0C);
    EXPECT_EQ(px(17, 23), 0x0C);
}

// Leaving a cell forces a repaint even though its stored contents match. That must last for the
// one repaint only, or later identical writes would all draw again.
TEST_F(Screen_, AfterACursorMoveUnchangedWritesAreSkippedAgain) {
    screen.put_char(1, 1, 'a', 0x1F);
    screen.put_char(4, 4, 'c', 0x2E);
    screen.cursor_gotoxy(1, 1);
    screen.cursor_gotoxy(4, 4);    // repaints (1, 1) with the shortcut off
    dos::video_memory()[320 * 9 + 7] = 99;   // scribble inside cell (1, 1)
    screen.put_char(1, 1, 'a', 0x1F);       // the same again: nothing drawn
    EXPECT_EQ(px(7, 9), 99);
}

TEST_F(Screen_, HorizontalLinesTakeTheColourOfTheLastCellBackground) {
    screen.put_char(3, 3, 'x', 0x4E);
    // The call names no colour: the line uses the background of the cell drawn last, 4 from 0x4E.
    // Both end columns are included, so a put_char in between changes how a later line looks.
    screen.DrawHorLine(100, 105, 199);
    for (unsigned x = 100; x <= 105; x++) EXPECT_EQ(px(x, 199), 4) << x;
    EXPECT_EQ(px(99, 199), 0);
    EXPECT_EQ(px(106, 199), 0);
}

TEST_F(Screen_, CursorStartsEnabledAtTheTopLeftCell) {
    // Nothing is drawn at first; the first move repaints (0, 0), where it was, from its
    // stored contents: pixels there become text again.
    std::vector<uint8_t> pix(96, 0x33);
    screen.BitBlt(0, 0, 2, 1, 12, pix.data(), nullptr);   // cells (0, 0) and (1, 0)
    EXPECT_EQ(screen.cursor_enabled(), 1);
    screen.cursor_gotoxy(5, 5);
    // BitBlt left the marker 0x80 as the attribute of (0, 0), so the repaint shows a space on
    // background 8. Cell (1, 0), never under the cursor, keeps its pixels.
    EXPECT_TRUE(cell_shows(0, 0, 0x20, 0x80));
    EXPECT_EQ(px(6, 0), 0x33);
}

TEST_F(Screen_, CursorLeavingAPixelCellRepaintsItAsText) {
    std::vector<uint8_t> pix(48, 0x33);
    screen.put_char(3, 3, 'P', 0x1F);
    screen.BitBlt(3, 3, 1, 1, 6, pix.data(), nullptr);
    screen.cursor_gotoxy(3, 3);
    screen.cursor_gotoxy(0, 0);
    // The block's pixels are not kept anywhere, so the repaint has only the character and the
    // marker to work from. Drawing with 0x80 as an ordinary attribute stores it without bit 7, and
    // the cell ends with attribute 0: the marker is gone.
    EXPECT_TRUE(cell_shows(3, 3, 'P', 0x80));   // background 8, colour 0
    unsigned char ch, attr;
    screen.get_char(3, 3, &ch, &attr);
    EXPECT_EQ(ch, 'P');
    EXPECT_EQ(attr, 0);
}

TEST_F(Screen_, BitBltMarksCellsAndKeepsTheirCharacters) {
    screen.put_char(2, 1, 'K', 0x1F);
    std::vector<uint8_t> pix(2 * 6 * 8);
    // The 96 values are all different, so a pixel copied to the wrong place cannot match by
    // chance.
    for (size_t i = 0; i < pix.size(); i++) pix[i] = static_cast<uint8_t>(i);
    screen.BitBlt(2, 1, 2, 1, 12, pix.data(), nullptr);
    for (unsigned r = 0; r < 8; r++)
        for (unsigned k = 0; k < 12; k++) EXPECT_EQ(px(12 + k, 8 + r), pix[12 * r + k]);
    unsigned char ch, attr;
    screen.get_char(2, 1, &ch, &attr);
    EXPECT_EQ(ch, 'K');
    EXPECT_EQ(attr, 0x80);
    // The same character with attribute 0x80 matches the marker and draws nothing ...
    screen.put_char(2, 1, 'K', 0x80);
    EXPECT_EQ(px(12, 8), pix[0]);
    // ... while any other attribute redraws it as text.
    screen.put_char(2, 1, 'K', 0x1F);
    EXPECT_TRUE(cell_shows(2, 1, 'K', 0x1F));
}

TEST_F(Screen_, BitBltMaskAndPitch) {
    // A 2x2-cell block taken from a wider image (pitch 30): only 12 bytes of each row are read.
    std::vector<uint8_t> pix(30 * 16);
    // Values run from 1 to 251 and are never 0, so a copied pixel cannot be taken for an untouched
    // black one.
    for (size_t i = 0; i < pix.size(); i++) pix[i] = static_cast<uint8_t>(1 + i % 251);
    // One byte for each cell, row by row, and nonzero means draw: cells (0, 0) and (1, 1) of the
    // block are copied, the other two are not.
    const unsigned char mask[4] = {1, 0, 0, 7};
    screen.BitBlt(10, 10, 2, 2, 30, pix.data(), mask);
    auto copied = [&](unsigned i, unsigned j) {
        for (unsigned r = 0; r < 8; r++)
            for (unsigned k = 0; k < 6; k++)
                if (px(60 + 6 * i + k, 80 + 8 * j + r) != pix[(8 * j + r) * 30 + 6 * i + k]) return false;
        return true;
    };
    EXPECT_TRUE(copied(0, 0));
    EXPECT_TRUE(copied(1, 1));
    EXPECT_EQ(px(66, 80), 0);
    EXPECT_EQ(px(60, 88), 0);
    unsigned char ch, attr;
    screen.get_char(11, 10, &ch, &attr);
    // A cell the mask leaves out keeps its stored attribute as well as its pixels; only copied
    // cells get the marker 0x80.
    EXPECT_EQ(attr, 7);
    screen.get_char(11, 11, &ch, &attr);
    EXPECT_EQ(attr, 0x80);
}

TEST_F(Screen_, BitBltEmptyAndAllMasks) {
    std::vector<uint8_t> pix(6 * 3 * 8 * 2, 5);
    const std::vector<uint8_t> before = frame();
    // A width or height of zero draws nothing, and neither does a mask of zeros.
    screen.BitBlt(1, 1, 0, 2, 18, pix.data(), nullptr);
    screen.BitBlt(1, 1, 3, 0, 18, pix.data(), nullptr);
    const unsigned char none[6] = {0, 0, 0, 0, 0, 0};
    screen.BitBlt(1, 1, 3, 2, 18, pix.data(), none);
    EXPECT_EQ(frame(), before);
    const unsigned char all[6] = {1, 2, 3, 4, 5, 255};
    screen.BitBlt(1, 1, 3, 2, 18, pix.data(), all);
    const std::vector<uint8_t> masked = frame();
    // Without this the masked picture would still be there and the comparison would pass even if
    // the next call drew nothing.
    screen.clear();
    screen.BitBlt(1, 1, 3, 2, 18, pix.data(), nullptr);
    EXPECT_EQ(frame(), masked);
}

TEST_F(Screen_, PutBufferMasks) {
    Raw_Buffer buf(3, 2, 2);
    for (int i = 0; i < 6; i++) {
        // Cells are stored row by row as a character byte followed by its attribute.
        buf.data[2 * i] = static_cast<unsigned char>('a' + i);
        buf.data[2 * i + 1] = 0x1E;
    }
    const std::vector<uint8_t> blank = frame();
    const unsigned char none[6] = {};
    screen.put_buffer(4, 4, &buf, none);
    EXPECT_EQ(frame(), blank);
    // The mask reads 1 0 1 over 0 1 0, so 'a', 'c' and 'e' are drawn. Index 4 is column 1 of row
    // 1, which puts 'e' at (5, 5).
    const unsigned char some[6] = {1, 0, 1, 0, 1, 0};
    screen.put_buffer(4, 4, &buf, some);
    EXPECT_TRUE(cell_shows(4, 4, 'a', 0x1E));
    EXPECT_TRUE(cell_shows(5, 4, 0x20, 0x07));
    EXPECT_TRUE(cell_shows(6, 4, 'c', 0x1E));
    EXPECT_TRUE(cell_shows(5, 5, 'e', 0x1E));
    EXPECT_TRUE(cell_shows(6, 5, 0x20, 0x07));
    const unsigned char all[6] = {1, 1, 1, 1, 1, 1};
    screen.put_buffer(4, 4, &buf, all);
    const std::vector<uint8_t> masked = frame();
    screen.clear();
    screen.put_buffer(4, 4, &buf, nullptr);
    EXPECT_EQ(frame(), masked);
}

TEST_F(Screen_, ClearBlanksCellsAndMarkers) {
    std::vector<uint8_t> pix(48, 3);
    screen.put_char(0, 0, 'Z', 0x4E);
    screen.BitBlt(1, 0, 1, 1, 6, pix.data(), nullptr);
    screen.clear();
    EXPECT_EQ(frame(), std::vector<uint8_t>(64000, 0));
    unsigned char ch, attr;
    // Cell (0, 0) held text and (1, 0) the pixel marker 0x80; both must return to a space with
    // attribute 7.
    for (unsigned x : {0u, 1u}) {
        screen.get_char(x, 0, &ch, &attr);
        EXPECT_EQ(ch, 0x20);
        EXPECT_EQ(attr, 7);
    }
}

TEST_F(Screen_, RawBufferSizes) {
    Raw_Buffer b(27, 25, 2);
    EXPECT_EQ(b.xsize, 27);
    EXPECT_EQ(b.ysize, 25);
    EXPECT_EQ(b.bytes, 27 * 25 * 2);
    // 127,200 bytes: the 16-bit count wraps, the storage does not. The block holds every byte
    // written to it, and the allocator gave it room for all of them.
    Raw_Buffer big(318, 200, 2);
    // The count holds 127200 - 65536 = 61664, so it cannot be used as the size of a large buffer.
    EXPECT_EQ(big.bytes, static_cast<uint16_t>(127200));
    // The allocator may round a request up, so the usable size is at least, not exactly, what was
    // asked for. The call needs a pointer that came from malloc, so data must be the start of such
    // a block.
    EXPECT_GE(malloc_usable_size(big.data), 127200u);
    for (size_t i = 0; i < 127200; i++) big.data[i] = static_cast<unsigned char>(i % 251);
    Raw_Buffer after(318, 200, 2);   // allocated behind it: a short block would overlap it
    std::memset(after.data, 0xEE, 127200);
    // Mismatches are counted and checked once, so a short block gives one failure rather than
    // thousands.
    size_t wrong = 0;
    for (size_t i = 0; i < 127200; i++) wrong += big.data[i] != static_cast<unsigned char>(i % 251);
    EXPECT_EQ(wrong, 0u);
}

}  // namespace
