// The terminal's pixel modes: the painter's output played on a model terminal (sixel images
// decoded by libsixel's decoder, kitty's by a small decoder written from its protocol) must
// show the frame buffer pixel for pixel after the scale, whole and after changed bands.
#include "hosts/term/term_pixels.h"

#include "platform/dos.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <zlib.h>
#if ZAV_HAVE_SIXEL
#include <sixel.h>
#endif

namespace {

using namespace dos::term;

// set tells a pixel that was drawn black from one that no image has reached.
struct Px {
    uint8_t r = 0, g = 0, b = 0;
    bool set = false;
};

// A terminal's screen of pixels: images land at the cursor's cell.
class ModelTerminal {
public:
    // px_ is sized from w_ and h_, which works because those members are declared, and so
    // initialized, before it.
    ModelTerminal(unsigned cols, unsigned rows, unsigned cw, unsigned ch)
        : w_(cols * cw), h_(rows * ch), cw_(cw), ch_(ch), px_(size_t{w_} * h_) {}

    // Plays out; false with why on anything it cannot read.
    bool play(const std::string& out, std::string& why) {
        // Only the per-call counts start afresh. The pixels, the cursor and colours_defined carry
        // over, so a later call that sends a few bands is judged on top of the picture already
        // there.
        images = 0;
        rows_drawn.clear();
        size_t i = 0;
        while (i < out.size()) {
            // The painter is expected to send nothing but escape sequences, so plain text or a
            // lone ESC at the end fails the play.
            if (out[i] != '\x1b' || i + 1 >= out.size()) {
                why = "a byte outside any sequence at " + std::to_string(i);
                return false;
            }
            const char kind = out[i + 1];
            if (kind == '[') {
                // A CSI sequence runs up to its final byte, in the range 0x40 to 0x7E. Those other
                // than H are skipped without effect.
                size_t j = i + 2;
                while (j < out.size() && (out[j] < 0x40 || out[j] > 0x7E)) j++;
                if (j >= out.size()) return why = "cut CSI", false;
                if (out[j] == 'H') {
                    // The defaults cover a bare "ESC [ H", where sscanf reads no number and the
                    // cursor goes home. Positions count from 1 on the wire and from 0 here.
                    unsigned r = 1, c = 1;
                    std::sscanf(out.c_str() + i + 2, "%u;%u", &r, &c);
                    row_ = r - 1;
                    col_ = c - 1;
                }
                i = j + 1;
            } else if (kind == 'P' || kind == '_') {
                // Both kinds of image end in ESC \, and neither kind of payload holds an ESC, so
                // the first match is the end.
                const size_t end = out.find("\x1b\\", i);
                if (end == std::string::npos) return why = "cut image", false;
                const std::string body = out.substr(i, end + 2 - i);
                // The sixel decoder gets the sequence with its introducer and terminator; the
                // kitty decoder gets it without those two bytes at either end, hence size minus 4.
                if (!(kind == 'P' ? sixel(body, why) : kitty(body.substr(2, body.size() - 4), why))) return false;
                i = end + 2;
            } else {
                return why = std::string("unknown sequence ESC ") + kind, false;
            }
        }
        return true;
    }

    const Px& at(unsigned x, unsigned y) const { return px_[size_t{y} * w_ + x]; }
    unsigned images = 0;
    std::set<unsigned> rows_drawn;   // cell rows an image started in

private:
    // Copies an image to the screen with its top left corner at the cursor's cell, and leaves the
    // cursor alone. With index set, each byte picks a three-byte entry of pal and rgb and stride
    // are unused; otherwise the colours are read straight from rgb.
    void place(unsigned iw, unsigned ih, const uint8_t* rgb, unsigned stride, const uint8_t* index,
               const uint8_t* pal) {
        images++;
        rows_drawn.insert(row_);
        for (unsigned y = 0; y < ih; y++)
            for (unsigned x = 0; x < iw; x++) {
                const unsigned tx = col_ * cw_ + x, ty = row_ * ch_ + y;
                // Parts beyond the screen are dropped without an error. A picture placed too far
                // right or down shows up later as pixels missing or wrong in expect_shows_frame.
                if (tx >= w_ || ty >= h_) continue;
                Px& p = px_[size_t{ty} * w_ + tx];
                const uint8_t* c = index ? pal + 3 * index[size_t{y} * iw + x] : rgb + size_t{y} * stride + 3 * x;
                p = Px{c[0], c[1], c[2], true};
            }
    }

