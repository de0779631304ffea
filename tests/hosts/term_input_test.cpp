// The terminal's input as tokens: every form of the grammar, whole and cut at every byte,
// and the replies to the start-up questions read out of it.
#include "hosts/term/term_detect.h"
#include "hosts/term/term_input.h"

#include "support/case_name.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using dos::term::InputScanner;
using dos::term::TermReplies;
using dos::term::Token;
using Kind = Token::Kind;
using Tokens = std::vector<std::string>;

// A token as a word: "ch 61", "esc", "csi ?62;4 c", "ss3 A", "str _ Gi=31;OK", "drop 3".
std::string show(const Token& t) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(t.code));
    switch (t.kind) {
    case Kind::character: return std::string("ch ") + hex;
    case Kind::escape: return "esc";
    case Kind::csi: return "csi " + std::string(t.params) + " " + static_cast<char>(t.code);
    case Kind::ss3: return std::string("ss3 ") + static_cast<char>(t.code);
    case Kind::string: return std::string("str ") + static_cast<char>(t.code) + " " + std::string(t.params);
    case Kind::dropped: return "drop " + std::to_string(t.bytes.size());
    default: return "none";
    }
}

// Dropped bytes are one word however many tokens the reads cut them into.
void append(Tokens& out, const Token& t) {
    if (t.kind == Kind::dropped && !out.empty() && out.back().compare(0, 5, "drop ") == 0) {
        out.back() = "drop " + std::to_string(std::stoul(out.back().substr(5)) + t.bytes.size());
        return;
    }
    out.push_back(show(t));
}

// The tokens of bytes read in the pieces given, then what was left cut ("cut csi"), and
// then, if give_up, what the cut token is read as when nothing more comes.
Tokens scan(const std::vector<std::string>& reads, bool give_up, size_t longest = InputScanner::key_sequence) {
    InputScanner in(longest);
    Tokens out;
    for (const std::string& r : reads) {
        in.add(r.data(), r.size());
        for (Token t = in.next(); t.kind != Kind::none && !t.cut; t = in.next()) append(out, t);
    }
    const Token left = in.next();
    if (left.cut) out.push_back("cut " + show(left).substr(0, show(left).find(' ')));
    if (give_up)
        for (Token t = in.next(true); t.kind != Kind::none; t = in.next(true)) append(out, t);
    return out;
}

struct Case {
    std::string bytes;
    Tokens tokens;
    bool give_up = false;   // tokens include what a cut token is read as when nothing follows
    size_t longest = InputScanner::key_sequence;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << testing::PrintToString(c.bytes.substr(0, 40)) << (c.bytes.size() > 40 ? "..." : "");
}

std::string case_name(const testing::TestParamInfo<Case>& info) {
    const std::string& b = info.param.bytes;
    return zav_test::bytes_name(b.size() > 24 ? b.substr(0, 12) : b) + (info.param.give_up ? "_GivenUp" : "") + "_" +
           std::to_string(info.index);
}

class Grammar : public testing::TestWithParam<Case> {};

// The whole, byte by byte, and cut in two (and, for short ones, in three) at every place:
// the same tokens each time.
TEST_P(Grammar, SameTokensHoweverTheReadsCutThem) {
    const Case& c = GetParam();
    const std::string& b = c.bytes;
    EXPECT_EQ(scan({b}, c.give_up, c.longest), c.tokens) << "whole";
    std::vector<std::string> bytes;
    for (char ch : b) bytes.emplace_back(1, ch);
    EXPECT_EQ(scan(bytes, c.give_up, c.longest), c.tokens) << "byte by byte";
    for (size_t i = 1; i < b.size(); i++) {
        EXPECT_EQ(scan({b.substr(0, i), b.substr(i)}, c.give_up, c.longest), c.tokens) << "cut at " << i;
        for (size_t j = i + 1; b.size() <= 40 && j < b.size(); j++)
            EXPECT_EQ(scan({b.substr(0, i), b.substr(i, j - i), b.substr(j)}, c.give_up, c.longest), c.tokens)
                << "cut at " << i << " and " << j;
    }
}

