// The terminal host's pixel modes: the layout, the changed rectangles, the two encodings.
#include "hosts/term/term_pixels.h"

#include "hosts/picture_box.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <zlib.h>
#if ZAV_HAVE_SIXEL
#include <sixel.h>
#endif

namespace dos::term {
namespace {

void append_cursor(std::string& out, unsigned row, unsigned col) {   // 0-based
    char buf[24];
    std::snprintf(buf, sizeof buf, "\x1b[%u;%uH", row + 1, col + 1);
    out += buf;
}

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

constexpr char sync_begin[] = "\x1b[?2026h", sync_end[] = "\x1b[?2026l";
constexpr size_t piece = 2048;             // bytes of an image between two cuts, at most
constexpr unsigned merge_gap = 2;          // cells between two changed runs sent as one
constexpr size_t most_rects = 64;          // more, and the whole box of them goes
constexpr size_t most_kitty_images = 64;   // more on the screen, and the whole picture goes

using Cells = PixelPainter::Cells;

bool overlap(const Cells& a, const Cells& b) {
    return a.c0 < b.c1 && b.c0 < a.c1 && a.r0 < b.r1 && b.r0 < a.r1;
}
bool inside(const Cells& a, const Cells& b) {   // a within b
    return a.c0 >= b.c0 && a.c1 <= b.c1 && a.r0 >= b.r0 && a.r1 <= b.r1;
}
Cells join(const Cells& a, const Cells& b) {
    return Cells{std::min(a.c0, b.c0), std::min(a.r0, b.r0), std::max(a.c1, b.c1), std::max(a.r1, b.r1)};
}

// Boxes over the set cells of a w x h grid, row by row: a run of set cells (gaps of
// merge_gap or less bridged) joins every box that reached the row above and spans its
// columns (or comes within the gap of them); then boxes that overlap are joined, so that
// no pixel goes out twice.
void boxes(const std::vector<uint8_t>& set, unsigned w, unsigned h, std::vector<Cells>& out) {
    out.clear();
    for (unsigned r = 0; r < h; r++) {
        const uint8_t* row = set.data() + size_t{r} * w;
        for (unsigned c = 0; c < w;) {
            if (!row[c]) {
                c++;
                continue;
            }
            unsigned e = c + 1, gap = 0;
            for (unsigned k = e; k < w && gap <= merge_gap; k++) {
                if (row[k]) e = k + 1, gap = 0;
                else gap++;
            }
            Cells run{c, r, e, r + 1};
            for (size_t i = 0; i < out.size();) {
                const Cells& b = out[i];
                if (b.r1 == r && b.c0 <= e + merge_gap && c <= b.c1 + merge_gap) {
                    run = join(run, b);
                    out.erase(out.begin() + static_cast<std::ptrdiff_t>(i));
                } else {
                    i++;
                }
            }
            run.r1 = r + 1;
            out.push_back(run);
            c = e;
        }
    }
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t i = 0; i < out.size() && !joined; i++)
            for (size_t j = i + 1; j < out.size() && !joined; j++)
                if (overlap(out[i], out[j])) {
                    out[i] = join(out[i], out[j]);
                    out.erase(out.begin() + static_cast<std::ptrdiff_t>(j));
                    joined = true;
                }
    }
    if (out.size() > most_rects) {
        Cells all = out[0];
        for (const Cells& b : out) all = join(all, b);
        out.assign(1, all);
    }
}

// An image's output, from begin to the end of out, cut every piece bytes.
void cut_image(const std::string& out, size_t begin, uint8_t during, uint8_t after, std::vector<Cut>& cuts) {
    for (size_t at = begin + piece; at < out.size(); at += piece) cuts.push_back(Cut{at, during, during});
    cuts.push_back(Cut{out.size(), during, after});
}

#if ZAV_HAVE_SIXEL
int append_to_string(char* data, int size, void* out) {
    static_cast<std::string*>(out)->append(data, static_cast<size_t>(size));
    return size;
}
#endif

}  // namespace

