// The terminal host's pixel modes: the layout, the changed bands, the two encodings.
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

#if ZAV_HAVE_SIXEL
int append_to_string(char* data, int size, void* out) {
    static_cast<std::string*>(out)->append(data, static_cast<size_t>(size));
    return size;
}
#endif

}  // namespace

bool sixel_built() { return ZAV_HAVE_SIXEL != 0; }

bool fit_pixels(unsigned cols, unsigned rows, unsigned cell_w, unsigned cell_h, PixelLayout& out) {
    if (cols == 0 || rows < 2 || cell_w == 0 || cell_h == 0) return false;
    const Rect r = fit_picture(static_cast<int>(cols * cell_w), static_cast<int>((rows - 1) * cell_h));
    if (r.w < 320 || r.h < 240) return false;
    out.cell_w = cell_w;
    out.cell_h = cell_h;
    out.col0 = static_cast<unsigned>(r.x) / cell_w;
    out.row0 = static_cast<unsigned>(r.y) / cell_h;
    out.width = static_cast<unsigned>(r.w);
    out.height = static_cast<unsigned>(r.h);
    return true;
}

PixelPainter::PixelPainter(PixelProtocol p) : protocol_(p) {}

const char* PixelPainter::clear_sequence(PixelProtocol p) {
    // Sixel pixels are part of the screen's cells: clearing the screen takes them away.
    // Kitty's images live beside the text: delete them all, and free their data.
    return p == PixelProtocol::kitty ? "\x1b_Ga=d,d=A,q=2\x1b\\\x1b[2J" : "\x1b[2J";
}

void PixelPainter::paint(const uint8_t* fb, const Rgb* pal, const PixelLayout& at, std::string& out) {
    const size_t start = out.size();
    if (!(at == at_)) {
        at_ = at;
        src_x_.resize(at.width);
        src_y_.resize(at.height);
        for (unsigned x = 0; x < at.width; x++) src_x_[x] = static_cast<uint16_t>(x * screen_width / at.width);
        for (unsigned y = 0; y < at.height; y++) src_y_[y] = static_cast<uint16_t>(y * screen_height / at.height);
        last_.all_dirty = true;
        if (protocol_ == PixelProtocol::kitty) out += "\x1b_Ga=d,d=A,q=2\x1b\\";
    }
    if (at.width == 0 || at.height == 0) return;
    const bool all = last_.all_changed(pal);
    bool changed[screen_height];
    for (unsigned y = 0; y < screen_height; y++)
        changed[y] = all || std::memcmp(fb + y * screen_width, last_.fb.data() + y * screen_width, screen_width) != 0;

    // Bands of one cell row each; a run of changed ones is one sixel image, while kitty
    // replaces each band's image by its number.
    const unsigned bands = (at.height + at.cell_h - 1) / at.cell_h;
    auto band_changed = [&](unsigned b) {
        const unsigned y0 = b * at.cell_h, y1 = std::min(at.height, y0 + at.cell_h);
        for (unsigned y = src_y_[y0]; y <= src_y_[y1 - 1]; y++)
            if (changed[y]) return true;
        return false;
    };
    for (unsigned b = 0; b < bands;) {
        if (!band_changed(b)) {
            b++;
            continue;
        }
        unsigned e = b + 1;
        if (protocol_ == PixelProtocol::sixel)
            while (e < bands && band_changed(e)) e++;
        append_cursor(out, at.row0 + b, at.col0);
        const unsigned y0 = b * at.cell_h, y1 = std::min(at.height, e * at.cell_h);
        if (protocol_ == PixelProtocol::sixel) sixel_band(fb, pal, y0, y1, out);
        else kitty_band(fb, pal, b, y0, y1, out);
        b = e;
    }
    last_.keep(fb, pal);
    synchronize(out, start);
}

void PixelPainter::sixel_band(const uint8_t* fb, const Rgb* pal, unsigned y0, unsigned y1, std::string& out) {
#if ZAV_HAVE_SIXEL
    // The band's own palette: its colours numbered as they first appear.
    int16_t number[256];
    std::memset(number, 0xFF, sizeof number);
    uint8_t rgb[3 * 256];
    int n = 0;
    const unsigned w = at_.width;
    work_.resize(size_t{w} * (y1 - y0));
    uint8_t* dst = work_.data();
    for (unsigned y = y0; y < y1; y++) {
        const uint8_t* row = fb + src_y_[y] * screen_width;
        for (unsigned x = 0; x < w; x++) {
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
#else
    (void)fb, (void)pal, (void)y0, (void)y1, (void)out;
#endif
}

void PixelPainter::kitty_band(const uint8_t* fb, const Rgb* pal, unsigned band, unsigned y0, unsigned y1,
                              std::string& out) {
    const unsigned w = at_.width, h = y1 - y0;
    work_.resize(size_t{w} * h * 3);
    uint8_t* dst = work_.data();
    for (unsigned y = y0; y < y1; y++) {
        const uint8_t* row = fb + src_y_[y] * screen_width;
        for (unsigned x = 0; x < w; x++) {
            const Rgb c = pal[row[src_x_[x]]];
            *dst++ = c.r;
            *dst++ = c.g;
            *dst++ = c.b;
        }
    }
    uLongf packed_n = compressBound(static_cast<uLong>(work_.size()));
    packed_.resize(packed_n);
    if (compress2(packed_.data(), &packed_n, work_.data(), static_cast<uLong>(work_.size()), 1) != Z_OK) return;
    // Image number band + 1, one placement: sending it again replaces it. q=2: no replies,
    // which would come in as keys. C=1: the cursor stays, so nothing scrolls.
    char head[96];
    std::snprintf(head, sizeof head, "a=T,f=24,o=z,s=%u,v=%u,i=%u,p=1,C=1,q=2", w, h, band + 1);
    constexpr size_t chunk = 3072;   // bytes: 4096 characters of base64 a piece
    for (size_t at = 0; at < packed_n; at += chunk) {
        const size_t len = std::min(chunk, size_t{packed_n} - at);
        const bool more = at + len < packed_n;
        out += "\x1b_G";
        if (at == 0) {
            out += head;
            out += ',';
        }
        out += more ? "m=1;" : "m=0;";
        append_base64(out, packed_.data() + at, len);
        out += "\x1b\\";
    }
}

}  // namespace dos::term