    bool sixel(const std::string& body, std::string& why) {
#if ZAV_HAVE_SIXEL
        // libsixel allocates both buffers, and with no allocator passed they come from malloc, so
        // they are released with free once place has copied the colours out.
        unsigned char* pixels = nullptr;
        unsigned char* pal = nullptr;
        int iw = 0, ih = 0, n = 0;
        // The decoder takes a pointer to non-const bytes, so it works on a copy.
        std::string copy = body;
        if (SIXEL_FAILED(sixel_decode_raw(reinterpret_cast<unsigned char*>(copy.data()), static_cast<int>(copy.size()),
                                          &pixels, &iw, &ih, &pal, &n, nullptr)))
            return why = "libsixel cannot decode an image", false;
        colours_defined.push_back(static_cast<unsigned>(count_definitions(body)));
        place(static_cast<unsigned>(iw), static_cast<unsigned>(ih), nullptr, 0, pixels, pal);
        std::free(pixels);
        std::free(pal);
        return true;
#else
        (void)body;
        why = "no sixel decoder";
        return false;
#endif
    }

    // In sixel data "#n;..." defines a colour and a bare "#n" selects one, so only numbers
    // followed by a semicolon count: "#0;2;0;0;0#0~" holds one definition.
    static size_t count_definitions(const std::string& body) {
        size_t n = 0;
        for (size_t p = body.find('#'); p != std::string::npos; p = body.find('#', p + 1)) {
            size_t q = p + 1;
            while (q < body.size() && isdigit(static_cast<unsigned char>(body[q]))) q++;
            if (q < body.size() && body[q] == ';') n++;
        }
        return n;
    }

    // Kitty's graphics: "G", keys=values, ';', base64; m=1 says more chunks follow.
    bool kitty(const std::string& body, std::string& why) {
        if (body.empty() || body[0] != 'G') return why = "APC without G", false;
        const size_t semi = body.find(';');
        const std::string keys = body.substr(1, semi == std::string::npos ? std::string::npos : semi - 1);
        const std::string data = semi == std::string::npos ? "" : body.substr(semi + 1);
        // Finds the value of one key in the comma-separated list, or gives an empty string when it
        // is absent. The "=" is part of the comparison, so a key matches only as a whole.
        auto key = [&](const char* k) -> std::string {
            const std::string want = std::string(k) + "=";
            for (size_t p = 0; p < keys.size();) {
                const size_t e = keys.find(',', p);
                const std::string kv = keys.substr(p, e == std::string::npos ? std::string::npos : e - p);
                if (kv.compare(0, want.size(), want) == 0) return kv.substr(want.size());
                if (e == std::string::npos) break;
                p = e + 1;
            }
            return "";
        };
        if (key("a") == "d") return true;   // delete: the next images cover the screen again
        // Only the first chunk of an image describes it. Later chunks just add data, so size and
        // compression are kept in members until the last one arrives.
        if (!in_image_) {
            if (key("a") != "T" || key("f") != "24" || key("q") != "2")
                return why = "kitty image not a=T,f=24,q=2: " + keys, false;
            kw_ = static_cast<unsigned>(std::stoul(key("s")));
            kh_ = static_cast<unsigned>(std::stoul(key("v")));
            deflated_ = key("o") == "z";
            payload_.clear();
            in_image_ = true;
        }
        static const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        // The bit buffer starts empty for each chunk, so a chunk must hold whole groups of four
        // base64 digits, except for the padded end. For "TW", T is 19 and W is 22: acc becomes 19
        // * 64 + 22 = 1238 with 12 bits, and 1238 >> 4 gives 77, the byte 'M', with 4 bits left
        // over.
        uint32_t acc = 0;
        int bits = 0;
        for (char c : data) {
            if (c == '=') break;
            const size_t v = digits.find(c);
            if (v == std::string::npos) return why = "bad base64", false;
            acc = acc << 6 | static_cast<uint32_t>(v);
            bits += 6;
            if (bits >= 8) {
                bits -= 8;
                payload_.push_back(static_cast<uint8_t>(acc >> bits));
            }
        }
        // More chunks follow, so nothing is drawn yet. A missing m counts as the last chunk.
        if (key("m") == "1") return true;
        in_image_ = false;
        std::vector<uint8_t> rgb(size_t{kw_} * kh_ * 3);
        if (deflated_) {
            // uncompress takes the room available in n and leaves the bytes written there. Too
            // much data fails the call, and too little is caught by comparing n with the full
            // size.
            uLongf n = static_cast<uLongf>(rgb.size());
            if (uncompress(rgb.data(), &n, payload_.data(), static_cast<uLong>(payload_.size())) != Z_OK || n != rgb.size())
                return why = "kitty data does not inflate to s*v*3 bytes", false;
        } else if (payload_.size() == rgb.size()) {
            rgb = payload_;
        } else {
            return why = "kitty data is not s*v*3 bytes", false;
        }
        place(kw_, kh_, rgb.data(), kw_ * 3, nullptr, nullptr);
        return true;
    }

