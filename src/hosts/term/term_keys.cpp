// The terminal host's keyboard decoder.
#include "hosts/term/term_keys.h"

#include "hosts/scan_codes.h"
#include "hosts/term/term_cells.h"

#include <cstdlib>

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
int plain_key(unsigned char c) {
    switch (c) {
    case 0x7F: return 8;    // most terminals send DEL for Backspace
    case '\n': return 13;
    default: return c;
    }
}

size_t utf8_length(unsigned char lead) {
    if (lead < 0xC0) return 1;   // ASCII, or a stray continuation byte
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    return 4;
}

constexpr size_t max_sequence = 16;   // longer CSI sequences are noise, dropped
constexpr size_t max_reply = 4096;    // a graphics reply waits for its end up to this long

// Where the string from `from` on ends: past its ESC \ or BEL; npos while it has not.
size_t string_end(const std::string& s, size_t from) {
    for (size_t k = from; k < s.size(); k++) {
        if (s[k] == '\a') return k + 1;
        if (s[k] == '\x1b' && k + 1 < s.size() && s[k + 1] == '\\') return k + 2;
    }
    return std::string::npos;
}

}  // namespace

void KeyDecoder::feed(const unsigned char* bytes, size_t n, uint64_t now_ms, std::vector<int>& out) {
    if (n == 0) return;
    const bool was_empty = pend_.empty();
    pend_.append(reinterpret_cast<const char*>(bytes), n);
    const size_t before = pend_.size();
    drain(out, false);
    // What is left waits from now on, unless it is the same sequence still waiting.
    if (was_empty || pend_.size() != before) since_ms_ = now_ms;
}

void KeyDecoder::tick(uint64_t now_ms, std::vector<int>& out) {
    // An overlong sequence or reply that stops coming has ended: what comes next is typed.
    const bool reply = in_reply_ || pend_.compare(0, 3, "\x1b_G") == 0;
    const uint64_t wait = reply ? reply_timeout_ms : esc_timeout_ms;
    if (pend_.empty() && now_ms - since_ms_ >= wait) discarding_ = in_reply_ = false;
    if (!pend_.empty() && now_ms - since_ms_ >= wait) drain(out, true);
}

void KeyDecoder::drain(std::vector<int>& out, bool timed_out) {
    size_t i = 0;
    const size_t len = pend_.size();
    auto at = [&](size_t k) { return static_cast<unsigned char>(pend_[k]); };
    while (i < len) {
        const unsigned char c = at(i);
        if (in_reply_) {
            const size_t end = string_end(pend_, i);
            if (end != std::string::npos) {
                in_reply_ = false;
                i = end;
            } else {
                // Keep a last ESC: the terminator may be cut between two reads.
                i = len - (at(len - 1) == 0x1B && !timed_out ? 1 : 0);
                if (i < len) break;
            }
            continue;
        }
        if (discarding_) {
            // The rest of an overlong sequence, through its final byte; a byte that no
            // sequence holds ends it too, and is read as itself.
            if (c >= 0x20 && c < 0x40) {
                i++;
            } else {
                discarding_ = false;
                if (c >= 0x40 && c < 0x7F) i++;
            }
            continue;
        }
        if (c == 0x1B) {
            if (i + 1 >= len) {
                if (!timed_out) break;
                out.push_back(27);
                i++;
                continue;
            }
            const unsigned char kind = at(i + 1);
            // ESC _ G: the terminal's answer to the graphics question, come after the wait
            // for it; dropped through its end. ESC _ and anything else is Alt+_.
            if (kind == '_' && i + 2 >= len && !timed_out) break;
            if (kind == '_' && i + 2 < len && at(i + 2) == 'G') {
                const size_t end = string_end(pend_, i + 3);
                if (end != std::string::npos) {
                    i = end;
                    continue;
                }
                if (!timed_out && len - i < max_reply) break;   // wait for the rest
                // Overlong: dropped, and the rest as it comes (or, timed out, given up).
                in_reply_ = !timed_out;
                i = timed_out ? len : i + 3;
                continue;
            }
            if (kind == '[' || kind == 'O') {
                // Find the final byte: SS3 has it next; CSI after its parameters.
                size_t j = i + 2;
                if (kind == '[' && j < len && at(j) == '[') j++;   // ESC [ [ A: console F1-F5
                if (kind == '[')
                    while (j < len && at(j) >= 0x20 && at(j) < 0x40) j++;
                if (j >= len) {
                    if (!timed_out && j - i < max_sequence) break;   // wait for the rest
                    if (j - i <= 2) {
                        out.push_back(27);   // the Esc key, then '[' or 'O' typed after it
                        i++;
                    } else {
                        // Broken (it stopped coming) or overlong: dropped, an overlong
                        // one whole, however many reads its bytes come in.
                        discarding_ = !timed_out;
                        i = j;
                    }
                    continue;
                }
                if (j + 1 - i > max_sequence) {
                    // Overlong, and ends here: no key. A byte that is no final byte is read
                    // as itself.
                    i = at(j) >= 0x40 && at(j) < 0x7F ? j + 1 : j;
                    continue;
                }
                const char f = static_cast<char>(at(j));
                int key = 0, ch = 0;
                if (kind == 'O') {
                    key = letter_key(f);
                    if (!key) ch = keypad_char(f);
                } else if (at(i + 2) >= '<' && at(i + 2) <= '?') {
                    // A private marker: a report of the terminal's (colour registers,
                    // device attributes), never a key.
                } else if (at(i + 2) == '[') {
                    if (f >= 'A' && f <= 'E') key = F1 + (f - 'A');
                } else if (f == '~') {
                    key = tilde_key(std::atoi(pend_.c_str() + i + 2));
                } else {
                    key = letter_key(f);
                }
                if (key) extended(out, key);
                else if (ch) out.push_back(ch);
                i = j + 1;
                continue;
            }
            out.push_back(27);   // Esc then another key (Alt+key): both
            i++;
            continue;
        }
        if (c < 0x80) {
            out.push_back(plain_key(c));
            i++;
            continue;
        }
        const size_t need = utf8_length(c);
        if (need == 1) {   // a stray continuation byte
            i++;
            continue;
        }
        if (i + need > len) {
            if (!timed_out) break;
            i = len;   // a character cut short: dropped
            continue;
        }
        char32_t u = c & (0x7F >> need);
        bool ok = true;
        for (size_t k = 1; k < need; k++) {
            const unsigned char cc = at(i + k);
            if ((cc & 0xC0) != 0x80) ok = false;
            u = (u << 6) | (cc & 0x3F);
        }
        if (!ok) {
            i++;
            continue;
        }
        const int code = unicode_to_cp437(u);
        if (code > 0) out.push_back(code);
        i += need;
    }
    pend_.erase(0, i);
}

}  // namespace dos::term
