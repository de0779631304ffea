// The terminal host's keyboard: bytes from a raw terminal to DOS key codes.
//
// Printable characters give their code page 437 code (UTF-8 is decoded; characters the code
// page lacks are dropped), Enter 13, Backspace (DEL or BS) 8, Tab 9, other control bytes
// themselves. The escape sequences of arrows, editing and function keys, in both their
// CSI (ESC [) and SS3 (ESC O) forms, give 0 and the PC scan code; modifiers are ignored.
// ESC followed by nothing more for esc_timeout_ms is the Esc key, 27. A sequence longer than
// any key's is dropped whole, however many reads it comes in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace dos::term {

class KeyDecoder {
public:
    static constexpr unsigned esc_timeout_ms = 40;
    // A graphics reply (ESC _ G ...) may come in pieces over a slow link: it waits this long.
    static constexpr unsigned reply_timeout_ms = 1000;

    // Bytes read at time now_ms; the key codes they complete are appended to out.
    void feed(const unsigned char* bytes, size_t n, uint64_t now_ms, std::vector<int>& out);
    // Time passes with no bytes: a sequence left incomplete too long is resolved.
    void tick(uint64_t now_ms, std::vector<int>& out);
    bool pending() const { return !pend_.empty(); }

private:
    void drain(std::vector<int>& out, bool timed_out);
    std::string pend_;
    uint64_t since_ms_ = 0;    // when pend_ began, or the last bytes came while discarding
    bool discarding_ = false;  // inside an overlong sequence: its bytes are dropped
    bool in_reply_ = false;    // inside an overlong graphics reply: dropped through its end
};

}  // namespace dos::term
