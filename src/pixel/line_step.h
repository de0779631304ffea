// The one line stepper: every line of the library (the pixel window's line, run_line and
// clipline, the model window's tiers, the FOO window's line of cells) is stepped here, with a
// 16.16 accumulator along the longer axis, so that all of them put the same pixels.
//
// A line is drawn from its upper end (its first end when both rows are equal). Its shape
// (which end, which way across, which axis is the major one, the slope) is worked out once;
// then pixel k, for k = 0 to count, lies at
//     start + k * along + ((0x8000 + k * step) >> 16) * across
// that is, one move along the major axis a step, and one across it each time the
// accumulator, started at one half, carries. Every stepping loop evaluates this rule: walk()
// below, and the AVX-512 lister (vrwin_avx512.cpp), which plans sixteen lines at a time as
// plan_lines4 does four. A faster line is made here, and the tests compare every tier with
// the reference.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace zav_line {

// Majors below this take their slope from a table of reciprocals.
constexpr unsigned RECIP_LIMIT = 2048;

struct RecipTable {
    uint64_t r[RECIP_LIMIT];
    constexpr RecipTable() : r() {
        // r[0] is 0, so a line of one pixel has a slope of 0 without a test.
        for (unsigned d = 1; d < RECIP_LIMIT; d++) r[d] = ((uint64_t{1} << 40) + d - 1) / d;
    }
};
inline constexpr RecipTable recip{};

// Slope minor/major in 16.16, rounded to nearest with halves up: ((minor << 17) / major + 1)
// / 2 with the division truncating. For minor <= major < 2048 the quotient is the product
// with ceil(2^40 / major) shifted down: its error stays under 1 / major (n * e < 2^40 for a
// numerator n < 2^28 and an error e < 2^11), so no fraction rounds up to the next integer.
inline uint32_t slope_step(unsigned minor, unsigned major) {
    const uint64_t n = uint64_t{minor} << 17;
    const uint32_t q = major < RECIP_LIMIT ? static_cast<uint32_t>((n * recip.r[major]) >> 40)
                                           : static_cast<uint32_t>(n / major);
    return (q + 1) / 2;
}

// The shape of the line (x1, y1)-(x2, y2) as it is stepped: from its upper end, with the
// moves across in direction xs. The choices of end, direction and major axis are made with
// masks, not branches: in a turning model each goes either way at random, and a mispredicted
// branch costs more than the rest of a short line.
struct LineShape {
    int x, y;                // the upper end
    int xs;                  // +1 or -1: the horizontal step
    unsigned ymajor;         // all ones when the line is steeper than 45 degrees, else 0
    unsigned major, minor;   // the longer and the shorter of |dx| and dy
};

inline LineShape shape_of(int x1, int y1, int x2, int y2) {
    const int swap = -static_cast<int>(y1 > y2);
    const int sx = (x1 ^ x2) & swap, sy = (y1 ^ y2) & swap;
    x1 ^= sx, x2 ^= sx, y1 ^= sy, y2 ^= sy;
    const int dx = x2 - x1;
    const int neg = dx >> 31;   // 0 or -1
    const unsigned adx = static_cast<unsigned>((dx ^ neg) - neg), dy = static_cast<unsigned>(y2 - y1);
    const unsigned ymajor = 0u - (dy > adx);
    const unsigned major = adx ^ ((adx ^ dy) & ymajor);
    return {x1, y1, neg | 1, ymajor, major, adx ^ dy ^ major};
}

// A line ready for a stepping loop: its first pixel, the moves along the major axis and
// across it, the 16.16 slope and the number of steps after the first pixel. P is a place
// (an offset or a pointer into a store, a point), D a move between places.
template <class P, class D>
struct Steps {
    P start;
    D along, across;
    uint32_t step, count;
};

// Steps a line: put(place) for each of its count + 1 pixels, from the upper end. The
// accumulator is never masked: its upper half counts the moves across so far (at most
// count, so it stays below 2^32), which keeps the loop to one short chain. Two pixels a
// pass: the first one's place is worked out from the pass's start, so the two stores do not
// wait on each other.
template <class P, class D, class Put>
inline void walk(const Steps<P, D>& l, Put&& put) {
    P p = l.start;
    put(p);
    uint32_t acc = 0x8000;
    const uint32_t step = l.step, step2 = 2 * step;
    const D along = l.along, across = l.across, along2 = along + along;
    for (unsigned n = l.count / 2; n != 0; n--) {
        put(p + along + across * static_cast<int>((acc + step) >> 16));
        acc += step2;
        p = p + along2;
        put(p + across * static_cast<int>(acc >> 16));
    }
    if (l.count & 1) put(p + along + across * static_cast<int>((acc + step) >> 16));
}

