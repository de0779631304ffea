// The terminal's input as tokens: the one grammar that both the keys (term_keys.h) and the
// terminal's replies to the start-up questions (term_detect.h) are read in.
//
// The forms, as terminals send them:
//   character  a UTF-8 character, or one control byte (C0 or DEL) as itself
//   escape     ESC alone, or before a byte that begins no sequence of its (Alt+key): that
//              byte is read on its own after it
//   csi        ESC [, the parameter bytes 0x20-0x3F (a private marker < = > ? first, if any),
//              a final byte 0x40-0x7E; also the console's ESC [ [ final; and, once the
//              scanner is told that mouse reports may come, the old form of a report,
//              ESC [ M and three bytes of any value (no parameters, final M)
//   ss3        ESC O and one byte 0x20-0x7E
//   string     ESC and an introducer (APC _, DCS P, OSC ]), a body, then ST (ESC \) or BEL.
//              Alt with the introducer's key sends the same two bytes, so they begin a string
//              only before a byte that the terminals' strings begin with (string_leads)
//   dropped    bytes that make nothing: a stray or broken UTF-8 byte, a sequence broken by a
//              byte outside its form (that byte is read afresh after it), one longer than any
//              this host reads (dropped whole, through its end, however many reads it takes)
//
// Bytes come in reads that may cut any token. A cut token is left in place until the rest
// comes; its reader decides how long to wait and then gives it up, and the cut token is read
// as though nothing followed: ESC alone, or ESC and one byte (ESC [, ESC _ ...), is the Esc
// key and that byte typed after it; anything longer is dropped. A sequence broken by a byte
// outside its form is read the same way, up to that byte. So the tokens never depend on
// where the reads cut the bytes, only on when their reader gives up.
//
// A reader of keys and a reader of replies differ in one thing: how long a sequence may be
// (a key's is short, a terminal's list of features is not); the scanner is told.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace dos::term {

struct Token {
    enum class Kind : uint8_t { none, character, escape, csi, ss3, string, dropped };
    Kind kind = Kind::none;   // none: no bytes are left
    bool cut = false;         // not ended yet: what it is so far, more bytes may end it
    char32_t code = 0;        // character: its code point; csi, ss3: the final byte; string: the introducer
    // Views of the scanner's bytes, good until more are added.
    std::string_view params;  // csi: the bytes between ESC [ and the final; string: its body
    std::string_view bytes;   // all of its bytes, as read

    // csi: a private marker (< = > ?) or the console's [ before the parameters; else 0.
    char marker() const {
        const char m = params.empty() ? 0 : params[0];
        return (m >= '<' && m <= '?') || m == '[' ? m : 0;
    }
    // The numbers among the parameters ("6;20;10"), at most n of them into v, each at most
    // 100000; how many there were.
    unsigned numbers(unsigned* v, unsigned n) const;
};

// The strings a terminal sends, by introducer and the bytes their bodies begin with: kitty's
// graphics answers (APC G...), device reports (DCS 1 $ r ..., DCS > | ...), settings (OSC 11;...).
struct StringLead {
    char introducer;
    const char* first;
};
inline constexpr StringLead string_leads[] = {{'_', "G"}, {'P', "0123456789>!"}, {']', "0123456789"}};

// A mouse report in the SGR form, CSI < b ; x ; y M (a press, or a move) or m (a release).
// In b: bits 0-1 the button (0 left, 1 middle, 2 right; 3 none, in a move), bits 2-4 the
// modifiers held (4 shift, 8 alt, 16 ctrl), bit 5 a move, bit 6 the wheel (64 up, 65 down,
// 66 and 67 sideways), bit 7 the buttons beyond (128-131). x and y count from 1, in cells,
// or in pixels where the terminal reports them so (SGR-pixels). A terminal without the SGR
// form sends the old one, CSI M and b, x and y as bytes of 32 more; a release there says no
// button (3).
struct MouseReport {
    enum class Action : uint8_t { press, release, move, other };   // other: the wheel, buttons beyond
    Action action = Action::move;
    int button = -1;    // press, release, move: 0 left, 1 middle, 2 right; -1 none
    int modifiers = 0;  // bits: 1 shift, 2 alt, 4 ctrl
    int x = 0, y = 0;   // from 0: one less than reported
};
// The report a csi token is; false for any other (and for a malformed one).
bool read_mouse_report(const Token& t, MouseReport& out);

class InputScanner {
public:
    enum class Skip : uint8_t { none, csi, string };   // inside a sequence too long to read
    // The longest escape sequences read, in bytes: a key's or a mouse report's (one in
    // pixels of a large screen, CSI < 127 ; 12345 ; 12345 M, is 19), and a reply's (a
    // terminal's device attributes list its features). Longer ones are dropped.
    static constexpr size_t key_sequence = 24, reply_sequence = 128;
    static constexpr size_t max_string = 4096;   // the longest string read

    explicit InputScanner(size_t longest = key_sequence) : longest_(longest) {}
    void set_longest(size_t longest) { longest_ = longest; }
    // Mouse reports may come: ESC [ M takes the three bytes after it.
    void set_mouse(bool on) { mouse_ = on; }

    void add(const char* bytes, size_t n);
    // The next token, taken out of what was added; kind none when nothing is left. A cut
    // token is left in place, unless give_up: then it is read as though nothing followed
    // (and a sequence too long to read, being dropped through its end, has ended).
    Token next(bool give_up = false);
    // The token next() would give, taking nothing.
    Token peek() const;
    size_t left() const { return buf_.size() - pos_; }
    std::string_view rest() const { return std::string_view(buf_).substr(pos_); }
    // Inside a string too long to read, dropping it through its end.
    bool in_long_string() const { return skip_ == Skip::string; }

private:
    Token scan(bool give_up, Skip& skip) const;
    std::string buf_;
    size_t pos_ = 0;
    size_t longest_;
    bool mouse_ = false;
    Skip skip_ = Skip::none;
};

}  // namespace dos::term
