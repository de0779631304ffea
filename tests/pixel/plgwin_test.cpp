// The PLG loader: the format as read, colours, comments and empty lines, long lines in
// pieces, replacing a model, and every way a file can be refused.
#include "pixel/plgwin.h"

#include "pixel_support.h"

#include <cstdio>
#include <set>
#include <string>

namespace {

// Each test writes a small PLG text to a temporary file (one test uses a memory stream instead),
// loads it into a PLGWindow and checks the result code, 1 for loaded and 0 for refused. What was
// read is then checked through the window's vertex and polygon accessors, or by rendering and
// reading pixels from the store or the screen. Colour 9 is the background that render leaves, so a
// pixel of 9 means no line was drawn there. A load also decides what happens to the model already
// in the window, so several tests load twice into one window. The last test calls the line reader
// on its own.
class PLGTest : public PixelScreen {};

// A model of each hue drawn on the screen: its edges come out in the palette colour of that
// hue, whatever the colour's other bits; hues 9 and 10 are the background's light blue.
TEST_F(PLGTest, EachHueIsDrawnInItsPaletteColour) {
    // Indexed by hue, 0 to 15. The names serve only the failure trace, while the index is the
    // palette number the pixels must have.
    const struct { const char* hue; unsigned char index; } hues[16] = {
        {"black", 0},   {"red", 4},          {"magenta", 5},     {"light red", 12},
        {"brown", 6},   {"yellow", 14},      {"yellow", 14},     {"light green", 10},
        {"green", 2},   {"light blue", 9},   {"light blue", 9},  {"blue", 1},
        {"light magenta", 13}, {"light red", 12}, {"dark grey", 8}, {"white", 15}};
    for (unsigned h = 0; h < 16; h++) {
        SCOPED_TRACE(testing::Message() << "hue " << h << " (" << hues[h].hue << ")");
        char model[96];
        // The hue sits in bits 8 to 11 with other bits set round it: hue 3 gives 0xA35A. Those
        // extra bits must not change the colour drawn.
        std::snprintf(model, sizeof model, "seg 2 1\n-100 0 0\n100 0 0\n0x%X 2 0 1\n", 0xA000u | h << 8 | 0x5Au);
        PLGWindow w(1, 1, 26, 13);
        ASSERT_EQ(load_text(w, model), 1);
        w.open();
        w.render();
        std::set<uint8_t> shown;
        // A cell is 6 x 8 pixels, so a window whose corner is cell (1, 1) starts at screen pixel
        // (6, 8).
        for (unsigned y = 8; y < 8 + w.get_ypixels(); y++)
            for (unsigned x = 6; x < 6 + w.get_xpixels(); x++) shown.insert(px(x, y));
        // A line in colour 9 cannot be told from the background, so hues 9 and 10 expect the one
        // colour alone.
        const std::set<uint8_t> want = hues[h].index == 9 ? std::set<uint8_t>{9} : std::set<uint8_t>{9, hues[h].index};
        EXPECT_EQ(shown, want);
    }
}

// The largest models the loader takes: 4,095 vertices and 9,362 polygons; one more of either
// is refused.
TEST_F(PLGTest, LargestModelsLoadAndOneMoreIsRefused) {
    auto model = [](int verts, int polys) {
        std::string t = "big " + std::to_string(verts) + " " + std::to_string(polys) + "\n";
        // The limits are tested with complete files, so a refusal cannot come from missing lines.
        // Polygons have one vertex each, and the remainder keeps its number inside the model: with
        // one vertex, they all name vertex 0.
        for (int i = 0; i < verts; i++) t += std::to_string(i % 100) + " " + std::to_string(i / 100) + " 0\n";
        for (int i = 0; i < polys; i++) t += "0xF00 1 " + std::to_string(i % verts) + "\n";
        return t;
    };
    const struct { int verts, polys, result; } cases[] = {
        {4095, 1, 1}, {4096, 1, 0}, {1, 9362, 1}, {1, 9363, 0}};
    for (const auto& c : cases) {
        PLGWindow w(0, 0, 5, 5);
        EXPECT_EQ(load_text(w, model(c.verts, c.polys)), c.result) << c.verts << " vertices, " << c.polys << " polygons";
    }
}

TEST_F(PLGTest, PolygonColourIsTheHueOfBits8To11) {
    // Only the hue bits count, however the number is written: decimal 2304 is 0x900, hue 9, and
    // 256 is 0x100, hue 1, which is palette colour 4. 0xF000 has its bits above the hue, so it
    // gives hue 0. White space before the number, a gap after 0x and a doubled 0x are accepted
    // too.
    struct {
        const char* color;
        int index;
    } cases[] = {{"0x100", 4},  {"0x1FF", 4},   {"0xB00", 1},   {"0xF00", 15}, {"0xF000", 0},
                 {"0x900", 9},  {"0x9FF", 9},   {"0x90A", 9},   {"0xF90A", 9}, {"0x9ff", 9},
                 {"0X900", 9},  {" 0x900", 9},  {"\t0x900", 9}, {"\v0x900", 9}, {"\f0x900", 9}, {"2304", 9},   {"256", 4},
                 {"0x 900", 9}, {"0x0x900", 9}, {"0", 0}};
    for (const auto& c : cases) {
        PLGWindow w(0, 0, 5, 5);
        ASSERT_EQ(load_text(w, std::string("p 1 1\n0 0 0\n") + c.color + " 1 0\n"), 1) << c.color;
        EXPECT_EQ(w.polygon(0).color, c.index) << c.color;
    }
}

TEST_F(PLGTest, PolygonLineGivesCountAndVertexNumbers) {
    // The same polygon with single spaces, with runs of blanks and a tab, and as a last line
    // without a newline.
    for (const char* line : {"0x200 4 0 1 2 3\n", "0x200   4  0    1 2\t3  \n", "0x200 4 0 1 2 3"}) {
        PLGWindow w(0, 0, 5, 5);
        ASSERT_EQ(load_text(w, std::string("quad 4 1\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n") + line), 1)
            << line;
        ASSERT_EQ(w.get_npolys(), 1);
        const VR_Polygon& p = w.polygon(0);
        EXPECT_EQ(p.count, 4);
        EXPECT_EQ(p.color, 5);
        for (int j = 0; j < 4; j++) EXPECT_EQ(p.indices[j], j);
    }
}

TEST_F(PLGTest, WhiteTriangleLoadsAndIsDrawnWithRemovalOn) {
    PLGWindow w(0, 0, 25, 12);
    ASSERT_EQ(load_text(w, "tri 3 1\n0 0 0\n100 0 0\n0 100 0\n0xF00 3 0 1 2\n"), 1);
    EXPECT_TRUE(w.has_model());
    EXPECT_EQ(w.get_nverts(), 3);
    EXPECT_EQ(w.get_npolys(), 1);
    EXPECT_EQ(w.vertex(1).x, 100.0f);
    EXPECT_EQ(w.vertex(2).y, 100.0f);
    // The file gives three numbers per vertex; w is filled in as 1.
    EXPECT_EQ(w.vertex(2).w, 1.0f);
    EXPECT_EQ(w.polygon(0).color, 15);
    EXPECT_EQ(w.get_backface_flag(), 1);
    w.render();
    // The store is 156 x 104 pixels, so the origin lands on its centre, (78, 52). With scales of
    // 468 and -416 and a distance of 5000, 100 units come to 9.36 pixels across and 8.32 up, hence
    // 87 and 44. The corners run counter-clockwise, so back-face removal keeps the triangle.
    EXPECT_EQ(w.get_pixel(78, 52), 15);   // the origin vertex
    EXPECT_EQ(w.get_pixel(87, 52), 15);   // (100, 0, 0)
    EXPECT_EQ(w.get_pixel(78, 44), 15);   // (0, 100, 0)
}

TEST_F(PLGTest, CommentsAndEmptyLinesAreSkippedAnywhere) {
    const std::string plain = "cube 4 2\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n0x100 3 0 1 2\n0x200 3 0 2 3\n";
    const std::string noisy =
        "# cube, 8 vertices\n\n#another\ncube 4 2\n# vertices\n0 0 0\n\n1 0 0\n#\n1 1 0\n"
        "0 1 0\n\n# polygons\n0x100 3 0 1 2\n\n#x\n0x200 3 0 2 3\n# trailing\n";
    PLGWindow a(0, 0, 5, 5), b(0, 0, 5, 5);
    ASSERT_EQ(load_text(a, plain), 1);
    ASSERT_EQ(load_text(b, noisy), 1);
    ASSERT_EQ(b.get_nverts(), 4);
    ASSERT_EQ(b.get_npolys(), 2);
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(a.vertex(i).x, b.vertex(i).x);
        EXPECT_EQ(a.vertex(i).y, b.vertex(i).y);
    }
    // The last polygon is checked because a comment or empty line taken for data would shift
    // whatever follows it.
    EXPECT_EQ(b.polygon(1).color, 5);
    EXPECT_EQ(b.polygon(1).indices[2], 3);
}

