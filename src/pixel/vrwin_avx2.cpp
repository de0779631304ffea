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

void draw(const ModelFrame& f) {
    avx2::project(f);
    sse2::bound(f);
    sse2::find_facing(f);
    sse2::plan_and_draw(f, sse2::choose_lines(f, f.lines->pairs, f.lines->pairs_end(), 0));
}

}  // namespace

extern const ModelPasses avx2_passes{sse2::rotate, draw};

}  // namespace zav_model

#endif
