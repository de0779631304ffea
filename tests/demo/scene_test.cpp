// The demonstration as the recorder sees it: zavrec runs the unchanged program on the
// headless host, and these tests read its raw frames back, cell by cell, with the font.
#include "support/case_name.h"
#include "support/glyph_check.h"
#include "support/isa_cases.h"

#include "pixel/isa.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace {

using Frame = std::vector<unsigned char>;

std::vector<unsigned char> read_file(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(f), {});
}

struct Recording {
    std::string out;        // what zavrec printed
    int status = -1;
    std::vector<Frame> frames;
};

// Runs zavrec with the given arguments plus one --raw per requested frame.
Recording record(const std::string& args, const std::vector<std::string>& raw_frames) {
    Recording r;
    std::string cmd = "./zavrec " + args;
    std::vector<std::string> paths;
    for (size_t i = 0; i < raw_frames.size(); i++) {
        paths.push_back("scene_test_" + std::to_string(::getpid()) + "_" + std::to_string(i) + ".raw");
        cmd += " --raw " + raw_frames[i] + ":" + paths.back();
    }
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) r.out += buf;
    const int st = ::pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    for (const std::string& path : paths) {
        r.frames.push_back(read_file(path));
        std::remove(path.c_str());
    }
    return r;
}

class Font {
public:
    Font() : glyphs(read_file("vga.fnt")) {}
    bool loaded() const { return glyphs.size() == 2048; }

    // Does cell (c, r) show glyph ch in attribute attr?
    bool shows(const Frame& f, unsigned c, unsigned r, unsigned char ch, unsigned char attr) const {
        return cell_shows_glyph(f.data(), glyphs.data(), c, r, ch, attr);
    }
    // The text of a run of cells in a known attribute; '?' where no printable glyph fits.
    std::string text(const Frame& f, unsigned c, unsigned r, unsigned n, unsigned char attr) const {
        std::string s;
        for (unsigned i = 0; i < n; i++) {
            char got = '?';
            for (int ch = 32; ch < 127; ch++)
                if (shows(f, c + i, r, static_cast<unsigned char>(ch), attr)) {
                    got = static_cast<char>(ch);
                    break;
                }
            s += got;
        }
        return s;
    }

private:
    std::vector<unsigned char> glyphs;
};

// Rows of a window's interior, trailing blanks removed.
std::string trim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

class Scene : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(font.loaded()) << "vga.fnt must be beside the tests"; }
    Font font;
};

// The corner of a style-5 border (double lines) in the given attribute.
constexpr unsigned char TOP_LEFT = 0xC9;

TEST_F(Scene, WindowsInTheirPlacesAndColours) {
    const Recording r = record("", {"1"});
    ASSERT_EQ(r.status, 0) << r.out;
    const Frame& f = r.frames[0];
    ASSERT_EQ(f.size(), 64000u);
    EXPECT_TRUE(font.shows(f, 26 + 26, 24, 0xBC, 0x14));   // intro's bottom-right corner
    EXPECT_EQ(font.text(f, 27, 1, 21, 0x1E), "This is a demo of the");
    EXPECT_EQ(font.text(f, 27, 2, 20, 0x1E), "ZAV windowing system");
    EXPECT_EQ(trim(font.text(f, 27, 9, 25, 0x1E)), "");
    EXPECT_EQ(trim(font.text(f, 27, 10, 25, 0x1E)), "Hit ? for more info...");
    // The message window starts at (0,0), over the model window.
    EXPECT_TRUE(font.shows(f, 0, 0, TOP_LEFT, 0x14));
    EXPECT_EQ(font.text(f, 1, 1, 17, 0x1E), "PLG Window Demo  ");
    EXPECT_EQ(font.text(f, 1, 2, 16, 0x1E), "Bouncing Message");
    // The model window: pixels in its background colour where the model is not.
    EXPECT_EQ(f[320 * 100 + 2], 9);
    EXPECT_EQ(f[320 * 103 + 155], 9);
}

// Where the loop has put the message window after frame n at the given rate: the paced step
// runs at a pass whose clock is at least two ticks past the last one.
std::pair<int, int> bounce_after(unsigned long n, unsigned fps) {
    int x = 0, y = 0, dx = 1, dy = 1;
    long last = 0;
    for (unsigned long pass = 1; pass <= n; pass++) {
        const long ms = static_cast<long>((pass - 1) * 1000 / fps);
        const long now = ms * 182 / 10000;
        if (now - last >= 2) {
            x += dx;
            y += dy;
            if (x <= 0) dx = 1; else if (x >= 34) dx = -1;
            if (y <= 0) dy = 1; else if (y >= 21) dy = -1;
            last = now;
        }
    }
    return {x, y};
}