TEST_F(PLGTest, DosLineEndsLoadLikeUnixOnes) {
    // An empty line here starts with a carriage return, not a newline, and must still be skipped.
    // The helper writes in binary mode, so the line ends reach the loader as given.
    const std::string dos = "# made on DOS\r\n\r\ncube 4 2\r\n0 0 0\r\n1 0 0\r\n\r\n1 1 0\r\n0 1 0\r\n"
                            "0x100 3 0 1 2\r\n\r\n0x200 3 0 2 3\r\n";
    PLGWindow w(0, 0, 5, 5);
    ASSERT_EQ(load_text(w, dos), 1);
    EXPECT_EQ(w.get_nverts(), 4);
    EXPECT_EQ(w.get_npolys(), 2);
    EXPECT_EQ(w.vertex(2).y, 1.0f);
    EXPECT_EQ(w.polygon(1).indices[2], 3);
}

TEST_F(PLGTest, ExtraTextAfterCountsAndCoordinatesIsIgnored) {
    PLGWindow w(0, 0, 5, 5);
    // The polygon's count of 2 ends its list, so the words after it are not read as vertex
    // numbers. Coordinates may have an exponent: 4e1 is 40.
    ASSERT_EQ(load_text(w, "obj 2 1 some extra words\n1.5 2 -3 1 1 0 0\n4e1 0 0 ignored\n"
                           "0x300 2 0 1 junk after\n"),
              1);
    EXPECT_EQ(w.vertex(0).z, -3.0f);
    EXPECT_EQ(w.vertex(1).x, 40.0f);
    EXPECT_EQ(w.polygon(0).count, 2);
}

