// Which of the recorder's frames each capture of the terminal shows the model at: the
// terminal's counterpart of model_angle.py. Each recorded frame's model window (cells 0,0
// to 25,12) is turned into characters as the terminal host turns it, and compared with the
// characters a capture shows there (tmux capture-pane -p).
//
// Usage: term_angles FONT FRAMES COL0 ROW0 CAPTURE...
// FRAMES holds the recorder's --raw frames 1.raw ... 24.raw, 24 passes in a row; the
// screen's cells start at column COL0, row ROW0 of a capture. For each capture prints the
// best frame and the share of the non-blank cells that agree.
#include "hosts/term/term_cells.h"
#include "platform/dos.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr unsigned model_cols = 26, model_rows = 13;

std::vector<char32_t> frame_cells(const std::string& path, const dos::term::GlyphTable& glyphs,
                                  dos::term::Blocks blocks) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> fb((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<char32_t> cells;
    if (fb.size() != dos::frame_bytes) {
        std::fprintf(stderr, "term_angles: %s is not a raw frame\n", path.c_str());
        std::exit(2);
    }
    for (unsigned cy = 0; cy < model_rows; cy++)
        for (unsigned cx = 0; cx < model_cols; cx++)
            cells.push_back(dos::term::render_cell(&fb[cy * 8 * 320 + cx * 6], 320, dos::palette(), glyphs, blocks).ch);
    return cells;
}

// One line of UTF-8 as its characters.
std::vector<char32_t> decode(const std::string& s) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t u = n == 1 ? c : c & (0x7F >> n);
        for (int k = 1; k < n && i + k < s.size(); k++) u = (u << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(u);
        i += static_cast<size_t>(n);
    }
    return out;
}

std::vector<char32_t> capture_cells(const std::string& path, unsigned col0, unsigned row0) {
    std::ifstream in(path);
    std::vector<std::vector<char32_t>> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(decode(line));
    std::vector<char32_t> cells;
    for (unsigned cy = 0; cy < model_rows; cy++)
        for (unsigned cx = 0; cx < model_cols; cx++) {
            const unsigned y = row0 + cy, x = col0 + cx;
            cells.push_back(y < lines.size() && x < lines[y].size() ? lines[y][x] : U' ');
        }
    return cells;
}

bool blank(char32_t c) { return c == 0 || c == U' ' || c == U'\u2588'; }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 6) {
        std::fprintf(stderr, "usage: term_angles FONT FRAMES COL0 ROW0 CAPTURE...\n");
        return 2;
    }
    dos::term::GlyphTable glyphs;
    std::string why;
    if (!glyphs.load_file(argv[1], why)) {
        std::fprintf(stderr, "term_angles: %s\n", why.c_str());
        return 2;
    }
    dos::set_video_mode(0x13);   // the default palette
    // Each frame in every way the host draws pixel cells: the capture's own agrees best.
    std::vector<std::vector<char32_t>> frames;
    for (dos::term::Blocks b : dos::term::all_blocks)
        for (int n = 1; n <= 24; n++)
            frames.push_back(frame_cells(std::string(argv[2]) + "/" + std::to_string(n) + ".raw", glyphs, b));
    const unsigned col0 = static_cast<unsigned>(std::atoi(argv[3])), row0 = static_cast<unsigned>(std::atoi(argv[4]));
    for (int i = 5; i < argc; i++) {
        const std::vector<char32_t> shown = capture_cells(argv[i], col0, row0);
        int best = 0;
        double best_score = -1;
        for (int n = 0; n < static_cast<int>(frames.size()); n++) {
            unsigned lit = 0, same = 0;
            for (size_t k = 0; k < shown.size(); k++) {
                if (blank(shown[k]) && blank(frames[n][k])) continue;
                lit++;
                same += shown[k] == frames[n][k];
            }
            const double score = lit ? double(same) / lit : 0;
            if (score > best_score) best = n % 24 + 1, best_score = score;
        }
        std::printf("%d %.2f\n", best, best_score);
    }
    return 0;
}
