// Sixel images (encoded by libsixel): each carries only the colours it uses, in a palette
// of its own. Sixel pixels are part of the screen's cells: clearing the screen takes them
// away.
#include "hosts/term/picture_encoder.h"

#include <cstring>

#if ZAV_HAVE_SIXEL
#include <sixel.h>
#endif

namespace dos::term {

bool sixel_built() { return ZAV_HAVE_SIXEL != 0; }

namespace {

#if ZAV_HAVE_SIXEL
int append_to_string(char* data, int size, void* out) {
    static_cast<std::string*>(out)->append(data, static_cast<size_t>(size));
    return size;
}
#endif

class SixelEncoder final : public PictureEncoder {
public:
    void image(const ImageArea& a, std::string& out, std::vector<Cut>& cuts) override;

private:
    std::vector<uint8_t> work_;   // the image's pixels, as numbers of its palette
};

void SixelEncoder::image(const ImageArea& a, std::string& out, std::vector<Cut>& cuts) {
#if ZAV_HAVE_SIXEL
    const size_t begin = out.size();
    append_cursor(out, a.col, a.row);
    // The image's own palette: its colours numbered as they first appear. (Every pixel is
    // drawn: libsixel 1.10 moves the pixels of an image with a transparent colour a column
    // to the left, so unchanged pixels cannot be left out.)
    int16_t number[256];
    std::memset(number, 0xFF, sizeof number);
    uint8_t rgb[3 * 256];
    int n = 0;
    work_.resize(size_t{a.width()} * a.height());
    uint8_t* dst = work_.data();
    for (unsigned y = a.y0; y < a.y1; y++) {
        const uint8_t* row = a.fb + a.src_y[y] * screen_width;
        for (unsigned x = a.x0; x < a.x1; x++) {
            const uint8_t c = row[a.src_x[x]];
            if (number[c] < 0) {
                number[c] = static_cast<int16_t>(n);
                rgb[3 * n] = a.pal[c].r;
                rgb[3 * n + 1] = a.pal[c].g;
                rgb[3 * n + 2] = a.pal[c].b;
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
        sixel_encode(work_.data(), static_cast<int>(a.width()), static_cast<int>(a.height()), 8, dither, output);
    }
    if (dither) sixel_dither_unref(dither);
    if (output) sixel_output_unref(output);
    out += "\x1b\\";
    cut_image(out, begin, open_sync | open_string, open_sync, cuts);
#else
    (void)a, (void)out, (void)cuts;
#endif
}

std::unique_ptr<PictureEncoder> make_sixel() { return std::make_unique<SixelEncoder>(); }

}  // namespace

// A terminal that does not say its largest image gets xterm's default, 1000 x 1000: xterm
// draws nothing of a larger one, and no sixel terminal that does not answer is known to
// draw less.
const PictureProtocol sixel_protocol{PixelProtocol::sixel, "\x1b[2J", open_sync | open_string, Graphic{1000, 1000},
                                     make_sixel};

}  // namespace dos::term
