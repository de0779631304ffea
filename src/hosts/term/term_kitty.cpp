// Kitty's graphics protocol: RGB, deflated by zlib, in chunks. Each image takes a new
// number, so that it lies above every one before it (kitty stacks images of one layer by
// number), and deletes those it covers wholly; its images live beside the text, so taking
// them away deletes them all, and frees their data.
#include "hosts/term/picture_encoder.h"
#include "hosts/term/term_input.h"

#include <algorithm>
#include <cstdio>

#include <zlib.h>

namespace dos::term {
namespace {

constexpr size_t most_images = 64;   // more on the screen, and the whole picture goes

void append_base64(std::string& out, const uint8_t* p, size_t n) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    size_t i = 0;
    for (; i + 3 <= n; i += 3) {
        const uint32_t v = uint32_t{p[i]} << 16 | uint32_t{p[i + 1]} << 8 | p[i + 2];
        const char q[4] = {digits[v >> 18], digits[(v >> 12) & 63], digits[(v >> 6) & 63], digits[v & 63]};
        out.append(q, 4);
    }
    if (i < n) {
        const uint32_t v = uint32_t{p[i]} << 16 | (i + 1 < n ? uint32_t{p[i + 1]} << 8 : 0u);
        out += digits[v >> 18];
        out += digits[(v >> 12) & 63];
        out += i + 1 < n ? digits[(v >> 6) & 63] : '=';
        out += '=';
    }
}

bool inside(const CellRect& a, const CellRect& b) {   // a within b
    return a.c0 >= b.c0 && a.c1 <= b.c1 && a.r0 >= b.r0 && a.r1 <= b.r1;
}

class KittyEncoder final : public PictureEncoder {
public:
    void image(const ImageArea& a, std::string& out, std::vector<Cut>& cuts) override;
    bool wants_whole(size_t n) const override {
        return shown_.size() + n > most_images || next_id_ > 0xFFFF0000u;   // or the numbers run out
    }
    void forget(std::string& out) override {
        out += "\x1b_Gq=2,a=d,d=A\x1b\\";
        shown_.clear();
        next_id_ = 1;
    }

private:
    struct Shown {
        uint32_t id;
        CellRect at;
    };
    std::vector<Shown> shown_;   // the images on the screen, by number, each over its cells
    uint32_t next_id_ = 1;
    std::vector<uint8_t> work_;   // the image's RGB
    std::vector<uint8_t> packed_;
};

void KittyEncoder::image(const ImageArea& a, std::string& out, std::vector<Cut>& cuts) {
    const unsigned w = a.width(), h = a.height();
    work_.resize(size_t{w} * h * 3);
    uint8_t* dst = work_.data();
    for (unsigned y = a.y0; y < a.y1; y++) {
        const uint8_t* row = a.fb + a.src_y[y] * screen_width;
        for (unsigned x = a.x0; x < a.x1; x++) {
            const Rgb c = a.pal[row[a.src_x[x]]];
            *dst++ = c.r;
            *dst++ = c.g;
            *dst++ = c.b;
        }
    }
    uLongf packed_n = compressBound(static_cast<uLong>(work_.size()));
    packed_.resize(packed_n);
    if (compress2(packed_.data(), &packed_n, work_.data(), static_cast<uLong>(work_.size()), 6) != Z_OK) return;
    // One placement. q=2 first, on every chunk: no replies (they would come in as keys),
    // even from a chunk cut short. C=1: the cursor stays, so nothing scrolls.
    const uint32_t id = next_id_++;
    append_cursor(out, a.col, a.row);
    char head[112];
    std::snprintf(head, sizeof head, "q=2,a=T,f=24,o=z,s=%u,v=%u,i=%u,p=1,C=1,", w, h, id);
    constexpr size_t chunk = piece_bytes / 4 * 3;   // bytes: a piece of base64 a chunk
    for (size_t at = 0; at < packed_n; at += chunk) {
        const size_t len = std::min(chunk, size_t{packed_n} - at);
        const bool more = at + len < packed_n;
        out += "\x1b_G";
        out += at == 0 ? head : "q=2,";
        out += more ? "m=1;" : "m=0;";
        append_base64(out, packed_.data() + at, len);
        out += "\x1b\\";
        const uint8_t during = open_sync | open_string | (more ? open_transfer : 0);
        cuts.push_back(Cut{out.size(), during, static_cast<uint8_t>(open_sync | (more ? open_transfer : 0))});
    }
    // The images it hides wholly go, and their data with them.
    const size_t deletions = out.size();
    for (size_t i = 0; i < shown_.size();) {
        if (inside(shown_[i].at, a.cells)) {
            char del[64];
            std::snprintf(del, sizeof del, "\x1b_Gq=2,a=d,d=I,i=%u\x1b\\", shown_[i].id);
            out += del;
            shown_.erase(shown_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            i++;
        }
    }
    if (out.size() > deletions) cuts.push_back(Cut{out.size(), open_sync | open_string, open_sync});
    shown_.push_back(Shown{id, a.cells});
}

std::unique_ptr<PictureEncoder> make_kitty() { return std::make_unique<KittyEncoder>(); }

// The answer to its question (APC G...), whatever it says: OK for image 31 says it draws.
bool take_kitty_reply(const Token& t, ProtocolReplies& r) {
    if (t.kind != Token::Kind::string || t.code != '_' || t.params.compare(0, 1, "G") != 0) return false;
    if (t.params.find("i=31") != std::string_view::npos && t.params.find(";OK") != std::string_view::npos) r.draws = true;
    return true;
}

}  // namespace

// Chosen first where the terminal has it: every colour, and no palette to send. Asked of
// every terminal: a 1 x 1 image, only checked (a=q). Kitty has no largest image to ask for:
// the bound of term_pixels.h. Its images live beside the text: taking them away is a
// deletion of all, then the screen cleared; a transfer cut short ends with an empty last
// chunk.
extern const PictureProtocol kitty_protocol{"kitty", 2, "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\", "", take_kitty_reply,
                                            Graphic{max_graphic_px, max_graphic_px}, "\x1b_Gq=2,a=d,d=A\x1b\\\x1b[2J",
                                            "\x1b_Gq=2,m=0;\x1b\\", open_sync | open_string | open_transfer, make_kitty};

}  // namespace dos::term
