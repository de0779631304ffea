// Arbitrary byte streams into a FOO window, through DoPacket and puts, in windows from 2 x 2
// up to the whole screen, open, covered, hidden or closed. After each input every screen cell
// must show its owner's stored cell (nothing drawn over other windows, nothing lost) and the
// speaker must be silent; the sanitizers catch any access outside a store.
#include "check.h"

#include "manager/winmgr.h"
#include "platform/dos.h"
#include "text/foowin.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

struct Shape {
    unsigned x1, y1, x2, y2;
};
const Shape shapes[8] = {
    {10, 5, 11, 6},   // 2 x 2: no interior
    {10, 5, 12, 7},   // 3 x 3: one interior cell
    {10, 5, 13, 7},   // 4 x 3
    {26, 0, 52, 24},  // the demo's intro window
    {5, 6, 48, 22},   // the demo's help window
    {0, 0, 52, 24},   // the whole screen
    {40, 20, 52, 24}, // against the bottom-right corner
    {3, 3, 3, 9},     // one column wide: never opens, still takes writes
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_screen();
    if (size < 1) return 0;
    const uint8_t setup = data[0];
    data++, size--;
    const Shape& sh = shapes[setup & 7];
    const bool open = !(setup & 0x08), covered = setup & 0x10, hidden = setup & 0x20;

    VanillaWindow below(0, 0, 30, 15, 2, 0x17);
    below.open();
    {
        FOOWindow foo(sh.x1, sh.y1, sh.x2, sh.y2, setup >> 6, 0x14, 0x1E);
        VanillaWindow guard(sh.x1 + 1, sh.y1, sh.x1 + 5, sh.y1 + 2, 9, 0x4F);
        if (open) foo.open();
        if (covered) guard.open();
        if (hidden) foo.hide();

        // Chunks: a length byte (bit 0 picks puts or DoPacket), then that many bytes.
        std::vector<unsigned char> chunk;
        while (size > 0) {
            const unsigned len = std::min<size_t>(data[0] >> 1, size - 1);
            const bool as_puts = data[0] & 1;
            chunk.assign(data + 1, data + 1 + len);
            data += 1 + len, size -= 1 + len;
            if (as_puts) {
                chunk.push_back(0);
                foo.puts(reinterpret_cast<const char*>(chunk.data()));
            } else {
                foo.DoPacket(static_cast<int>(len), chunk.data());
            }
            if (dos::speaker_hz() != 0) std::abort();   // a note always ends silenced
        }
        check_screen_matches_stores();
        if (hidden) foo.unhide();
        check_screen_matches_stores();
    }
    check_screen_matches_stores();
    return 0;
}
