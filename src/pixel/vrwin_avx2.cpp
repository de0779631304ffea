// The model window's passes for processors with AVX2: the projection four vertices at a time
// in 256-bit registers; the rest as on SSE2. Each leaves exactly what the reference passes
// in vrwin.cpp leave.
#include "pixel/model_passes.h"

#if defined(__x86_64__)
#include <immintrin.h>

#define ZAV_AVX2 __attribute__((target("avx2")))

namespace zav_model {
namespace {

// The pinning of pixel_of for four lanes, then the floor (the instruction's own): a NaN or
// anything at or below -40000 goes to the low end, 40000 and above to the high end; the pack
// saturates the rest. The instruction's maximum gives its second operand for a NaN first one.
ZAV_AVX2 inline __m128i pixels4(__m256d v, __m256d lo, __m256d hi, __m128i centre) {
    v = _mm256_min_pd(_mm256_max_pd(v, lo), hi);
    return _mm_add_epi32(_mm256_cvttpd_epi32(_mm256_floor_pd(v)), centre);
}

}  // namespace

// project() for four vertices at a time, each lane in the same precision.
ZAV_AVX2 void avx2::project(const ModelFrame& f) {
    const float xs = f.xscale, ys = f.yscale;
    const int cx = static_cast<int>(f.xpixels / 2), cy = static_cast<int>(f.ypixels / 2);
    const __m256 scale = _mm256_setr_ps(xs, ys, xs, ys, xs, ys, xs, ys);
    const __m256 dist8 = _mm256_set1_ps(f.distance);
    const __m256d half = _mm256_set1_pd(0.5), lo = _mm256_set1_pd(-40000.0);
    const __m256d hi = _mm256_set1_pd(40000.0);
    const __m128i centre = _mm_setr_epi32(cx, cy, cx, cy);
    const VR_Vertex* verts = f.verts;
    int i = 0;
    for (; i + 4 <= f.nverts; i += 4) {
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
        _mm_storeu_si128(reinterpret_cast<__m128i*>(&f.projected[i]),
                         _mm_packs_epi32(pixels4(p01, lo, hi, centre), pixels4(p23, lo, hi, centre)));
    }
    for (; i < f.nverts; i++) f.projected[i] = zav_model::project(verts[i], f.distance, xs, ys, cx, cy);
}

namespace {

// The records' choice of sse2::choose_lines for eight at a time, the points and facings
// gathered.
struct Choice {
    __m256i a, b;                       // the two ends' points, x | y << 16
    unsigned in;                        // bit k: both ends in the store
    unsigned drawn, twice;              // bit k: record k adds a line; also the reverse one
};

ZAV_AVX2 inline Choice choose8(const PairBlock& block, int half, const ModelFrame& f, __m256i limit) {
    const int* points = reinterpret_cast<const int*>(f.projected);
    const int* facing = reinterpret_cast<const int*>(f.lines->facing);   // read a byte at a time
    const int at = 8 * half;
    const __m256i a = _mm256_i32gather_epi32(points, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block.a + at)), 4);
    const __m256i b = _mm256_i32gather_epi32(points, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block.b + at)), 4);
    const __m256i low_byte = _mm256_set1_epi32(0xFF);
    const __m256i seen1 = _mm256_and_si256(
        _mm256_i32gather_epi32(facing, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block.p1 + at)), 1), low_byte);
    const __m256i seen2 = _mm256_and_si256(
        _mm256_i32gather_epi32(facing, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block.p2 + at)), 1), low_byte);
    // A point is inside when both its halves are at most the limits, taken unsigned: a
    // negative coordinate is past any store's last pixel. Unsigned 16-bit a <= l is
    // max(a, l) == l.
    const __m256i inside_a = _mm256_cmpeq_epi16(_mm256_max_epu16(a, limit), limit);
    const __m256i inside_b = _mm256_cmpeq_epi16(_mm256_max_epu16(b, limit), limit);
    const __m256i both = _mm256_cmpeq_epi32(_mm256_and_si256(inside_a, inside_b), _mm256_set1_epi32(-1));
    const unsigned in = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(both)));
    const unsigned first = static_cast<unsigned>(
        _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(seen1, _mm256_setzero_si256()))));
    const unsigned second = static_cast<unsigned>(
        _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpgt_epi32(seen2, _mm256_setzero_si256()))));
    const RecordLines r = record_lines(first, second, in, block.opposite >> at, block.later >> at);
    return {a, b, in, r.drawn & 0xFF, r.twice & 0xFF};
}

ZAV_AVX2 size_t choose_lines(const ModelFrame& f) {
    const __m256i limit = _mm256_set1_epi32(static_cast<int>((f.ypixels - 1u) << 16 | (f.xpixels - 1u)));
    ModelLines& l = *f.lines;
    uint64_t* const ends = l.line_ends;
    uint32_t* const colors = l.line_color;
    size_t n = 0;
    for (const PairBlock* block = l.pairs; block < l.pairs_end(); block++) {
        const Choice c[2] = {choose8(*block, 0, f, limit), choose8(*block, 1, f, limit)};
        // A record drawn both ways (rare) keeps its place through the SSE2 pass.
        if (c[0].twice | c[1].twice) {
            n = sse2::choose_lines(f, block, block + 1, n);
            continue;
        }
        for (int h = 0; h < 2; h++) {
            alignas(32) uint32_t a[8], b[8];
            _mm256_store_si256(reinterpret_cast<__m256i*>(a), c[h].a);
            _mm256_store_si256(reinterpret_cast<__m256i*>(b), c[h].b);
            n = sse2::write_lines(*block, 8 * h, c[h].drawn, c[h].in, a, b, ends, colors, n);
        }
    }
    return n;
}

void draw(const ModelFrame& f) {
    avx2::project(f);
    sse2::bound(f);
    sse2::find_facing(f);
    sse2::plan_and_draw(f, choose_lines(f));
}

}  // namespace

extern const ModelPasses avx2_passes{sse2::rotate, draw};

}  // namespace zav_model

#endif
