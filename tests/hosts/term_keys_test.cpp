// The terminal's bytes as DOS key codes.
#include "hosts/term/term_keys.h"

#include "platform/mouse.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dos::term {
void PrintTo(const MouseEvent& e, std::ostream* os) {
    *os << "(" << e.x << "," << e.y << " buttons " << e.buttons << " mods " << e.modifiers
        << (e.pixels ? " pixels)" : ")");
}
}  // namespace dos::term

namespace {

using dos::term::KeyDecoder;
using dos::term::MouseEvent;
using Codes = std::vector<int>;
using Events = std::vector<MouseEvent>;

Codes feed(KeyDecoder& d, const std::string& bytes, uint64_t at) {
    Codes out;
    d.feed(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), at, out);
    return out;
}

// Everything at once, then long enough for any lone Esc to count.
Codes decode(const std::string& bytes) {
    KeyDecoder d;
    Codes out = feed(d, bytes, 1000);
    d.tick(1000 + KeyDecoder::esc_timeout_ms, out);
    EXPECT_FALSE(d.pending()) << "bytes left over";
    return out;
}

struct Case {
    const char* bytes;
    Codes codes;
};

void PrintTo(const Case& c, std::ostream* os) { *os << testing::PrintToString(std::string(c.bytes)); }

// Each case is named by its bytes: KeyTable.Decodes/Esc_LBracket_A.
std::string bytes_case_name(const testing::TestParamInfo<Case>& info) {
    return zav_test::bytes_name(info.param.bytes);
}

class KeyTable : public testing::TestWithParam<Case> {};

TEST_P(KeyTable, Decodes) {
    const Case& c = GetParam();
    EXPECT_EQ(decode(c.bytes), c.codes) << "bytes: " << testing::PrintToString(std::string(c.bytes));
}

