// Fuzz the PLG loader from a memory-backed stream, then turn and draw what it accepted.
#include "pixel/plgwin.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static PLGWindow window(0, 0, 25, 12);   // never opened: nothing reaches a screen
    if (size == 0) return 0;
    FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "r");
    if (!f) return 0;
    const int ok = window.load_stream(f);
    std::fclose(f);
    if (ok != (window.has_model() ? 1 : 0)) std::abort();
    if (ok) {
        for (int p = 0; p < window.get_npolys(); p++) {
            const VR_Polygon& poly = window.polygon(p);
            if (poly.count < 1) std::abort();
            for (int j = 0; j < poly.count; j++)
                if (poly.indices[j] < 0 || poly.indices[j] >= window.get_nverts()) std::abort();
        }
    }
    window.set_backface_flag(size & 1);
    window.rotate_Y(-15);
    window.rotate_X(static_cast<int>(size % 720) - 360);
    window.render();
    return 0;
}