const std::string long_params = [] {
    std::string p;
    for (int i = 0; i < 150; i++) p += "1;";
    return p;
}();

INSTANTIATE_TEST_SUITE_P(
    Characters, Grammar,
    testing::Values(Case{"a", {"ch 61"}}, Case{"\x01\x7f\r", {"ch 1", "ch 7F", "ch D"}},
                    Case{"\xc3\xa9", {"ch E9"}}, Case{"\xe2\x95\x94", {"ch 2554"}},
                    Case{"\xf0\x9f\x98\x80", {"ch 1F600"}},
                    Case{"\xa9x", {"drop 1", "ch 78"}},              // a stray continuation byte
                    Case{"\xe2\x95" "A", {"drop 2", "ch 41"}},    // cut short by a plain byte
                    Case{"\xc3" "A", {"drop 1", "ch 41"}},           // broken: its lead dropped
                    Case{"\xe2\x95", {"cut ch"}}, Case{"\xe2\x95", {"cut ch", "drop 2"}, true}),
    case_name);

INSTANTIATE_TEST_SUITE_P(
    Escapes, Grammar,
    testing::Values(Case{"\x1b", {"cut esc"}}, Case{"\x1b", {"cut esc", "esc"}, true},
                    Case{"\x1bx", {"esc", "ch 78"}},                 // Alt+x
                    Case{"\x1b\x1b[A", {"esc", "csi  A"}},
                    Case{"\x1b\xc3\xa9", {"esc", "ch E9"}},
                    Case{"\x1b[", {"cut csi", "esc", "ch 5B"}, true},  // Esc, then [ typed
                    Case{"\x1bO", {"cut ss3", "esc", "ch 4F"}, true},
                    Case{"\x1b_", {"cut esc", "esc", "ch 5F"}, true},  // Esc, then _
                    Case{"\x1b_x", {"esc", "ch 5F", "ch 78"}},       // Alt+_, then x
                    Case{"\x1bPq", {"esc", "ch 50", "ch 71"}}, Case{"\x1b]a", {"esc", "ch 5D", "ch 61"}}),
    case_name);

INSTANTIATE_TEST_SUITE_P(
    Sequences, Grammar,
    testing::Values(Case{"\x1b[A", {"csi  A"}}, Case{"\x1b[1;5A", {"csi 1;5 A"}}, Case{"\x1b[24~", {"csi 24 ~"}},
                    Case{"\x1b[[A", {"csi [ A"}},                     // the console's F1
                    Case{"\x1b[?62;4c", {"csi ?62;4 c"}}, Case{"\x1b[>1;10;0c", {"csi >1;10;0 c"}},
                    Case{"\x1b[<0;12;7M\x1b[<0;12;7m", {"csi <0;12;7 M", "csi <0;12;7 m"}},   // a mouse
                    Case{"\x1b[6;20;10t", {"csi 6;20;10 t"}}, Case{"\x1b[1 q", {"csi 1  q"}},
                    Case{"\x1bOA\x1bOp", {"ss3 A", "ss3 p"}},
                    Case{"\x1b[6;", {"cut csi"}}, Case{"\x1b[?", {"cut csi", "drop 3"}, true},
                    Case{"\x1b[[", {"cut csi", "drop 3"}, true},
                    // Broken by a byte outside the form: that byte is read afresh.
                    Case{"\x1b[1\r", {"drop 3", "ch D"}}, Case{"\x1b[1\x1b[B", {"drop 3", "csi  B"}},
                    Case{"\x1b[\r", {"esc", "ch 5B", "ch D"}}, Case{"\x1bO\r", {"esc", "ch 4F", "ch D"}}),
    case_name);

