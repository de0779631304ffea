// The model window: the model's storage, rotations in place, perspective projection,
// wire-frame rendering with back-face removal, and resizing on the screen.
#include "pixel/vrwin.h"

#include "manager/winmgr.h"
#include "pixel/line_step.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

float SinTab[360];
float CosTab[360];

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

// floor(v) + centre as a signed 16-bit point. Anything past that range (a vertex at or
// behind the eye, or far off to the side) is pinned to its end, and the clipper does the
// rest; 0 / 0 (a vertex in the eye) counts as far off to the left and top.
inline int16_t pixel_of(double v, int centre) {
    if (!(v > -40000.0)) return INT16_MIN;
    if (v >= 40000.0) return INT16_MAX;
    int i = static_cast<int>(v);
    i -= i > v;   // floor, without a call into the maths library
    i += centre;
    return static_cast<int16_t>(i < -32768 ? -32768 : i > 32767 ? 32767 : i);
}

// One vertex's projection: the quotients in single precision (a float quotient is the
// double one rounded, division rounding correctly either way), the products and the half in
// double.
inline VR_Point project(const VR_Vertex& v, float dist, float xs, float ys, int cx, int cy) {
    const float d = v.z + dist;
    const float tx = xs / d;
    const float ty = ys / d;
    return {pixel_of(FixedMul(v.x, tx) + 0.5, cx), pixel_of(FixedMul(v.y, ty) + 0.5, cy)};
}

// The turn of a polygon's first three vertices as seen from the viewer: clockwise (1) is
// a back face.
inline int facing_away(const VR_Vertex* verts, int i0, int i1, int i2) {
    const VR_Vertex& v0 = verts[i0];
    const VR_Vertex& v1 = verts[i1];
    const VR_Vertex& v2 = verts[i2];
    const float ax = v1.x - v0.x, ay = v1.y - v0.y;
    const float bx = v2.x - v0.x, by = v2.y - v0.y;
    const float cross = static_cast<float>(FixedMul(ax, by) - FixedMul(ay, bx));
    return cross < 0 ? 1 : 0;
}

#if defined(__x86_64__) || defined(__i386__)
#define ZAV_PROJECT_AVX 1
// project() for four vertices at a time with 256-bit registers, each lane in the same
// precision; then the floor (the instruction's own) and the pinning to 16 bits (a NaN or
// anything at or below -40000 goes to the low end, 40000 and above to the high end; the
// pack saturates the rest). Returns how many vertices it did (a multiple of four).
__attribute__((target("avx"), always_inline)) inline __m128i avx_pixels(__m256d v, __m256d lo,
                                                                          __m256d hi, __m128i centre) {
    // The instruction's maximum gives its second operand when the first is a NaN.
    v = _mm256_min_pd(_mm256_max_pd(v, lo), hi);
    return _mm_add_epi32(_mm256_cvttpd_epi32(_mm256_floor_pd(v)), centre);
}

__attribute__((target("avx"))) int project_avx(const VR_Vertex* verts, VR_Point* out, int n,
                                               float dist, float xs, float ys, int cx, int cy) {
    const __m256 scale = _mm256_setr_ps(xs, ys, xs, ys, xs, ys, xs, ys);
    const __m256 dist8 = _mm256_set1_ps(dist);
    const __m256d half = _mm256_set1_pd(0.5), lo = _mm256_set1_pd(-40000.0);
    const __m256d hi = _mm256_set1_pd(40000.0);
    const __m128i centre = _mm_setr_epi32(cx, cy, cx, cy);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128 v0 = _mm_loadu_ps(&verts[i].x), v1 = _mm_loadu_ps(&verts[i + 1].x);
        const __m128 v2 = _mm_loadu_ps(&verts[i + 2].x), v3 = _mm_loadu_ps(&verts[i + 3].x);
        const __m256 zz = _mm256_set_m128(_mm_shuffle_ps(v2, v3, _MM_SHUFFLE(2, 2, 2, 2)),
                                          _mm_shuffle_ps(v0, v1, _MM_SHUFFLE(2, 2, 2, 2)));
        const __m256 t = _mm256_div_ps(scale, _mm256_add_ps(zz, dist8));   // tx ty, 4 times
        const __m128 xy01 = _mm_shuffle_ps(v0, v1, _MM_SHUFFLE(1, 0, 1, 0));
        const __m128 xy23 = _mm_shuffle_ps(v2, v3, _MM_SHUFFLE(1, 0, 1, 0));
        const __m256d p01 = _mm256_add_pd(
            _mm256_mul_pd(_mm256_cvtps_pd(xy01), _mm256_cvtps_pd(_mm256_castps256_ps128(t))), half);
        const __m256d p23 = _mm256_add_pd(
            _mm256_mul_pd(_mm256_cvtps_pd(xy23), _mm256_cvtps_pd(_mm256_extractf128_ps(t, 1))), half);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(&out[i]),
                         _mm_packs_epi32(avx_pixels(p01, lo, hi, centre),
                                         avx_pixels(p23, lo, hi, centre)));
    }
    return i;
}
#endif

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
      projected(nullptr), pair_blocks(nullptr), npairs(0), facing(nullptr), turn_blocks(nullptr),
      line_ends(nullptr), line_color(nullptr), line_plan(nullptr), wide_plan(nullptr), pixel_list(nullptr),
      isa(VrIsa::Best) {
    backface_flag = 1;
    fill_tables();
    distance = 5000.0f;
    xscale = 500.0f;
    yscale = -500.0f;
}