    // px_ must stay below these four, because the constructor computes its size from them.
    unsigned w_, h_, cw_, ch_;
    std::vector<Px> px_;
    unsigned row_ = 0, col_ = 0;
    bool in_image_ = false, deflated_ = false;
    unsigned kw_ = 0, kh_ = 0;
    std::vector<uint8_t> payload_;

public:
    // One entry per decoded sixel image, added up over all calls of play.
    std::vector<unsigned> colours_defined;   // in each sixel image
};

struct Terminal {
    const char* name;
    PixelProtocol protocol;
    unsigned cols, rows, cell_w, cell_h;
};

void PrintTo(const Terminal& t, std::ostream* os) { *os << t.name; }

// Holds the layout, the palette and one painter for a test. The painter has to be the same object
// throughout, because what it sends depends on what it was given before.
class PixelModes : public testing::TestWithParam<Terminal> {
protected:
    void SetUp() override {
        // The skip returns from SetUp before the layout is filled, and the test body does not run.
        if (GetParam().protocol == PixelProtocol::sixel && !sixel_built()) GTEST_SKIP() << "built without libsixel";
        dos::set_video_mode(0x13);
        const Terminal& s = GetParam();
        ASSERT_TRUE(fit_pixels(s.cols, s.rows, s.cell_w, s.cell_h, at));
        // A private copy, so a test can change the colours without touching the emulated machine's
        // palette.
        std::memcpy(pal, dos::palette(), sizeof pal);
    }

    // Every pixel of the picture as the frame buffer has it after the scale (sixel colours
    // are percentages: within 2 of the byte).
    void expect_shows_frame(const ModelTerminal& t) {
        // The expected pixel is the nearest source pixel, rounded down. For a 960 x 720 picture,
        // row 7 shows frame row 7 * 200 / 720 = 1 and column 959 shows 959 * 320 / 960 = 319.
        const uint8_t* fb = dos::video_memory();
        const int tolerance = GetParam().protocol == PixelProtocol::sixel ? 2 : 0;
        unsigned bad = 0;
        for (unsigned y = 0; y < at.height; y++)
            for (unsigned x = 0; x < at.width; x++) {
                const dos::Rgb want = pal[fb[(y * 200 / at.height) * 320 + x * 320 / at.width]];
                const Px& got = t.at(at.col0 * at.cell_w + x, at.row0 * at.cell_h + y);
                if (!got.set || std::abs(got.r - want.r) > tolerance || std::abs(got.g - want.g) > tolerance ||
                    std::abs(got.b - want.b) > tolerance) {
                    // Only the first five wrong pixels are described, but all are counted, so a
                    // picture that is wrong throughout does not flood the log.
                    if (bad++ < 5)
                        ADD_FAILURE() << "picture pixel " << x << "," << y << ": " << (got.set ? "" : "not drawn, ")
                                      << int(got.r) << "," << int(got.g) << "," << int(got.b) << " want "
                                      << int(want.r) << "," << int(want.g) << "," << int(want.b);
                }
            }
        EXPECT_EQ(bad, 0u);
    }