// A line in a store, pitch bytes a row: places are offsets from the store's first pixel.
using LinePlan = Steps<ptrdiff_t, ptrdiff_t>;

// The plan of (x1, y1)-(x2, y2), both inside the store (16-bit coordinates).
inline LinePlan plan_line(ptrdiff_t pitch, unsigned x1, unsigned y1, unsigned x2, unsigned y2) {
    const LineShape s = shape_of(static_cast<int>(x1 & 0xFFFF), static_cast<int>(y1 & 0xFFFF),
                                 static_cast<int>(x2 & 0xFFFF), static_cast<int>(y2 & 0xFFFF));
    const ptrdiff_t xs = s.xs, ym = -static_cast<ptrdiff_t>(s.ymajor & 1u);
    const ptrdiff_t along = xs ^ ((xs ^ pitch) & ym), across = xs ^ pitch ^ along;
    return {static_cast<ptrdiff_t>(s.y) * pitch + s.x, along, across,
            slope_step(s.minor, s.major),   // 0 when major is 0
            s.major};
}

// Steps a planned line: count + 1 pixels.
inline void run_plan(unsigned char* row0, const LinePlan& l, unsigned char color) {
    const Steps<unsigned char*, ptrdiff_t> at{row0 + l.start, l.along, l.across, l.step, l.count};
    walk(at, [color](unsigned char* p) { *p = color; });
}

// Draws a planned line, as run_plan does. A horizontal line (stepped along x with a slope of
// 0) is one fill of the same pixels: a third of the demo model's lines in a usual frame are,
// and the fill is quicker than their steps.
inline void draw_plan(unsigned char* row0, const LinePlan& l, unsigned char color) {
    if (l.step == 0 && (l.along == 1 || l.along == -1)) {
        std::memset(row0 + (l.along > 0 ? l.start : l.start - static_cast<ptrdiff_t>(l.count)), color, l.count + 1);
        return;
    }
    run_plan(row0, l, color);
}

// Draws (x1, y1)-(x2, y2), both inside the store, from its upper end: max(dx, dy) + 1 pixels.
// A horizontal line is told from its ends, before any planning, and filled as draw_plan
// fills it (the reference frame is a twentieth quicker than when it is planned first).
inline void step_line(unsigned char* row0, ptrdiff_t pitch, unsigned x1, unsigned y1,
                      unsigned x2, unsigned y2, unsigned char color) {
    x1 &= 0xFFFF, y1 &= 0xFFFF, x2 &= 0xFFFF, y2 &= 0xFFFF;
    if (y1 == y2) {
        const unsigned left = x1 < x2 ? x1 : x2;
        std::memset(row0 + static_cast<ptrdiff_t>(y1) * pitch + left, color, (x1 ^ x2 ^ left) - left + 1);
        return;
    }
    run_plan(row0, plan_line(pitch, x1, y1, x2, y2), color);
}

// A place in a plane of columns and rows, for lines whose pixels are not bytes of a store:
// the cells of a FOO line, the cells an updating pixel line copies.
struct Point {
    int x, y;
    Point operator+(Point o) const { return {x + o.x, y + o.y}; }
    Point operator*(int k) const { return {x * k, y * k}; }
    bool operator==(Point o) const { return x == o.x && y == o.y; }
};

// The steps of (x1, y1)-(x2, y2) in the plane, ends anywhere in it as long as they are at
// most 65,535 apart on each axis.
inline Steps<Point, Point> point_steps(int x1, int y1, int x2, int y2) {
    const LineShape s = shape_of(x1, y1, x2, y2);
    const Point across_x{s.xs, 0}, down{0, 1};
    const uint32_t step = slope_step(s.minor, s.major);
    if (s.ymajor) return {{s.x, s.y}, down, across_x, step, s.major};
    return {{s.x, s.y}, across_x, down, step, s.major};
}

// Sixteen plans side by side, as the planners of several lines at a time write them.
struct LinePlans16 {
    int32_t start[16], along[16], across[16];
    uint32_t step[16], count[16];
    LinePlan operator[](int k) const { return {start[k], along[k], across[k], step[k], count[k]}; }
    void set(int k, const LinePlan& l) {
        start[k] = static_cast<int32_t>(l.start), along[k] = static_cast<int32_t>(l.along);
        across[k] = static_cast<int32_t>(l.across), step[k] = l.step, count[k] = l.count;
    }
};