TEST_F(Scene, MessageWindowFollowsTheVirtualClock) {
    const std::vector<std::string> at = {"10", "200", "1000", "3000"};
    const Recording r = record("--fps 70", at);
    ASSERT_EQ(r.status, 0) << r.out;
    for (size_t i = 0; i < at.size(); i++) {
        const auto [x, y] = bounce_after(std::stoul(at[i]), 70);
        ASSERT_GE(x, 0);
        ASSERT_LE(x, 34);
        EXPECT_TRUE(font.shows(r.frames[i], x, y, TOP_LEFT, 0x14)) << "frame " << at[i] << " at " << x << "," << y;
        EXPECT_EQ(font.text(r.frames[i], x + 1, y + 2, 16, 0x1E), "Bouncing Message") << "frame " << at[i];
    }
}

TEST_F(Scene, HelpShownAndHidden) {
    const Recording r = record("--key 5:? --key 9:X", {"4", "6", "10"});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_FALSE(font.shows(r.frames[0], 5, 6, TOP_LEFT, 0x1E));
    EXPECT_TRUE(font.shows(r.frames[1], 5, 6, TOP_LEFT, 0x1E));
    EXPECT_EQ(font.text(r.frames[1], 6, 9, 36, 0x12), "anywhere in the program.  The entire");
    EXPECT_EQ(font.text(r.frames[1], 6, 14, 40, 0x12), "For a good time, Press X,x,Y,y to resize");
    // The key after it only closed the help: the model window kept its width.
    EXPECT_FALSE(font.shows(r.frames[2], 5, 6, TOP_LEFT, 0x1E));
    EXPECT_TRUE(font.shows(r.frames[2], 26, 5, 0xBA, 0x14)) << "intro's left border still shows at row 5";
}

TEST_F(Scene, ResizeAcceptedUpToTheEdgeAndRefusedPast) {
    // 27 'X' make the model window 53 wide, reaching the last column; the 28th is refused.
    std::string keys;
    for (int i = 0; i < 28; i++) keys += " --key " + std::to_string(10 + i) + ":X";
    keys += " --key 40:y";
    const Recording r = record(keys, {"9", "11", "39", "41"});
    ASSERT_EQ(r.status, 0) << r.out;
    // Before: column 26 is the intro's border. After one 'X': model pixels there.
    EXPECT_TRUE(font.shows(r.frames[0], 26, 6, 0xBA, 0x14));
    EXPECT_FALSE(font.shows(r.frames[1], 26, 6, 0xBA, 0x14));
    EXPECT_EQ(r.frames[1][320 * (8 * 12 + 7) + 6 * 26], 9);
    // At the edge, the whole top half is model window, last column included.
    EXPECT_EQ(r.frames[2][320 * (8 * 12 + 7) + 317], 9);
    EXPECT_EQ(r.frames[2][320 * (8 * 13) + 317], 1) << "row 13 is still the intro's";
    // 'y' shrank it by a row: row 12 shows the intro again at the right.
    EXPECT_NE(r.frames[3][320 * (8 * 12 + 7) + 6 * 40], 9);
}

TEST_F(Scene, StatisticsForTheVirtualRun) {
    // Quit at frame 700: ten seconds of virtual time at 70 frames a second.
    const Recording r = record("--fps 70 --key 700:q", {"end"});
    ASSERT_EQ(r.status, 0) << r.out;
    const Frame& f = r.frames[0];
    // The end tick is read after pass 700 has moved the clock on: 10,000 ms, 182 ticks, and
    // 700 frames in 182 ticks of 1/18.2 s are 70 a second.
    EXPECT_NE(r.out.find("frames=700 ticks=182"), std::string::npos) << r.out;
    EXPECT_TRUE(font.shows(f, 10, 5, TOP_LEFT, 0x1E));
    EXPECT_EQ(trim(font.text(f, 11, 6, 39, 0x12)), "Program took 182 ticks");
    EXPECT_EQ(trim(font.text(f, 11, 7, 39, 0x12)), "Program rendered 700 frames");
    EXPECT_EQ(trim(font.text(f, 11, 8, 39, 0x12)), "Framerate = 70.000000 frames/sec");
}

