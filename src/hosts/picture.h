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

    // The machine's picture is not this one.
    bool differs() const {
        return std::memcmp(video_memory(), fb, frame_bytes) != 0 || std::memcmp(palette(), pal, sizeof pal) != 0;
    }

    // Takes the machine's picture when it differs from this one (or always); true if taken.
    bool take(bool always = false) {
        if (!always && !differs()) return false;
        std::memcpy(fb, video_memory(), frame_bytes);
        std::memcpy(pal, palette(), sizeof pal);
        seq++;
        return true;
    }
};

}  // namespace dos
