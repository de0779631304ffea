// The model window's passes for every x86-64 processor: the frame decided in passes whose
// outcomes are stored rather than branched on (a turning model makes those branches
// unpredictable), the lines planned four at a time with SSE2 and stepped without a branch.
// Each leaves exactly what the reference passes in vrwin.cpp leave.
#include "pixel/model_passes.h"

#if defined(__x86_64__)

#include <emmintrin.h>

#include <cstring>

namespace zav_model {

namespace sse2 {

void rotate(VR_Vertex* verts, int n, float c, float s, int a, int b) {
    for (int i = 0; i < n; i++) {
        float* v = &verts[i].x;
        const float va = v[a], vb = v[b];
        v[a] = static_cast<float>(FixedMul(va, c) - FixedMul(vb, s));
        v[b] = static_cast<float>(FixedMul(va, s) + FixedMul(vb, c));
    }
}

// pixel_of for two lanes: the pinning (a NaN or anything at or below -40000 to the low end,
// 40000 and above to the high end; the instruction's maximum gives its second operand for a
// NaN first one), the floor as the truncation less one where it went up, and the centre.
inline __m128i pixels2(__m128d v, __m128d lo, __m128d hi, __m128i centre) {
    v = _mm_min_pd(_mm_max_pd(v, lo), hi);
    const __m128i t = _mm_cvttpd_epi32(v);
    const __m128i up = _mm_castpd_si128(_mm_cmpgt_pd(_mm_cvtepi32_pd(t), v));   // 64-bit lanes
    const __m128i up32 = _mm_shuffle_epi32(up, _MM_SHUFFLE(3, 3, 2, 0));
    return _mm_add_epi32(_mm_add_epi32(t, up32), centre);   // -1 where it went up
}

// Every vertex up front, in one loop rather than at its first use: a projection depends on
// nothing but its vertex, so the points the polygons use are the same, and a back face's
// vertex costs a few cycles. Two vertices at a time: both quotients of each in one
// single-precision division, the products and the half in double, as project() does.
void project(const ModelFrame& f) {
    const float xs = f.xscale, ys = f.yscale;
    const int cx = static_cast<int>(f.xpixels / 2), cy = static_cast<int>(f.ypixels / 2);
    const __m128 scale = _mm_setr_ps(xs, ys, xs, ys), dist = _mm_set1_ps(f.distance);
    const __m128d half = _mm_set1_pd(0.5), lo = _mm_set1_pd(-40000.0), hi = _mm_set1_pd(40000.0);
    const __m128i centre = _mm_setr_epi32(cx, cy, 0, 0);
    const VR_Vertex* verts = f.verts;
    int i = 0;
    for (; i + 2 <= f.nverts; i += 2) {
        const __m128 v0 = _mm_loadu_ps(&verts[i].x), v1 = _mm_loadu_ps(&verts[i + 1].x);
        const __m128 zz = _mm_shuffle_ps(v0, v1, _MM_SHUFFLE(2, 2, 2, 2));
        const __m128 t = _mm_div_ps(scale, _mm_add_ps(zz, dist));   // tx ty tx ty
        const __m128 xy = _mm_shuffle_ps(v0, v1, _MM_SHUFFLE(1, 0, 1, 0));
        const __m128d p0 = _mm_add_pd(_mm_mul_pd(_mm_cvtps_pd(xy), _mm_cvtps_pd(t)), half);
        const __m128d p1 = _mm_add_pd(_mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(xy, xy)), _mm_cvtps_pd(_mm_movehl_ps(t, t))), half);
        const __m128i both = _mm_unpacklo_epi64(pixels2(p0, lo, hi, centre), pixels2(p1, lo, hi, centre));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(&f.projected[i]), _mm_packs_epi32(both, both));
    }
    for (; i < f.nverts; i++)
        f.projected[i] = zav_model::project(verts[i], f.distance, xs, ys, cx, cy);
}

void bound(const ModelFrame& f) {
    __m128i lo = _mm_set1_epi16(INT16_MAX), hi = _mm_set1_epi16(INT16_MIN);
    int i = 0;
    for (; i + 4 <= f.nverts; i += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&f.projected[i]));
        lo = _mm_min_epi16(lo, p), hi = _mm_max_epi16(hi, p);
    }
    // x and y alternate: fold the four points of each vector into one.
    lo = _mm_min_epi16(lo, _mm_shuffle_epi32(lo, _MM_SHUFFLE(1, 0, 3, 2)));
    lo = _mm_min_epi16(lo, _mm_shuffle_epi32(lo, _MM_SHUFFLE(2, 3, 0, 1)));
    hi = _mm_max_epi16(hi, _mm_shuffle_epi32(hi, _MM_SHUFFLE(1, 0, 3, 2)));
    hi = _mm_max_epi16(hi, _mm_shuffle_epi32(hi, _MM_SHUFFLE(2, 3, 0, 1)));
    int x0 = static_cast<int16_t>(_mm_extract_epi16(lo, 0)), y0 = static_cast<int16_t>(_mm_extract_epi16(lo, 1));
    int x1 = static_cast<int16_t>(_mm_extract_epi16(hi, 0)), y1 = static_cast<int16_t>(_mm_extract_epi16(hi, 1));
    for (; i < f.nverts; i++) {
        const VR_Point p = f.projected[i];
        x0 = p.x < x0 ? p.x : x0, x1 = p.x > x1 ? p.x : x1;
        y0 = p.y < y0 ? p.y : y0, y1 = p.y > y1 ? p.y : y1;
    }
    ModelLines& l = *f.lines;
    l.points_x0 = x0, l.points_y0 = y0, l.points_x1 = x1, l.points_y1 = y1;
}

