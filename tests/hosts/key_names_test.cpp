// The web page's keys, by the browser's names, as DOS key codes.
#include "hosts/web/key_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks how a browser key name, with the state of Shift and Ctrl, becomes the codes a DOS program
// reads. The helper turns the code array and its count into a vector, so one comparison covers
// both length and values, and the table test sends each row through it. A plain key gives one
// code, an extended key gives 0 and then a second code, and an empty vector means the key is not
// passed on.
std::vector<int> codes(const std::string& name, bool shift = false, bool ctrl = false) {
    const dos::KeyCodes k = dos::web::key_codes(name, shift, ctrl);
    // Copies just the first count entries: a count of 0 gives an empty vector, and the leading 0
    // of {0, 72} stays an ordinary element.
    return std::vector<int>(k.code, k.code + k.count);
}

TEST(WebKeyNames, Table) {
    const struct {
        const char* name;
        bool shift, ctrl;
        std::vector<int> want;
    } cases[] = {
        {"Enter", false, false, {13}},         {"Escape", false, false, {27}},
        {"Backspace", false, false, {8}},      {"Tab", false, false, {9}},
        {"Tab", true, false, {0, 15}},         // Shift-Tab: back tab
        {"ArrowUp", false, false, {0, 72}},    {"ArrowDown", false, false, {0, 80}},
        {"ArrowLeft", false, false, {0, 75}},  {"ArrowRight", true, false, {0, 77}},
        {"Home", false, false, {0, 71}},       {"End", false, false, {0, 79}},
        {"PageUp", false, false, {0, 73}},     {"PageDown", false, false, {0, 81}},
        {"Insert", false, false, {0, 82}},     {"Delete", false, false, {0, 83}},
        {"F1", false, false, {0, 59}},         {"F5", false, false, {0, 63}},
        {"F10", false, false, {0, 68}},        {"F11", false, false, {0, 133}},
        {"F12", false, false, {0, 134}},
        {"a", false, false, {97}},             {"A", true, false, {65}},
        {"?", true, false, {63}},              {" ", false, false, {32}},
        {"~", true, false, {126}},             {"c", false, false, {99}},
        {"a", false, true, {1}},               {"Z", true, true, {26}},   // Ctrl with a letter
        // Not the program's: the browser keeps them.
        {"ArrowUp", false, true, {}},          {"1", false, true, {}},
        {"Enter", false, true, {}},
        {"\xC3\xA9", false, false, {}},        // e acute: not ASCII
        {"Shift", true, false, {}},            {"Control", false, true, {}},
        {"Dead", false, false, {}},            {"F13", false, false, {}},
        {"Unidentified", false, false, {}},    {"", false, false, {}},
        {"Arrow", false, false, {}},           {"ArrowUpX", false, false, {}},
    };
    // The message adds the modifiers because the name alone does not identify a row: "Tab", "a",
    // "Enter" and "ArrowUp" each appear twice.
    for (const auto& c : cases)
        EXPECT_EQ(codes(c.name, c.shift, c.ctrl), c.want)
            << "key \"" << c.name << "\"" << (c.shift ? " shift" : "") << (c.ctrl ? " ctrl" : "");
}

}  // namespace
