// The key decoder on any bytes: the first byte of the input picks where the rest is cut into
// reads, and (its top bit) whether replies to the start-up questions are still expected. Whatever the cuts, the keys are the same as for the bytes read at once; every code
// is a byte; nothing is left waiting once the longest wait (a graphics reply's) has passed;
// and no byte gives more than two codes.
#include "hosts/term/term_keys.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

using dos::term::KeyDecoder;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const unsigned cut = (data[0] & 0x7F) % 17 + 1;
    const uint8_t* bytes = data + 1;
    const size_t n = size - 1;

    std::vector<int> whole, pieces;
    KeyDecoder a, b;
    if (data[0] & 0x80) {
        a.expect_replies(0);
        b.expect_replies(0);
    }
    a.feed(bytes, n, 0, whole);
    for (size_t at = 0; at < n; at += cut) b.feed(bytes + at, n - at < cut ? n - at : cut, 0, pieces);
    a.tick(KeyDecoder::reply_timeout_ms, whole);
    b.tick(KeyDecoder::reply_timeout_ms, pieces);

    if (whole != pieces) std::abort();
    if (a.pending() || b.pending()) std::abort();
    if (whole.size() > 2 * n) std::abort();
    for (int c : whole)
        if (c < 0 || c > 255) std::abort();
    return 0;
}
