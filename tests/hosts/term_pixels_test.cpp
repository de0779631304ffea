// The terminal's pixel modes: the painter's output played on a model terminal (sixel and
// kitty images decoded by small decoders written from their protocols, apart from the
// encoders) must show the frame
// buffer pixel for pixel after the scale, whole and after changed rectangles, drawing only
// the cells that show a change; the fit under the window and the largest graphic; the cuts.
#include "hosts/term/term_pixels.h"

#include "hosts/picture_box.h"
#include "hosts/term/term_detect.h"

#include "platform/dos.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <unistd.h>

#include <zlib.h>

namespace {

using namespace dos::term;

// A pixel starts unset, so one the painter never reached stays apart from one drawn black;
// expect_shows_frame reports an unset pixel as not drawn whatever colour was wanted.
struct Px {
    uint8_t r = 0, g = 0, b = 0;
    bool set = false;
};

// A terminal's screen of pixels: a sixel image's pixels land in the cells from the
// cursor's (a pixel of no colour keeps what was there); kitty's images stack above them by
// number, each until deleted.
class ModelTerminal {
public:
    // px_ is sized from w_ and h_, which is sound because members are initialised in the order
    // they are declared and px_ comes after both. Moving px_ above them would size it from
    // garbage.
    ModelTerminal(unsigned cols, unsigned rows, unsigned cw, unsigned ch)
        : cols_(cols), rows_(rows), w_(cols * cw), h_(rows * ch), cw_(cw), ch_(ch), px_(size_t{w_} * h_) {}

    // Plays out; false with why on anything it cannot read.
    bool play(const std::string& out, std::string& why) {
        // These two describe a single play and start over here. The cursor, the cell pixels, the
        // kitty stack, an open transfer and colours_defined carry on from one play to the next, as
        // changed rectangles land on what earlier pictures left.
        images = 0;
        drawn.clear();
        size_t i = 0;
        while (i < out.size()) {
            if (out[i] != '\x1b' || i + 1 >= out.size()) {
                why = "a byte outside any sequence at " + std::to_string(i);
                return false;
            }
            const char kind = out[i + 1];
            // A CSI runs to its first byte from 0x40 to 0x7E. Cursor positioning (H) has an effect
            // here; other CSI sequences are stepped over.
            if (kind == '[') {
                size_t j = i + 2;
                while (j < out.size() && (out[j] < 0x40 || out[j] > 0x7E)) j++;
                if (j >= out.size()) return why = "cut CSI", false;
                if (out[j] == 'H') {
                    // The parameters count from 1 and default to 1, so "3;14H" gives row_ 2 and
                    // col_ 13, and a bare "H" matches no number and leaves the top-left cell.
                    unsigned r = 1, c = 1;
                    std::sscanf(out.c_str() + i + 2, "%u;%u", &r, &c);
                    row_ = r - 1;
                    col_ = c - 1;
                }
                i = j + 1;
            } else if (kind == 'P' || kind == '_') {
                // Sixel's DCS and kitty's APC both end with ESC and a backslash. The body passed
                // on leaves out the two-byte introducer and that terminator; with no terminator
                // the play fails, which is how an image left open by a cut is noticed.
                const size_t end = out.find("\x1b\\", i);
                if (end == std::string::npos) return why = "cut image", false;
                const std::string body = out.substr(i + 2, end - i - 2);
                if (!(kind == 'P' ? sixel(body, why) : kitty(body, why))) return false;
                i = end + 2;
            } else if (kind == '\\') {
                i += 2;   // a lone string terminator: nothing
            } else {
                return why = std::string("unknown sequence ESC ") + kind, false;
            }
        }
        return true;
    }

    // What the screen shows at a pixel: the top kitty image there, else the cell's pixel.
    Px at(unsigned x, unsigned y) const {
        // The map is sorted by image number, so walking it backwards meets the topmost image
        // first, and the first one that covers the pixel hides the rest.
        for (auto k = stack_.rbegin(); k != stack_.rend(); ++k) {
            const Image& m = k->second;
            if (x >= m.x && y >= m.y && x < m.x + m.w && y < m.y + m.h) {
                const uint8_t* c = m.rgb.data() + 3 * (size_t{y - m.y} * m.w + (x - m.x));
                return Px{c[0], c[1], c[2], true};
            }
        }
        return px_[size_t{y} * w_ + x];
    }
    bool in_transfer() const { return in_image_; }
    size_t kitty_images() const { return stack_.size(); }
    unsigned images = 0;
    std::vector<std::pair<unsigned, unsigned>> drawn;   // the pixels the last play drew (x, y)

private:
    struct Image {
        unsigned x, y, w, h;
        std::vector<uint8_t> rgb;
    };

    void draw(unsigned x, unsigned y, const uint8_t* c) {
        // Pixels off the screen are dropped and not recorded, so drawn holds just what changed on
        // the screen. A pixel painted twice is listed twice, which the checks on drawn tolerate.
        if (x >= w_ || y >= h_) return;
        px_[size_t{y} * w_ + x] = Px{c[0], c[1], c[2], true};
        drawn.emplace_back(x, y);
    }