    // Runs the painter on the current frame and returns what it sent without the wrapping, which
    // is eight bytes at each end. An empty result stays empty, which is how the tests see that
    // nothing was sent. The check is an EXPECT because a fatal assertion needs a function
    // returning void.
    std::string paint() {
        std::string out;
        painter.paint(dos::video_memory(), pal, at, out);
        // Synchronized output around the lot, which the model terminal need not know.
        if (!out.empty()) {
            EXPECT_EQ(out.find("\x1b[?2026h"), 0u);
            out.erase(0, 8);
            out.erase(out.size() - 8);
        }
        return out;
    }

    PixelLayout at;
    dos::Rgb pal[256];
    PixelPainter painter{GetParam().protocol};
};

// Many colours, fine detail, text: every row and column different.
void draw_scene() {
    // The sum and the product go past 255 and wrap in the cast, which spreads the indexes over the
    // palette.
    uint8_t* fb = dos::video_memory();
    for (unsigned y = 0; y < 200; y++)
        for (unsigned x = 0; x < 320; x++) fb[y * 320 + x] = static_cast<uint8_t>((x / 3 + y * 7) ^ (x * y >> 5));
    for (unsigned x = 0; x < 320; x++) fb[100 * 320 + x] = x & 1 ? 15 : 0;   // one-pixel stripes
}

// Three paints go to one model terminal: the whole scene, a few changed rows, then new colours.
// The whole picture is compared after each, so a partial update must draw its own rows correctly
// and leave the others intact.
TEST_P(PixelModes, WholeFrameThenChangedBands) {
    const Terminal& s = GetParam();
    ModelTerminal term(s.cols, s.rows, s.cell_w, s.cell_h);
    std::string why;
    draw_scene();
    ASSERT_TRUE(term.play(paint(), why)) << why;
    expect_shows_frame(term);
    EXPECT_EQ(paint(), "") << "nothing changed, nothing sent";

    // Rows 60-62 change: only the cell rows that show them are sent again.
    uint8_t* fb = dos::video_memory();
    // Colour 200 goes into columns 40 to 139.
    for (unsigned y = 60; y <= 62; y++) std::memset(fb + y * 320 + 40, 200, 100);
    const std::string band = paint();
    ASSERT_TRUE(term.play(band, why)) << why;
    expect_shows_frame(term);
    std::set<unsigned> want_rows;
    // Works out from the scale which cell rows show the changed lines. At 720 high with 20-pixel
    // cells, picture rows 216 to 226 map to frame rows 60 to 62; they lie in cell rows 10 and 11
    // of the picture, so 11 and 12 on a screen where row0 is 1.
    for (unsigned y = 0; y < at.height; y++) {
        const unsigned src = y * 200 / at.height;
        if (src >= 60 && src <= 62) want_rows.insert(at.row0 + y / at.cell_h);
    }
    std::set<unsigned> drawn;
    // rows_drawn notes only where an image starts. One sixel image covers the whole run, so just
    // its first row can be compared; kitty has to start an image in every changed row, so there
    // the sets must match.
    if (s.protocol == PixelProtocol::sixel) {
        EXPECT_EQ(term.images, 1u) << "one image for the run of changed rows";
        for (unsigned r : term.rows_drawn) drawn.insert(r);
        EXPECT_EQ(*drawn.begin(), *want_rows.begin());
    } else {
        EXPECT_EQ(term.rows_drawn, want_rows);
    }

    // A palette change shows everywhere.
    for (int i = 0; i < 256; i++) pal[i] = dos::Rgb{static_cast<uint8_t>(255 - i), pal[i].b, pal[i].g};
    // The frame buffer has not changed since the last paint, so the painter has to notice the new
    // palette by itself.
    ASSERT_TRUE(term.play(paint(), why)) << why;
    expect_shows_frame(term);
}

// A suite of its own, so that its tests can be run with the sixel terminals alone.
class SixelImages : public PixelModes {};

TEST_P(SixelImages, CarryOnlyTheirColours) {
    const Terminal& s = GetParam();
    ModelTerminal term(s.cols, s.rows, s.cell_w, s.cell_h);
    // The frame is colour 1 with a band of 14 in rows 10 to 14 and a band of 4 in rows 150 to 154,
    // which makes the three colours expected below.
    std::memset(dos::video_memory(), 1, dos::frame_bytes);
    std::memset(dos::video_memory() + 320 * 10, 14, 320 * 5);
    std::memset(dos::video_memory() + 320 * 150, 4, 320 * 5);
    std::string why;
    ASSERT_TRUE(term.play(paint(), why)) << why;
    expect_shows_frame(term);
    // The first paint must be a single image; stopping here also keeps the index below in range.
    ASSERT_EQ(term.colours_defined.size(), 1u);
    EXPECT_EQ(term.colours_defined[0], 3u);

    // One colour over a changed band: still an image the decoder reads.
    std::memset(dos::video_memory() + 320 * 150, 1, 320 * 5);
    // The band of 4 was painted over with 1, so the cell rows sent again hold a single colour.
    ASSERT_TRUE(term.play(paint(), why)) << why;
    expect_shows_frame(term);
}

// The terminals cover different scales. Cells of 7 x 13 leave 560 x 377 pixels above the last row,
// less than twice 320 x 240, so the picture is stretched unevenly and its edges need not fall on
// cell borders.
INSTANTIATE_TEST_SUITE_P(
    Terminals, PixelModes,
    testing::Values(Terminal{"sixel_scale3", PixelProtocol::sixel, 100, 40, 10, 20},
                    Terminal{"sixel_odd_cells", PixelProtocol::sixel, 80, 30, 7, 13},
                    Terminal{"sixel_unscaled", PixelProtocol::sixel, 40, 20, 8, 16},
                    Terminal{"kitty_scale3", PixelProtocol::kitty, 100, 40, 10, 20},
                    Terminal{"kitty_odd_cells", PixelProtocol::kitty, 80, 30, 7, 13}),
    [](const testing::TestParamInfo<Terminal>& i) { return std::string(i.param.name); });
INSTANTIATE_TEST_SUITE_P(Terminals, SixelImages,
                         testing::Values(Terminal{"scale3", PixelProtocol::sixel, 100, 40, 10, 20},
                                         Terminal{"odd_cells", PixelProtocol::sixel, 80, 30, 7, 13}),
                         [](const testing::TestParamInfo<Terminal>& i) { return std::string(i.param.name); });

TEST(FitPixels, BoxInTheTerminal) {
    // Room is the full width by all rows but the last. For the first case that is 1000 x 780, so
    // 960 x 720 fits; half the spare 40 and 60 pixels, cut down to whole cells, gives column 20 /
    // 10 = 2 and row 30 / 20 = 1. In the second, 460 high allows 460 * 4 / 3 = 613 wide, and 93 /
    // 10 gives column 9.
    const struct {
        unsigned cols, rows, cw, ch;
        bool fits;
        unsigned col0, row0, w, h;
    } cases[] = {
        {100, 40, 10, 20, true, 2, 1, 960, 720},    // 1000 x 780 of room: scale 3
        {80, 24, 10, 20, true, 9, 0, 613, 460},     // scale 1.9: the whole 4:3 box
        {40, 20, 8, 16, true, 0, 2, 320, 240},      // centred in the 19 rows above the last
        {40, 16, 8, 16, true, 0, 0, 320, 240},      // just fits, the last row left free
        {39, 20, 8, 16, false, 0, 0, 0, 0},         // 312 wide
        {40, 15, 8, 16, false, 0, 0, 0, 0},         // 240 high, but the last row must stay free
    };
    for (const auto& c : cases) {
        PixelLayout at;
        SCOPED_TRACE(std::to_string(c.cols) + "x" + std::to_string(c.rows) + " of " + std::to_string(c.cw) + "x" +
                     std::to_string(c.ch));
        ASSERT_EQ(fit_pixels(c.cols, c.rows, c.cw, c.ch, at), c.fits);
        // The layout is not looked at when the picture does not fit.
        if (!c.fits) continue;
        EXPECT_EQ(at.col0, c.col0);
        EXPECT_EQ(at.row0, c.row0);
        EXPECT_EQ(at.width, c.w);
        EXPECT_EQ(at.height, c.h);
        // The bottom edge is rounded up to whole cells, so a partly covered row counts as used.
        // The second case just meets the limit: (0 + 460 + 19) / 20 = 23 rows of 24.
        EXPECT_LE((at.row0 * c.ch + at.height + c.ch - 1) / c.ch, c.rows - 1) << "reaches the last row";
    }
}

}  // namespace
