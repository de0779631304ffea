// The other side of the emulated PC: what a host (a window, a terminal, a test harness)
// plugs in to show the frame buffer, sound the speaker and feed keys.
//
// Call order. The platform works with no host at all (clock stays 0, no key ever waits,
// delay returns at once). attach() connects one host; from then on every clock(), kbhit(),
// getch() and delay() of the program first calls Host::service(), from which the host
// presents the frame buffer on its own schedule and reads its input into the key queue with
// post_key(). The program stays single-threaded and never waits for the display.
// set_video_mode() reports each mode change through Host::video_mode_changed(); mode 03h
// means the program is leaving graphics and the host should give the real screen back.
//
// Ownership: the host object belongs to whoever attached it and must outlive its
// attachment; the platform never deletes it.
#pragma once

#include <cstdint>

namespace dos {

class Host {
public:
    virtual ~Host() = default;

    virtual uint64_t now_ms() = 0;          // monotonic milliseconds, any origin
    virtual void service() {}               // present if due, pump input
    virtual void wait_ms(unsigned ms) = 0;  // block for ms, servicing meanwhile
    virtual void wait_key() = 0;            // block until a key is queued (or end the run)
    virtual void kbhit_called() {}          // one call per kbhit(): the frame counter
    virtual void video_mode_changed(uint8_t /*mode*/) {}
};

// Attach a host (nullptr detaches). clock() counts from the moment of attachment.
void attach(Host* host);
Host* attached_host();

// Key queue, filled by hosts (and tests): one code per call; extended keys are two calls.
void post_key(int code);
bool key_queued();
void clear_keys();

// Called at the first use of the platform when no host has been attached yet. The default
// (weak) one attaches nothing; a program links a definition that picks its host.
Host* boot_host();

}  // namespace dos
