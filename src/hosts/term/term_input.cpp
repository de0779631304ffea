// The terminal's input as tokens.
#include "hosts/term/term_input.h"

#include <algorithm>
#include <cstring>

namespace dos::term {

unsigned Token::numbers(unsigned* v, unsigned n) const {
    const std::string_view s = params;
    unsigned k = 0;
    size_t i = 0;
    while (i < s.size() && k < n) {
        if (s[i] < '0' || s[i] > '9') {
            i++;
            continue;
        }
        unsigned x = 0;   // held at the bound as the digits come: no run of them wraps around
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') x = std::min(x * 10 + static_cast<unsigned>(s[i++] - '0'), 100000u);
        v[k++] = x;
    }
    return k;
}

namespace {

using Kind = Token::Kind;
using Byte = unsigned char;

// The bytes left to scan.
struct Span {
    const char* p;
    size_t n;
    Byte at(size_t k) const { return static_cast<Byte>(p[k]); }
};

Token token(Kind kind, Span s, size_t length, char32_t code = 0) {
    Token t;
    t.kind = kind;
    t.code = code;
    t.bytes = std::string_view(s.p, length);
    return t;
}

Token cut(Kind kind, Span s, char32_t code = 0) {
    Token t = token(kind, s, s.n, code);
    t.cut = true;
    return t;
}

// A sequence that ends after its first `length` bytes, given up or broken by the byte after
// them: ESC and one byte is the Esc key, that byte read after it; anything longer, dropped.
Token ended_early(Span s, size_t length) {
    return length <= 2 ? token(Kind::escape, s, 1) : token(Kind::dropped, s, length);
}

bool final_byte(Byte c) { return c >= 0x40 && c <= 0x7E; }
bool parameter_byte(Byte c) { return c >= 0x20 && c < 0x40; }

Token scan_utf8(Span s, bool give_up) {
    const Byte lead = s.at(0);
    if (lead < 0x80) return token(Kind::character, s, 1, lead);
    if (lead < 0xC0) return token(Kind::dropped, s, 1);   // a stray continuation byte
    const size_t need = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t u = lead & (0x7F >> need);
    for (size_t k = 1; k < need; k++) {
        if (k >= s.n) return give_up ? token(Kind::dropped, s, s.n) : cut(Kind::character, s);
        if ((s.at(k) & 0xC0) != 0x80) return token(Kind::dropped, s, 1);   // broken: its lead dropped
        u = (u << 6) | (s.at(k) & 0x3F);
    }
    return token(Kind::character, s, need, u);
}

// The old form of a mouse report: ESC [ M and three bytes, whatever they are.
Token scan_old_mouse(Span s, bool give_up) {
    constexpr size_t length = 6;
    if (s.n < length) return give_up ? token(Kind::dropped, s, s.n) : cut(Kind::csi, s);
    return token(Kind::csi, s, length, 'M');
}

Token scan_csi(Span s, size_t longest, bool give_up, InputScanner::Skip& skip, bool mouse) {
    if (mouse && s.n >= 3 && s.at(2) == 'M') return scan_old_mouse(s, give_up);
    size_t j = 2;
    if (j < s.n && s.at(j) == '[') j++;   // the console's ESC [ [ A (F1)
    while (j < s.n && parameter_byte(s.at(j))) j++;
    if (j >= s.n) {
        if (give_up) return ended_early(s, j);
        if (j < longest) return cut(Kind::csi, s);
        skip = InputScanner::Skip::csi;   // too long: dropped, and its rest as it comes
        return token(Kind::dropped, s, j);
    }
    const Byte f = s.at(j);
    if (!final_byte(f)) return ended_early(s, j);
    if (j + 1 > longest) return token(Kind::dropped, s, j + 1);
    Token t = token(Kind::csi, s, j + 1, f);
    t.params = std::string_view(s.p + 2, j - 2);
    return t;
}

Token scan_ss3(Span s, bool give_up) {
    if (s.n == 2) return give_up ? ended_early(s, 2) : cut(Kind::ss3, s);
    const Byte f = s.at(2);
    if (f < 0x20 || f > 0x7E) return ended_early(s, 2);
    return token(Kind::ss3, s, 3, f);
}

// The string's end: past its BEL or ST, or 0 while it has not come.
size_t string_end(Span s, size_t from) {
    for (size_t k = from; k < s.n; k++) {
        if (s.at(k) == '\a') return k + 1;
        if (s.at(k) == 0x1B && k + 1 < s.n && s.at(k + 1) == '\\') return k + 2;
    }
    return 0;
}

Token scan_string(Span s, bool give_up, InputScanner::Skip& skip) {
    if (const size_t end = string_end(s, 2)) {
        if (end > InputScanner::max_string) return token(Kind::dropped, s, end);
        Token t = token(Kind::string, s, end, s.at(1));
        t.params = std::string_view(s.p + 2, end - 2 - (s.at(end - 1) == '\a' ? 1 : 2));
        return t;
    }
    if (give_up) return token(Kind::dropped, s, s.n);
    if (s.n < InputScanner::max_string) return cut(Kind::string, s, s.at(1));
    skip = InputScanner::Skip::string;   // too long: dropped through its end, as it comes
    return token(Kind::dropped, s, s.n - (s.at(s.n - 1) == 0x1B ? 1 : 0));   // the end may be cut at a last ESC
}

// What the bodies of strings with this introducer begin with, or nullptr: no string.
const char* string_first(Byte introducer) {
    for (const StringLead& lead : string_leads)
        if (static_cast<Byte>(lead.introducer) == introducer) return lead.first;
    return nullptr;
}

Token scan_escape(Span s, size_t longest, bool give_up, InputScanner::Skip& skip, bool mouse) {
    if (s.n == 1) return give_up ? token(Kind::escape, s, 1) : cut(Kind::escape, s);
    const Byte second = s.at(1);
    if (second == '[') return scan_csi(s, longest, give_up, skip, mouse);
    if (second == 'O') return scan_ss3(s, give_up);
    if (const char* first = string_first(second)) {
        if (s.n == 2) return give_up ? ended_early(s, 2) : cut(Kind::escape, s);
        if (s.at(2) != 0 && std::strchr(first, s.at(2))) return scan_string(s, give_up, skip);
    }
    return token(Kind::escape, s, 1);   // Alt+key, or Esc before another key
}

// How many bytes at the start of s are the rest of a sequence too long to read; skip ends
// with the sequence. A string's end cut at a last ESC keeps that ESC, unless given up.
size_t skipped(Span s, InputScanner::Skip& skip, bool give_up) {
    if (skip == InputScanner::Skip::csi) {
        size_t j = 0;
        while (j < s.n && parameter_byte(s.at(j))) j++;
        if (j < s.n) {
            skip = InputScanner::Skip::none;   // a byte that no parameter is ends it, read
            if (final_byte(s.at(j))) j++;      // as itself unless it is a final byte
        }
        return j;
    }
    if (const size_t end = string_end(s, 0)) {
        skip = InputScanner::Skip::none;
        return end;
    }
    return s.n - (s.n > 0 && s.at(s.n - 1) == 0x1B && !give_up ? 1 : 0);
}

// Up to max decimal digits at p, a number; false when there are none or more.
bool read_number(std::string_view s, size_t& at, int& n, size_t max_digits) {
    const size_t from = at;
    n = 0;
    while (at < s.size() && s[at] >= '0' && s[at] <= '9' && at - from < max_digits) n = n * 10 + (s[at++] - '0');
    return at > from && (at == s.size() || s[at] < '0' || s[at] > '9');
}

}  // namespace

bool read_mouse_report(const Token& t, MouseReport& out) {
    if (t.kind != Kind::csi || (t.code != 'M' && t.code != 'm')) return false;
    int b = 0, x = 0, y = 0;
    bool release = t.code == 'm';
    if (t.code == 'M' && t.params.empty() && t.bytes.size() == 6) {   // the old form
        b = static_cast<Byte>(t.bytes[3]) - 32;
        x = static_cast<Byte>(t.bytes[4]) - 32;
        y = static_cast<Byte>(t.bytes[5]) - 32;
        if (b < 0) return false;
        release = (b & (3 | 32 | 64 | 128)) == 3;   // a release of whichever button
    } else {
        if (t.marker() != '<') return false;
        const std::string_view p = t.params;
        size_t at = 1;
        if (!read_number(p, at, b, 3) || b > 255 || at >= p.size() || p[at++] != ';') return false;
        if (!read_number(p, at, x, 5) || at >= p.size() || p[at++] != ';') return false;
        if (!read_number(p, at, y, 5) || at != p.size()) return false;
    }
    MouseReport r;
    r.modifiers = (b >> 2) & 7;
    r.x = x > 0 ? x - 1 : 0;
    r.y = y > 0 ? y - 1 : 0;
    const int low = b & 3;
    using Action = MouseReport::Action;
    if (b & (64 | 128)) {
        r.action = Action::other;
    } else if (b & 32) {
        r.action = Action::move;
        r.button = low == 3 ? -1 : low;
    } else {
        r.action = release ? Action::release : low == 3 ? Action::move : Action::press;
        r.button = low == 3 ? -1 : low;
    }
    out = r;
    return true;
}

void InputScanner::add(const char* bytes, size_t n) {
    buf_.erase(0, pos_);
    pos_ = 0;
    buf_.append(bytes, n);
}

Token InputScanner::scan(bool give_up, Skip& skip) const {
    const Span s{buf_.data() + pos_, buf_.size() - pos_};
    if (skip != Skip::none) {
        const size_t n = skipped(s, skip, give_up);
        if (give_up) skip = Skip::none;   // its bytes stopped coming: it has ended
        if (n > 0) return token(Kind::dropped, s, n);
        if (skip != Skip::none && s.n > 0) return cut(Kind::dropped, s);   // a last ESC
    }
    if (s.n == 0) return Token{};
    if (s.at(0) == 0x1B) return scan_escape(s, longest_, give_up, skip, mouse_);
    return scan_utf8(s, give_up);
}

Token InputScanner::next(bool give_up) {
    Token t = scan(give_up, skip_);
    if (!t.cut) pos_ += t.bytes.size();
    return t;
}

Token InputScanner::peek() const {
    Skip skip = skip_;
    return scan(false, skip);
}

}  // namespace dos::term
