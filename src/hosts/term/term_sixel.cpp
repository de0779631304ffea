// Sixel images: each carries only the colours it uses, in a palette of its own, and leaves
// out (P2 = 1: what the screen shows there stays) the pixels whose picture pixel has not
// changed since the last picture. Sixel pixels are part of the screen's cells: clearing the
// screen takes them away.
//
// An image is bands of six rows; in each band, each colour the band uses is a line of
// characters, one a column (63 plus the six rows' bits, top row lowest), a run of four or
// more as "!" count character; "$" goes back to the band's start for the next colour, "-"
// on to the next band.
#include "hosts/term/picture_encoder.h"
#include "hosts/term/term_input.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace dos::term {

namespace {

constexpr uint16_t left_out = 0xFFFF;

class SixelEncoder final : public PictureEncoder {
public:
    void image(const ImageArea& a, std::string& out, std::vector<Cut>& cuts) override;

private:
    unsigned number_colours(const ImageArea& a, std::string& out);
    void band(unsigned y0, unsigned rows, unsigned w, std::string& out);

    std::vector<uint16_t> work_;   // the image's pixels: numbers of its palette, or left_out
    std::vector<uint8_t> bits_;    // a band's six bits a column, for each colour (all 0 between bands)
    std::vector<uint16_t> used_;   // the colours of a band, as they first appear
    std::vector<unsigned> last_x_; // the last column of each colour in the band
};

void append_run(std::string& out, char c, unsigned n) {
    if (n >= 4) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "!%u", n);
        out += buf;
        out += c;
    } else {
        out.append(n, c);
    }
}

// Numbers the colours the image draws as they first appear, and says them (in percent).
unsigned SixelEncoder::number_colours(const ImageArea& a, std::string& out) {
    int16_t number[256];
    std::memset(number, 0xFF, sizeof number);
    unsigned n = 0;
    work_.resize(size_t{a.width()} * a.height());
    uint16_t* dst = work_.data();
    for (unsigned y = a.y0; y < a.y1; y++) {
        const size_t src_row = size_t{a.src_y[y]} * screen_width;
        const uint8_t* row = a.fb + src_row;
        for (unsigned x = a.x0; x < a.x1; x++) {
            const uint8_t c = row[a.src_x[x]];
            if (a.was && a.was[src_row + a.src_x[x]] == c) {
                *dst++ = left_out;
                continue;
            }
            if (number[c] < 0) {
                number[c] = static_cast<int16_t>(n++);
                char def[32];
                std::snprintf(def, sizeof def, "#%d;2;%d;%d;%d", number[c], (a.pal[c].r * 100 + 127) / 255,
                              (a.pal[c].g * 100 + 127) / 255, (a.pal[c].b * 100 + 127) / 255);
                out += def;
            }
            *dst++ = static_cast<uint16_t>(number[c]);
        }
    }
    return n;
}

// The band of rows y0 to y0 + rows - 1 of an image w wide.
void SixelEncoder::band(unsigned y0, unsigned rows, unsigned w, std::string& out) {
    used_.clear();
    for (unsigned r = 0; r < rows; r++) {
        const uint16_t* px = work_.data() + size_t{y0 + r} * w;
        for (unsigned x = 0; x < w; x++) {
            const uint16_t c = px[x];
            if (c == left_out) continue;
            uint8_t* bits = bits_.data() + size_t{c} * w;
            if (last_x_[c] == ~0u) used_.push_back(c), last_x_[c] = x;
            bits[x] = static_cast<uint8_t>(bits[x] | 1u << r);
            last_x_[c] = std::max(last_x_[c], x);
        }
    }
    for (size_t k = 0; k < used_.size(); k++) {
        const uint16_t c = used_[k];
        uint8_t* bits = bits_.data() + size_t{c} * w;
        char sel[8];
        std::snprintf(sel, sizeof sel, "#%u", c);
        out += sel;
        for (unsigned x = 0, end = last_x_[c] + 1; x < end;) {
            unsigned e = x + 1;
            while (e < end && bits[e] == bits[x]) e++;
            append_run(out, static_cast<char>(63 + bits[x]), e - x);
            x = e;
        }
        std::memset(bits, 0, last_x_[c] + 1);
        last_x_[c] = ~0u;
        if (k + 1 < used_.size()) out += '$';
    }
}

void SixelEncoder::image(const ImageArea& a, std::string& out, std::vector<Cut>& cuts) {
    const size_t begin = out.size();
    const unsigned w = a.width(), h = a.height();
    append_cursor(out, a.col, a.row);
    char head[48];
    std::snprintf(head, sizeof head, "\x1bP0;1q\"1;1;%u;%u", w, h);
    out += head;
    const unsigned n = number_colours(a, out);
    bits_.assign(size_t{std::max(n, 1u)} * w, 0);
    last_x_.assign(std::max(n, 1u), ~0u);
    for (unsigned y = 0; y < h; y += 6) {
        if (y > 0) out += '-';
        band(y, std::min(6u, h - y), w, out);
    }
    out += "\x1b\\";
    cut_image(out, begin, open_sync | open_string, open_sync, cuts);
}

std::unique_ptr<PictureEncoder> make_sixel() { return std::make_unique<SixelEncoder>(); }

// A terminal says it draws sixel with attribute 4 of its primary device attributes (after
// the first number, its class); XTSMGRAPHICS answers its largest image and how many colour
// registers an image may use.
bool take_sixel_reply(const Token& t, ProtocolReplies& r) {
    if (t.kind != Token::Kind::csi || t.marker() != '?') return false;
    unsigned v[16];
    const unsigned n = t.numbers(v, 16);
    if (t.code == 'c') {   // the primary device attributes
        for (unsigned k = 1; k < n; k++)
            if (v[k] == 4) r.draws = true;
    } else if (t.code == 'S' && n >= 2 && v[0] == 1) {   // the colour registers
        if (v[1] == 0 && n >= 3) r.colour_registers = static_cast<int>(v[2]);
    } else if (t.code == 'S' && n >= 2 && v[0] == 2) {   // the largest sixel image
        if (v[1] == 0 && n >= 4) r.graphic_w = v[2], r.graphic_h = v[3];
    } else {
        return false;
    }
    return true;
}

}  // namespace

// Chosen after kitty's graphics, which carry every colour. Asked, only of a terminal that
// says it draws sixel: its largest image (XTSMGRAPHICS: read the geometry) and 256 colour
// registers (the reply says how many there are). A terminal that does not say its largest
// image gets xterm's default, 1000 x 1000: xterm draws nothing of a larger one, and no sixel
// terminal that does not answer is known to draw less. Its images are part of the screen's
// cells: clearing the screen takes them away.
extern const PictureProtocol sixel_protocol{"sixel", 1, "", "\x1b[?2;1;0S\x1b[?1;3;256S", take_sixel_reply,
                                            Graphic{1000, 1000}, "\x1b[2J", "", open_sync | open_string, make_sixel};

}  // namespace dos::term