// facing_away of each polygon: the differences of x and y in single precision, the cross
// product's two terms exact in double and their difference rounded to single.
void find_facing(const ModelFrame& f) {
    uint8_t* facing = f.lines->facing;
    if (!f.backface) {
        std::memset(facing + 1, 1, static_cast<size_t>(f.npolys));
        return;
    }
    const TurnBlock* turns = f.lines->turns;
    const float* verts = &f.verts[0].x;
    for (int p = 0; p < f.npolys; p++) {
        const TurnBlock& t = turns[p / BLOCK];
        const int k = p % BLOCK;
        const __m128 v0 = _mm_loadu_ps(verts + 4 * t.v[0][k]);
        const __m128 a = _mm_sub_ps(_mm_loadu_ps(verts + 4 * t.v[1][k]), v0);   // ax ay
        const __m128 b = _mm_sub_ps(_mm_loadu_ps(verts + 4 * t.v[2][k]), v0);   // bx by
        const __m128d terms = _mm_mul_pd(_mm_cvtps_pd(a), _mm_cvtps_pd(_mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 2, 0, 1))));
        const float cross = _mm_cvtss_f32(_mm_cvtsd_ss(_mm_setzero_ps(), _mm_sub_sd(terms, _mm_unpackhi_pd(terms, terms))));
        facing[p + 1] = !(cross < 0);
    }
}

// The lines of the pairs in blocks from..to, appended at n; returns the new count. A shared
// edge is drawn once when both its ends are in the store: the line is stepped from its upper
// end, so either way gives the same pixels. With an end outside, clipping may differ with the
// direction, so an edge the two polygons draw in opposite directions is then drawn in each
// direction seen. The pairs that fill up the last block belong to no polygon and add no line.
size_t choose_lines(const ModelFrame& f, const PairBlock* from, const PairBlock* to, size_t n) {
    const unsigned xmax = f.xpixels - 1u, ymax = f.ypixels - 1u;
    const VR_Point* const pts = f.projected;
    const uint8_t* const facing = f.lines->facing;
    uint64_t* const line_ends = f.lines->line_ends;
    uint32_t* const line_color = f.lines->line_color;
    for (const PairBlock* e = from; e < to; e++)
        for (unsigned k = 0; k < BLOCK; k++) {
            // A negative coordinate, as 16 bits, is past any store's last pixel.
            uint32_t a, b;
            std::memcpy(&a, &pts[e->a[k]], 4);
            std::memcpy(&b, &pts[e->b[k]], 4);
            const uint32_t in = ((a & 0xFFFF) <= xmax) & ((a >> 16) <= ymax) &
                                ((b & 0xFFFF) <= xmax) & ((b >> 16) <= ymax);
            const uint32_t first_seen = facing[e->p1[k]], second = facing[e->p2[k]];
            const uint32_t opposite = e->opposite >> k & 1, later = e->later >> k & 1;
            const uint32_t color_clip = e->color[k] | (in ^ 1u) * CLIP;
            const RecordLines r = record_lines(first_seen, second, in, opposite, later);
            line_ends[n] = a | uint64_t{b} << 32, line_color[n] = color_clip;
            n += r.drawn & 1u;
            line_ends[n] = b | uint64_t{a} << 32, line_color[n] = color_clip;
            n += r.twice & 1u;
        }
    return n;
}

void draw_clipped(const ModelFrame& f, size_t i) {
    VR_Point a, b;
    std::memcpy(&a, &f.lines->line_ends[i], 4);
    std::memcpy(&b, reinterpret_cast<const unsigned char*>(&f.lines->line_ends[i]) + 4, 4);
    int x1 = a.x, y1 = a.y, x2 = b.x, y2 = b.y;
    if (!clip_ends(x1, y1, x2, y2, static_cast<int>(f.xpixels) - 1, static_cast<int>(f.ypixels) - 1)) return;
    zav_line::step_line(f.pixels, f.xpixels, static_cast<unsigned>(x1), static_cast<unsigned>(y1),
                        static_cast<unsigned>(x2), static_cast<unsigned>(y2),
                        static_cast<unsigned char>(f.lines->line_color[i]));
}