INSTANTIATE_TEST_SUITE_P(
    Strings, Grammar,
    testing::Values(Case{"\x1b_Gi=31;OK\x1b\\", {"str _ Gi=31;OK"}}, Case{"\x1b_Gi=31;OK\a", {"str _ Gi=31;OK"}},
                    Case{"\x1bP1$r0m\x1b\\", {"str P 1$r0m"}}, Case{"\x1bP>|term(1)\x1b\\", {"str P >|term(1)"}},
                    Case{"\x1b]11;rgb:0/0/0\a" "q", {"str ] 11;rgb:0/0/0", "ch 71"}},
                    Case{"\x1b_Ga\x1b" "b\x1b\\", {"str _ Ga\x1b" "b"}},   // an ESC inside
                    Case{"\x1b_G", {"cut str"}}, Case{"\x1b_Gi=31;O", {"cut str", "drop 9"}, true}),
    case_name);

// Longer than any sequence read: dropped whole, through its end, however it is cut.
INSTANTIATE_TEST_SUITE_P(
    TooLong, Grammar,
    testing::Values(Case{"\x1b[" + long_params + "2A" "q", {"drop 304", "ch 71"}},
                    Case{"\x1b[" + long_params + "\r", {"drop 302", "ch D"}},
                    Case{"\x1b[1;2;3;4;5;6;7;8;9;10;11", {"drop 25"}},
                    Case{"\x1b[1;2;3;4;5;6;7;8;9A", {"csi 1;2;3;4;5;6;7;8;9 A"}, false, InputScanner::reply_sequence},
                    Case{"\x1b_G" + std::string(5000, 'A') + "\x1b\\" "z", {"drop 5005", "ch 7A"}},
                    Case{"\x1b_G" + std::string(5000, 'A') + "\x1b", {"drop 5003", "cut drop"}},
                    Case{"\x1b_G" + std::string(5000, 'A') + "\x1b", {"drop 5003", "cut drop", "drop 1"}, true}),
    case_name);

// A string too long to read that stops coming has ended once given up: what follows is read.
TEST(Grammar, GivingUpEndsALongString) {
    InputScanner in;
    const std::string bytes = "\x1b_G" + std::string(5000, 'A');
    in.add(bytes.data(), bytes.size());
    EXPECT_EQ(in.next().kind, Kind::dropped);
    EXPECT_TRUE(in.in_long_string());
    EXPECT_EQ(in.next(true).kind, Kind::none);
    EXPECT_FALSE(in.in_long_string());
    in.add("q", 1);
    EXPECT_EQ(show(in.next()), "ch 71");
}

// The answers of a terminal, with keys typed among them, read through take_replies as the
// start-up wait reads them: cut anywhere, carried over in partial, the same as whole.
TEST(RepliesInPieces, SameAsWhole) {
    const std::string keys = "ab\x1b[A";
    const std::string answers = "\x1b_Gi=31;OK\x1b\\" "\x1b[6;20;10t" + keys + "\x1b[?1;0;256S" "\x1b[?63;1;2;4;6;9;15;22c";
    for (size_t cut = 0; cut <= answers.size(); cut++) {
        SCOPED_TRACE("cut at " + std::to_string(cut));
        TermReplies r;
        std::string partial, typed;
        typed += dos::term::take_replies(answers.substr(0, cut), r, partial);
        typed += dos::term::take_replies(partial + answers.substr(cut), r, partial);
        EXPECT_TRUE(r.answered);
        EXPECT_TRUE(r.of(*dos::term::find_protocol("sixel")).draws);
        EXPECT_TRUE(r.of(*dos::term::find_protocol("kitty")).draws);
        EXPECT_EQ(r.cell_w, 10u);
        EXPECT_EQ(r.cell_h, 20u);
        EXPECT_EQ(r.of(*dos::term::find_protocol("sixel")).colour_registers, 256);
        EXPECT_EQ(typed, keys);
        EXPECT_EQ(partial, "");
    }
}

}  // namespace