TEST_F(PLGTest, LongLineIsReadInPieces) {
    // 255 characters of comment, then the rest of the same line: the rest is a line of its
    // own, here the first vertex.
    const std::string tail_is_vertex = "tri 3 1\n#" + std::string(254, 'c') + "0 0 0\n100 0 0\n0 100 0\n0xF00 3 0 1 2\n";
    PLGWindow w(0, 0, 25, 12);
    ASSERT_EQ(load_text(w, tail_is_vertex), 1);
    // Had the tail been dropped with the comment, "0 100 0" would be vertex 1 and its x would be
    // 0.
    EXPECT_EQ(w.vertex(1).x, 100.0f);
    // A polygon line whose numbers run past 255 characters: its first piece is short of
    // vertex numbers, so the file is refused.
    const std::string long_polygon = "tri 3 1\n0 0 0\n100 0 0\n0 100 0\n0xF00 3 0 1" + std::string(250, ' ') + " 2\n";
    EXPECT_EQ(load_text(w, long_polygon), 0);
    EXPECT_FALSE(w.has_model());
}

TEST_F(PLGTest, SecondLoadReplacesTheFirstAndAFailedOneLeavesNone) {
    PLGWindow w(0, 0, 25, 12);
    ASSERT_EQ(load_text(w, "tri 3 1\n0 0 0\n100 0 0\n0 100 0\n0xF00 3 0 1 2\n"), 1);
    // Turning the first model before the second load shows that no rotation carries over to the
    // new vertices.
    w.rotate_Y(90);
    ASSERT_EQ(load_text(w, "seg 2 1\n5 6 7\n8 9 10\n0x100 2 0 1\n"), 1);
    EXPECT_EQ(w.get_nverts(), 2);
    EXPECT_EQ(w.get_npolys(), 1);
    EXPECT_EQ(w.vertex(0).x, 5.0f);   // the file's orientation, not the turned one
    EXPECT_EQ(w.polygon(0).color, 4);
    // A file that cannot be opened drops the current model just as a malformed one does.
    EXPECT_EQ(w.load_model((::testing::TempDir() + "does-not-exist.plg").c_str()), 0);
    EXPECT_FALSE(w.has_model());
    w.render();
    EXPECT_EQ(w.get_pixel(78, 52), 9);
}

