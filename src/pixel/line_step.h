// The line stepper shared by run_line and the model window's edge loop: one loop for every
// direction, with no branch inside it and no division for the slope in windows of usual size.
#pragma once

#include <cstddef>
#include <cstdint>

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

// Draws (x1, y1)-(x2, y2), both inside the store, from its upper end: max(dx, dy) + 1 pixels.
// The horizontal, vertical and diagonal lines are the stepping with a slope of 0 or 1.0,
// which puts the same pixels as their special cases. The choices of end, direction and major
// axis are made with masks, not branches: in a turning model each goes either way at random,
// and a mispredicted branch costs more than the rest of a short line.
inline void step_line(unsigned char* row0, ptrdiff_t pitch, unsigned x1, unsigned y1,
                      unsigned x2, unsigned y2, unsigned char color) {
    x1 &= 0xFFFF, y1 &= 0xFFFF, x2 &= 0xFFFF, y2 &= 0xFFFF;
    const unsigned swap = 0u - (y1 > y2);
    const unsigned sx = (x1 ^ x2) & swap, sy = (y1 ^ y2) & swap;
    x1 ^= sx, x2 ^= sx, y1 ^= sy, y2 ^= sy;
    const int dx = static_cast<int16_t>(x2 - x1);
    const int neg = dx >> 31;   // 0 or -1
    const unsigned adx = static_cast<unsigned>((dx ^ neg) - neg), dy = y2 - y1;
    const ptrdiff_t xs = neg | 1;
    const unsigned ymajor = 0u - (dy > adx);
    const unsigned major = adx ^ ((adx ^ dy) & ymajor), minor = adx ^ dy ^ major;
    const ptrdiff_t ym = -static_cast<ptrdiff_t>(ymajor & 1u);
    const ptrdiff_t along = xs ^ ((xs ^ pitch) & ym), across = xs ^ pitch ^ along;
    unsigned char* p = row0 + static_cast<ptrdiff_t>(y1) * pitch + x1;
    *p = color;
    const uint32_t step = slope_step(minor, major);   // 0 when major is 0
    // The accumulator is never masked: its upper half counts the minor-axis moves so far
    // (at most major, so it stays below 2^32), which keeps the loop to one short chain.
    uint32_t acc = 0x8000;
    // Two pixels a pass: the first one's place is worked out from the pass's start, so the
    // two stores do not wait on each other.
    const uint32_t step2 = 2 * step;
    const ptrdiff_t along2 = 2 * along;
    for (unsigned n = major / 2; n != 0; n--) {
        p[along + static_cast<ptrdiff_t>((acc + step) >> 16) * across] = color;
        acc += step2;
        p += along2;
        p[static_cast<ptrdiff_t>(acc >> 16) * across] = color;
    }
    if (major & 1) p[along + static_cast<ptrdiff_t>((acc + step) >> 16) * across] = color;
}

}  // namespace zav_line
