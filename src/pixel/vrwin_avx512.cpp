// The model window's passes over a frame in 512-bit vector code: the turn of the vertices,
// which polygons face the viewer, which lines are drawn, and the planning and drawing of the
// lines; the projection as on AVX2. Each leaves exactly what the reference passes in
// vrwin.cpp leave.
#include "pixel/model_passes.h"

#if defined(__x86_64__)
#include <immintrin.h>

// GCC 12's headers start several of these intrinsics from a deliberately undefined register,
// which its own flow analysis then reports.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#endif

#define ZAV_WIDE __attribute__((target("avx512f,avx512bw,avx512vl,avx512dq,avx512vbmi,popcnt")))

namespace zav_model {

namespace {

// Eight cross products ax * by - ay * bx of single-precision differences, in double, rounded
// to single.
ZAV_WIDE inline __m256 cross8(__m256 ax, __m256 ay, __m256 bx, __m256 by) {
    return _mm512_cvtpd_ps(_mm512_sub_pd(_mm512_mul_pd(_mm512_cvtps_pd(ax), _mm512_cvtps_pd(by)),
                                         _mm512_mul_pd(_mm512_cvtps_pd(ay), _mm512_cvtps_pd(bx))));
}

// Where the vector code looks up sixteen vertices' coordinates, points and facings: in
// memory, with gathers, or for a model of at most 128 vertices and 255 polygons in tables
// held in registers, which this processor reads several times faster.
struct Gathers {
    const float* x;
    const float* y;
    const int* points;
    const uint8_t* facing;
    ZAV_WIDE __m512 vertex_x(__m512i v) const { return _mm512_i32gather_ps(_mm512_slli_epi32(v, 2), x, 4); }
    ZAV_WIDE __m512 vertex_y(__m512i v) const { return _mm512_i32gather_ps(_mm512_slli_epi32(v, 2), y, 4); }
    ZAV_WIDE __m512i point(__m512i v) const { return _mm512_i32gather_epi32(v, points, 4); }
    // Four bytes from the polygon's on: its own is the lowest.
    ZAV_WIDE __m512i seen(__m512i p) const { return _mm512_i32gather_epi32(p, facing, 1); }
};

// 128 entries of 32 bits in eight registers.
struct Table {
    __m512i part[8];
    ZAV_WIDE __m512i operator[](__m512i at) const {
        const __m512i q0 = _mm512_permutex2var_epi32(part[0], at, part[1]);
        const __m512i q1 = _mm512_permutex2var_epi32(part[2], at, part[3]);
        const __m512i q2 = _mm512_permutex2var_epi32(part[4], at, part[5]);
        const __m512i q3 = _mm512_permutex2var_epi32(part[6], at, part[7]);
        const __mmask16 b5 = _mm512_test_epi32_mask(at, _mm512_set1_epi32(32));
        const __mmask16 b6 = _mm512_test_epi32_mask(at, _mm512_set1_epi32(64));
        return _mm512_mask_blend_epi32(b6, _mm512_mask_blend_epi32(b5, q0, q1),
                                       _mm512_mask_blend_epi32(b5, q2, q3));
    }
};

// Two vertices' slots times the cosines, plus the other slot of each pair times the sines.
ZAV_WIDE inline __m512d turn(__m512d v, __m512d cosine, __m512d sine, __m512i other) {
    return _mm512_add_pd(_mm512_mul_pd(v, cosine), _mm512_mul_pd(_mm512_permutexvar_pd(other, v), sine));
}

// (minor << 17) / major, truncated, for eight lines: the numerator (below 2^32) is exact in
// double, and the quotient close enough that truncating it gives the integer quotient.
ZAV_WIDE inline __m256i quotients8(__m256i minor, __m256i major) {
    const __m512d numerator = _mm512_mul_pd(_mm512_cvtepi32_pd(minor), _mm512_set1_pd(131072.0));
    return _mm512_cvttpd_epi32(_mm512_div_pd(numerator, _mm512_cvtepi32_pd(major)));
}

// plan_line for sixteen lines at once, as plan_lines4 does it for four, each given as
// a | b << 32 with an end as x | y << 16 (stores under 32,768 pixels wide and high); but the
// step of a slope of 1.0 is kept as 0xFFFF, which the 16-bit drawing below needs and which
// gives the same pixels: (0x8000 + k * 0xFFFF) >> 16 is k for every k up to 0x8000.
ZAV_WIDE void plan_lines16(int pitch, const uint64_t* ends, zav_line::LinePlans16& out) {
    const __m512i e0 = _mm512_loadu_si512(ends), e1 = _mm512_loadu_si512(ends + 8);
    const __m512i evens = _mm512_setr_epi32(0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
    const __m512i a = _mm512_permutex2var_epi32(e0, evens, e1);
    const __m512i b = _mm512_permutex2var_epi32(e0, _mm512_add_epi32(evens, _mm512_set1_epi32(1)), e1);
    const __m512i lo16 = _mm512_set1_epi32(0xFFFF), one = _mm512_set1_epi32(1);
    const __m512i pitch16 = _mm512_set1_epi32(pitch);
    const __mmask16 swap = _mm512_cmpgt_epu32_mask(_mm512_srli_epi32(a, 16), _mm512_srli_epi32(b, 16));
    const __m512i upper = _mm512_mask_blend_epi32(swap, a, b), lower = _mm512_mask_blend_epi32(swap, b, a);
    const __m512i x1 = _mm512_and_si512(upper, lo16), y1 = _mm512_srli_epi32(upper, 16);
    const __m512i dx = _mm512_srai_epi32(_mm512_slli_epi32(_mm512_sub_epi32(lower, upper), 16), 16);
    const __m512i dy = _mm512_sub_epi32(_mm512_srli_epi32(lower, 16), y1);
    const __m512i adx = _mm512_abs_epi32(dx);
    const __m512i xs = _mm512_or_si512(_mm512_srai_epi32(dx, 31), one);
    const __mmask16 ymajor = _mm512_cmpgt_epi32_mask(dy, adx);
    const __m512i major = _mm512_mask_blend_epi32(ymajor, adx, dy);
    const __m512i minor = _mm512_mask_blend_epi32(ymajor, dy, adx);
    // y1 * pitch + x1 * 1 in one step, from the 16-bit halves (x1 << 16 | y1).
    const __m512i start = _mm512_madd_epi16(_mm512_or_si512(y1, _mm512_slli_epi32(x1, 16)),
                                            _mm512_set1_epi32(pitch | 1 << 16));
    const __m512i q = _mm512_inserti64x4(_mm512_castsi256_si512(quotients8(_mm512_castsi512_si256(minor),
                                                                          _mm512_castsi512_si256(major))),
                                         quotients8(_mm512_extracti64x4_epi64(minor, 1),
                                                    _mm512_extracti64x4_epi64(major, 1)),
                                         1);
    const __m512i nonzero = _mm512_maskz_mov_epi32(_mm512_test_epi32_mask(major, major), q);
    const __m512i step = _mm512_srli_epi32(_mm512_add_epi32(nonzero, one), 1);
    _mm512_storeu_si512(out.start, start);
    _mm512_storeu_si512(out.along, _mm512_mask_blend_epi32(ymajor, xs, pitch16));
    _mm512_storeu_si512(out.across, _mm512_mask_blend_epi32(ymajor, pitch16, xs));
    _mm512_storeu_si512(out.step, _mm512_min_epu32(step, lo16));
    _mm512_storeu_si512(out.count, major);
}

// A mask of the first n of lanes (n may be 0 or less, or more than lanes).
inline uint64_t first_lanes(int n, int lanes) {
    if (n <= 0) return 0;
    if (n >= lanes) return lanes == 64 ? ~uint64_t{0} : (uint64_t{1} << lanes) - 1;
    return (uint64_t{1} << n) - 1;
}

struct Tables {
    static constexpr int MAX_VERTS = 128, MAX_POLYS = 255;
    Table x, y, points;
    __m512i facing[4];   // 256 bytes

    // One coordinate of sixteen vertices, out of the four vectors of four that hold them.
    ZAV_WIDE static __m512i pick(const __m512 q[4], __m512i of) {
        return _mm512_castps_si512(_mm512_shuffle_f32x4(_mm512_permutex2var_ps(q[0], of, q[1]),
                                                        _mm512_permutex2var_ps(q[2], of, q[3]), 0x44));
    }
    // The coordinates out of the vertices, four floats apart; past the last vertex zeros.
    ZAV_WIDE void load_vertices(const VR_Vertex* verts, int n) {
        const __m512i x_of = _mm512_setr_epi32(0, 4, 8, 12, 16, 20, 24, 28, 0, 4, 8, 12, 16, 20, 24, 28);
        const __m512i y_of = _mm512_add_epi32(x_of, _mm512_set1_epi32(1));
        for (int k = 0; k < 8; k++) {
            __m512 q[4];
            for (int j = 0; j < 4; j++) {
                const int first = 16 * k + 4 * j;
                const __mmask16 lanes = static_cast<__mmask16>(first_lanes(4 * (n - first), 16));
                q[j] = _mm512_maskz_loadu_ps(lanes, lanes ? &verts[first].x : &verts[0].x);
            }
            x.part[k] = pick(q, x_of);
            y.part[k] = pick(q, y_of);
        }
    }
    ZAV_WIDE void load_points(const VR_Point* projected, int n) {
        for (int k = 0; k < 8; k++) {
            const __mmask16 lanes = static_cast<__mmask16>(first_lanes(n - 16 * k, 16));
            points.part[k] = _mm512_maskz_loadu_epi32(lanes, lanes ? projected + 16 * k : projected);
        }
    }
    ZAV_WIDE void load_facing(const uint8_t* from, int n) {
        for (int k = 0; k < 4; k++) {
            const __mmask64 lanes = first_lanes(n - 64 * k, 64);
            facing[k] = _mm512_maskz_loadu_epi8(lanes, lanes ? from + 64 * k : from);
        }
    }

    ZAV_WIDE __m512 vertex_x(__m512i v) const { return _mm512_castsi512_ps(x[v]); }
    ZAV_WIDE __m512 vertex_y(__m512i v) const { return _mm512_castsi512_ps(y[v]); }
    ZAV_WIDE __m512i point(__m512i v) const { return points[v]; }
    // The polygon's byte in the lowest of four (the others are of no use).
    ZAV_WIDE __m512i seen(__m512i p) const {
        const __m512i low = _mm512_permutex2var_epi8(facing[0], p, facing[1]);
        const __m512i high = _mm512_permutex2var_epi8(facing[2], p, facing[3]);
        return _mm512_mask_blend_epi8(_mm512_movepi8_mask(p), low, high);
    }
};

// Sixteen polygons at a time: the turn of the first three vertices, each difference in
// single precision and the cross product in double, rounded to single before its sign is
// taken, as facing_away does.
template <class Look, class Turns>
ZAV_WIDE void find_facing_with(const Look& look, const Turns* turns, int npolys, uint8_t* facing) {
    const __m128i one = _mm_set1_epi8(1);
    const __m256 zero = _mm256_setzero_ps();
    for (int p = 0; p < npolys; p += 16) {
        const Turns& t = turns[p / 16];
        const __m512i v0 = _mm512_loadu_si512(t.v[0]), v1 = _mm512_loadu_si512(t.v[1]);
        const __m512i v2 = _mm512_loadu_si512(t.v[2]);
        const __m512 x0 = look.vertex_x(v0), y0 = look.vertex_y(v0);
        const __m512 ax = _mm512_sub_ps(look.vertex_x(v1), x0), ay = _mm512_sub_ps(look.vertex_y(v1), y0);
        const __m512 bx = _mm512_sub_ps(look.vertex_x(v2), x0), by = _mm512_sub_ps(look.vertex_y(v2), y0);
        const __m256 low = cross8(_mm512_castps512_ps256(ax), _mm512_castps512_ps256(ay),
                                  _mm512_castps512_ps256(bx), _mm512_castps512_ps256(by));
        const __m256 high = cross8(_mm512_extractf32x8_ps(ax, 1), _mm512_extractf32x8_ps(ay, 1),
                                   _mm512_extractf32x8_ps(bx, 1), _mm512_extractf32x8_ps(by, 1));
        const unsigned away = _mm256_cmp_ps_mask(low, zero, _CMP_LT_OQ) |
                              unsigned{_mm256_cmp_ps_mask(high, zero, _CMP_LT_OQ)} << 8;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(facing + 1 + p),
                         _mm_maskz_mov_epi8(static_cast<__mmask16>(~away), one));
    }
}

// Sixteen records at a time, the lines of those drawn packed with compression in record
// order. A block where a pair is drawn both ways (an end outside, polygons drawing it in
// opposite directions, both seen) is rare and left to the SSE2 pass, which keeps the order.
template <class Look, class Pairs, class OneBlock>
ZAV_WIDE size_t choose_lines_with(const Look& look, const Pairs* blocks, uint32_t npairs, unsigned xpixels,
                                  unsigned ypixels, uint64_t* line_ends, uint32_t* line_color,
                                  const OneBlock& one_block) {
    // A point is inside when both its halves are at most the limits, taken unsigned: a
    // negative coordinate is past any store's last pixel.
    const __m512i limit = _mm512_set1_epi32(static_cast<int>((ypixels - 1u) << 16 | (xpixels - 1u)));
    const __m512i low_byte = _mm512_set1_epi32(0xFF), clip = _mm512_set1_epi32(0x100);
    const __m512i all = _mm512_set1_epi32(-1);
    const __m512i a_b_low = _mm512_setr_epi32(0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
    const __m512i a_b_high = _mm512_setr_epi32(8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
    size_t n = 0;
    for (uint32_t first = 0; first < npairs; first += 16) {
        const Pairs& block = blocks[first / 16];
        const __m512i a = look.point(_mm512_loadu_si512(block.a));
        const __m512i b = look.point(_mm512_loadu_si512(block.b));
        const unsigned first_seen = _mm512_test_epi32_mask(look.seen(_mm512_loadu_si512(block.p1)), low_byte);
        const unsigned second = _mm512_test_epi32_mask(look.seen(_mm512_loadu_si512(block.p2)), low_byte);
        const __mmask32 halves = _mm512_cmple_epu16_mask(a, limit) & _mm512_cmple_epu16_mask(b, limit);
        const unsigned in = _mm512_cmpeq_epi32_mask(_mm512_movm_epi16(halves), all);
        const RecordLines r = record_lines(first_seen, second, in, block.opposite, block.later);
        if (r.twice & 0xFFFF) {
            n = one_block(&block, n);
            continue;
        }
        const __mmask16 drawn = static_cast<__mmask16>(r.drawn);
        const __m512i color = _mm512_loadu_si512(block.color);
        const __m512i color_clip = _mm512_mask_or_epi32(color, static_cast<__mmask16>(~in), color, clip);
        _mm512_storeu_si512(line_color + n, _mm512_maskz_compress_epi32(drawn, color_clip));
        const __mmask8 drawn_low = static_cast<__mmask8>(drawn);
        const __mmask8 drawn_high = static_cast<__mmask8>(drawn >> 8);
        const __m512i ends_low = _mm512_permutex2var_epi32(a, a_b_low, b);
        const __m512i ends_high = _mm512_permutex2var_epi32(a, a_b_high, b);
        _mm512_storeu_si512(line_ends + n, _mm512_maskz_compress_epi64(drawn_low, ends_low));
        n += static_cast<size_t>(__builtin_popcount(drawn_low));
        _mm512_storeu_si512(line_ends + n, _mm512_maskz_compress_epi64(drawn_high, ends_high));
        n += static_cast<size_t>(__builtin_popcount(drawn_high));
    }
    return n;
}

// Four vertices at a time, as two vectors of eight doubles: slot a becomes a * c - b * s and
// slot b a * s + b * c (the products of floats exact in double, each sum rounded once, then
// to single); the other slots are stored back as they were.
ZAV_WIDE void rotate(VR_Vertex* verts, int nverts, float c, float s, int a, int b) {
    alignas(64) double cos8[8] = {}, sin8[8] = {};
    alignas(64) int64_t other8[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    for (int h = 0; h < 8; h += 4) {
        cos8[h + a] = c, cos8[h + b] = c, sin8[h + a] = -s, sin8[h + b] = s;
        other8[h + a] = h + b, other8[h + b] = h + a;
    }
    const __m512d cosine = _mm512_load_pd(cos8), sine = _mm512_load_pd(sin8);
    const __m512i other = _mm512_load_si512(other8);
    const __mmask16 turned = static_cast<__mmask16>(((1u << a) | (1u << b)) * 0x1111u);
    for (int i = 0; i < nverts; i += 4) {
        const __mmask16 lanes = static_cast<__mmask16>(first_lanes(4 * (nverts - i), 16));
        const __m512 v = _mm512_maskz_loadu_ps(lanes, &verts[i].x);
        const __m512d low = turn(_mm512_cvtps_pd(_mm512_castps512_ps256(v)), cosine, sine, other);
        const __m512d high = turn(_mm512_cvtps_pd(_mm512_extractf32x8_ps(v, 1)), cosine, sine, other);
        const __m512 r =
            _mm512_insertf32x8(_mm512_castps256_ps512(_mm512_cvtpd_ps(low)), _mm512_cvtpd_ps(high), 1);
        _mm512_mask_storeu_ps(&verts[i].x, lanes & turned, r);
    }
}

bool small_for_tables(const ModelFrame& f) {
    return f.nverts <= Tables::MAX_VERTS && f.npolys <= Tables::MAX_POLYS;
}

ZAV_WIDE void find_facing(const ModelFrame& f) {
    if (!f.backface) {
        sse2::find_facing(f);
    } else if (small_for_tables(f)) {
        Tables t;
        t.load_vertices(f.verts, f.nverts);
        find_facing_with(t, f.lines->turns, f.npolys, f.lines->facing);
    } else {
        find_facing_with(Gathers{&f.verts[0].x, &f.verts[0].y, nullptr, nullptr}, f.lines->turns, f.npolys,
                         f.lines->facing);
    }
}

ZAV_WIDE size_t choose_lines(const ModelFrame& f) {
    const auto one_block = [&f](const PairBlock* block, size_t n) { return sse2::choose_lines(f, block, block + 1, n); };
    ModelLines& l = *f.lines;
    if (small_for_tables(f)) {
        Tables t;
        t.load_points(f.projected, f.nverts);
        t.load_facing(l.facing, f.npolys + 1);
        return choose_lines_with(t, l.pairs, l.npairs, f.xpixels, f.ypixels, l.line_ends, l.line_color, one_block);
    }
    const Gathers look{nullptr, nullptr, reinterpret_cast<const int*>(f.projected), l.facing};
    return choose_lines_with(look, l.pairs, l.npairs, f.xpixels, f.ypixels, l.line_ends, l.line_color, one_block);
}

// The places of a planned line's pixels, 32 at a time: pixel k of a plan is at
// start + k * along + ((0x8000 + k * step) >> 16) * across, which in a store of at most
// 65,536 bytes is exact in 16-bit arithmetic modulo 2^16 (plan_lines16 takes a slope of 1.0
// as 0xFFFF, which gives the same places).
ZAV_WIDE inline void list_line(const zav_line::LinePlan& plan, uint16_t* out) {
    const __m512i iota = _mm512_set_epi16(31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17, 16,
                                          15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
    const __m512i start = _mm512_set1_epi16(static_cast<short>(plan.start));
    const __m512i along = _mm512_set1_epi16(static_cast<short>(plan.along));
    const __m512i across = _mm512_set1_epi16(static_cast<short>(plan.across));
    const __m512i step = _mm512_set1_epi16(static_cast<short>(plan.step));   // at most 0xFFFF here
    __m512i k = iota;
    for (unsigned c = 0;; c += 32) {
        const __m512i lo = _mm512_mullo_epi16(k, step);
        const __m512i minor = _mm512_add_epi16(_mm512_mulhi_epu16(k, step), _mm512_srli_epi16(lo, 15));
        const __m512i at = _mm512_add_epi16(_mm512_add_epi16(start, _mm512_mullo_epi16(k, along)),
                                            _mm512_mullo_epi16(minor, across));
        _mm512_storeu_si512(out + c, at);
        if (c + 32 > plan.count) break;
        k = _mm512_add_epi16(k, _mm512_set1_epi16(32));
    }
}

// Runs of at most this many lines are drawn without the list: stored to it and read back at
// once, their offsets would wait for the vector stores to reach the cache.
constexpr size_t SHORT_RUN = 6;

// The pixels of a run of one colour are listed one after the other (a line's last vector is
// written whole and the next line's start overwrites what lies past its end), then stored in
// one loop: no line ends in a branch of its own length, which the processor cannot foretell.
// Lines of one colour may be drawn in any order; a clipped line, a new colour or a full list
// first stores the list so far.
ZAV_WIDE void draw_listed(const ModelFrame& f, size_t n) {
    ModelLines& l = *f.lines;
    unsigned char* const store = f.pixels;
    if (!l.pixel_list) l.pixel_list = new uint16_t[LIST_ROOM + LIST_LINE + LIST_VECTOR];
    uint16_t* const list = l.pixel_list;
    size_t used = 0;
    uint32_t color = ~0u;   // no list open and no line's colour
    const auto store_list = [&] {
        const unsigned char c = static_cast<unsigned char>(color);
        size_t j = 0;
        for (; j + 8 <= used; j += 8) {
            const uint16_t* at = list + j;
            store[at[0]] = c, store[at[1]] = c, store[at[2]] = c, store[at[3]] = c;
            store[at[4]] = c, store[at[5]] = c, store[at[6]] = c, store[at[7]] = c;
        }
        for (; j < used; j++) store[list[j]] = c;
        used = 0;
    };
    for (size_t i = 0; i < n; i++) {
        const uint32_t color_clip = l.line_color[i];
        if (color_clip != color || used > LIST_ROOM) {
            store_list();
            color = color_clip;
            if (color_clip & CLIP) {
                sse2::draw_clipped(f, i);
                color = ~0u;
                continue;
            }
            size_t end = i + 1;
            while (end < n && end - i <= SHORT_RUN && l.line_color[end] == color_clip) end++;
            if (end - i <= SHORT_RUN && (end == n || l.line_color[end] != color_clip)) {
                for (; i < end; i++)
                    zav_line::draw_plan(store, l.plans[i / BLOCK][static_cast<int>(i % BLOCK)],
                                       static_cast<unsigned char>(color));
                i--;
                color = ~0u;
                continue;
            }
        }
        const zav_line::LinePlan plan = l.plans[i / BLOCK][static_cast<int>(i % BLOCK)];
        list_line(plan, list + used);
        used += plan.count + 1;
    }
    store_list();
}

void draw(const ModelFrame& f) {
    avx2::project(f);
    sse2::bound(f);
    find_facing(f);
    const size_t n = choose_lines(f);
    // The listed drawing needs offsets of 16 bits and lines that fit the list.
    if (size_t{f.xpixels} * f.ypixels <= 65536 && (f.xpixels > f.ypixels ? f.xpixels : f.ypixels) <= LIST_LINE) {
        for (size_t i = 0; i < n; i += BLOCK) plan_lines16(static_cast<int>(f.xpixels), f.lines->line_ends + i, f.lines->plans[i / BLOCK]);
        draw_listed(f, n);
    } else {
        sse2::plan_and_draw(f, n);
    }
}

}  // namespace

extern const ModelPasses avx512_passes{rotate, draw};

}  // namespace zav_model

#endif
