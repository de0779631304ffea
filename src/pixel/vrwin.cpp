// The model window: the model's storage, rotations in place, perspective projection,
// wire-frame rendering with back-face removal, and resizing on the screen.
#include "pixel/vrwin.h"

#include "manager/winmgr.h"
#include "pixel/model_passes.h"

#include <algorithm>
#include <cmath>
#include <cstring>

float SinTab[360];
float CosTab[360];

namespace zav_model {

#if defined(__x86_64__)
extern const ModelPasses sse2_passes, avx2_passes, avx512_passes;
#endif

// The one place that maps an instruction set to its passes.
const ModelPasses* passes_for(Isa isa) {
#if defined(__x86_64__)
    switch (isa) {
    case Isa::Reference: return nullptr;
    case Isa::SSE2: return &sse2_passes;
    case Isa::AVX2: return &avx2_passes;
    case Isa::AVX512: return &avx512_passes;
    }
#endif
    (void)isa;
    return nullptr;
}

}  // namespace zav_model

namespace {

void fill_tables() {
    for (int i = 0; i < 360; i++) {
        // The quotient is taken in double (as the original's extended-precision arithmetic
        // did), not rounded to a float: CosSin(-15) must give 0.9659258 and -0.2588190.
        const double radians = (static_cast<double>(i) / 180.0f) * 3.141592653589793;
        SinTab[i] = static_cast<float>(std::sin(radians));
        CosTab[i] = static_cast<float>(std::cos(radians));
    }
}

}  // namespace

void CosSin(int angle, float* cosine, float* sine) {
    // Angles outside -360..359 are brought into range rather than read past the tables.
    if (angle < 0) angle += 360;
    if (angle < 0 || angle >= 360) angle = ((angle % 360) + 360) % 360;
    *cosine = CosTab[angle];
    *sine = SinTab[angle];
}

VR_Window::VR_Window(unsigned ax1, unsigned ay1, unsigned ax2, unsigned ay2)
    : GraphicsWindow(ax1, ay1, ax2, ay2), nverts(0), npolys(-1), verts(nullptr), polys(nullptr),
      projected(nullptr), projected_flags(nullptr), isa(default_isa()),
      passes(zav_model::passes_for(isa)), lines(nullptr) {
    backface_flag = 1;
    fill_tables();
    distance = 5000.0f;
    xscale = 500.0f;
    yscale = -500.0f;
}

VR_Window::~VR_Window() {
    if (npolys != -1) clear_model();
}

bool VR_Window::set_isa(Isa i) {
    if (!isa_supported(i)) return false;
    isa = i;
    passes = zav_model::passes_for(i);
    return true;
}

void VR_Window::draw_self(unsigned l, unsigned t, unsigned r, unsigned b) {
    GraphicsWindow::draw_self(l, t, r, b);
}

void VR_Window::clear_model() {
    if (npolys == -1) return;
    delete[] verts;
    delete[] projected;
    delete[] projected_flags;
    for (int p = 0; p < npolys; p++) delete[] polys[p].indices;
    delete[] polys;
    delete lines;
    verts = nullptr;
    projected = nullptr;
    projected_flags = nullptr;
    polys = nullptr;
    lines = nullptr;
    nverts = 0;
    npolys = -1;
}

void VR_Window::prepare_model() {
    projected = new VR_Point[nverts > 0 ? nverts : 1]();
    projected_flags = new unsigned char[nverts > 0 ? nverts : 1]();
    delete lines;
    lines = nullptr;   // the faster passes build theirs at their first frame
}

void VR_Window::rotate(int degrees, float VR_Vertex::*a, float VR_Vertex::*b) {
    if (npolys == -1) return;
    float c, s;
    CosSin(degrees, &c, &s);
    if (passes) {
        const auto slot = [](float VR_Vertex::*m) {
            const VR_Vertex v{};
            return static_cast<int>(&(v.*m) - &v.x);
        };
        passes->rotate(verts, nverts, c, s, slot(a), slot(b));
        return;
    }
    // Both new values from the old pair, each sum carried in double and stored as a float.
    for (int i = 0; i < nverts; i++) {
        VR_Vertex& v = verts[i];
        const float va = v.*a, vb = v.*b;
        v.*a = static_cast<float>(FixedMul(va, c) - FixedMul(vb, s));
        v.*b = static_cast<float>(FixedMul(va, s) + FixedMul(vb, c));
    }
}

void VR_Window::rotate_X(int degrees) { rotate(degrees, &VR_Vertex::y, &VR_Vertex::z); }
void VR_Window::rotate_Y(int degrees) { rotate(degrees, &VR_Vertex::z, &VR_Vertex::x); }
void VR_Window::rotate_Z(int degrees) { rotate(degrees, &VR_Vertex::x, &VR_Vertex::y); }

void VR_Window::xform_vert(int i) {
    if (npolys == -1 || i < 0 || i >= nverts) return;
    projected[i] = zav_model::project(verts[i], distance, xscale, yscale, xpixels / 2, ypixels / 2);
}

void VR_Window::xform_verts() {
    for (int i = 0; i < nverts && npolys != -1; i++) xform_vert(i);
}

int VR_Window::backface(int p) {
    if (!backface_flag) return 0;
    const VR_Polygon& poly = polys[p];
    // Fewer than three vertices have no turning direction: drawn.
    if (poly.count < 3) return 0;
    return zav_model::facing_away(verts, poly.indices[0], poly.indices[1], poly.indices[2]);
}