bool sixel_built() { return ZAV_HAVE_SIXEL != 0; }

Graphic largest_graphic(PixelProtocol p, unsigned answered_w, unsigned answered_h) {
    Graphic g{max_graphic_px, max_graphic_px};
    if (answered_w > 0 && answered_h > 0) g = Graphic{answered_w, answered_h};
    else if (p == PixelProtocol::sixel) g = Graphic{1000, 1000};
    g.w = std::min(g.w, max_graphic_px);
    g.h = std::min(g.h, max_graphic_px);
    return g;
}

bool fit_pixels(unsigned cols, unsigned rows, unsigned cell_w, unsigned cell_h, Graphic largest, PixelLayout& out) {
    if (cols == 0 || rows < 2 || !plausible_cell(cell_w, cell_h)) return false;
    // At most 65535 x 512 (a size the terminal's ioctl holds): no overflow in 64 bits.
    const uint64_t win_w = uint64_t{cols} * cell_w, win_h = uint64_t{rows - 1} * cell_h;
    const int room_w = static_cast<int>(std::min<uint64_t>(win_w, std::min(largest.w, max_graphic_px)));
    const int room_h = static_cast<int>(std::min<uint64_t>(win_h, std::min(largest.h, max_graphic_px)));
    const Rect r = fit_picture_whole(room_w, room_h);
    if (r.w == 0) return false;
    out.cell_w = cell_w;
    out.cell_h = cell_h;
    out.width = static_cast<unsigned>(r.w);
    out.height = static_cast<unsigned>(r.h);
    // Centred in the window (which may be larger than the room under the largest graphic).
    out.col0 = static_cast<unsigned>((win_w - out.width) / 2 / cell_w);
    out.row0 = static_cast<unsigned>((win_h - out.height) / 2 / cell_h);
    return true;
}

const char* closer(Open bit) {
    switch (bit) {
    case open_string: return "\x1b\\";
    case open_transfer: return "\x1b_Gq=2,m=0;\x1b\\";
    case open_sync: return "\x1b[?2026l";
    }
    return "";
}

void append_closers(uint8_t open, std::string& out) {
    for (Open bit : closing_order)
        if (open & bit) out += closer(bit);
}

PixelPainter::PixelPainter(PixelProtocol p) : protocol_(p) {}

const char* PixelPainter::clear_sequence(PixelProtocol p) {
    // Sixel pixels are part of the screen's cells: clearing the screen takes them away.
    // Kitty's images live beside the text: delete them all, and free their data.
    return p == PixelProtocol::kitty ? "\x1b_Gq=2,a=d,d=A\x1b\\\x1b[2J" : "\x1b[2J";
}

uint8_t PixelPainter::may_be_open(PixelProtocol p) {
    return open_sync | open_string | (p == PixelProtocol::kitty ? open_transfer : 0);
}

void PixelPainter::find_changed(const uint8_t* fb, bool all) {
    if (all) {
        rects_.assign(1, Cells{0, 0, grid_w_, grid_h_});
        return;
    }
    // Which frame buffer pixels changed, then which cells show one of them.
    bool row_changed[screen_height];
    static_assert(screen_width <= 512, "the columns of a cell row fit its mask");
    uint8_t col_changed[512];
    const uint8_t* old = last_.fb.data();
    for (unsigned y = 0; y < screen_height; y++)
        row_changed[y] = std::memcmp(fb + y * screen_width, old + y * screen_width, screen_width) != 0;
    dirty_.assign(size_t{grid_w_} * grid_h_, 0);
    for (unsigned r = 0; r < grid_h_; r++) {
        const unsigned sy0 = src_y_[r * at_.cell_h], sy1 = src_y_[std::min(at_.height, (r + 1) * at_.cell_h) - 1];
        bool any = false;
        std::memset(col_changed, 0, screen_width);
        for (unsigned sy = sy0; sy <= sy1; sy++) {
            if (!row_changed[sy]) continue;
            any = true;
            const uint8_t* a = fb + sy * screen_width;
            const uint8_t* b = old + sy * screen_width;
            for (unsigned x = 0; x < screen_width; x++) col_changed[x] |= a[x] != b[x];
        }
        if (!any) continue;
        for (unsigned c = 0; c < grid_w_; c++) {
            const unsigned sx0 = src_x_[c * at_.cell_w], sx1 = src_x_[std::min(at_.width, (c + 1) * at_.cell_w) - 1];
            for (unsigned sx = sx0; sx <= sx1; sx++)
                if (col_changed[sx]) {
                    dirty_[size_t{r} * grid_w_ + c] = 1;
                    break;
                }
        }
    }
    boxes(dirty_, grid_w_, grid_h_, rects_);
}