    bool inside_screen(unsigned iw, unsigned ih, std::string& why) const {
        // The height is rounded up to whole rows, counted from the top of the screen, and must
        // leave the last row free. With 16 rows of 16 pixels, a 240-pixel image at row 0 covers (0
        // + 240 + 15) / 16 = 15 rows and passes; at row 1 it covers 16 and fails.
        if (col_ * cw_ + iw > w_ || (row_ * ch_ + ih + ch_ - 1) / ch_ > rows_ - 1)
            return why = "an image reaches past the screen or into its last row", false;
        return true;
    }

    // Sixel: "P1;P2;P3q", raster attributes, then colours (#n;2;r;g;b), selections (#n),
    // repeats (!count), carriage returns ($), new bands (-) and data (? to ~, 6 bits down).
    bool sixel(const std::string& body, std::string& why) {
        // P2=1 makes pixels that no colour covers keep what was there. An update that sends just
        // its changed pixels depends on it: with another value a terminal may paint the rest of
        // the image in the background colour.
        if (body.compare(0, 5, "0;1q\"") != 0) return why = "sixel not P2=1 with raster attributes", false;
        unsigned pan, pad, iw, ih;
        if (std::sscanf(body.c_str() + 5, "%u;%u;%u;%u", &pan, &pad, &iw, &ih) != 4) return why = "raster", false;
        if (!inside_screen(iw, ih, why)) return false;
        images++;
        uint8_t pal[256][3] = {};
        unsigned colour = 0, x = 0, band = 0;
        // Digits and semicolons are not in this set, so the search steps over the raster
        // attributes to the first command or data byte. If there is none, i is npos and the loop
        // below does not run, leaving an empty image.
        size_t i = body.find_first_of("#!$-?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~", 5);
        colours_defined.push_back(0);
        // Reads a decimal number and leaves k on the first byte after it. With no digit there it
        // returns 0 and does not move.
        auto number = [&](size_t& k) {
            unsigned v = 0;
            while (k < body.size() && isdigit(static_cast<unsigned char>(body[k]))) v = v * 10 + unsigned(body[k++] - '0');
            return v;
        };
        while (i < body.size()) {
            const char c = body[i];
            if (c == '#') {
                size_t k = i + 1;
                // The mask keeps the register inside the 256-entry table. Without a semicolon
                // after the number, this is a selection alone and the register keeps the colour it
                // had.
                colour = number(k) & 255;
                if (k < body.size() && body[k] == ';') {
                    unsigned f[4] = {};
                    // k stands on a semicolon at each turn, so it is stepped over before the
                    // number. The first of the four fields is the colour system and the other
                    // three are percentages.
                    for (unsigned& v : f) {
                        k++;
                        v = number(k);
                    }
                    // Percent to byte, rounded to nearest: 50 gives (12750 + 50) / 100 = 128, and
                    // 100 gives 255.
                    for (int j = 0; j < 3; j++) pal[colour][j] = static_cast<uint8_t>((f[1 + j] * 255 + 50) / 100);
                    // This counts definitions, not distinct registers, so a colour defined twice
                    // in an image would count twice in CarryOnlyTheirColours.
                    colours_defined.back()++;
                }
                i = k;
                continue;
            }
            unsigned rep = 1;
            // After the count, i stands on the byte to repeat, and control falls through to handle
            // that byte with rep set. Thus "!10~" draws ten full columns.
            if (c == '!') {
                size_t k = i + 1;
                rep = number(k);
                i = k;
            }
            if (i >= body.size()) break;   // an image cut short ends where it was cut
            const char d = body[i++];
            // A carriage return stays in the same band, so the next colour can be laid over the
            // same six rows; a new band moves six rows down.
            if (d == '$') {
                x = 0;
            } else if (d == '-') {
                x = 0;
                band++;
            } else if (d >= '?' && d <= '~') {
                // Bit 0 is the top row of the band: 'A' is 2 and draws its second row alone, '~'
                // is 63 and draws six rows. Rows from ih on are skipped, as the last band can hang
                // over: an image 20 high has rows 18 and 19 in band 3, and the band's other four
                // are dropped.
                const unsigned bits = unsigned(d - '?');
                for (unsigned b = 0; b < 6; b++)
                    if (bits >> b & 1 && band * 6 + b < ih)
                        for (unsigned k = x; k < x + rep && k < iw; k++)
                            draw(col_ * cw_ + k, row_ * ch_ + band * 6 + b, pal[colour]);
                // The column moves on even where no bit is set, so '?' skips over pixels that are
                // to stay as they are.
                x += rep;
            } else {
                return why = std::string("a byte no sixel image has: ") + d, false;
            }
        }
        return true;
    }

