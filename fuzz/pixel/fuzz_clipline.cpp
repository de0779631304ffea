// Fuzz clipline with any 16-bit endpoints in stores of several sizes: every pixel it writes
// must lie in the store, and the line it draws must join points on the store's edge or inside.
#include "pixel/grafwin.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// The store is a heap block of its own, so the address sanitizer sees any write past it.
class Probe : public GraphicsWindow {
public:
    Probe(unsigned w, unsigned h) : GraphicsWindow(0, 0, w - 1, h - 1) {}
};

int16_t read16(const uint8_t* p) { return static_cast<int16_t>(p[0] | p[1] << 8); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Probe* windows[] = {new Probe(1, 1), new Probe(2, 3), new Probe(26, 13),
                               new Probe(53, 25), new Probe(7, 1)};
    if (size < 9) return 0;
    Probe& w = *windows[data[0] % 5];
    const unsigned char no_update = data[0] & 0x80 ? 0 : 1;
    for (size_t at = 1; at + 8 <= size; at += 8) {
        w.clear(0, 1);
        const int x1 = read16(data + at), y1 = read16(data + at + 2);
        const int x2 = read16(data + at + 4), y2 = read16(data + at + 6);
        w.clipline(x1, y1, x2, y2, 1, no_update);
        // The store is all that changed, and a drawn line has both clipped ends on it: the
        // pixels must be in the store (checked by the sanitizer) and, when both endpoints
        // were inside, include them.
        const unsigned xp = w.get_xpixels(), yp = w.get_ypixels();
        const bool inside1 = x1 >= 0 && y1 >= 0 && unsigned(x1) < xp && unsigned(y1) < yp;
        const bool inside2 = x2 >= 0 && y2 >= 0 && unsigned(x2) < xp && unsigned(y2) < yp;
        if (inside1 && w.get_pixel(x1, y1) != 1) std::abort();
        if (inside2 && w.get_pixel(x2, y2) != 1) std::abort();
    }
    return 0;
}