void PixelPainter::paint(const uint8_t* fb, const Rgb* pal, const PixelLayout& at, std::string& out,
                         std::vector<Cut>& cuts) {
    const size_t start = out.size(), first_cut = cuts.size();
    bool all = last_.all_changed(pal);
    out += sync_begin;
    if (!(at == at_)) {
        at_ = at;
        grid_w_ = at.cell_w ? (at.width + at.cell_w - 1) / at.cell_w : 0;
        grid_h_ = at.cell_h ? (at.height + at.cell_h - 1) / at.cell_h : 0;
        src_x_.resize(at.width);
        src_y_.resize(at.height);
        for (unsigned x = 0; x < at.width; x++) src_x_[x] = static_cast<uint16_t>(x * screen_width / at.width);
        for (unsigned y = 0; y < at.height; y++) src_y_[y] = static_cast<uint16_t>(y * screen_height / at.height);
        all = true;
        if (protocol_ == PixelProtocol::kitty) out += "\x1b_Gq=2,a=d,d=A\x1b\\";
        shown_.clear();
    }
    if (at.width == 0 || at.height == 0) {
        out.resize(start);
        return;
    }
    if (protocol_ == PixelProtocol::kitty && next_id_ > 0xFFFF0000u) {   // numbers run out: start again
        out += "\x1b_Gq=2,a=d,d=A\x1b\\";
        shown_.clear();
        next_id_ = 1;
        all = true;
    }
    find_changed(fb, all);
    if (protocol_ == PixelProtocol::kitty && shown_.size() + rects_.size() > most_kitty_images)
        find_changed(fb, true);
    for (const Cells& r : rects_) {
        if (protocol_ == PixelProtocol::sixel) sixel_image(fb, pal, r, out, cuts);
        else kitty_image(fb, pal, r, out, cuts);
    }
    last_.keep(fb, pal);
    if (rects_.empty()) {
        out.resize(start);
        cuts.resize(first_cut);
        return;
    }
    out += sync_end;
    cuts.push_back(Cut{out.size(), open_sync | open_string, 0});
}