    // Kitty's graphics: "G", keys=values, ';', base64; m=1 says more chunks follow.
    bool kitty(const std::string& body, std::string& why) {
        if (body.empty() || body[0] != 'G') return why = "APC without G", false;
        const size_t semi = body.find(';');
        const std::string keys = body.substr(1, semi == std::string::npos ? std::string::npos : semi - 1);
        const std::string data = semi == std::string::npos ? "" : body.substr(semi + 1);
        // Looks a key up by comparing at the start of each comma-separated item, so a letter
        // inside another item's value cannot match. A missing key gives an empty string, which the
        // checks below treat as a wrong value.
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
        // q=2 tells kitty to send back neither success nor error replies, which would otherwise
        // arrive on the terminal's input among the keys typed. It is checked on later chunks and
        // deletions too, not just on an image's first chunk.
        if (key("q") != "2") return why = "kitty command without q=2: " + keys, false;
        // Deletions are read as such just between transfers; while one is open, a command is taken
        // as its next chunk. Erasing a number that is not on the stack does nothing.
        if (!in_image_ && key("a") == "d") {
            if (key("d") == "A") stack_.clear();
            else if (key("d") == "I") stack_.erase(static_cast<uint32_t>(std::stoul(key("i"))));
            else return why = "unknown deletion " + keys, false;
            return true;
        }
        // Remembered before the flag is set below, since an empty chunk means different things
        // first and later. The size, number and compression come from the first chunk; later ones
        // are read for q, m and their data.
        const bool chunk_first = !in_image_;
        if (!in_image_) {
            if (key("a") != "T" || key("f") != "24" || key("i").empty()) return why = "kitty image not a=T,f=24,i=: " + keys, false;
            kw_ = static_cast<unsigned>(std::stoul(key("s")));
            kh_ = static_cast<unsigned>(std::stoul(key("v")));
            id_ = static_cast<uint32_t>(std::stoul(key("i")));
            deflated_ = key("o") == "z";
            payload_.clear();
            in_image_ = true;
            if (!inside_screen(kw_, kh_, why)) return false;
        }
        static const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        // The accumulator starts afresh in each chunk, so bits left over at a chunk's end are lost
        // and each chunk must be base64 that is complete in itself.
        uint32_t acc = 0;
        int bits = 0;
        for (char c : data) {
            if (c == '=') break;
            const size_t v = digits.find(c);
            if (v == std::string::npos) return why = "bad base64", false;
            acc = acc << 6 | static_cast<uint32_t>(v);
            bits += 6;
            // A byte is taken once eight bits are waiting, and the rest stay for the next digit.
            // For "TW", 19 << 6 | 22 is 1238 with 12 bits; 1238 >> 4 is 77, 'M', and 4 bits
            // remain. Older bits shift out of the top of acc, and the cast drops those above the
            // byte.
            if (bits >= 8) {
                bits -= 8;
                payload_.push_back(static_cast<uint8_t>(acc >> bits));
            }
        }
        // The bytes gathered so far wait in payload_, and in_image_ stays true even across plays,
        // until a chunk without m=1 comes.
        if (key("m") == "1") return true;
        in_image_ = false;
        if (data.empty() && !chunk_first) return true;   // a transfer ended short: no image (an error kitty keeps quiet)
        std::vector<uint8_t> rgb(size_t{kw_} * kh_ * 3);
        if (deflated_) {
            // uncompress takes the room available in n and puts the size produced there. Both a
            // failure and a short result are refused, as at() reads the full s * v * 3 bytes.
            uLongf n = static_cast<uLongf>(rgb.size());
            if (uncompress(rgb.data(), &n, payload_.data(), static_cast<uLong>(payload_.size())) != Z_OK || n != rgb.size())
                return why = "kitty data does not inflate to s*v*3 bytes", false;
        } else if (payload_.size() != rgb.size()) {
            return why = "kitty data is not s*v*3 bytes", false;
        } else {
            rgb = payload_;
        }
        // at() relies on number order being drawing order, so a new image must have a higher
        // number than those still on the stack; otherwise it would lie beneath an older one and
        // its change would not show. This also refuses a number still in use.
        if (!stack_.empty() && stack_.rbegin()->first >= id_) return why = "a kitty image not above the others", false;
        images++;
        for (unsigned y = 0; y < kh_; y++)
            for (unsigned x = 0; x < kw_; x++) drawn.emplace_back(col_ * cw_ + x, row_ * ch_ + y);
        // The image is pinned at the cursor's cell. Neither kind of image moves the cursor in this
        // model, so one that follows without its own positioning lands on the same cell.
        stack_[id_] = Image{col_ * cw_, row_ * ch_, kw_, kh_, std::move(rgb)};
        return true;
    }

    unsigned cols_, rows_, w_, h_, cw_, ch_;
    std::vector<Px> px_;
    // The cursor's cell, counted from 0.
    unsigned row_ = 0, col_ = 0;
    bool in_image_ = false, deflated_ = false;
    unsigned kw_ = 0, kh_ = 0;
    uint32_t id_ = 0;
    std::vector<uint8_t> payload_;
    std::map<uint32_t, Image> stack_;   // kitty stacks by number: a higher one above

public:
    std::vector<unsigned> colours_defined;   // in each sixel image
};

// One terminal to run the tests on: its window in cells, and the size of a cell in pixels.
struct Terminal {
    const char* name;
    const char* protocol;   // as ZAV_TERM_GRAPHICS names it
    unsigned cols, rows, cell_w, cell_h;
};

// googletest finds this by the argument's type and names the terminal in its messages instead of
// dumping the struct's bytes.
void PrintTo(const Terminal& t, std::ostream* os) { *os << t.name; }

// Even without a limit from the terminal, max_graphic_px holds.
const Graphic no_limit{max_graphic_px, max_graphic_px};

class PixelModes : public testing::TestWithParam<Terminal> {
protected:
    // Works out the layout the whole fixture draws and checks against. The palette is copied so
    // that a test can alter pal without touching the machine's own; the tests always hand this
    // copy to the painter.
    void SetUp() override {
        dos::set_video_mode(0x13);
        const Terminal& s = GetParam();
        ASSERT_TRUE(fit_pixels(s.cols, s.rows, s.cell_w, s.cell_h, no_limit, at));
        std::memcpy(pal, dos::palette(), sizeof pal);
    }

