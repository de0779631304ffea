// The terminal host's keyboard: bytes from a raw terminal to DOS key codes.
//
// The bytes are read as tokens (term_input.h). Printable characters give their code page 437
// code (characters the code page lacks are dropped), Enter 13, Backspace (DEL or BS) 8, Tab
// 9, other control bytes themselves. The escape sequences of arrows, editing and function
// keys, in both their CSI (ESC [) and SS3 (ESC O) forms, give 0 and the PC scan code;
// modifiers are ignored. The terminal's own reports (a private marker, strings) are no key.
// Mouse reports (term_input.h) are no key: each is one MouseEvent, its position as the
// terminal gave it and the buttons held after it, for the host to map to the picture. Where
// SGR-pixels was asked for, the terminal's answer to whether it has it (CSI ? 1016 ; n $ y)
// says whether the positions are pixels or cells.
// ESC followed by nothing more for esc_timeout_ms is the Esc key, 27. A sequence longer than
// any key's is dropped whole, however many reads it comes in.
#pragma once

#include "hosts/term/term_detect.h"
#include "hosts/term/term_input.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dos::term {

struct MouseEvent {
    int x = 0, y = 0;     // from 0: the cell, or the pixel in pixel reports
    bool pixels = false;  // x and y are pixels
    int buttons = 0;      // MouseButton bits (platform/mouse.h) held after it
    int modifiers = 0;    // as MouseReport's: kept out of buttons
    bool operator==(const MouseEvent& o) const {
        return x == o.x && y == o.y && pixels == o.pixels && buttons == o.buttons && modifiers == o.modifiers;
    }
};

class KeyDecoder {
public:
    static constexpr unsigned esc_timeout_ms = 40;
    // A reply of the terminal's may come in pieces over a slow link: a string cut off (kitty's
    // ESC _ G ...) waits this long for its end, and so does any sequence while replies to the
    // start-up questions are still expected.
    static constexpr unsigned reply_timeout_ms = 1000;
    // How long replies that did not come in the questions' own wait are expected, at most.
    static constexpr unsigned reply_window_ms = 5000;

    // Bytes read at time now_ms; the key codes they complete are appended to out.
    void feed(const unsigned char* bytes, size_t n, uint64_t now_ms, std::vector<int>& out);
    // Time passes with no bytes: a sequence left incomplete too long is resolved.
    void tick(uint64_t now_ms, std::vector<int>& out);
    bool pending() const { return scanner_.left() > 0; }
    // The start-up questions were not all answered in their wait: their replies may still
    // come, cut anywhere, until the last of them (the device attributes) has come or
    // reply_window_ms from now_ms have passed.
    void expect_replies(uint64_t now_ms) { expect_until_ms_ = now_ms + reply_window_ms; }

    // The mouse's reports decoded so far, in the order they came; the host takes them.
    std::vector<MouseEvent>& mouse() { return mouse_; }
    // Mouse reporting was switched on (again): the buttons are none, positions are cells
    // until the terminal says it reports pixels, and the old form of a report is read.
    void mouse_on() {
        mouse_buttons_ = 0;
        mouse_pixels_ = false;
        scanner_.set_mouse(true);
    }

private:
    void now(uint64_t now_ms);
    void drain(std::vector<int>& out, bool give_up);
    bool take_mouse(const Token& t);
    unsigned wait_ms() const;
    bool expecting() const { return expect_until_ms_ != 0; }

    InputScanner scanner_;
    uint64_t since_ms_ = 0;         // when what is left began, or the last bytes came while dropping
    uint64_t expect_until_ms_ = 0;  // replies may still come until then (0: none is expected)
    TermReplies late_;              // what the replies that came late said
    std::vector<MouseEvent> mouse_;
    int mouse_buttons_ = 0;         // held, as the reports so far say
    bool mouse_pixels_ = false;     // the terminal said it reports pixels
};

}  // namespace dos::term