// Cut in two anywhere, the two reads coming together: the same keys as whole.
TEST_P(KeyTable, SameInEverySplit) {
    const std::string bytes = GetParam().bytes;
    for (size_t cut = 1; cut < bytes.size(); cut++) {
        KeyDecoder d;
        Codes got = feed(d, bytes.substr(0, cut), 1000);
        const Codes rest = feed(d, bytes.substr(cut), 1000);
        got.insert(got.end(), rest.begin(), rest.end());
        d.tick(1000 + KeyDecoder::esc_timeout_ms, got);
        EXPECT_EQ(got, GetParam().codes) << "cut at " << cut;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Plain, KeyTable,
    testing::Values(Case{"a", {'a'}}, Case{"Q?", {'Q', '?'}}, Case{" ", {' '}}, Case{"\r", {13}},
                    Case{"\n", {13}}, Case{"\x7f", {8}}, Case{"\b", {8}}, Case{"\t", {9}},
                    Case{"\x01", {1}}, Case{"\xc3\xa9", {0x82}}, Case{"\xe2\x95\x94", {0xC9}},
                    Case{"\xe2\x82\xac", {}},   // the euro sign: not in the code page
                    Case{"\xa9x", {'x'}}),   // a stray continuation byte
    bytes_case_name);

INSTANTIATE_TEST_SUITE_P(
    Cursor, KeyTable,
    testing::Values(Case{"\x1b[A", {0, 72}}, Case{"\x1b[B", {0, 80}}, Case{"\x1b[C", {0, 77}},
                    Case{"\x1b[D", {0, 75}}, Case{"\x1bOA", {0, 72}}, Case{"\x1bOB", {0, 80}},
                    Case{"\x1bOC", {0, 77}}, Case{"\x1bOD", {0, 75}}, Case{"\x1b[H", {0, 71}},
                    Case{"\x1bOH", {0, 71}}, Case{"\x1b[F", {0, 79}}, Case{"\x1bOF", {0, 79}},
                    Case{"\x1b[1~", {0, 71}}, Case{"\x1b[7~", {0, 71}}, Case{"\x1b[4~", {0, 79}},
                    Case{"\x1b[8~", {0, 79}}, Case{"\x1b[2~", {0, 82}}, Case{"\x1b[3~", {0, 83}},
                    Case{"\x1b[5~", {0, 73}}, Case{"\x1b[6~", {0, 81}},
                    Case{"\x1b[1;5A", {0, 72}},   // Ctrl+Up: the modifier is dropped
                    Case{"\x1bOM", {13}}, Case{"\x1bOp", {'0'}}, Case{"\x1bOy", {'9'}}),
    bytes_case_name);

INSTANTIATE_TEST_SUITE_P(
    Function, KeyTable,
    testing::Values(Case{"\x1bOP", {0, 59}}, Case{"\x1bOQ", {0, 60}}, Case{"\x1bOR", {0, 61}},
                    Case{"\x1bOS", {0, 62}}, Case{"\x1b[11~", {0, 59}}, Case{"\x1b[12~", {0, 60}},
                    Case{"\x1b[13~", {0, 61}}, Case{"\x1b[14~", {0, 62}}, Case{"\x1b[15~", {0, 63}},
                    Case{"\x1b[17~", {0, 64}}, Case{"\x1b[18~", {0, 65}}, Case{"\x1b[19~", {0, 66}},
                    Case{"\x1b[20~", {0, 67}}, Case{"\x1b[21~", {0, 68}}, Case{"\x1b[23~", {0, 133}},
                    Case{"\x1b[24~", {0, 134}}, Case{"\x1b[[A", {0, 59}}, Case{"\x1b[[E", {0, 63}},
                    Case{"\x1b[1;2P", {0, 59}}),
    bytes_case_name);

INSTANTIATE_TEST_SUITE_P(
    EscapeAndNoise, KeyTable,
    testing::Values(Case{"\x1b", {27}}, Case{"\x1b\x1b", {27, 27}}, Case{"\x1b\x1b[A", {27, 0, 72}},
                    Case{"\x1bx", {27, 'x'}},        // Alt+x
                    Case{"\x1b[", {27, '['}},        // Esc, then '[' typed on its own
                    Case{"\x1bO", {27, 'O'}}, Case{"\x1b[200~", {}},   // a sequence of no key
                    Case{"\x1b[99~a", {'a'}}, Case{"\x1b[Z", {}},
                    Case{"a\x1b[Ab", {'a', 0, 72, 'b'}}),
    bytes_case_name);

// The terminal's answers to the start-up questions, when they come after the wait for them
// (a slow link): none is a key, and what follows is read as typed. Any key ends the demo.
INSTANTIATE_TEST_SUITE_P(
    LateReplies, KeyTable,
    testing::Values(Case{"\x1b[?1;0;256S", {}},                 // colour registers, not F4
                    Case{"\x1b[?62;4c", {}},                    // device attributes
                    Case{"\x1b[6;16;8t", {}},                   // cell size
                    Case{"\x1b[>1;10;0c" "x", {'x'}},           // secondary attributes
                    Case{"\x1b_Gi=31;OK\x1b\\", {}},           // kitty graphics
                    Case{"\x1b_Gi=31;EINVAL:bad\x1b\\" "q", {'q'}},
                    Case{"\x1b_Gi=31;OK\a" "y", {'y'}},          // ended by BEL
                    Case{"\x1b_", {27, '_'}},                   // Esc, then '_' typed
                    Case{"\x1b_x", {27, '_', 'x'}}),            // Alt+_, then x
    bytes_case_name);

// A reply cut across reads is still no key; one that never ends is given up once its bytes
// stop coming, and what is typed then counts.
TEST(KeyDecoderTiming, LateRepliesAcrossReads) {
    const std::string reply = "\x1b_Gi=31;OK\x1b\\";
    for (size_t cut = 1; cut < reply.size(); cut++) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        KeyDecoder d;
        Codes got = feed(d, reply.substr(0, cut), 0);
        const Codes rest = feed(d, reply.substr(cut) + "q", 1);
        got.insert(got.end(), rest.begin(), rest.end());
        d.tick(1 + KeyDecoder::esc_timeout_ms, got);
        EXPECT_EQ(got, Codes{'q'});
    }
    // Its pieces a slow link's half second apart: still no key.
    KeyDecoder slow;
    EXPECT_EQ(feed(slow, "\x1b_Gi=31;O", 0), Codes{});
    Codes got;
    slow.tick(500, got);
    EXPECT_EQ(feed(slow, "K\x1b\\", 500), Codes{});
    slow.tick(600, got);
    EXPECT_EQ(got, Codes{});
    EXPECT_EQ(feed(slow, "q", 700), Codes{'q'});
    // Its end never comes: given up after the reply's wait.
    KeyDecoder d;
    EXPECT_EQ(feed(d, "\x1b_Gi=31;O", 0), Codes{});
    Codes out;
    d.tick(KeyDecoder::reply_timeout_ms - 1, out);
    EXPECT_TRUE(d.pending());
    d.tick(KeyDecoder::reply_timeout_ms, out);
    EXPECT_EQ(out, Codes{});
    EXPECT_EQ(feed(d, "y", KeyDecoder::reply_timeout_ms + 1), Codes{'y'});
    EXPECT_FALSE(d.pending());
    // Longer than any reply: dropped whole, however many reads it takes.
    KeyDecoder big;
    EXPECT_EQ(feed(big, "\x1b_G" + std::string(5000, 'A'), 0), Codes{});
    EXPECT_EQ(feed(big, std::string(3000, 'B') + "\x1b\\" "z", 1), Codes{'z'});
    // Its terminator cut between two reads.
    EXPECT_EQ(feed(big, "\x1b_G" + std::string(5000, 'A') + "\x1b", 2), Codes{});
    EXPECT_EQ(feed(big, "\\" "z", 3), Codes{'z'});
}

