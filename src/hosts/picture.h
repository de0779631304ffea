// The picture a host last handed over to a thread of its own (a display, a painter): a copy
// of the frame buffer and the palette, and a number that goes up with each new one. Its
// host guards it with a lock of its own and takes it on the program's thread.
#pragma once

#include "platform/dos.h"

#include <cstdint>
#include <cstring>

namespace dos {

struct Picture {
    uint8_t fb[frame_bytes] = {};
    Rgb pal[256] = {};
    uint64_t seq = 0;

    // Takes the machine's picture when it differs from this one (or always); true if taken.
    bool take(bool always = false) {
        const uint8_t* now_fb = video_memory();
        const Rgb* now_pal = palette();
        const bool same = std::memcmp(now_fb, fb, frame_bytes) == 0 && std::memcmp(now_pal, pal, sizeof pal) == 0;
        if (same && !always) return false;
        std::memcpy(fb, now_fb, frame_bytes);
        std::memcpy(pal, now_pal, sizeof pal);
        seq++;
        return true;
    }
};

}  // namespace dos
