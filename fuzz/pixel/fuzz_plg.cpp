// Fuzz the PLG loader from a memory-backed stream, then turn and draw what it accepted, with
// the processor's best code and with the portable code: the two pictures must be the same.
#include "pixel/plgwin.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

int load(PLGWindow& window, const uint8_t* data, size_t size) {
    FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "r");
    if (!f) std::abort();
    const int ok = window.load_stream(f);
    std::fclose(f);
    return ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static PLGWindow window(0, 0, 25, 12);   // never opened: nothing reaches a screen
    static PLGWindow portable(0, 0, 25, 12);
    portable.set_isa(VrIsa::Portable);
    if (size == 0) return 0;
    const int ok = load(window, data, size);
    if (ok != (window.has_model() ? 1 : 0) || load(portable, data, size) != ok) std::abort();
    if (ok) {
        for (int p = 0; p < window.get_npolys(); p++) {
            const VR_Polygon& poly = window.polygon(p);
            if (poly.count < 1) std::abort();
            for (int j = 0; j < poly.count; j++)
                if (poly.indices[j] < 0 || poly.indices[j] >= window.get_nverts()) std::abort();
        }
    }
    for (PLGWindow* w : {&window, &portable}) {
        w->set_backface_flag(size & 1);
        w->rotate_Y(-15);
        w->rotate_X(static_cast<int>(size % 720) - 360);
        w->render();
    }
    const size_t bytes = size_t{window.get_xpixels()} * window.get_ypixels();
    if (std::memcmp(window.get_pixels(), portable.get_pixels(), bytes) != 0) std::abort();
    return 0;
}
