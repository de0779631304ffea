// Arbitrary cell-buffer files read by BufferWindow, in windows of several sizes. The interior
// must hold the file's bytes in order as far as the file goes and blanks in the border
// attribute after that, the border must be intact, and the screen must show the store.
#include "check.h"

#include "text/bufwin.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

struct Shape {
    unsigned x1, y1, x2, y2;
};
const Shape shapes[8] = {
    {10, 5, 11, 6}, {10, 5, 12, 7}, {0, 0, 21, 6}, {0, 0, 52, 24},
    {30, 2, 35, 20}, {5, 5, 45, 6}, {7, 3, 7, 8}, {1, 1, 4, 3},
};

// One name per process; the file exists only while a window reads it.
const std::string& file_name() {
    static const std::string name =
        (std::filesystem::temp_directory_path() / ("zav-bufwin-" + std::to_string(getpid()))).string();
    return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_screen();
    if (size < 1) return 0;
    const Shape& sh = shapes[data[0] & 7];
    const unsigned char style = static_cast<unsigned char>(data[0] >> 3);
    const bool missing = (data[0] >> 3) == 31;
    data++, size--;

    FILE* f = std::fopen(file_name().c_str(), "wb");
    if (!f) std::abort();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);

    const unsigned char battr = 0x1C;
    BufferWindow w(sh.x1, sh.y1, sh.x2, sh.y2, style, battr,
                   missing ? "no-such-cell-buffer-file" : file_name().c_str());
    std::remove(file_name().c_str());
    const unsigned xs = w.get_xsize(), ys = w.get_ysize();
    const size_t have = missing ? 0 : size;
    for (unsigned y = 1; y + 1 < ys; y++)
        for (unsigned x = 1; x + 1 < xs; x++) {
            const size_t k = 2 * ((y - 1) * static_cast<size_t>(xs - 2) + (x - 1));
            const unsigned char ch = k < have ? data[k] : 32;
            const unsigned char at = k + 1 < have ? data[k + 1] : battr;
            if (w.char_at(x, y) != ch || w.attr_at(x, y) != at) std::abort();
        }
    for (unsigned x = 0; x < xs; x++)
        if (w.attr_at(x, 0) != battr || w.attr_at(x, ys - 1) != battr) std::abort();
    for (unsigned y = 0; y < ys; y++)
        if (w.attr_at(0, y) != battr || w.attr_at(xs - 1, y) != battr) std::abort();

    w.open();
    check_screen_matches_stores();
    return 0;
}