#ifdef __SSE2__
// plan_line for four lines at once, into lanes lane..lane + 3, each given as a | b << 32
// with an end as x | y << 16;
// for stores less than 32,768 pixels wide and high (the start is formed with 16-bit
// products). The slope's quotient is taken in double: the numerator (below 2^32) is exact
// and the quotient close enough that truncating it gives the integer quotient (an error
// under 2^-35, against a distance of at least 1 / major from the next integer). A major of
// 0 gives a slope of 0.
inline void plan_lines4(int pitch, const uint64_t* ends, LinePlans16& plans, int lane) {
    const __m128i lo16 = _mm_set1_epi32(0xFFFF), one = _mm_set1_epi32(1);
    const __m128i pitch4 = _mm_set1_epi32(pitch);
    const __m128 e01 = _mm_loadu_ps(reinterpret_cast<const float*>(ends));
    const __m128 e23 = _mm_loadu_ps(reinterpret_cast<const float*>(ends + 2));
    const __m128i a = _mm_castps_si128(_mm_shuffle_ps(e01, e23, _MM_SHUFFLE(2, 0, 2, 0)));
    const __m128i b = _mm_castps_si128(_mm_shuffle_ps(e01, e23, _MM_SHUFFLE(3, 1, 3, 1)));
    __m128i x1 = _mm_and_si128(a, lo16), y1 = _mm_srli_epi32(a, 16);
    __m128i x2 = _mm_and_si128(b, lo16), y2 = _mm_srli_epi32(b, 16);
    const __m128i swap = _mm_cmpgt_epi32(y1, y2);
    const __m128i sx = _mm_and_si128(_mm_xor_si128(x1, x2), swap);
    const __m128i sy = _mm_and_si128(_mm_xor_si128(y1, y2), swap);
    x1 = _mm_xor_si128(x1, sx), x2 = _mm_xor_si128(x2, sx);
    y1 = _mm_xor_si128(y1, sy), y2 = _mm_xor_si128(y2, sy);
    const __m128i dx = _mm_srai_epi32(_mm_slli_epi32(_mm_sub_epi32(x2, x1), 16), 16);
    const __m128i neg = _mm_srai_epi32(dx, 31);
    const __m128i adx = _mm_sub_epi32(_mm_xor_si128(dx, neg), neg), dy = _mm_sub_epi32(y2, y1);
    const __m128i xs = _mm_or_si128(neg, one);
    const __m128i ymajor = _mm_cmpgt_epi32(dy, adx);
    const __m128i major = _mm_xor_si128(adx, _mm_and_si128(_mm_xor_si128(adx, dy), ymajor));
    const __m128i minor = _mm_xor_si128(_mm_xor_si128(adx, dy), major);
    const __m128i along = _mm_xor_si128(xs, _mm_and_si128(_mm_xor_si128(xs, pitch4), ymajor));
    const __m128i across = _mm_xor_si128(_mm_xor_si128(xs, pitch4), along);
    // y1 * pitch + x1 * 1 in one step, from the 16-bit halves (x1 << 16 | y1).
    const __m128i start = _mm_madd_epi16(_mm_or_si128(y1, _mm_slli_epi32(x1, 16)),
                                         _mm_set1_epi32(pitch | 1 << 16));
    const __m128d scale = _mm_set1_pd(131072.0);   // minor << 17, formed exactly in double
    const __m128d q_lo = _mm_div_pd(_mm_mul_pd(_mm_cvtepi32_pd(minor), scale), _mm_cvtepi32_pd(major));
    const __m128d q_hi = _mm_div_pd(_mm_mul_pd(_mm_cvtepi32_pd(_mm_srli_si128(minor, 8)), scale),
                                    _mm_cvtepi32_pd(_mm_srli_si128(major, 8)));
    __m128i q = _mm_unpacklo_epi64(_mm_cvttpd_epi32(q_lo), _mm_cvttpd_epi32(q_hi));
    q = _mm_andnot_si128(_mm_cmpeq_epi32(major, _mm_setzero_si128()), q);
    const __m128i step = _mm_srli_epi32(_mm_add_epi32(q, one), 1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(plans.start + lane), start);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(plans.along + lane), along);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(plans.across + lane), across);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(plans.step + lane), step);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(plans.count + lane), major);
}
#endif

}  // namespace zav_line