// A GIF with no frame in it is not a GIF written: a range that ends before it starts is
// refused as a usage error, and one the loop never reaches fails and leaves no file.
TEST_F(Scene, GifOfNoFrameIsAnError) {
    const std::string gif = "scene_test_" + std::to_string(::getpid()) + ".gif";
    const struct {
        const char* args;
        int status;
        const char* says;   // on stderr
    } cases[] = {
        {"--from 10 --to 5", 2, "--to 5 comes before --from 10"},
        {"--from 10 --to 20 --key 3:q", 1, "the demo ended at frame 3, before frame 10"},
        {"--from 2 --to 3", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const Recording r = record("--gif " + gif + " " + c.args + " 2>&1", {});
        EXPECT_EQ(r.status, c.status) << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
        const std::vector<unsigned char> file = read_file(gif);
        if (c.status == 0)
            EXPECT_EQ(std::string(file.begin(), file.begin() + std::min<size_t>(6, file.size())), "GIF89a");
        else
            EXPECT_TRUE(file.empty()) << "a file of " << file.size() << " bytes is left";
        std::remove(gif.c_str());
    }
}

// The pictures of a GIF as 320 x 200 palette indices (the recorder's GIF at scale 1 keeps
// the VGA palette as its colour map, so they are what --raw writes); empty when unreadable.
std::vector<Frame> gif_frames(const std::string& path) {
    int err = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &err);
    std::vector<Frame> out;
    if (!gif) return out;
    if (DGifSlurp(gif) == GIF_OK)
        for (int i = 0; i < gif->ImageCount; i++) {
            const SavedImage& im = gif->SavedImages[i];
            const size_t n = static_cast<size_t>(im.ImageDesc.Width) * static_cast<size_t>(im.ImageDesc.Height);
            out.emplace_back(im.RasterBits, im.RasterBits + n);
        }
    DGifCloseFile(gif, &err);
    return out;
}

// The demo never resets the mouse, so the mouse changes nothing of it: with moves, clicks and
// a drag scripted, and the pointer asked for, every frame, picture and GIF is the same, byte
// for byte. A mouse event the recorder cannot take is a usage error.
TEST_F(Scene, TheMouseChangesNothingOfTheDemo) {
    const std::string tag = "scene_test_" + std::to_string(::getpid());
    const std::vector<std::string> frames = {"5", "20", "41", "60"};
    const std::string keys = "--key 30:X --key 50:x --key 70:q";
    const std::string pictures = " --png 41:" + tag + ".png --gif " + tag + ".gif --from 35 --to 45";
    const Recording want = record(keys + pictures, frames);
    ASSERT_EQ(want.status, 0) << want.out;
    const auto png = read_file(tag + ".png"), gif = read_file(tag + ".gif");
    ASSERT_FALSE(png.empty());
    const Recording got = record(keys + pictures + " --pointer --mouse 3:10,10,0 --mouse 10:40,30,1 "
                                 "--mouse 11:200,150,1 --mouse 12:200,150,0 --mouse 40:319,199,7",
                                 frames);
    ASSERT_EQ(got.status, 0) << got.out;
    EXPECT_EQ(got.out, want.out);
    for (size_t k = 0; k < frames.size(); k++) EXPECT_TRUE(got.frames[k] == want.frames[k]) << "frame " << frames[k];
    EXPECT_TRUE(read_file(tag + ".png") == png);
    EXPECT_TRUE(read_file(tag + ".gif") == gif);
    std::remove((tag + ".png").c_str());
    std::remove((tag + ".gif").c_str());
    for (const char* bad : {"3:320,0,0", "3:0,200,0", "3:1,1,8", "3:1,1", "3:1,1,1,1", "end:1,1,1", "3:a,1,0"})
        EXPECT_EQ(record(std::string("--mouse ") + bad + " 2>/dev/null", {}).status, 2) << bad;
}