VR_Window::~VR_Window() {
    if (npolys != -1) clear_model();
    free_links();
}

void VR_Window::draw_self(unsigned l, unsigned t, unsigned r, unsigned b) {
    GraphicsWindow::draw_self(l, t, r, b);
}

void VR_Window::clear_model() {
    if (npolys == -1) return;
    delete[] verts;
    delete[] projected;
    for (int p = 0; p < npolys; p++) delete[] polys[p].indices;
    delete[] polys;
    verts = nullptr;
    projected = nullptr;
    polys = nullptr;
    nverts = 0;
    npolys = -1;
    free_links();
}

void VR_Window::prepare_model() {
    projected = new VR_Point[nverts > 0 ? nverts : 1];
    link_edges();
}

void VR_Window::free_links() {
    delete[] facing;
    delete[] line_ends;
    delete[] line_color;
    delete[] line_plan;
    delete[] wide_plan;
    delete[] pixel_list;
    delete[] pair_blocks;
    delete[] turn_blocks;
    facing = nullptr;
    line_ends = nullptr;
    line_color = nullptr;
    line_plan = nullptr;
    wide_plan = nullptr;
    pixel_list = nullptr;
    pair_blocks = nullptr;
    turn_blocks = nullptr;
    npairs = 0;
}

void VR_Window::link_edges() {
    free_links();
    size_t edges = 0;
    for (int p = 0; p < npolys; p++) edges += static_cast<size_t>(polys[p].count);
    // Zeroed: the planners read whole blocks, past the frame's last line.
    line_ends = new uint64_t[edges + 32]();
    line_color = new uint32_t[edges + 32]();
    line_plan = new zav_line::LinePlans4[edges / 4 + 9]();
    wide_plan = new zav_line::LinePlans16[edges / 16 + 3]();
    const size_t poly_blocks = (static_cast<size_t>(npolys > 0 ? npolys : 0) + 15) / 16;
    facing = new uint8_t[16 * poly_blocks + 4]();   // the vector code reads four bytes at a time
    turn_blocks = new TurnBlock[poly_blocks + 1]();
    for (int p = 0; p < npolys; p++)
        if (polys[p].count >= 3)
            for (int k = 0; k < 3; k++) turn_blocks[p / 16].v[k][p % 16] = polys[p].indices[k];
    pair_blocks = new PairBlock[edges / 16 + 1]();   // at most one pair an edge
    // Per run: the edges seen once so far, by their two vertex numbers, smaller first.
    std::unordered_map<uint32_t, uint32_t> single;
    single.reserve(edges);
    for (int p = 0; p < npolys; p++) {
        const VR_Polygon& poly = polys[p];
        if (p > 0 && poly.color != polys[p - 1].color) single.clear();
        for (int j = 0; j < poly.count; j++) {
            const uint16_t a = static_cast<uint16_t>(poly.indices[j]);
            const uint16_t b = static_cast<uint16_t>(poly.indices[(j + 1) % poly.count]);
            const uint32_t key = a < b ? (uint32_t{a} << 16 | b) : (uint32_t{b} << 16 | a);
            const uint16_t number = static_cast<uint16_t>(p + 1);
            auto it = single.find(key);
            if (it != single.end()) {
                PairBlock& block = pair_blocks[it->second / 16];
                const unsigned k = it->second % 16;
                block.p2[k] = number;
                block.opposite |= uint32_t{block.a[k] != a} << k;
                single.erase(it);   // a third polygon with this edge starts a record of its own
            } else {
                single.emplace(key, npairs);
                PairBlock& block = pair_blocks[npairs / 16];
                const unsigned k = npairs++ % 16;
                block.a[k] = a, block.b[k] = b, block.p1[k] = number, block.color[k] = poly.color;
            }
        }
    }
}

