// The terminal host's pixel modes: the layout, the changed rectangles, the protocols.
#include "hosts/term/term_pixels.h"

#include "hosts/picture_box.h"
#include "hosts/term/picture_encoder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace dos::term {
namespace {

constexpr unsigned merge_gap = 2;          // cells between two changed runs sent as one
constexpr size_t most_rects = 64;          // more, and the whole box of them goes

using Cells = CellRect;

bool overlap(const Cells& a, const Cells& b) {
    return a.c0 < b.c1 && b.c0 < a.c1 && a.r0 < b.r1 && b.r0 < a.r1;
}
Cells join(const Cells& a, const Cells& b) {
    return Cells{std::min(a.c0, b.c0), std::min(a.r0, b.r0), std::max(a.c1, b.c1), std::max(a.r1, b.r1)};
}

// The one box around every set cell of a w x h grid (none when none is set).
void one_box(const std::vector<uint8_t>& set, unsigned w, unsigned h, std::vector<Cells>& out) {
    Cells all{w, h, 0, 0};
    for (unsigned r = 0; r < h; r++)
        for (unsigned c = 0; c < w; c++)
            if (set[size_t{r} * w + c]) all = Cells{std::min(all.c0, c), std::min(all.r0, r), std::max(all.c1, c + 1), r + 1};
    out.clear();
    if (all.c1 > 0) out.push_back(all);
}

// Boxes over the set cells of a w x h grid, row by row: a run of set cells (gaps of
// merge_gap or less bridged) joins every box that reached the row above and spans its
// columns (or comes within the gap of them); then boxes that overlap are joined, so that
// no pixel goes out twice. Changes scattered into more than most_rects boxes go as one.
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
            if (out.size() > 2 * most_rects) return one_box(set, w, h, out);   // the work stays bounded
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
    if (out.size() > most_rects) one_box(set, w, h, out);
}

}  // namespace

void append_cursor(std::string& out, unsigned col, unsigned row) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "\x1b[%u;%uH", row + 1, col + 1);
    out += buf;
}

void cut_image(const std::string& out, size_t begin, uint8_t during, uint8_t after, std::vector<Cut>& cuts) {
    for (size_t at = begin + piece_bytes; at < out.size(); at += piece_bytes) cuts.push_back(Cut{at, during, during});
    cuts.push_back(Cut{out.size(), during, after});
}

Graphic largest_graphic(const PictureProtocol& p, unsigned answered_w, unsigned answered_h) {
    Graphic g = p.unanswered;
    if (answered_w > 0 && answered_h > 0) g = Graphic{answered_w, answered_h};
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

const char* closer(Open bit, const PictureProtocol* p) {   // async-signal-safe
    switch (bit) {
    case open_string: return "\x1b\\";
    case open_transfer: return p ? p->transfer_end : "";
    case open_sync: return sync_end;
    }
    return "";
}

void append_closers(uint8_t open, const PictureProtocol* p, std::string& out) {
    for (Open bit : closing_order)
        if (open & bit) out += closer(bit, p);
}

uint8_t may_be_open(const PictureProtocol* p) { return p ? p->may_be_open : open_sync | open_string; }

PixelPainter::PixelPainter(const PictureProtocol& p) : encoder_(p.make()) {}
PixelPainter::~PixelPainter() = default;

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
        encoder_->forget(out);
    }
    if (at.width == 0 || at.height == 0) {
        out.resize(start);
        return;
    }
    find_changed(fb, all);
    if (!all && encoder_->wants_whole(rects_.size())) {
        encoder_->forget(out);
        find_changed(fb, all = true);
    }
    for (const Cells& r : rects_) {
        const ImageArea a{fb, all ? nullptr : last_.fb.data(), pal, src_x_.data(), src_y_.data(), r.c0 * at_.cell_w, r.r0 * at_.cell_h,
                          std::min(at_.width, r.c1 * at_.cell_w), std::min(at_.height, r.r1 * at_.cell_h),
                          at_.col0 + r.c0, at_.row0 + r.r0, r};
        encoder_->image(a, out, cuts);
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

}  // namespace dos::term
