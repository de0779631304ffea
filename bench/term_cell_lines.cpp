// Whether the model window's lines survive in character cells: the measure the terminal
// host's default blocks were chosen by, and the check of what a terminal shows.
//
//   term_cell_lines measure FONT PNG_PREFIX FRAME.raw...
//     For each way of drawing pixel cells (braille, sextants, quadrants, halfblocks), over
//     the model window (cells 0,0 to 25,12) of the recorder's --raw frames: the share of the
//     cells holding a line that show one, and the share of those cells' pixels kept (the
//     colour their sub-cell shows is theirs). Writes PNG_PREFIX-MODE.png, the first frame's
//     screen as a terminal draws those characters in cells of 12x24 pixels.
//   term_cell_lines capture COL0 ROW0 CAPTURE FRAME.raw...
//     CAPTURE is tmux's capture-pane -p -e of the screen, whose cells start at column COL0,
//     row ROW0 (the screen row at the top of the view). Of the model window's cells that hold
//     a line in the frame of the capture's angle, prints the share the capture shows one in
//     (a character in another colour than the ground, or another ground), then the frame.
//     The frame of its angle is the one in which most of the cells the capture shows ink in
//     hold a line, then the one it differs from in the fewest cells: a capture that loses
//     lines still shows its angle, where the frames that have few lines would agree with it
//     best cell for cell.
//   term_cell_lines picture FONT CAPTURE OUT.png
//     The capture as the terminal showed it, in cells of 12x24 pixels (its default colours
//     light grey on black).
//
// A cell holds a line when it has a pixel other than the window's ground (its commonest
// colour) and none of the bouncing message window's blue (it covers the model at times).
#include "hosts/term/term_cells.h"
#include "platform/dos.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace dos::term;

constexpr unsigned model_cols = 26, model_rows = 13;
constexpr uint8_t message_blue = 1;