void VR_Window::rotate(int degrees, float VR_Vertex::*a, float VR_Vertex::*b) {
    if (npolys == -1) return;
    float c, s;
    CosSin(degrees, &c, &s);
    if (wide()) {
        const auto slot = [](float VR_Vertex::*m) {
            const VR_Vertex v{};
            return static_cast<int>(&(v.*m) - &v.x);
        };
        rotate_wide(c, s, slot(a), slot(b));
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
    projected[i] = project(verts[i], distance, xscale, yscale, xpixels / 2, ypixels / 2);
}

void VR_Window::xform_verts() {
    if (npolys == -1) return;
    project_all();
}

void VR_Window::project_all() {
    const float dist = distance, xs = xscale, ys = yscale;
    const int cx = xpixels / 2, cy = ypixels / 2;
    int i = 0;
#ifdef ZAV_PROJECT_AVX
    static const bool have_avx = __builtin_cpu_supports("avx");
    if (have_avx && isa == VrIsa::Best) i = project_avx(verts, projected, nverts, dist, xs, ys, cx, cy);
#endif
    for (; i < nverts; i++) projected[i] = project(verts[i], dist, xs, ys, cx, cy);
}

int VR_Window::backface(int p) {
    if (!backface_flag) return 0;
    const VR_Polygon& poly = polys[p];
    // Fewer than three vertices have no turning direction: drawn.
    if (poly.count < 3) return 0;
    return facing_away(verts, poly.indices[0], poly.indices[1], poly.indices[2]);
}

void VR_Window::render() {
    clear(BACKGROUND, 1);
    if (npolys == -1) return;
    xscale = xpixels * 3.0f;
    yscale = ypixels * -4.0f;
    // Every vertex is projected up front, in one loop rather than at its first use: a projection
    // depends on nothing but its vertex, so the points the polygons use are the same as when
    // each is projected at its first use, and a back face's vertex costs a few cycles.
    project_all();
    // The frame is decided before anything is drawn, in passes whose outcomes are stored
    // rather than branched on: a turning model makes those branches unpredictable.
    // 1. Which polygons face the viewer.
    const bool vector = wide();
    if (!backface_flag) {
        std::memset(facing + 1, 1, static_cast<size_t>(npolys));
    } else if (vector) {
        find_facing_wide();
    } else {
        for (int p = 0; p < npolys; p++) {
            const TurnBlock& t = turn_blocks[p / 16];
            const int k = p % 16;
            facing[p + 1] = !facing_away(verts, t.v[0][k], t.v[1][k], t.v[2][k]);
        }
    }
    // 2. The lines, run after run.
    const size_t n = vector ? choose_lines_wide() : choose_lines(pair_blocks, pairs_end(), 0);
    // 3. The plans of the lines, then the drawing: a line with both ends in the store needs
    //    no clipping (the plans of the others are not used).
    if (vector && size_t{xpixels} * ypixels <= 65536 && std::max(xpixels, ypixels) <= PIXEL_LIST_LINE) {
        draw_lines_wide(n);
    } else {
        const ptrdiff_t pitch = xpixels;
        size_t i = 0;
#ifdef __SSE2__
        if (xpixels < 32768 && ypixels < 32768)
            for (; i < n; i += 4) zav_line::plan_lines4(xpixels, line_ends + i, line_plan[i / 4]);
#endif
        for (; i < n; i++) {
            const uint32_t a = static_cast<uint32_t>(line_ends[i]);
            const uint32_t b = static_cast<uint32_t>(line_ends[i] >> 32);
            line_plan[i / 4].set(i % 4, zav_line::plan_line(pitch, a & 0xFFFF, a >> 16, b & 0xFFFF, b >> 16));
        }
        draw_lines(n);
    }
    refresh();
}

bool VR_Window::wide() const {
#ifdef ZAV_VR_WIDE
    static const bool have = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                             __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512dq") &&
                             __builtin_cpu_supports("avx512vbmi");
    return have && isa == VrIsa::Best;
#else
    return false;
#endif
}

// The lines of the pairs in blocks from..to, appended at n; returns the new count. A shared
// edge is drawn once when both its ends are in the store: the line is stepped from its upper
// end, so either way gives the same pixels. With an end outside, clipping may differ with the
// direction, so an edge the two polygons draw in opposite directions is then drawn in each
// direction seen. The pairs that fill up the last block belong to no polygon and add no line.
size_t VR_Window::choose_lines(const PairBlock* from, const PairBlock* to, size_t n) {
    const unsigned xmax = xpixels - 1u, ymax = ypixels - 1u;
    const VR_Point* const pts = projected;
    for (const PairBlock* e = from; e < to; e++)
        for (unsigned k = 0; k < 16; k++) {
            // A negative coordinate, as 16 bits, is past any store's last pixel.
            uint32_t a, b;
            std::memcpy(&a, &pts[e->a[k]], 4);
            std::memcpy(&b, &pts[e->b[k]], 4);
            const uint32_t in = ((a & 0xFFFF) <= xmax) & ((a >> 16) <= ymax) &
                                ((b & 0xFFFF) <= xmax) & ((b >> 16) <= ymax);
            const uint32_t first_seen = facing[e->p1[k]], second = facing[e->p2[k]];
            const uint32_t opposite = e->opposite >> k & 1;
            const uint32_t color_clip = e->color[k] | (in ^ 1u) << 8;
            line_ends[n] = a | uint64_t{b} << 32, line_color[n] = color_clip;
            n += first_seen | (second & (in | (opposite ^ 1u)));
            line_ends[n] = b | uint64_t{a} << 32, line_color[n] = color_clip;
            n += second & (in ^ 1u) & opposite;
        }
    return n;
}

void VR_Window::clip_line(size_t i) {
    VR_Point a, b;
    std::memcpy(&a, &line_ends[i], 4);
    std::memcpy(&b, reinterpret_cast<const unsigned char*>(&line_ends[i]) + 4, 4);
    clipline(a.x, a.y, b.x, b.y, static_cast<unsigned char>(line_color[i]), 1);
}

// The planned lines in order; a line with an end outside the store is clipped.
void VR_Window::draw_lines(size_t n) {
    unsigned char* const store = pixels;
    for (size_t i = 0; i < n; i++) {
        const unsigned char color = static_cast<unsigned char>(line_color[i]);
        if (line_color[i] >> 8) {
            clip_line(i);
        } else {
            zav_line::run_plan(store, line_plan[i / 4][static_cast<int>(i % 4)], color);
        }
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
    // While the given-up strips are repainted the store is still the old one, but the
    // window's own repaint must reach only what it keeps: on top of the stack it is sent
    // unmasked and would otherwise paint its old pixels over the strip.
    xsize = static_cast<uint16_t>(std::min<unsigned>(old_xsize, width));
    ysize = static_cast<uint16_t>(std::min<unsigned>(old_ysize, height));
    const bool narrower = old_xsize > width, lower = old_ysize > height;
    if (narrower) Master_Of_Winds.regen(x2, y1, old_x2, old_y2);
    if (lower) Master_Of_Winds.regen(x1, y2, narrower ? x2 : old_x2, old_y2);

    // The new store keeps the picture where the two sizes overlap, the rest in the
    // background colour, until the next render draws it anew.
    const uint16_t old_xpixels = xpixels, old_ypixels = ypixels;
    unsigned char* old_pixels = pixels;
    pixels = nullptr;
    delete[] row_start;
    delete[] cell_marks;
    row_start = nullptr;
    cell_marks = nullptr;
    xsize = static_cast<uint16_t>(width);
    ysize = static_cast<uint16_t>(height);
    allocate_store();
    std::memset(pixels, BACKGROUND, static_cast<size_t>(xpixels) * ypixels);
    const unsigned keep_x = std::min(old_xpixels, xpixels), keep_y = std::min(old_ypixels, ypixels);
    for (unsigned y = 0; y < keep_y; y++)
        std::memcpy(pixels + row_start[y], old_pixels + static_cast<size_t>(y) * old_xpixels, keep_x);
    delete[] old_pixels;

    Master_Of_Winds.update_ownership(x1, y1, x2, y2);
}