namespace {

void draw_planned(const ModelFrame& f, size_t n) {
    const ModelLines& l = *f.lines;
    for (size_t i = 0; i < n; i++) {
        if (l.line_color[i] & CLIP)
            draw_clipped(f, i);
        else
            zav_line::draw_plan(f.pixels, l.plans[i / BLOCK][static_cast<int>(i % BLOCK)],
                               static_cast<unsigned char>(l.line_color[i]));
    }
}

}  // namespace

// The plans of the lines, then the drawing: a line with both ends in the store needs no
// clipping (the plans of the others are not used).
void plan_and_draw(const ModelFrame& f, size_t n) {
    ModelLines& l = *f.lines;
    size_t i = 0;
    if (f.xpixels < 32768 && f.ypixels < 32768)
        for (; i < n; i += 4) zav_line::plan_lines4(static_cast<int>(f.xpixels), l.line_ends + i, l.plans[i / BLOCK], i % BLOCK);
    for (; i < n; i++) {
        const uint32_t a = static_cast<uint32_t>(l.line_ends[i]);
        const uint32_t b = static_cast<uint32_t>(l.line_ends[i] >> 32);
        l.plans[i / BLOCK].set(i % BLOCK, zav_line::plan_line(f.xpixels, a & 0xFFFF, a >> 16, b & 0xFFFF, b >> 16));
    }
    // Listing the pixels with SSE2 (eight places a vector), as AVX-512 does, and storing them
    // from the list was slower here than stepping each line (pixel_bench sphere frame 5.1
    // against 3.3 us).
    draw_planned(f, n);
}


size_t write_lines(const PairBlock& e, unsigned first, unsigned drawn, unsigned in, const uint32_t* a,
                   const uint32_t* b, uint64_t* line_ends, uint32_t* line_color, size_t n) {
    // Once a record drawn: about half of them are not, and the loop's end costs one
    // misprediction a block.
    for (; drawn; drawn &= drawn - 1) {
        const unsigned k = static_cast<unsigned>(__builtin_ctz(drawn));
        line_ends[n] = a[k] | uint64_t{b[k]} << 32;
        line_color[n] = e.color[first + k] | ((in >> k & 1) ^ 1u) * CLIP;
        n++;
    }
    return n;
}

// choose_lines for every block, its tests made sixteen records at a time: the points and
// facings are loaded one by one, the tests on the points made four at a time, the outcomes
// kept as one bit a record, and the lines written without a branch. A block with a record
// drawn both ways (rare) goes through choose_lines, which keeps its order.
size_t choose_all_lines(const ModelFrame& f) {
    ModelLines& l = *f.lines;
    const uint32_t* const pts = reinterpret_cast<const uint32_t*>(f.projected);
    const uint8_t* const facing = l.facing;
    uint64_t* const line_ends = l.line_ends;
    uint32_t* const line_color = l.line_color;
    // Signed compares of x ^ 0x8000 are unsigned ones of x: a negative coordinate, as 16
    // bits, is past any store's last pixel.
    const __m128i flip = _mm_set1_epi32(static_cast<int>(0x80008000u));
    const __m128i limit = _mm_xor_si128(_mm_set1_epi32(static_cast<int>((f.ypixels - 1u) << 16 | (f.xpixels - 1u))), flip);
    size_t n = 0;
    for (const PairBlock* e = l.pairs; e < l.pairs_end(); e++) {
        alignas(16) uint32_t a[BLOCK], b[BLOCK];
        unsigned first = 0, second = 0;
        for (unsigned k = 0; k < BLOCK; k++) {
            a[k] = pts[e->a[k]], b[k] = pts[e->b[k]];
            first |= unsigned{facing[e->p1[k]]} << k;
            second |= unsigned{facing[e->p2[k]]} << k;
        }
        unsigned in = 0;
        for (unsigned q = 0; q < BLOCK; q += 4) {
            const __m128i va = _mm_xor_si128(_mm_load_si128(reinterpret_cast<const __m128i*>(a + q)), flip);
            const __m128i vb = _mm_xor_si128(_mm_load_si128(reinterpret_cast<const __m128i*>(b + q)), flip);
            const __m128i out = _mm_or_si128(_mm_cmpgt_epi16(va, limit), _mm_cmpgt_epi16(vb, limit));
            // A record is in when neither half of either end is out.
            const __m128i in4 = _mm_cmpeq_epi32(out, _mm_setzero_si128());
            in |= static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(in4))) << q;
        }
        const RecordLines r = record_lines(first, second, in, e->opposite, e->later);
        if (r.twice & 0xFFFF) {
            n = choose_lines(f, e, e + 1, n);
            continue;
        }
        n = write_lines(*e, 0, r.drawn & 0xFFFF, in, a, b, line_ends, line_color, n);
    }
    return n;
}

void draw(const ModelFrame& f) {
    project(f);
    bound(f);
    find_facing(f);
    plan_and_draw(f, choose_all_lines(f));
}

}  // namespace sse2

extern const ModelPasses sse2_passes{sse2::rotate, sse2::draw};

}  // namespace zav_model

#endif