    // Every pixel of the picture as the frame buffer has it after the scale (sixel colours
    // are percentages: within 2 of the byte).
    void expect_shows_frame(const ModelTerminal& t) {
        const uint8_t* fb = dos::video_memory();
        const int tolerance = GetParam().protocol == std::string("sixel") ? 2 : 0;
        unsigned bad = 0;
        for (unsigned y = 0; y < at.height; y++)
            for (unsigned x = 0; x < at.width; x++) {
                const dos::Rgb want = pal[fb[(y * 200 / at.height) * 320 + x * 320 / at.width]];
                const Px got = t.at(at.col0 * at.cell_w + x, at.row0 * at.cell_h + y);
                if (!got.set || std::abs(got.r - want.r) > tolerance || std::abs(got.g - want.g) > tolerance ||
                    std::abs(got.b - want.b) > tolerance) {
                    // The first five are spelled out and the rest just counted, as one wrong
                    // offset could fail hundreds of thousands of pixels.
                    if (bad++ < 5)
                        ADD_FAILURE() << "picture pixel " << x << "," << y << ": " << (got.set ? "" : "not drawn, ")
                                      << int(got.r) << "," << int(got.g) << "," << int(got.b) << " want "
                                      << int(want.r) << "," << int(want.g) << "," << int(want.b);
                }
            }
        EXPECT_EQ(bad, 0u);
    }

    // One paint, its cuts checked: in order, the last at the end with nothing left open.
    std::string paint() {
        std::string out;
        cuts.clear();
        painter.paint(dos::video_memory(), pal, at, out, cuts);
        // No output means that nothing changed, and then there must be no place to cut either.
        if (out.empty()) {
            EXPECT_TRUE(cuts.empty());
            return out;
        }
        // Synchronized output must wrap the whole picture, so its start is the very first thing
        // and its end the very last; each is eight bytes long.
        EXPECT_EQ(out.find("\x1b[?2026h"), 0u);
        EXPECT_EQ(out.rfind("\x1b[?2026l"), out.size() - 8);
        size_t last = 0;
        for (const Cut& c : cuts) {
            // Cut ends are offsets into the whole output and must rise strictly, so no piece is
            // empty. The distance between them bounds how much must still be written before the
            // output can be left.
            EXPECT_GT(c.end, last);
            EXPECT_LE(c.end - last, 2200u) << "a piece too long to leave within";
            last = c.end;
        }
        EXPECT_EQ(last, out.size());
        EXPECT_EQ(cuts.back().after, 0);
        // Synchronized output, which the model terminal need not know.
        return out.substr(8, out.size() - 16);
    }

    // The picture pixels whose frame buffer pixel differs between a and b.
    std::vector<uint8_t> changed_pixels(const std::vector<uint8_t>& a, const uint8_t* b) const {
        std::vector<uint8_t> m(size_t{at.width} * at.height);
        for (unsigned y = 0; y < at.height; y++)
            for (unsigned x = 0; x < at.width; x++) {
                // Both frames are compared by palette index, through the same scale as the
                // painting, so a change of palette alone marks nothing here.
                const size_t src = (y * 200 / at.height) * 320 + x * 320 / at.width;
                m[size_t{y} * at.width + x] = a[src] != b[src];
            }
        return m;
    }

    // Every pixel the last play drew is in a cell that shows a changed pixel (a sixel image
    // draws only the changed pixels themselves).
    void expect_only_changed_drawn(const ModelTerminal& t, const std::vector<uint8_t>& before) {
        const std::vector<uint8_t> m = changed_pixels(before, dos::video_memory());
        // Rounded up, so a cell that the picture covers just partly at its right or bottom edge
        // has an entry too: 320 pixels across cells 7 wide make 46, the last 5 pixels wide.
        const unsigned gw = (at.width + at.cell_w - 1) / at.cell_w, gh = (at.height + at.cell_h - 1) / at.cell_h;
        std::vector<uint8_t> cell(size_t{gw} * gh);
        for (unsigned y = 0; y < at.height; y++)
            for (unsigned x = 0; x < at.width; x++)
                if (m[size_t{y} * at.width + x]) cell[(y / at.cell_h) * gw + x / at.cell_w] = 1;
        unsigned bad = 0;
        for (auto [tx, ty] : t.drawn) {
            // The model records screen pixels; the masks count from the picture's corner, which
            // lies on a cell boundary, so the same division finds the cell.
            const unsigned x = tx - at.col0 * at.cell_w, y = ty - at.row0 * at.cell_h;
            const bool ok = GetParam().protocol == std::string("sixel") ? m[size_t{y} * at.width + x] != 0
                                                                         : cell[(y / at.cell_h) * gw + x / at.cell_w] != 0;
            if (!ok && bad++ < 3) ADD_FAILURE() << "drew picture pixel " << x << "," << y << ", which did not change";
        }
        EXPECT_EQ(bad, 0u);
    }