// --gif --from F --to G holds G - F + 1 pictures: the first is frame F and the last frame G,
// each as --raw writes that frame; at the ends of the run too: from the first frame, to the
// loop's last one (the one whose key ends it), and to `end`, the statistics window shown
// after it.
TEST_F(Scene, GifRangeHoldsFramesFromToTo) {
    const std::string gif = "scene_test_range_" + std::to_string(::getpid()) + ".gif";
    const struct {
        const char* range;
        const char *first, *last;
        size_t count;
    } cases[] = {
        {"--from 5 --to 9", "5", "9", 5},
        {"--from 1 --to 3", "1", "3", 3},
        {"--from 7 --to 7", "7", "7", 1},
        {"--from 8 --to 12", "8", "12", 5},   // to the frame of the quitting key
        {"--from 10 --to end", "10", "end", 4},   // 10, 11, 12 and the statistics window
        {"--from 12 --to end", "12", "end", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.range);
        const Recording r = record("--gif " + gif + " " + c.range + " --key 12:q", {c.first, c.last});
        ASSERT_EQ(r.status, 0) << r.out;
        ASSERT_NE(r.out.find("frames=12 "), std::string::npos) << r.out;
        const std::vector<Frame> got = gif_frames(gif);
        std::remove(gif.c_str());
        ASSERT_EQ(got.size(), c.count);
        ASSERT_EQ(r.frames[0].size(), 64000u);
        ASSERT_EQ(r.frames[1].size(), 64000u);
        EXPECT_TRUE(got.front() == r.frames[0]) << "the first picture is not frame " << c.first;
        EXPECT_TRUE(got.back() == r.frames[1]) << "the last picture is not frame " << c.last;
        // Each picture is the next frame: the turning model makes neighbours differ.
        for (size_t k = 1; k + 1 < got.size(); k++) EXPECT_FALSE(got[k] == got[k - 1]) << "picture " << k;
    }
}

// The recorder runs the pixel windows with any instruction set the processor has: every one
// shows the frames the reference shows. A set the processor lacks is refused with the usage
// (and its frames, not compared, leave the case skipped); so is a name it does not know.
class SceneSet : public Scene, public ::testing::WithParamInterface<Isa> {};

TEST_P(SceneSet, RecordsTheReferenceFrames) {
    const Isa isa = GetParam();
    const std::vector<std::string> frames = {"1", "9", "40", "75", "120"};
    const std::string keys = " --key 30:X --key 60:? --key 90:x --key 130:q";
    const Recording got = record(std::string("--isa ") + isa_name(isa) + keys, frames);
    if (!isa_supported(isa)) {
        EXPECT_EQ(got.status, 2);
        GTEST_SKIP() << isa_not_run(isa);
    }
    const Recording want = record("--isa reference" + keys, frames);
    ASSERT_EQ(want.status, 0) << want.out;
    ASSERT_EQ(got.status, 0) << got.out;
    EXPECT_EQ(got.out, want.out);
    for (size_t k = 0; k < frames.size(); k++) EXPECT_TRUE(got.frames[k] == want.frames[k]) << "frame " << frames[k];
}

INSTANTIATE_TEST_SUITE_P(Sets, SceneSet, faster_isas, isa_case_name);

TEST_F(Scene, AnUnknownInstructionSetIsRefused) { EXPECT_EQ(record("--isa mmx --key 1:q", {}).status, 2); }

TEST_F(Scene, QuitOnTheFirstPassCountsOneFrame) {
    const Recording r = record("--key 1:q", {});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("frames=1 ticks=0"), std::string::npos) << r.out;
}


// The keys of the demo, each case a script of keys and what given cells show afterwards.
// The model window starts at cells (0,0)-(25,12); the cells looked at lie away from the
// message window in the first frames. A model cell is one with pixels of the model's
// background colour (9); a blank cell is all colour 0 (nobody's); the help window's top-left
// corner is at (5,6).
enum class Shows { Model, Blank, IntroBorder, Help, NoHelp, HelpBottomLeft, HelpBottomRight, HelpBlank, HelpDot };

struct Look {
    const char* frame;
    unsigned col, row;
    Shows what;
};

struct KeyCase {
    const char* name;
    const char* keys;
    std::vector<Look> looks;
    long frames;   // the frame count the run reports; 0: quit by the last key of the script
};

