// Fuzz the PLG loader from a memory-backed stream, then turn and draw what it accepted with
// the reference passes and with every faster instruction set the processor runs: the
// vertices and pictures must be the same.
#include "pixel/isa.h"
#include "pixel/plgwin.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int load(PLGWindow& window, const uint8_t* data, size_t size) {
    FILE* f = fmemopen(const_cast<uint8_t*>(data), size, "r");
    if (!f) std::abort();
    const int ok = window.load_stream(f);
    std::fclose(f);
    return ok;
}

// The same value: equal, or both not a number (whose sign and payload the sets may carry
// differently; a vertex that is not a number projects to the same point either way).
bool same(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Never opened: nothing reaches a screen. One window per instruction set; the sizes
    // change with the input, from one cell to the whole screen.
    static PLGWindow* windows[ISA_COUNT][3];
    static const unsigned sizes[3][2] = {{26, 13}, {1, 1}, {53, 25}};
    if (!windows[0][0])
        for (int i = 0; i < ISA_COUNT; i++)
            for (int k = 0; k < 3; k++) {
                windows[i][k] = new PLGWindow(0, 0, sizes[k][0] - 1, sizes[k][1] - 1);
                windows[i][k]->set_isa(isa_supported(static_cast<Isa>(i)) ? static_cast<Isa>(i) : Isa::Reference);
            }
    if (size == 0) return 0;
    const int k = data[0] % 3;
    PLGWindow& ref = *windows[0][k];
    const int ok = load(ref, data, size);
    if (ok != (ref.has_model() ? 1 : 0)) std::abort();
    if (ok) {
        for (int p = 0; p < ref.get_npolys(); p++) {
            const VR_Polygon& poly = ref.polygon(p);
            if (poly.count < 1) std::abort();
            for (int j = 0; j < poly.count; j++)
                if (poly.indices[j] < 0 || poly.indices[j] >= ref.get_nverts()) std::abort();
        }
    }
    for (int i = 1; i < ISA_COUNT; i++)
        if (load(*windows[i][k], data, size) != ok) std::abort();
    for (int i = 0; i < ISA_COUNT; i++) {
        PLGWindow* w = windows[i][k];
        w->set_backface_flag(size & 1);
        if (size & 2) w->delta_distance(-static_cast<int>(size % 4000));
        for (int frame = 0; frame < 2; frame++) {
            w->rotate_Y(-15);
            w->rotate_X(static_cast<int>(size % 720) - 360);
            w->render();
        }
        if (size & 2) w->delta_distance(static_cast<int>(size % 4000));
    }
    const size_t bytes = size_t{ref.get_xpixels()} * ref.get_ypixels();
    for (int i = 1; i < ISA_COUNT; i++) {
        const PLGWindow& w = *windows[i][k];
        for (int v = 0; v < ref.get_nverts(); v++) {
            const VR_Vertex &a = ref.vertex(v), &b = w.vertex(v);
            if (!(same(a.x, b.x) && same(a.y, b.y) && same(a.z, b.z))) std::abort();
        }
        if (std::memcmp(w.get_pixels(), ref.get_pixels(), bytes) != 0) std::abort();
    }
    return 0;
}