    PixelLayout at;
    dos::Rgb pal[256];
    // One painter lives through a test and compares each picture with the last it painted, so the
    // order of paint() calls matters. googletest sets the parameter before it builds the fixture,
    // which lets GetParam() be used here.
    PixelPainter painter{*find_protocol(GetParam().protocol)};
    std::vector<Cut> cuts;
};

// Many colours, fine detail, text: every row and column different.
void draw_scene() {
    uint8_t* fb = dos::video_memory();
    for (unsigned y = 0; y < 200; y++)
        for (unsigned x = 0; x < 320; x++) fb[y * 320 + x] = static_cast<uint8_t>((x / 3 + y * 7) ^ (x * y >> 5));
    // Stripes one pixel wide show at once a column that the scale repeats or skips wrongly.
    for (unsigned x = 0; x < 320; x++) fb[100 * 320 + x] = x & 1 ? 15 : 0;   // one-pixel stripes
}

// There is no clipping: the caller keeps the rectangle inside 320 x 200, or the memset runs into
// the next row or past the picture.
void fill(unsigned x0, unsigned y0, unsigned w, unsigned h, uint8_t c) {
    for (unsigned y = y0; y < y0 + h; y++) std::memset(dos::video_memory() + y * 320 + x0, c, w);
}

TEST_P(PixelModes, WholeFrameThenOnlyTheChangedCells) {
    const Terminal& s = GetParam();
    ModelTerminal term(s.cols, s.rows, s.cell_w, s.cell_h);
    std::string why;
    draw_scene();
    ASSERT_TRUE(term.play(paint(), why)) << why;
    expect_shows_frame(term);
    // The painter must remember what it sent; the first paint has no such picture and draws the
    // whole.
    EXPECT_EQ(paint(), "") << "nothing changed, nothing sent";

    const struct {
        const char* what;
        unsigned x, y, w, h;
        bool second;   // a second block far from the first
        unsigned images;
    } changes[] = {
        {"rows 60-62, columns 40-139", 40, 60, 100, 3, false, 1},
        {"one pixel", 201, 7, 1, 1, false, 1},
        {"two blocks far apart: two images", 10, 10, 30, 20, true, 2},
        {"the left edge", 0, 150, 5, 40, false, 1},
        {"the bottom right corner", 300, 190, 20, 10, false, 1},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        // Taken before the fill, as the mask of allowed pixels comes from comparing it with the
        // frame after. The changes build on each other, each painted over the result of the last.
        const std::vector<uint8_t> before(dos::video_memory(), dos::video_memory() + dos::frame_bytes);
        fill(c.x, c.y, c.w, c.h, 200);
        // The gap between the blocks is what is tested: one image around both would redraw
        // unchanged cells, and the count of two would fail.
        if (c.second) fill(260, 160, 40, 30, 201);
        ASSERT_TRUE(term.play(paint(), why)) << why;
        expect_shows_frame(term);
        expect_only_changed_drawn(term, before);
        EXPECT_EQ(term.images, c.images);
    }

    // A palette change shows everywhere.
    for (int i = 0; i < 256; i++) pal[i] = dos::Rgb{static_cast<uint8_t>(255 - i), pal[i].b, pal[i].g};
    // The frame buffer is as it was at the last paint, so output here depends on the painter
    // comparing colours and not just indices. expect_only_changed_drawn cannot be used, since by
    // index no pixel has changed.
    ASSERT_TRUE(term.play(paint(), why)) << why;
    expect_shows_frame(term);
}

// Many pictures of changes all over (blocks, scattered pixels, the palette now and then): the screen
// is the frame after each, and kitty's images on the screen stay few.
TEST_P(PixelModes, ManyPicturesInARow) {
    const Terminal& s = GetParam();
    ModelTerminal term(s.cols, s.rows, s.cell_w, s.cell_h);
    std::string why;
    draw_scene();
    // A fixed seed, so that a failure comes back on the next run.
    uint32_t seed = 12345;
    auto next = [&](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        // The low bits of such a generator repeat after a few steps, so they are shifted away
        // before the remainder is taken. n must not be 0.
        return (seed >> 8) % n;
    };
    for (int pic = 0; pic < 60; pic++) {
        SCOPED_TRACE("picture " + std::to_string(pic));
        // next(4) is taken once, giving one to four blocks a picture.
        for (int k = next(4); k >= 0; k--) {
            const unsigned x = next(320), y = next(200);
            // The sizes are bounded by the room left, as fill() does not clip: at x = 319 the
            // width is 1 + next(1) = 1.
            fill(x, y, 1 + next(320 - x), 1 + next(std::min(40u, 200 - y)), static_cast<uint8_t>(next(256)));
        }
        // Pictures 19, 39 and 59 change a palette entry, together with the blocks of the same
        // picture.
        if (pic % 20 == 19) pal[next(256)] = dos::Rgb{10, 200, 30};
        if (pic % 10 == 4)   // a pixel here and there all over: more boxes than are worth their heads
            for (unsigned y = 5 + next(3); y < 200; y += 12)
                for (unsigned x = 3 + next(5); x < 320; x += 17) dos::video_memory()[y * 320 + x] ^= 0x55;
        ASSERT_TRUE(term.play(paint(), why)) << why;
        expect_shows_frame(term);
        // Old images must be deleted as new ones cover them, or the terminal would hold more with
        // each picture. For sixel the stack stays empty and this holds of itself.
        EXPECT_LE(term.kitty_images(), 65u);
    }
}

// Cut at any of its cuts, and ended as leaving ends what is open there, a picture leaves
// the terminal in no image or transfer.
TEST_P(PixelModes, EveryCutEndsCleanly) {
    const Terminal& s = GetParam();
    draw_scene();
    std::string out;
    // Calls the painter directly, not paint(), because the cuts are offsets into the whole output,
    // the synchronized start included.
    painter.paint(dos::video_memory(), pal, at, out, cuts);
    ASSERT_GT(cuts.size(), 3u);
    // Tries a sample spread over the picture, about forty at most: 400 cuts give a step of 11 and
    // 37 tries, while fewer than 40 cuts are tried one by one.
    for (size_t i = 0; i < cuts.size(); i += 1 + cuts.size() / 40) {
        ModelTerminal term(s.cols, s.rows, s.cell_w, s.cell_h);
        std::string cut = out.substr(8, cuts[i].end - 8);   // from after the synchronized start
        std::string ends;
        // The cut's after says what is open at that point, and the closers are made from that
        // alone, without looking at the bytes sent.
        append_closers(cuts[i].after, find_protocol(s.protocol), ends);
        if (cuts[i].after & open_sync) {
            // The end of synchronized output must come last, after whatever closes an image or
            // transfer; inside an open image it would be read as image data.
            ASSERT_EQ(ends.rfind("\x1b[?2026l"), ends.size() - 8);
            ends.erase(ends.size() - 8);
        }
        std::string why;
        ASSERT_TRUE(term.play(cut + ends, why)) << "cut " << i << ": " << why;
        // This looks at kitty's chunked transfers. A sixel image left open is caught by play()
        // above, which fails when it finds no terminator.
        EXPECT_FALSE(term.in_transfer()) << "cut " << i;
    }
}

// A suite of its own, so that its test can run on sixel terminals alone; the tests of PixelModes
// do not run under this name.
class SixelImages : public PixelModes {};

TEST_P(SixelImages, CarryOnlyTheirColours) {
    const Terminal& s = GetParam();
    ModelTerminal term(s.cols, s.rows, s.cell_w, s.cell_h);
    std::memset(dos::video_memory(), 1, dos::frame_bytes);
    // Rows 10-14 in colour 14 and rows 150-154 in colour 4, on a ground of colour 1: three
    // colours, far enough apart that most bands hold one.
    std::memset(dos::video_memory() + 320 * 10, 14, 320 * 5);
    std::memset(dos::video_memory() + 320 * 150, 4, 320 * 5);
    std::string why;
    ASSERT_TRUE(term.play(paint(), why)) << why;
    expect_shows_frame(term);
    // The first picture must come as a single image, and its palette must list the three colours
    // used rather than the 256 there are.
    ASSERT_EQ(term.colours_defined.size(), 1u);
    EXPECT_EQ(term.colours_defined[0], 3u);

    // One colour over a changed band: still an image the decoder reads.
    std::memset(dos::video_memory() + 320 * 150, 1, 320 * 5);
    ASSERT_TRUE(term.play(paint(), why)) << why;
    expect_shows_frame(term);
}

// The odd cells do not divide 320 x 240 evenly, so the picture ends inside a cell; 100 x 40 cells
// of 10 x 20 leave room for a whole scale of 3, and 40 cells of 8 are exactly as wide as the
// unscaled picture.
INSTANTIATE_TEST_SUITE_P(
    Terminals, PixelModes,
    testing::Values(Terminal{"sixel_scale3", "sixel", 100, 40, 10, 20},
                    Terminal{"sixel_odd_cells", "sixel", 80, 30, 7, 13},
                    Terminal{"sixel_unscaled", "sixel", 40, 20, 8, 16},
                    Terminal{"kitty_scale3", "kitty", 100, 40, 10, 20},
                    Terminal{"kitty_odd_cells", "kitty", 80, 30, 7, 13}),
    [](const testing::TestParamInfo<Terminal>& i) { return std::string(i.param.name); });
INSTANTIATE_TEST_SUITE_P(Terminals, SixelImages,
                         testing::Values(Terminal{"scale3", "sixel", 100, 40, 10, 20},
                                         Terminal{"odd_cells", "sixel", 80, 30, 7, 13}),
                         [](const testing::TestParamInfo<Terminal>& i) { return std::string(i.param.name); });

TEST(FitPixels, WholeScalesUnderTheWindowAndTheLargestGraphic) {
    // Zeros stand for a terminal that did not answer, which for sixel gives 1000 x 1000, so the
    // two xterm rows below must agree.
    const Graphic xterm_default = largest_graphic(*find_protocol("sixel"), 0, 0);
    const struct {
        const char* what;
        unsigned cols, rows, cw, ch;
        Graphic largest;
        bool fits;
        unsigned col0, row0, w, h;
    } cases[] = {
        {"100x40 of 10x20", 100, 40, 10, 20, no_limit, true, 2, 1, 960, 720},
        {"80x24 of 10x20: 1x, not 1.9", 80, 24, 10, 20, no_limit, true, 24, 5, 320, 240},
        {"centred in the rows above the last", 40, 20, 8, 16, no_limit, true, 0, 2, 320, 240},
        {"just fits, the last row left free", 40, 16, 8, 16, no_limit, true, 0, 0, 320, 240},
        {"312 wide", 39, 20, 8, 16, no_limit, false, 0, 0, 0, 0},
        {"240 high, but the last row must stay free", 40, 15, 8, 16, no_limit, false, 0, 0, 0, 0},
        {"xterm maximised, 1000x1000 said", 320, 83, 6, 13, Graphic{1000, 1000}, true, 80, 13, 960, 720},
        {"xterm maximised, not answered", 320, 83, 6, 13, xterm_default, true, 80, 13, 960, 720},
        {"a large answer: the window bounds it", 320, 83, 6, 13, Graphic{4000, 4000}, true, 53, 4, 1280, 960},
        {"a graphic smaller than the screen", 320, 83, 6, 13, Graphic{300, 300}, false, 0, 0, 0, 0},
        {"the graphic bounds the height", 200, 100, 10, 20, Graphic{2000, 500}, true, 68, 37, 640, 480},
        {"hostile: 100000-pixel cells", 80, 24, 100000, 100000, no_limit, false, 0, 0, 0, 0},
        {"hostile: 500x200 cells of 512", 500, 200, 512, 512, no_limit, true, 246, 96, 3840, 2880},
        {"the largest window a terminal says", 65535, 65535, 512, 512, Graphic{100000, 100000}, true, 32763, 32764,
         3840, 2880},
        {"cells of 1 pixel", 2000, 2000, 1, 1, no_limit, false, 0, 0, 0, 0},
    };
    // The offsets are in cells and centre the picture with its size rounded up to whole cells. For
    // 80 x 24 of 10 x 20, 23 usable rows are 460 pixels, too few for 480, so the scale is 1: 32
    // columns leave (80 - 32) / 2 = 24, and 12 rows leave (23 - 12) / 2 = 5.
    for (const auto& c : cases) {
        PixelLayout at;
        SCOPED_TRACE(c.what);
        ASSERT_EQ(fit_pixels(c.cols, c.rows, c.cw, c.ch, c.largest, at), c.fits);
        if (!c.fits) continue;
        EXPECT_EQ(at.col0, c.col0);
        EXPECT_EQ(at.row0, c.row0);
        EXPECT_EQ(at.width, c.w);
        EXPECT_EQ(at.height, c.h);
        EXPECT_EQ(at.width % 320, 0u) << "a whole scale across";
        EXPECT_EQ(at.width * 3, at.height * 4) << "4:3";
        EXPECT_LE(at.width, std::min(c.largest.w, max_graphic_px));
        EXPECT_LE(at.height, std::min(c.largest.h, max_graphic_px));
        // These bounds are worked out from the window, apart from the table, and in 64 bits so
        // that a wrong offset cannot wrap round and pass.
        EXPECT_LE(uint64_t{at.col0} * c.cw + at.width, uint64_t{c.cols} * c.cw);
        EXPECT_LE((uint64_t{at.row0} * c.ch + at.height + c.ch - 1) / c.ch, c.rows - 1) << "reaches the last row";
    }
}

// Any area an int holds, as a terminal of 500x200 cells of 100000 pixels says (no signed
// overflow: the sanitizer build stops at one), gives a box inside it of the 4:3 shape.
TEST(PictureBox, AnySizeAnIntHolds) {
    const struct {
        int w, h;
    } areas[] = {{500 * 100000, 199 * 100000}, {INT_MAX, INT_MAX}, {INT_MAX, 240}, {320, INT_MAX},
                 {1920, 1080}, {319, 240}, {0, 100}, {-5, 100}};
    for (const auto& a : areas) {
        SCOPED_TRACE(std::to_string(a.w) + "x" + std::to_string(a.h));
        // The sizes are chosen to overflow careless arithmetic: 50,000,000 * 240 is
        // 12,000,000,000, well past INT_MAX. A width of 0 means no picture fits, and its other
        // fields are not checked.
        for (const dos::Rect r : {dos::fit_picture(a.w, a.h), dos::fit_picture_whole(a.w, a.h)}) {
            if (r.w == 0) continue;
            EXPECT_GE(r.x, 0);
            EXPECT_GE(r.y, 0);
            EXPECT_LE(int64_t{r.x} + r.w, a.w);
            EXPECT_LE(int64_t{r.y} + r.h, a.h);
            // One side is rounded down to a whole pixel, which puts 3w and 4h up to three apart,
            // so exact equality would be too strict.
            EXPECT_LE(std::abs(int64_t{r.w} * 3 - int64_t{r.h} * 4), 4) << r.w << "x" << r.h;
        }
        const dos::Rect whole = dos::fit_picture_whole(a.w, a.h);
        EXPECT_EQ(whole.w % 320, 0);
        // The whole-scale fit is empty exactly when the area cannot hold 320 x 240: 319 x 240
        // gives none, 320 by INT_MAX gives a picture.
        EXPECT_EQ(whole.w == 0, a.w < 320 || a.h < 240);
    }
}

TEST(FitPixels, LargestGraphic) {
    const struct {
        const char* p;
        unsigned w, h, want_w, want_h;
    } cases[] = {
        {"sixel", 0, 0, 1000, 1000},     // not answered: xterm's default
        {"sixel", 2000, 1500, 2000, 1500},
        {"sixel", 100000, 100000, max_graphic_px, max_graphic_px},
        {"sixel", 2000, 0, 1000, 1000},  // half an answer is none
        {"kitty", 0, 0, max_graphic_px, max_graphic_px},
    };
    for (const auto& c : cases) {
        // An answer above max_graphic_px is cut down to it, and sixel needs both numbers before it
        // believes either.
        const Graphic g = largest_graphic(*find_protocol(c.p), c.w, c.h);
        EXPECT_EQ(g.w, c.want_w) << c.w << "x" << c.h;
        EXPECT_EQ(g.h, c.want_h) << c.w << "x" << c.h;
    }
}

// A terminal on two pipes: it answers each round of questions it reads with the replies
// given for it, and keeps everything it was asked in asked (to be read once it is gone).
class PipeTerminal {
public:
    PipeTerminal(std::vector<std::string> rounds, std::string& asked) : asked(asked), rounds_(std::move(rounds)) {
        if (pipe(to_term_) != 0 || pipe(from_term_) != 0) std::abort();
        // Started last, since run() uses the pipes and rounds_ as soon as it begins.
        thread_ = std::thread([this] { run(); });
    }
    ~PipeTerminal() {
        // The order matters: closing the write end makes the thread's read return 0 once the pipe
        // is drained, so run() returns and join() does not hang. The other ends are closed after
        // that, as the thread may still be using them.
        close(to_term_[1]);
        thread_.join();
        close(to_term_[0]);
        close(from_term_[0]);
        close(from_term_[1]);
    }
    // Named from the asker's side: it reads its input from what the terminal writes, and writes
    // its output to what the terminal reads.
    int in() const { return from_term_[0]; }
    int out() const { return to_term_[1]; }
    std::string& asked;

private:
    void run() {
        size_t round = 0;
        for (;;) {
            char buf[256];
            const ssize_t n = read(to_term_[0], buf, sizeof buf);
            if (n <= 0) return;
            asked.append(buf, static_cast<size_t>(n));
            // A round ends with the primary device attributes' question.
            while (round < rounds_.size() && count("\x1b[c") > round) {
                // Questions are counted over everything asked so far, so one split between two
                // reads is still found. The first makes the count 1 > 0 and sends round 0, the
                // second 2 > 1 and round 1; once the rounds run out the terminal stays silent but
                // goes on recording.
                const std::string& r = rounds_[round++];
                if (write(from_term_[1], r.data(), r.size()) != static_cast<ssize_t>(r.size())) return;
            }
        }
    }
    size_t count(const std::string& what) const {
        size_t n = 0;
        for (size_t p = asked.find(what); p != std::string::npos; p = asked.find(what, p + 1)) n++;
        return n;
    }
    std::vector<std::string> rounds_;
    int to_term_[2], from_term_[2];
    std::thread thread_;
};

TEST(SixelQuestions, OnlyForATerminalThatSaysSixel) {
    // In xterm's graphics attributes, item 2 is the sixel image size and item 1 the colour
    // registers; action 1 reads, and action 3 sets, here to 256 registers.
    const std::string sixel_q = "\x1b[?2;1;0S", registers_q = "\x1b[?1;3;256S";
    const struct {
        const char* what;
        std::vector<std::string> rounds;
        bool second_round, sixel;
        unsigned graphic_w, graphic_h;
        int registers;
    } cases[] = {
        {"kitty", {"\x1b_Gi=31;OK\x1b\\\x1b[6;20;10t\x1b[?62;22c"}, false, false, 0, 0, -1},
        {"no graphics", {"\x1b[?62;22c"}, false, false, 0, 0, -1},
        {"a VT340 that says its largest image",
         {"\x1b[6;20;10t\x1b[?63;1;2;4;6;9;15;22c", "\x1b[?2;0;1000;1000S\x1b[?1;0;256S\x1b[?63;1;2;4;6;9;15;22c"},
         true, true, 1000, 1000, 256},
        {"a sixel terminal that knows neither question",
         {"\x1b[?62;4c", "\x1b[?2;1S\x1b[?1;1S\x1b[?62;4c"}, true, true, 0, 0, -1},
        {"a sixel terminal silent on the second round", {"\x1b[?62;4c"}, true, true, 0, 0, -1},
    };
    // A 4 among the device attributes is what says sixel: "?62;4c" leads to the second round and
    // "?62;22c" does not. In that round a status of 0 brings values, while "?2;1S" is a refusal
    // and leaves the size at 0 and the registers at -1.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string typed;
        TermReplies r;
        std::string asked;
        {
            // The inner scope ends the terminal, and so joins its thread, before asked is read
            // below; reading it earlier would race with run().
            PipeTerminal term(c.rounds, asked);
            r = ask_terminal(term.in(), term.out(), 100, typed);
        }
        // Holds for the terminal silent on the second round too: the first round's answers stand.
        EXPECT_TRUE(r.answered);
        const PictureProtocol& sixel = *find_protocol("sixel");
        EXPECT_EQ(r.of(sixel).draws, c.sixel);
        EXPECT_EQ(asked.find(sixel_q) != std::string::npos, c.second_round) << "largest image asked";
        EXPECT_EQ(asked.find(registers_q) != std::string::npos, c.second_round) << "colour registers asked";
        if (c.second_round) {
            // The sixel questions must wait for the first device attributes, as those decide
            // whether to ask at all.
            EXPECT_GT(asked.find(sixel_q), asked.find("\x1b[c")) << "asked after the first answers";
        }
        EXPECT_EQ(r.of(sixel).graphic_w, c.graphic_w);
        EXPECT_EQ(r.of(sixel).graphic_h, c.graphic_h);
        EXPECT_EQ(r.of(sixel).colour_registers, c.registers);
        // No byte of a reply may be left over as if the user had typed it.
        EXPECT_EQ(typed, "");
    }
}

}  // namespace