// The answers to the start-up questions that did not come in their wait, come later over a
// slow link, cut anywhere (after ESC, ESC [, ESC [ 6 ;, ESC [ ?, ESC _ ...), the rest up to a
// second later: no key. Any key ends the demo.
TEST(KeyDecoderTiming, LateRepliesCutAnywhereAreNoKeys) {
    const std::string replies[] = {"\x1b[6;20;10t", "\x1b[?1;0;256S", "\x1b_Gi=31;OK\x1b\\",
                                   "\x1b[?63;1;2;4;6;9;15;22c"};
    const uint64_t t0 = 300;
    for (const std::string& reply : replies)
        for (size_t cut = 1; cut < reply.size(); cut++) {
            SCOPED_TRACE(testing::PrintToString(reply.substr(0, cut)) + " then the rest");
            KeyDecoder d;
            d.expect_replies(0);
            Codes got = feed(d, reply.substr(0, cut), t0);
            for (uint64_t t : {t0 + KeyDecoder::esc_timeout_ms, t0 + 500, t0 + KeyDecoder::reply_timeout_ms - 1})
                d.tick(t, got);
            const Codes rest = feed(d, reply.substr(cut), t0 + KeyDecoder::reply_timeout_ms - 1);
            got.insert(got.end(), rest.begin(), rest.end());
            EXPECT_EQ(got, Codes{});
            EXPECT_EQ(feed(d, "q", t0 + KeyDecoder::reply_timeout_ms), Codes{'q'});
        }
}