const KeyCase key_cases[] = {
    {"x narrows by one column", "--key 10:x --key 20:q",
     {{"9", 25, 11, Shows::Model}, {"12", 25, 11, Shows::Blank}, {"12", 24, 11, Shows::Model}}, 20},
    {"X widens by one column", "--key 10:X --key 20:q",
     {{"9", 26, 11, Shows::IntroBorder}, {"12", 26, 11, Shows::Model}, {"12", 26, 13, Shows::IntroBorder}}, 20},
    {"Y adds a row", "--key 10:Y --key 20:q",
     {{"9", 20, 13, Shows::Blank}, {"12", 20, 13, Shows::Model}, {"12", 20, 14, Shows::Blank}}, 20},
    {"y takes a row", "--key 10:y --key 20:q",
     {{"9", 20, 12, Shows::Model}, {"12", 20, 12, Shows::Blank}, {"12", 20, 11, Shows::Model}}, 20},
    {"x twice narrows by two", "--key 10:x --key 11:x --key 20:q",
     {{"14", 24, 11, Shows::Blank}, {"14", 23, 11, Shows::Model}}, 20},
    {"help on, off and on again", "--key 5:? --key 9:? --key 13:? --key 17:a --key 20:q",
     {{"7", 5, 6, Shows::Help}, {"11", 5, 6, Shows::NoHelp}, {"15", 5, 6, Shows::Help},
      {"19", 5, 6, Shows::NoHelp}}, 20},
    // The help window ends on row 22 and column 48; its text cursor is not drawn (the demo
    // turns the cursor off), so the cell after the last line is plain.
    {"help window in its place with no cursor", "--key 5:? --key 9:a --key 20:q",
     {{"7", 5, 22, Shows::HelpBottomLeft}, {"7", 48, 22, Shows::HelpBottomRight},
      {"7", 21, 15, Shows::HelpBlank}, {"7", 20, 15, Shows::HelpDot}}, 20},
    {"with the help shown a resize key only closes it", "--key 5:? --key 9:x --key 20:q",
     {{"8", 5, 6, Shows::Help}, {"12", 5, 6, Shows::NoHelp}, {"14", 25, 11, Shows::Model}}, 20},
    {"with the help shown a quitting key only closes it", "--key 5:? --key 9:q --key 20:q",
     {{"12", 5, 6, Shows::NoHelp}}, 20},
    // 0 closes the help; its second code, 88 ('X'), is a key of its own in the next pass.
    {"extended key with the help shown", "--key 5:? --key 9:ext:88 --key 20:q",
     {{"8", 5, 6, Shows::Help}, {"13", 5, 6, Shows::NoHelp}, {"13", 26, 11, Shows::Model}}, 20},
    // Help hidden: the 0 quits at once and the 88 ends the final wait.
    {"extended key with the help hidden quits", "--key 9:ext:88", {}, 9},
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name << " (" << c.keys << ")"; }

class DemoKeys : public Scene, public testing::WithParamInterface<KeyCase> {};

TEST_P(DemoKeys, Script) {
    const KeyCase& c = GetParam();
    std::vector<std::string> frames;
    for (const Look& l : c.looks) frames.push_back(l.frame);
    const Recording r = record(c.keys, frames);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("frames=" + std::to_string(c.frames) + " "), std::string::npos) << r.out;
    for (size_t i = 0; i < c.looks.size(); i++) {
        const Look& l = c.looks[i];
        const Frame& f = r.frames[i];
        ASSERT_EQ(f.size(), 64000u);
        SCOPED_TRACE(testing::Message() << "frame " << l.frame << ", cell " << l.col << "," << l.row);
        unsigned model = 0, zero = 0;
        for (unsigned y = 0; y < 8; y++)
            for (unsigned x = 0; x < 6; x++) {
                const unsigned char p = f[320 * (8 * l.row + y) + 6 * l.col + x];
                model += p == 9;
                zero += p == 0;
            }
        switch (l.what) {
        case Shows::Model: EXPECT_GT(model, 24u) << "not the model window"; break;
        case Shows::Blank: EXPECT_EQ(zero, 48u) << "not a blank cell"; break;
        case Shows::IntroBorder: EXPECT_TRUE(font.shows(f, l.col, l.row, 0xBA, 0x14)); break;
        case Shows::Help: EXPECT_TRUE(font.shows(f, l.col, l.row, TOP_LEFT, 0x1E)) << "no help window"; break;
        case Shows::NoHelp: EXPECT_FALSE(font.shows(f, l.col, l.row, TOP_LEFT, 0x1E)) << "the help is shown"; break;
        case Shows::HelpBottomLeft: EXPECT_TRUE(font.shows(f, l.col, l.row, 0xC8, 0x1E)); break;
        case Shows::HelpBottomRight: EXPECT_TRUE(font.shows(f, l.col, l.row, 0xBC, 0x1E)); break;
        case Shows::HelpBlank: EXPECT_TRUE(font.shows(f, l.col, l.row, ' ', 0x12)); break;
        case Shows::HelpDot: EXPECT_TRUE(font.shows(f, l.col, l.row, '.', 0x12)); break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, DemoKeys, testing::ValuesIn(key_cases), zav_test::ByName());

}  // namespace