void PixelPainter::sixel_image(const uint8_t* fb, const Rgb* pal, const Cells& r, std::string& out,
                               std::vector<Cut>& cuts) {
#if ZAV_HAVE_SIXEL
    const size_t begin = out.size();
    append_cursor(out, at_.row0 + r.r0, at_.col0 + r.c0);
    const unsigned x0 = r.c0 * at_.cell_w, x1 = std::min(at_.width, r.c1 * at_.cell_w);
    const unsigned y0 = r.r0 * at_.cell_h, y1 = std::min(at_.height, r.r1 * at_.cell_h);
    // The image's own palette: its colours numbered as they first appear. (Every pixel is
    // drawn: libsixel 1.10 moves the pixels of an image with a transparent colour a column
    // to the left, so unchanged pixels cannot be left out.)
    int16_t number[256];
    std::memset(number, 0xFF, sizeof number);
    uint8_t rgb[3 * 256];
    int n = 0;
    const unsigned w = x1 - x0;
    work_.resize(size_t{w} * (y1 - y0));
    uint8_t* dst = work_.data();
    for (unsigned y = y0; y < y1; y++) {
        const uint8_t* row = fb + src_y_[y] * screen_width;
        for (unsigned x = x0; x < x1; x++) {
            const uint8_t c = row[src_x_[x]];
            if (number[c] < 0) {
                number[c] = static_cast<int16_t>(n);
                rgb[3 * n] = pal[c].r;
                rgb[3 * n + 1] = pal[c].g;
                rgb[3 * n + 2] = pal[c].b;
                n++;
            }
            *dst++ = static_cast<uint8_t>(number[c]);
        }
    }
    if (n == 1) {   // the encoder wants two colours at least
        std::memcpy(rgb + 3, rgb, 3);
        n = 2;
    }
    sixel_output_t* output = nullptr;
    sixel_dither_t* dither = nullptr;
    // P2 = 1: pixels an image leaves out (below its last row, in its last band of six) keep
    // what the screen had there.
    out += "\x1bP0;1";
    if (SIXEL_SUCCEEDED(sixel_output_new(&output, append_to_string, &out, nullptr)) &&
        SIXEL_SUCCEEDED(sixel_dither_new(&dither, n, nullptr))) {
        sixel_output_set_skip_dcs_envelope(output, 1);
        sixel_dither_set_palette(dither, rgb);
        sixel_dither_set_pixelformat(dither, SIXEL_PIXELFORMAT_PAL8);
        sixel_encode(work_.data(), static_cast<int>(w), static_cast<int>(y1 - y0), 8, dither, output);
    }
    if (dither) sixel_dither_unref(dither);
    if (output) sixel_output_unref(output);
    out += "\x1b\\";
    cut_image(out, begin, open_sync | open_string, open_sync, cuts);
#else
    (void)fb, (void)pal, (void)r, (void)out, (void)cuts;
#endif
}

void PixelPainter::kitty_image(const uint8_t* fb, const Rgb* pal, const Cells& r, std::string& out,
                               std::vector<Cut>& cuts) {
    const unsigned x0 = r.c0 * at_.cell_w, x1 = std::min(at_.width, r.c1 * at_.cell_w);
    const unsigned y0 = r.r0 * at_.cell_h, y1 = std::min(at_.height, r.r1 * at_.cell_h);
    const unsigned w = x1 - x0, h = y1 - y0;
    work_.resize(size_t{w} * h * 3);
    uint8_t* dst = work_.data();
    for (unsigned y = y0; y < y1; y++) {
        const uint8_t* row = fb + src_y_[y] * screen_width;
        for (unsigned x = x0; x < x1; x++) {
            const Rgb c = pal[row[src_x_[x]]];
            *dst++ = c.r;
            *dst++ = c.g;
            *dst++ = c.b;
        }
    }
    uLongf packed_n = compressBound(static_cast<uLong>(work_.size()));
    packed_.resize(packed_n);
    if (compress2(packed_.data(), &packed_n, work_.data(), static_cast<uLong>(work_.size()), 6) != Z_OK) return;
    // A new number, above every image before it; one placement. q=2 first, on every chunk:
    // no replies (they would come in as keys), even from a chunk cut short. C=1: the cursor
    // stays, so nothing scrolls.
    const uint32_t id = next_id_++;
    append_cursor(out, at_.row0 + r.r0, at_.col0 + r.c0);
    char head[112];
    std::snprintf(head, sizeof head, "q=2,a=T,f=24,o=z,s=%u,v=%u,i=%u,p=1,C=1,", w, h, id);
    constexpr size_t chunk = piece / 4 * 3;   // bytes: a piece of base64 a chunk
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
        if (inside(shown_[i].at, r)) {
            char del[64];
            std::snprintf(del, sizeof del, "\x1b_Gq=2,a=d,d=I,i=%u\x1b\\", shown_[i].id);
            out += del;
            shown_.erase(shown_.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            i++;
        }
    }
    if (out.size() > deletions) cuts.push_back(Cut{out.size(), open_sync | open_string, open_sync});
    shown_.push_back(Shown{id, r});
}

}  // namespace dos::term