// While replies are expected a lone Esc waits the long wait, and is the Esc key after it; once
// the last reply (the device attributes, however long) has come, or the replies' time is
// over, it waits its own short wait again.
TEST(KeyDecoderTiming, RepliesAreExpectedUntilTheLastOrForAWhile) {
    KeyDecoder d;
    d.expect_replies(0);
    Codes out;
    EXPECT_EQ(feed(d, "\x1b", 10), Codes{});
    d.tick(10 + KeyDecoder::reply_timeout_ms - 1, out);
    EXPECT_EQ(out, Codes{});
    d.tick(10 + KeyDecoder::reply_timeout_ms, out);
    EXPECT_EQ(out, Codes{27});

    struct After {
        const char* what;
        std::string bytes;   // what comes, at 2000
        uint64_t esc_at;     // then a lone Esc
    };
    const After afters[] = {
        {"the device attributes", "\x1b[?63;1;2;4;6;9;15;22c", 2000},
        {"the replies' time", "", KeyDecoder::reply_window_ms},
    };
    for (const After& a : afters) {
        SCOPED_TRACE(a.what);
        KeyDecoder e;
        e.expect_replies(0);
        Codes got = feed(e, a.bytes + "x", 2000);
        EXPECT_EQ(got, Codes{'x'});
        got = feed(e, "\x1b", a.esc_at);
        e.tick(a.esc_at + KeyDecoder::esc_timeout_ms, got);
        EXPECT_EQ(got, Codes{27});
    }
    // Not expected at all: a cut reply waits the Esc key's wait, as a key would.
    KeyDecoder f;
    Codes got = feed(f, "\x1b[6;", 0);
    f.tick(KeyDecoder::esc_timeout_ms, got);
    EXPECT_FALSE(f.pending());
}

TEST(KeyDecoderTiming, SequenceSplitAcrossReadsIsOneKey) {
    KeyDecoder d;
    EXPECT_EQ(feed(d, "\x1b", 0), Codes{});
    Codes out;
    d.tick(KeyDecoder::esc_timeout_ms - 1, out);
    EXPECT_EQ(out, Codes{});
    EXPECT_EQ(feed(d, "[", KeyDecoder::esc_timeout_ms - 1), Codes{});
    EXPECT_EQ(feed(d, "A", KeyDecoder::esc_timeout_ms), (Codes{0, 72}));
    EXPECT_FALSE(d.pending());
}

TEST(KeyDecoderTiming, LoneEscapeWaitsForTheTimeoutOnly) {
    KeyDecoder d;
    EXPECT_EQ(feed(d, "\x1b", 100), Codes{});
    Codes out;
    d.tick(100 + KeyDecoder::esc_timeout_ms - 1, out);
    EXPECT_EQ(out, Codes{});
    d.tick(100 + KeyDecoder::esc_timeout_ms, out);
    EXPECT_EQ(out, Codes{27});
    EXPECT_FALSE(d.pending());
}

TEST(KeyDecoderTiming, EscapeAfterAKeyTimesFromItsOwnArrival) {
    // 'a' came long ago; the Esc that followed it must get its full wait.
    KeyDecoder d;
    EXPECT_EQ(feed(d, "a\x1b", 0), Codes{'a'});
    EXPECT_EQ(feed(d, "[B", KeyDecoder::esc_timeout_ms - 1), (Codes{0, 80}));
}

TEST(KeyDecoderTiming, Utf8SplitAcrossReads) {
    KeyDecoder d;
    EXPECT_EQ(feed(d, "\xc3", 0), Codes{});
    EXPECT_EQ(feed(d, "\xa9", 1), Codes{0x82});
}

TEST(KeyDecoderTiming, BrokenSequencesAreDropped) {
    KeyDecoder d;
    EXPECT_EQ(feed(d, "\x1b[1;2;3;4;5;6;7;8;9;10;11;12", 0), Codes{});   // overlong: given up at once
    EXPECT_FALSE(d.pending());
    EXPECT_EQ(feed(d, "\x1b[12", 10), Codes{});
    Codes out;
    d.tick(10 + KeyDecoder::esc_timeout_ms, out);   // never finished
    EXPECT_EQ(out, Codes{});
    EXPECT_EQ(feed(d, "y", 100), Codes{'y'});
    EXPECT_FALSE(d.pending());
}