TEST_F(PLGTest, BadFilesAreRefusedAndLeaveNoModel) {
    const std::string tri_verts = "0 0 0\n100 0 0\n0 100 0\n";
    // Each text breaks one rule of the format. A line of spaces is not an empty line, so it is
    // taken as the header and fails there. In "0x 3 0 1 2" the gap after 0x is allowed, so 3
    // becomes the colour and 0 the count, which is refused. Vertex number 3 is the first one past
    // a model of three.
    struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"only comments", "# nothing\n\n"},
        {"header only", "tri 3 1\n"},
        {"ends in the vertices", "tri 3 1\n0 0 0\n100 0 0\n"},
        {"ends before the polygons", "tri 3 1\n" + tri_verts},
        {"ends in the polygons", "two 3 2\n" + tri_verts + "0xF00 3 0 1 2\n"},
        {"header without counts", "tri\n" + tri_verts + "0xF00 3 0 1 2\n"},
        {"header with one count", "tri 3\n" + tri_verts + "0xF00 3 0 1 2\n"},
        {"header of spaces", "   \ntri 3 1\n" + tri_verts + "0xF00 3 0 1 2\n"},
        {"header count not a number", "tri x 1\n" + tri_verts + "0xF00 3 0 1 2\n"},
        {"negative vertex count", "tri -3 1\n" + tri_verts + "0xF00 3 0 1 2\n"},
        {"negative polygon count", "tri 3 -1\n" + tri_verts},
        {"too many vertices", "big 4096 0\n"},
        {"too many polygons", "big 3 9363\n" + tri_verts},
        {"count past int", "big 99999999999999999999 0\n"},
        {"vertex line short", "tri 3 1\n0 0 0\n100 0\n0 100 0\n0xF00 3 0 1 2\n"},
        {"vertex line not numbers", "tri 3 1\n0 0 0\nabc\n0 100 0\n0xF00 3 0 1 2\n"},
        {"polygon colour missing", "tri 3 1\n" + tri_verts + "0x 3 0 1 2\n"},
        {"polygon line not numbers", "tri 3 1\n" + tri_verts + "red 3 0 1 2\n"},
        {"polygon without count", "tri 3 1\n" + tri_verts + "0xF00\n"},
        {"polygon of no vertices", "tri 3 1\n" + tri_verts + "0xF00 0\n"},
        {"polygon of negative count", "tri 3 1\n" + tri_verts + "0xF00 -2 0 1\n"},
        {"polygon with a huge count", "tri 3 1\n" + tri_verts + "0xF00 2000000000 0 1 2\n"},
        {"fewer numbers than the count", "tri 3 1\n" + tri_verts + "0xF00 4 0 1 2\n"},
        {"vertex number past the model", "tri 3 1\n" + tri_verts + "0xF00 3 0 1 3\n"},
        {"negative vertex number", "tri 3 1\n" + tri_verts + "0xF00 3 0 -1 2\n"},
        {"vertex number not a number", "tri 3 1\n" + tri_verts + "0xF00 3 0 one 2\n"},
        {"polygon into an empty model", "none 0 1\n0xF00 1 0\n"},
    };
    for (const auto& c : cases) {
        PLGWindow w(0, 0, 25, 12);
        // A good model goes in first, so the checks below show that the refused load removed it.
        // Its one vertex is the origin, which a turn leaves in place and which would show at (78,
        // 52) in colour 4.
        ASSERT_EQ(load_text(w, "good 1 1\n0 0 0\n0x100 1 0\n"), 1);
        EXPECT_EQ(load_text(w, c.text), 0) << c.name;
        EXPECT_FALSE(w.has_model()) << c.name;
        w.rotate_Y(-15);
        w.render();
        EXPECT_EQ(w.get_pixel(78, 52), 9) << c.name;
    }
}

TEST_F(PLGTest, EmptyModelLoadsAndDrawsNothing) {
    PLGWindow w(0, 0, 25, 12);
    ASSERT_EQ(load_text(w, "nothing 0 0\n"), 1);
    // A model of zero vertices and polygons still counts as loaded, unlike the state after a
    // refused file.
    EXPECT_TRUE(w.has_model());
    w.rotate_Y(-15);
    w.render();
    EXPECT_EQ(w.get_pixel(78, 52), 9);
}

TEST_F(PLGTest, LoadsFromAStream) {
    PLGWindow w(0, 0, 25, 12);
    const std::string text = "tri 3 1\n0 0 0\n100 0 0\n0 100 0\n0xF00 3 0 1 2\n";
    // The stream reads the string's own memory, so the string must outlive it. Mode "r" does not
    // write, which makes the const_cast harmless.
    FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(w.load_stream(f), 1);
    // load_stream leaves the stream open; closing it is the caller's job.
    std::fclose(f);
    EXPECT_EQ(w.get_npolys(), 1);
}

TEST(GetNextLine, SkipsCommentsAndEmptyLinesOnlyByTheirFirstCharacter) {
    const std::string text = "#c\n\n  \n  # not a comment\nlast";
    FILE* f = fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    char buf[256];
    // The first call passes over both the comment and the empty line. A line of blanks, or a #
    // after blanks, is returned as it stands, with its newline.
    ASSERT_NE(get_next_line(buf, 256, f), nullptr);
    EXPECT_STREQ(buf, "  \n");
    ASSERT_NE(get_next_line(buf, 256, f), nullptr);
    EXPECT_STREQ(buf, "  # not a comment\n");
    ASSERT_NE(get_next_line(buf, 256, f), nullptr);
    EXPECT_STREQ(buf, "last");
    // The unterminated last line was still delivered; only the call after it reports the end with
    // null.
    EXPECT_EQ(get_next_line(buf, 256, f), nullptr);
    std::fclose(f);
}

}  // namespace