void VR_Window::render() {
    if (npolys == -1) {
        clear(BACKGROUND, 1);
        return;
    }
    xscale = xpixels * 3.0f;
    yscale = ypixels * -4.0f;
    if (passes) {
        render_passes();
        return;
    }
    clear(BACKGROUND, 1);
    render_reference();
    refresh();
}

// A frame with the faster passes: the same store and screen as the reference leaves.
void VR_Window::render_passes() {
    if (!lines) lines = new zav_model::ModelLines(polys, npolys);
    zav_model::ModelLines& l = *lines;
    // The picture changes only where the last frame's lines were and where this one's are:
    // outside those cells the store holds the background and the screen shows the store
    // (every repaint since copied it). So while the store is as the last frame left it, only
    // those cells are cleared and copied.
    // The store's damage record says whether anything else wrote into it (or rebuilt it at
    // another size) since.
    const bool known = l.ink_known && l.store_mark == store_writes() && l.screen == Win_Host;
    unsigned char* const pixels = write_pixels();
    if (known) {
        if (l.ink_c0 <= l.ink_c1)
            for (unsigned y = 8u * l.ink_r0; y < 8u * (l.ink_r1 + 1); y++)
                std::memset(pixels + row_start[y] + 6 * l.ink_c0, BACKGROUND, 6u * (l.ink_c1 - l.ink_c0 + 1));
    } else {
        std::memset(pixels, BACKGROUND, size_t{xpixels} * ypixels);
    }
    const zav_model::ModelFrame frame{verts,  nverts,  npolys,  projected, distance, xscale, yscale,
                                      backface_flag != 0, pixels, xpixels, ypixels, lines};
    passes->draw(frame);
    // Every line lies between its ends, so in the box of all the points within the store.
    const int x0 = std::max(l.points_x0, 0), y0 = std::max(l.points_y0, 0);
    const int xm = std::min<int>(l.points_x1, xpixels - 1), ym = std::min<int>(l.points_y1, ypixels - 1);
    const int c0 = x0 / 6, r0 = y0 / 8, c1 = x0 <= xm && y0 <= ym ? xm / 6 : -1, r1 = ym / 8;
    if (known) {
        // The two boxes' union.
        int u0 = c0, v0 = r0, u1 = c1, v1 = r1;
        if (l.ink_c0 <= l.ink_c1) {
            if (u0 > u1) u0 = l.ink_c0, v0 = l.ink_r0, u1 = l.ink_c1, v1 = l.ink_r1;
            u0 = std::min(u0, l.ink_c0), v0 = std::min(v0, l.ink_r0);
            u1 = std::max(u1, l.ink_c1), v1 = std::max(v1, l.ink_r1);
        }
        if (opened && u0 <= u1)
            Master_Of_Winds.BitBlt(u0, v0, u0, v0, u1 + 1, v1 + 1, xpixels, pixels, this);
    } else {
        refresh();
    }
    l.ink_c0 = c0, l.ink_r0 = r0, l.ink_c1 = c1, l.ink_r1 = r1;
    l.ink_known = true;
    l.store_mark = store_writes();
    l.screen = Win_Host;
}

// The frame as the behaviour is written: each front face's outline, its vertices projected
// at their first use.
void VR_Window::render_reference() {
    std::memset(projected_flags, 0, static_cast<size_t>(nverts));
    for (int p = 0; p < npolys; p++) {
        if (backface(p)) continue;
        const VR_Polygon& poly = polys[p];
        const auto point = [&](int j) {
            const int v = poly.indices[j];
            if (!projected_flags[v]) {
                xform_vert(v);
                projected_flags[v] = 1;
            }
            return projected[v];
        };
        const VR_Point start = point(0);
        VR_Point previous = start;
        for (int j = 1; j < poly.count; j++) {
            const VR_Point current = point(j);
            clipline(previous.x, previous.y, current.x, current.y, poly.color, 1);
            previous = current;
        }
        clipline(previous.x, previous.y, start.x, start.y, poly.color, 1);
    }
}

void VR_Window::resize(unsigned width, unsigned height) {
    if (width == xsize && height == ysize) return;
    // An empty window, or one reaching past the screen, is refused; the sums are taken wide
    // so that a huge request cannot wrap round to an accepted one.
    const unsigned cols = Master_Of_Winds.get_cols(), rows = Master_Of_Winds.get_rows();
    if (width == 0 || height == 0) return;
    const unsigned long nx2 = static_cast<unsigned long>(x1) + width - 1;
    const unsigned long ny2 = static_cast<unsigned long>(y1) + height - 1;
    if (nx2 >= cols || ny2 >= rows) return;

    const unsigned old_x2 = x2, old_y2 = y2, old_xsize = xsize, old_ysize = ysize;
    x2 = static_cast<uint16_t>(nx2);
    y2 = static_cast<uint16_t>(ny2);
    xsize = static_cast<uint16_t>(width);
    ysize = static_cast<uint16_t>(height);
    // The given-up strips are repainted while the store is still the old one: the window's
    // own repaint reaches only what its new rectangle and that store share.
    const bool narrower = old_xsize > width, lower = old_ysize > height;
    if (narrower) Master_Of_Winds.regen(x2, y1, old_x2, old_y2);
    if (lower) Master_Of_Winds.regen(x1, y2, narrower ? x2 : old_x2, old_y2);

    // The new store keeps the picture where the two sizes overlap, the rest in the
    // background colour, until the next render draws it anew.
    resize_store(BACKGROUND);
    Master_Of_Winds.update_ownership(x1, y1, x2, y2);
}