// A sequence past the decoder's length is noise (a garbled report, a paste of escapes): it
// is dropped whole, however the reads cut it, instead of its tail turning into typed keys
// (which end the demo). It ends at its final byte, at a byte no sequence holds, or when its
// bytes stop coming.
TEST(KeyDecoderTiming, OverlongSequencesAreDroppedWhole) {
    std::string params;
    for (int i = 0; i < 150; i++) params += "1;";
    const std::string overlong = "\x1b[" + params + "2A";
    struct Ending {
        const char* what;
        std::string after;   // bytes after the overlong sequence's parameters
        Codes want;
    };
    const Ending endings[] = {
        {"final byte", "A" "q", {'q'}},
        {"a control byte", "\r" "q", {13, 'q'}},
        {"another sequence", "\x1b[B", {0, 80}},
    };
    for (const auto& e : endings)
        for (size_t cut : {size_t{1}, size_t{7}, size_t{256}, overlong.size()}) {
            SCOPED_TRACE(std::string(e.what) + ", reads of " + std::to_string(cut));
            KeyDecoder d;
            Codes got;
            const std::string bytes = "\x1b[" + params + e.after;
            for (size_t at = 0; at < bytes.size(); at += cut) {
                const Codes c = feed(d, bytes.substr(at, cut), 0);
                got.insert(got.end(), c.begin(), c.end());
            }
            d.tick(KeyDecoder::esc_timeout_ms, got);
            EXPECT_EQ(got, e.want);
        }
    // Its bytes stop coming: a key typed later is a key.
    KeyDecoder d;
    EXPECT_EQ(feed(d, "\x1b[" + params, 0), Codes{});
    Codes out;
    d.tick(KeyDecoder::esc_timeout_ms, out);
    EXPECT_EQ(out, Codes{});
    EXPECT_EQ(feed(d, "q", KeyDecoder::esc_timeout_ms + 1), Codes{'q'});
}

}  // namespace