std::vector<uint8_t> read_frame(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> fb((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (fb.size() != dos::frame_bytes) {
        std::fprintf(stderr, "term_cell_lines: %s is not a raw frame\n", path);
        std::exit(2);
    }
    return fb;
}

uint8_t ground_of(const std::vector<uint8_t>& fb) {
    unsigned count[256] = {};
    for (unsigned y = 0; y < 8 * model_rows; y++)
        for (unsigned x = 0; x < 6 * model_cols; x++) count[fb[y * 320 + x]]++;
    unsigned g = 0;
    for (unsigned c = 1; c < 256; c++)
        if (count[c] > count[g]) g = c;
    return static_cast<uint8_t>(g);
}

// 0: no line, 1: a line, -1: not counted (the message window is over it).
int holds_line(const std::vector<uint8_t>& fb, unsigned cx, unsigned cy, uint8_t ground) {
    bool line = false;
    for (unsigned y = 0; y < 8; y++)
        for (unsigned x = 0; x < 6; x++) {
            const uint8_t c = fb[(8 * cy + y) * 320 + 6 * cx + x];
            if (c == message_blue) return -1;
            line |= c != ground;
        }
    return line ? 1 : 0;
}

// The terminal's picture: cells of 12x24 pixels, text from the font, blocks drawn as a
// terminal's font draws them (Braille as round-ish dots of 4x4 in their 6x6).
class Canvas {
public:
    static constexpr unsigned cw = 12, ch = 24;
    Canvas(unsigned cols, unsigned rows) : w_(cols * cw), h_(rows * ch), px_(3 * w_ * h_) {}

    void cell(unsigned cx, unsigned cy, const TermCell& c, const uint8_t* font) {
        for (unsigned y = 0; y < ch; y++)
            for (unsigned x = 0; x < cw; x++) put(cx * cw + x, cy * ch + y, lit(c.ch, x, y, font) ? c.fg : c.bg);
    }
    bool write(const std::string& path) const {
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) return false;
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        if (setjmp(png_jmpbuf(png))) {
            png_destroy_write_struct(&png, &info);
            std::fclose(f);
            return false;
        }
        png_init_io(png, f);
        png_set_IHDR(png, info, w_, h_, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (unsigned y = 0; y < h_; y++) png_write_row(png, const_cast<png_bytep>(&px_[3 * w_ * y]));
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        return std::fclose(f) == 0;
    }

private:
    static bool lit(char32_t u, unsigned x, unsigned y, const uint8_t* font) {
        if (u >= 0x2800 && u <= 0x28FF) {
            static const uint8_t dot[8] = {0x01, 0x08, 0x02, 0x10, 0x04, 0x20, 0x40, 0x80};
            const unsigned r = 2 * (y / 6) + x / 6;
            return (u - 0x2800) & dot[r] && x % 6 >= 1 && x % 6 < 5 && y % 6 >= 1 && y % 6 < 5;
        }
        for (Blocks b : {Blocks::sextants, Blocks::quadrants})
            for (unsigned mask = 1; mask < (1u << block_regions(b)); mask++)
                if (block_char(b, mask) == u) {
                    // Sextants in thirds of the cell, quadrants in halves, as fonts draw them.
                    const unsigned band = b == Blocks::sextants ? y / 8 : y / 12;
                    return mask >> (2 * band + x / 6) & 1;
                }
        const int code = unicode_to_cp437(u);
        if (code <= 0) return false;
        return font[8 * code + y / 3] >> (x / 2) & 1;
    }
    void put(unsigned x, unsigned y, dos::Rgb c) {
        uint8_t* p = &px_[3 * (y * w_ + x)];
        p[0] = c.r, p[1] = c.g, p[2] = c.b;
    }
    unsigned w_, h_;
    std::vector<uint8_t> px_;
};

bool read_font(const char* path, uint8_t* font) {
    FILE* f = std::fopen(path, "rb");
    const bool ok = f && std::fread(font, 1, 2048, f) == 2048;
    if (f) std::fclose(f);
    if (!ok) std::fprintf(stderr, "term_cell_lines: cannot read the font %s\n", path);
    return ok;
}

int measure(int argc, char** argv) {
    GlyphTable glyphs;
    uint8_t font[2048];
    if (!read_font(argv[2], font)) return 2;
    glyphs.load(font);
    const dos::Rgb* pal = dos::palette();
    std::vector<std::vector<uint8_t>> frames;
    for (int i = 4; i < argc; i++) frames.push_back(read_frame(argv[i]));
    for (Blocks mode : all_blocks) {
        unsigned lines = 0, shown = 0, pixels = 0, kept = 0;
        for (const auto& fb : frames) {
            const uint8_t ground = ground_of(fb);
            for (unsigned cy = 0; cy < model_rows; cy++)
                for (unsigned cx = 0; cx < model_cols; cx++) {
                    if (holds_line(fb, cx, cy, ground) != 1) continue;
                    const uint8_t* px = &fb[8 * cy * 320 + 6 * cx];
                    const TermCell t = render_cell(px, 320, pal, glyphs, mode);
                    lines++;
                    shown += (t.ch != U' ' && !same_rgb(t.fg, pal[ground])) || !same_rgb(t.bg, pal[ground]);
                    const BlockMatch b = match_blocks(px, 320, pal, mode);
                    for (unsigned y = 0; y < 8; y++)
                        for (unsigned x = 0; x < 6; x++) {
                            const uint8_t as = (b.mask >> block_region(mode, x, y)) & 1 ? b.ink : b.back;
                            pixels++;
                            kept += as == px[y * 320 + x];
                        }
                }
        }
        std::printf("%-10s line cells shown %u of %u (%.3f), their pixels kept %.3f\n", block_name(mode), shown, lines,
                    lines ? double(shown) / lines : 0.0, pixels ? double(kept) / pixels : 0.0);
        Canvas canvas(cols, rows);
        for (unsigned cy = 0; cy < rows; cy++)
            for (unsigned cx = 0; cx < cols; cx++)
                canvas.cell(cx, cy, render_cell(&frames[0][8 * cy * 320 + 6 * cx], 320, pal, glyphs, mode), font);
        const std::string out = std::string(argv[3]) + "-" + block_name(mode) + ".png";
        if (!canvas.write(out)) {
            std::fprintf(stderr, "term_cell_lines: cannot write %s\n", out.c_str());
            return 2;
        }
    }
    return 0;
}

// A capture-pane -p -e line as its cells' characters and colours.
struct Shown {
    char32_t ch = U' ';
    dos::Rgb fg{}, bg{};
    bool fg_set = false, bg_set = false;
};

std::vector<Shown> parse_line(const std::string& s) {
    std::vector<Shown> out;
    Shown cur;
    for (size_t i = 0; i < s.size();) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        if (b == 0x1b && i + 1 < s.size() && s[i + 1] == '[') {
            size_t j = i + 2;
            std::vector<int> v{0};
            while (j < s.size() && ((s[j] >= '0' && s[j] <= '9') || s[j] == ';' || s[j] == ':')) {
                if (s[j] == ';' || s[j] == ':') v.push_back(0);
                else v.back() = v.back() * 10 + (s[j] - '0');
                j++;
            }
            if (j < s.size() && s[j] == 'm') {
                for (size_t k = 0; k < v.size(); k++) {
                    const int p = v[k];
                    if (p == 0) cur.fg_set = cur.bg_set = false;
                    else if (p == 39) cur.fg_set = false;
                    else if (p == 49) cur.bg_set = false;
                    else if ((p == 38 || p == 48) && k + 1 < v.size()) {
                        dos::Rgb c{};
                        if (v[k + 1] == 2 && k + 4 < v.size()) {
                            c = dos::Rgb{static_cast<uint8_t>(v[k + 2]), static_cast<uint8_t>(v[k + 3]),
                                         static_cast<uint8_t>(v[k + 4])};
                            k += 4;
                        } else if (v[k + 1] == 5 && k + 2 < v.size()) {
                            c = terminal_colour(static_cast<uint8_t>(v[k + 2]));
                            k += 2;
                        }
                        (p == 38 ? cur.fg : cur.bg) = c;
                        (p == 38 ? cur.fg_set : cur.bg_set) = true;
                    } else if (p >= 30 && p <= 37) cur.fg = terminal_colour(static_cast<uint8_t>(p - 30)), cur.fg_set = true;
                    else if (p >= 40 && p <= 47) cur.bg = terminal_colour(static_cast<uint8_t>(p - 40)), cur.bg_set = true;
                    else if (p >= 90 && p <= 97) cur.fg = terminal_colour(static_cast<uint8_t>(p - 82)), cur.fg_set = true;
                    else if (p >= 100 && p <= 107) cur.bg = terminal_colour(static_cast<uint8_t>(p - 92)), cur.bg_set = true;
                }
            }
            i = j + 1;
            continue;
        }
        const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t u = n == 1 ? b : b & (0x7F >> n);
        for (int k = 1; k < n && i + k < s.size(); k++) u = (u << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        cur.ch = u;
        out.push_back(cur);
        i += static_cast<size_t>(n);
    }
    return out;
}

// What a capture's cell shows against the ground: some colour other than it.
bool shows_ink(const Shown& s, dos::Rgb ground) {
    const bool bg_ink = s.bg_set && !same_rgb(s.bg, ground);
    const bool fg_ink = s.ch != U' ' && s.ch != 0x2800 && s.fg_set && !same_rgb(s.fg, ground);
    return bg_ink || fg_ink;
}

int picture(char** argv) {
    uint8_t font[2048];
    if (!read_font(argv[2], font)) return 2;
    std::ifstream in(argv[3]);
    std::vector<std::vector<Shown>> lines;
    unsigned w = 1;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(parse_line(line));
        if (lines.back().size() > w) w = static_cast<unsigned>(lines.back().size());
    }
    Canvas canvas(w, static_cast<unsigned>(lines.size()));
    for (unsigned y = 0; y < lines.size(); y++)
        for (unsigned x = 0; x < w; x++) {
            TermCell c{U' ', {170, 170, 170}, {0, 0, 0}};
            if (x < lines[y].size()) {
                const Shown& s = lines[y][x];
                c.ch = s.ch;
                if (s.fg_set) c.fg = s.fg;
                if (s.bg_set) c.bg = s.bg;
            }
            canvas.cell(x, y, c, font);
        }
    return canvas.write(argv[4]) ? 0 : 2;
}

int capture(int argc, char** argv) {
    const int col0 = std::atoi(argv[2]), row0 = std::atoi(argv[3]);   // row0 < 0: rows above the view
    std::ifstream in(argv[4]);
    std::vector<std::vector<Shown>> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(parse_line(line));
    const dos::Rgb* pal = dos::palette();
    double best_share = -1, best_precision = -1;
    int best_frame = -1;
    unsigned best_diff = ~0u;
    for (int i = 5; i < argc; i++) {
        const std::vector<uint8_t> fb = read_frame(argv[i]);
        const uint8_t ground = ground_of(fb);
        unsigned lines_n = 0, shown = 0, diff = 0, inked = 0, inked_lines = 0;
        for (unsigned cy = 0; cy < model_rows; cy++)
            for (unsigned cx = 0; cx < model_cols; cx++) {
                const int h = holds_line(fb, cx, cy, ground);
                const int y = row0 + static_cast<int>(cy), x = col0 + static_cast<int>(cx);
                if (h < 0 || y < 0 || x < 0 || static_cast<size_t>(y) >= lines.size() ||
                    static_cast<size_t>(x) >= lines[static_cast<size_t>(y)].size())
                    continue;
                const Shown& s = lines[static_cast<size_t>(y)][static_cast<size_t>(x)];
                if (s.bg_set && same_rgb(s.bg, pal[message_blue])) continue;   // the message window
                const bool ink = shows_ink(s, pal[ground]);
                diff += ink != (h == 1);
                if (h == 1) lines_n++, shown += ink;
                if (ink) inked++, inked_lines += h == 1;
            }
        const double precision = inked ? double(inked_lines) / inked : 0;
        if (precision > best_precision + 1e-9 || (precision > best_precision - 1e-9 && diff < best_diff)) {
            best_precision = precision;
            best_diff = diff;
            best_frame = i;
            best_share = lines_n ? double(shown) / lines_n : 0;
        }
    }
    if (best_frame < 0) return 2;
    std::printf("%.3f %s\n", best_share, argv[best_frame]);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    dos::set_video_mode(0x13);   // the default palette
    if (argc >= 5 && std::strcmp(argv[1], "measure") == 0) return measure(argc, argv);
    if (argc >= 6 && std::strcmp(argv[1], "capture") == 0) return capture(argc, argv);
    if (argc == 5 && std::strcmp(argv[1], "picture") == 0) return picture(argv);
    std::fprintf(stderr,
                 "usage: term_cell_lines measure FONT PNG_PREFIX FRAME.raw...\n"
                 "       term_cell_lines capture COL0 ROW0 CAPTURE FRAME.raw...\n"
                 "       term_cell_lines picture FONT CAPTURE OUT.png\n");
    return 2;
}
