// The terminal host's keyboard decoder.
#include "hosts/term/term_keys.h"

#include "hosts/scan_codes.h"
#include "hosts/term/term_cells.h"
#include "platform/mouse.h"

#include <string_view>

namespace dos::term {
namespace {

void extended(std::vector<int>& out, int scan) {
    out.push_back(0);
    out.push_back(scan);
}

// The key a final letter names, in CSI and SS3 alike; 0 if none.
int letter_key(char f) {
    switch (f) {
    case 'A': return Up;
    case 'B': return Down;
    case 'C': return Right;
    case 'D': return Left;
    case 'H': return Home;
    case 'F': return End;
    case 'P': return F1;
    case 'Q': return F1 + 1;
    case 'R': return F1 + 2;
    case 'S': return F1 + 3;
    default: return 0;
    }
}

// ESC [ n ~
int tilde_key(int n) {
    switch (n) {
    case 1: case 7: return Home;
    case 2: return Ins;
    case 3: return Del;
    case 4: case 8: return End;
    case 5: return PgUp;
    case 6: return PgDn;
    case 11: case 12: case 13: case 14: case 15: return F1 + (n - 11);   // F1-F5
    case 17: case 18: case 19: case 20: case 21: return F1 + 5 + (n - 17);   // F6-F10
    case 23: return F11;
    case 24: return F12;
    default: return 0;
    }
}

// Keypad keys in application mode (ESC O p is 0, ... ESC O M is Enter).
int keypad_char(char f) {
    if (f >= 'p' && f <= 'y') return '0' + (f - 'p');
    switch (f) {
    case 'M': return 13;
    case 'j': return '*';
    case 'k': return '+';
    case 'l': return ',';
    case 'm': return '-';
    case 'n': return '.';
    case 'o': return '/';
    default: return 0;
    }
}

// A plain character (code point below 0x80) as a key code.
int plain_key(char32_t c) {
    switch (c) {
    case 0x7F: return 8;    // most terminals send DEL for Backspace
    case '\n': return 13;
    default: return static_cast<int>(c);
    }
}

// The leading number of a parameter string ("5" of "5;3"), 0 if none.
int first_number(std::string_view params) {
    int n = 0;
    for (size_t k = 0; k < params.size() && params[k] >= '0' && params[k] <= '9' && n < 100000; k++)
        n = n * 10 + (params[k] - '0');
    return n;
}

void csi_key(const Token& t, std::vector<int>& out) {
    const char f = static_cast<char>(t.code);
    const char marker = t.marker();
    int key = 0;
    if (marker == '[') {
        if (f >= 'A' && f <= 'E') key = F1 + (f - 'A');
    } else if (marker) {
        // A report of the terminal's (colour registers, device attributes, the mouse's:
        // KeyDecoder::take_mouse()), never a key.
    } else if (f == '~') {
        key = tilde_key(first_number(t.params));
    } else {
        key = letter_key(f);
    }
    if (key) extended(out, key);
}

void ss3_key(const Token& t, std::vector<int>& out) {
    const char f = static_cast<char>(t.code);
    if (const int key = letter_key(f)) extended(out, key);
    else if (const int ch = keypad_char(f)) out.push_back(ch);
}

// The key codes of one token; a string, a token of nothing or a cut one give none.
void key_codes(const Token& t, std::vector<int>& out) {
    switch (t.kind) {
    case Token::Kind::character:
        if (t.code < 0x80) {
            out.push_back(plain_key(t.code));
        } else if (const int code = unicode_to_cp437(t.code); code > 0) {
            out.push_back(code);
        }
        break;
    case Token::Kind::escape: out.push_back(27); break;   // the Esc key, or Alt with the next
    case Token::Kind::csi: csi_key(t, out); break;
    case Token::Kind::ss3: ss3_key(t, out); break;
    default: break;
    }
}

}  // namespace

// While replies may come, sequences as long as theirs are read.
void KeyDecoder::now(uint64_t now_ms) {
    if (now_ms >= expect_until_ms_) expect_until_ms_ = 0;
    scanner_.set_longest(expect_until_ms_ ? InputScanner::reply_sequence : InputScanner::key_sequence);
}

void KeyDecoder::feed(const unsigned char* bytes, size_t n, uint64_t now_ms, std::vector<int>& out) {
    if (n == 0) return;
    const bool was_empty = scanner_.left() == 0;
    scanner_.add(reinterpret_cast<const char*>(bytes), n);
    const size_t before = scanner_.left();
    now(now_ms);
    drain(out, false);
    // What is left waits from now on, unless it is the same sequence still waiting.
    if (was_empty || scanner_.left() != before) since_ms_ = now_ms;
}

void KeyDecoder::tick(uint64_t now_ms, std::vector<int>& out) {
    // A sequence (or one too long, being dropped) that stops coming has ended: what comes
    // next is typed.
    now(now_ms);
    if (now_ms - since_ms_ >= wait_ms()) drain(out, true);
}

// The long wait for a string cut off, and while replies are expected for any sequence
// (ESC alone, ESC [, ESC [ 6 ;, ESC [ ?, ESC _ all begin one); else the Esc key's.
unsigned KeyDecoder::wait_ms() const {
    if (scanner_.in_long_string()) return reply_timeout_ms;
    const Token::Kind cut = scanner_.peek().kind;
    if (cut == Token::Kind::string) return reply_timeout_ms;
    if (cut != Token::Kind::none && cut != Token::Kind::character && expecting()) return reply_timeout_ms;
    return esc_timeout_ms;
}

// A mouse report, or the answer to whether SGR-pixels is on: true when t was one.
bool KeyDecoder::take_mouse(const Token& t) {
    if (t.kind != Token::Kind::csi) return false;
    if (t.marker() == '?' && t.code == 'y' && t.params.substr(0, 6) == "?1016;") {   // DECRQM: 1 set, 3 set for good
        mouse_pixels_ = t.params == "?1016;1$" || t.params == "?1016;3$";
        return true;
    }
    MouseReport r;
    if (!read_mouse_report(t, r)) return false;
    static constexpr int bit[3] = {MOUSE_LEFT, MOUSE_MIDDLE, MOUSE_RIGHT};   // SGR's 0 1 2
    using Action = MouseReport::Action;
    if (r.action == Action::press) mouse_buttons_ |= bit[r.button];
    else if (r.action == Action::release) mouse_buttons_ = r.button < 0 ? 0 : mouse_buttons_ & ~bit[r.button];
    // A move says a button it holds (a press missed), or none at all (a release missed,
    // outside the window, say).
    else if (r.action == Action::move) mouse_buttons_ = r.button < 0 ? 0 : mouse_buttons_ | bit[r.button];
    MouseEvent e;
    e.x = r.x;
    e.y = r.y;
    e.pixels = mouse_pixels_;
    e.buttons = mouse_buttons_;
    e.modifiers = r.modifiers;
    mouse_.push_back(e);
    return true;
}

void KeyDecoder::drain(std::vector<int>& out, bool give_up) {
    for (Token t = scanner_.next(give_up); t.kind != Token::Kind::none && !t.cut; t = scanner_.next(give_up)) {
        if (take_mouse(t)) continue;
        if (expecting() && take_reply(t, late_)) {
            if (late_.answered) {   // the last of them has come
                expect_until_ms_ = 0;
                scanner_.set_longest(InputScanner::key_sequence);
            }
            continue;
        }
        key_codes(t, out);
    }
}

}  // namespace dos::term