// The mouse's reports (SGR: CSI < b ; x ; y M, m for a release) are no key: each is an event
// with the position from 0 and the buttons held after it. Every button and modifier, presses,
// releases and moves, read alike however the reads cut them.
namespace mouse {

constexpr int L = dos::MOUSE_LEFT, R = dos::MOUSE_RIGHT, M = dos::MOUSE_MIDDLE;
constexpr int shift = 1, alt = 2, ctrl = 4;

MouseEvent at(int x, int y, int buttons, int modifiers = 0, bool pixels = false) {
    MouseEvent e;
    e.x = x, e.y = y, e.buttons = buttons, e.modifiers = modifiers, e.pixels = pixels;
    return e;
}

struct MouseCase {
    const char* what;
    std::string bytes;
    Events events;
    Codes keys = {};
};

void PrintTo(const MouseCase& c, std::ostream* os) { *os << c.what; }

class MouseTable : public testing::TestWithParam<MouseCase> {};

// Whole, byte by byte, and cut in two at every byte (all within the Esc key's wait).
TEST_P(MouseTable, DecodedHoweverTheReadsCutThem) {
    const MouseCase& c = GetParam();
    std::vector<std::vector<std::string>> splits = {{c.bytes}, {}};
    for (char ch : c.bytes) splits[1].emplace_back(1, ch);
    for (size_t i = 1; i < c.bytes.size(); i++) splits.push_back({c.bytes.substr(0, i), c.bytes.substr(i)});
    for (const auto& reads : splits) {
        SCOPED_TRACE("reads: " + testing::PrintToString(reads));
        KeyDecoder d;
        d.mouse_on();
        Codes keys;
        uint64_t t = 1000;
        for (const std::string& r : reads) {
            d.feed(reinterpret_cast<const unsigned char*>(r.data()), r.size(), t, keys);
            d.tick(++t, keys);
        }
        d.tick(t + KeyDecoder::esc_timeout_ms, keys);
        EXPECT_EQ(d.mouse(), c.events);
        EXPECT_EQ(keys, c.keys);
        EXPECT_FALSE(d.pending());
    }
}

std::string mouse_case_name(const testing::TestParamInfo<MouseCase>& info) {
    return zav_test::camel_name(info.param.what);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, MouseTable,
    testing::Values(
        MouseCase{"left press and release", "\x1b[<0;10;5M\x1b[<0;11;6m", {at(9, 4, L), at(10, 5, 0)}},
        MouseCase{"middle", "\x1b[<1;1;1M\x1b[<1;1;1m", {at(0, 0, M), at(0, 0, 0)}},
        MouseCase{"right", "\x1b[<2;53;25M\x1b[<2;53;25m", {at(52, 24, R), at(52, 24, 0)}},
        MouseCase{"two held, released one by one",
                  "\x1b[<0;3;3M\x1b[<2;3;3M\x1b[<0;3;3m\x1b[<2;3;3m",
                  {at(2, 2, L), at(2, 2, L | R), at(2, 2, R), at(2, 2, 0)}},
        MouseCase{"a move with none held", "\x1b[<35;40;12M", {at(39, 11, 0)}},
        MouseCase{"a drag with the left", "\x1b[<0;5;5M\x1b[<32;6;5M\x1b[<32;7;6M\x1b[<0;7;6m",
                  {at(4, 4, L), at(5, 4, L), at(6, 5, L), at(6, 5, 0)}},
        MouseCase{"a drag with the right seen without its press", "\x1b[<34;8;2M", {at(7, 1, R)}},
        MouseCase{"a move with none held ends a press whose release was missed",
                  "\x1b[<0;2;2M\x1b[<35;9;9M", {at(1, 1, L), at(8, 8, 0)}},
        MouseCase{"a release of no button in particular", "\x1b[<0;2;2M\x1b[<2;2;2M\x1b[<3;4;4m",
                  {at(1, 1, L), at(1, 1, L | R), at(3, 3, 0)}},
        MouseCase{"the wheel moves only", "\x1b[<0;2;2M\x1b[<64;3;3M\x1b[<65;4;4M\x1b[<66;5;5M\x1b[<67;5;5M",
                  {at(1, 1, L), at(2, 2, L), at(3, 3, L), at(4, 4, L), at(4, 4, L)}},
        MouseCase{"the buttons beyond move only", "\x1b[<128;2;2M\x1b[<129;2;2m", {at(1, 1, 0), at(1, 1, 0)}},
        MouseCase{"reports among keys", "a\x1b[<0;1;1M\x1b[Ab", {at(0, 0, L)}, {'a', 0, 72, 'b'}}),
    mouse_case_name);

INSTANTIATE_TEST_SUITE_P(
    Modifiers, MouseTable,
    testing::Values(MouseCase{"shift", "\x1b[<4;2;3M", {at(1, 2, L, shift)}},
                    MouseCase{"alt", "\x1b[<10;2;3M", {at(1, 2, R, alt)}},
                    MouseCase{"ctrl", "\x1b[<17;2;3M", {at(1, 2, M, ctrl)}},
                    MouseCase{"all three on a release", "\x1b[<0;2;3M\x1b[<28;2;3m", {at(1, 2, L), at(1, 2, 0, shift | alt | ctrl)}},
                    MouseCase{"ctrl on a move", "\x1b[<51;2;3M", {at(1, 2, 0, ctrl)}},
                    MouseCase{"shift on a drag", "\x1b[<38;2;3M", {at(1, 2, R, shift)}},
                    MouseCase{"ctrl on the wheel", "\x1b[<80;2;3M", {at(1, 2, 0, ctrl)}}),
    mouse_case_name);

// In pixels once the terminal says SGR-pixels is on (1 set, 3 set for good); cells while it
// says it is off (2) or unknown (0), and before it says.
INSTANTIATE_TEST_SUITE_P(
    Pixels, MouseTable,
    testing::Values(MouseCase{"pixels once said on", "\x1b[<0;7;7M\x1b[?1016;1$y\x1b[<0;1921;1081m",
                              {at(6, 6, L), at(1920, 1080, 0, 0, true)}},
                    MouseCase{"pixels said on for good", "\x1b[?1016;3$y\x1b[<35;12345;54321M", {at(12344, 54320, 0, 0, true)}},
                    MouseCase{"cells when unknown", "\x1b[?1016;0$y\x1b[<0;7;7M", {at(6, 6, L)}},
                    MouseCase{"cells when off", "\x1b[?1016;2$y\x1b[<0;7;7M", {at(6, 6, L)}},
                    MouseCase{"the largest report", "\x1b[?1016;1$y\x1b[<127;99999;99999M", {at(99998, 99998, 0, 7, true)}}),
    mouse_case_name);

// Malformed reports are neither events nor keys; what follows is read as typed.
INSTANTIATE_TEST_SUITE_P(
    Malformed, MouseTable,
    testing::Values(MouseCase{"two numbers", "\x1b[<0;1Mx", {}, {'x'}},
                    MouseCase{"four numbers", "\x1b[<0;1;1;1Mx", {}, {'x'}},
                    MouseCase{"an empty number", "\x1b[<0;;1Mx", {}, {'x'}},
                    MouseCase{"a button past 255", "\x1b[<256;1;1Mx", {}, {'x'}},
                    MouseCase{"a position of six digits", "\x1b[<0;123456;1Mx", {}, {'x'}},
                    MouseCase{"another final", "\x1b[<0;1;1Hx", {}, {'x'}},
                    MouseCase{"no marker", "\x1b[0;1;1Mx", {}, {'x'}}),
    mouse_case_name);

// The old form, from a terminal without SGR's: CSI M and the button, x and y as bytes of 32
// more, a release of no button in particular.
INSTANTIATE_TEST_SUITE_P(
    OldForm, MouseTable,
    testing::Values(MouseCase{"a left click", "\x1b[M +&\x1b[M#+&", {at(10, 5, L), at(10, 5, 0)}},
                    MouseCase{"a right drag", "\x1b[M\"!!\x1b[MB\"!\x1b[M#\"!", {at(0, 0, R), at(1, 0, R), at(1, 0, 0)}},
                    MouseCase{"a move, ctrl held", "\x1b[MS\xff\xff", {at(222, 222, 0, ctrl)}},
                    MouseCase{"the wheel", "\x1b[M`!!", {at(0, 0, 0)}},
                    MouseCase{"a key after it", "\x1b[M !!q", {at(0, 0, L)}, {'q'}},
                    MouseCase{"cut short", "\x1b[M !", {}}),
    mouse_case_name);

// The old form's bytes are typed keys until the terminal may send reports.
TEST(MouseDecoder, OldFormOnlyOnceReportsAreOn) {
    KeyDecoder d;
    Codes keys;
    const std::string bytes = "\x1b[M +&";
    d.feed(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 0, keys);
    EXPECT_EQ(keys, (Codes{' ', '+', '&'}));
    EXPECT_TRUE(d.mouse().empty());
}

// Switched on afresh: nothing held, cells again until the terminal says.
TEST(MouseDecoder, RestartForgetsButtonsAndPixels) {
    KeyDecoder d;
    Codes keys;
    const std::string before = "\x1b[?1016;1$y\x1b[<0;9;9M";
    d.feed(reinterpret_cast<const unsigned char*>(before.data()), before.size(), 0, keys);
    d.mouse_on();
    const std::string after = "\x1b[<35;3;3M";
    d.feed(reinterpret_cast<const unsigned char*>(after.data()), after.size(), 1, keys);
    EXPECT_EQ(d.mouse(), (Events{at(8, 8, L, 0, true), at(2, 2, 0)}));
}

}  // namespace mouse
