// Inside the Life window (not installed): a generation worked out a row at a time from 0/1
// "alive" rows with vector arithmetic, written once for every vector width; each tier's file
// builds it for its own. It gives byte for byte what the in-place pass with its transient
// values (15 born, 0 dies) and the clean-up give.
//
// Why that is the same: in the in-place pass a neighbour already visited counts when it holds
// 1 or 0, one not yet visited when it holds 1. A visited interior cell holds 0 or 1 exactly
// when it was alive (== 1) before the generation, so every interior neighbour simply counts
// when it was 1. Frame pixels are never written; they follow the positional rule as they
// are: in the row above and just to the left a 0 counts too. Those are fixed up at the two
// ends of each row.
#pragma once

#include "pixel/lifewin.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace zav_life {

// The widest vector any tier uses, in bytes: the row buffers have room for one past a row.
constexpr unsigned WIDEST = 32;

// The clean-up of one pixel: born (15) becomes alive, dying (0) dead, the rest stays.
inline unsigned char settled(unsigned char v) {
    return v == 0 ? LifeWindow::DEAD : v == 15 ? LifeWindow::ALIVE : v;
}

// Row buffers: index 0 is pixel column 0.
struct LifeRows {
    std::vector<uint8_t> buf;
    uint8_t *above, *own, *below, *sum, *out;
    void size_for(unsigned xpixels) {
        const size_t stride = (xpixels + 2 * WIDEST + 63) & ~size_t{63};
        buf.assign(5 * stride, 0);
        above = buf.data();
        own = above + stride;
        below = own + stride;
        sum = below + stride;
        out = sum + stride;
    }
};

// One generation and its clean-up of a store at least 3 x 3, with each tier's vectors.
void generation_sse2(unsigned char* store, unsigned xpixels, unsigned ypixels, LifeRows& rows);
void generation_avx2(unsigned char* store, unsigned xpixels, unsigned ypixels, LifeRows& rows);

namespace {

// The helpers below are always inlined into code built for their vector width, so no
// 32-byte vector ever crosses a call; the compilers warn about the ABI of the uninlined form
// anyway.
#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

inline unsigned was_alive(unsigned char v) { return v == 1; }
// The rule of the visited positions, used for frame pixels above and to the left.
inline unsigned alive_or_dying(unsigned char v) { return v <= 1; }

// Unaligned loads and stores.
template <typename V>
__attribute__((always_inline)) inline V load(const uint8_t* p) {
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <typename V>
__attribute__((always_inline)) inline void store(uint8_t* p, V v) {
    std::memcpy(p, &v, sizeof v);
}

template <typename V>
__attribute__((always_inline)) inline void alive_row(uint8_t* dst, const unsigned char* src,
                                                     unsigned n) {
    constexpr unsigned W = sizeof(V);
    const V one = V{} + 1;
    if (n < W) {
        for (unsigned x = 0; x < n; x++) dst[x] = was_alive(src[x]);
        return;
    }
    // The last vector ends at the row's end, overlapping the one before: the store's last
    // row has nothing after it to read.
    for (unsigned x = 0;; x += W) {
        if (x + W > n) x = n - W;
        store<V>(dst + x, (V)(load<V>(src + x) == one) & one);
        if (x + W == n) break;
    }
}

// The next state of the W cells from x on, as pixel values: 1 alive, 7 dead.
template <typename V>
__attribute__((always_inline)) inline V next_cells(const LifeRows& r, unsigned x) {
    const V three = V{} + 3, six = V{} + 6, seven = V{} + 7;
    const V self = load<V>(r.own + x);
    const V n = load<V>(r.sum + x - 1) + load<V>(r.sum + x) + load<V>(r.sum + x + 1) - self;
    // Alive next: neighbours | self == 3 (3 neighbours, or 2 and alive).
    const V next = (V)((n | self) == three);
    return seven ^ (next & six);
}

// The column sums of row y's three rows into r.sum, making the "alive" row of the one below
// (r.below) on the way; the two frame columns by the visited rule: above and to the left
// count 0 as well.
template <typename V>
__attribute__((always_inline)) inline void column_sums(const unsigned char* store_px, unsigned xp, unsigned y,
                                                       LifeRows& r) {
    constexpr unsigned W = sizeof(V);
    const unsigned last = xp - 1;
    const unsigned char* up = store_px + (y - 1) * xp;
    const unsigned char* row = store_px + y * xp;
    const unsigned char* down = row + xp;
    if (xp >= W) {
        const V one = V{} + 1;
        for (unsigned x = 0;; x += W) {
            if (x + W > xp) x = xp - W;
            const V b = (V)(load<V>(down + x) == one) & one;
            store<V>(r.below + x, b);
            store<V>(r.sum + x, load<V>(r.above + x) + load<V>(r.own + x) + b);
            if (x + W == xp) break;
        }
    } else {
        for (unsigned x = 0; x < xp; x++) {
            r.below[x] = static_cast<uint8_t>(was_alive(down[x]));
            r.sum[x] = static_cast<uint8_t>(r.above[x] + r.own[x] + r.below[x]);
        }
    }
    r.sum[0] = static_cast<uint8_t>(alive_or_dying(up[0]) + alive_or_dying(row[0]) +
                                    was_alive(down[0]));
    r.sum[last] = static_cast<uint8_t>(alive_or_dying(up[last]) + was_alive(row[last]) +
                                       was_alive(down[last]));
}

// Interior cells 1 .. xp - 2 of row, straight into the store (its old values are in r.own
// now), the last vector again ending where the interior ends.
template <typename V>
__attribute__((always_inline)) inline void next_row(unsigned char* row, unsigned xp, const LifeRows& r) {
    constexpr unsigned W = sizeof(V);
    const unsigned last = xp - 1;
    if (xp - 2 >= W) {
        for (unsigned x = 1;; x += W) {
            if (x + W > last) x = last - W;
            store<V>(row + x, next_cells<V>(r, x));
            if (x + W == last) break;
        }
    } else {
        for (unsigned x = 1; x < last; x += W) store<V>(r.out + x, next_cells<V>(r, x));
        std::memcpy(row + 1, r.out + 1, xp - 2);
    }
}

template <typename V>
__attribute__((always_inline)) inline void generation(unsigned char* store_px, unsigned xp,
                                                      unsigned yp, LifeRows& r) {
    const unsigned last = xp - 1;

    // Row 0 is frame only and is seen from below: the visited rule for all of it.
    for (unsigned x = 0; x < xp; x++) r.above[x] = alive_or_dying(store_px[x]);
    alive_row<V>(r.own, store_px + xp, xp);

    for (unsigned y = 1; y + 1 < yp; y++) {
        column_sums<V>(store_px, xp, y, r);
        next_row<V>(store_px + y * xp, xp, r);
        uint8_t* t = r.above;
        r.above = r.own;
        r.own = r.below;
        r.below = t;
    }

    // The clean-up reaches the frame pixels between the interior rows too.
    for (unsigned y = 1; y + 1 < yp; y++) {
        if (y > 1) store_px[y * xp] = settled(store_px[y * xp]);
        store_px[y * xp + last] = settled(store_px[y * xp + last]);
    }
}

}  // namespace
}  // namespace zav_life
