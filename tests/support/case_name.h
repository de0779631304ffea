// Names for the cases of parameterised tests, so that each case can be picked with
// `ctest -R` or --gtest_filter and a failure says which input it was: a description becomes
// one word in CamelCase; a string of bytes is spelt out, printable letters and digits as
// they are, everything else by name or in hex.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <string>

namespace zav_test {

// "x narrows by one column" -> "XNarrowsByOneColumn"
inline std::string camel_name(const std::string& text) {
    std::string name;
    bool up = true;
    for (unsigned char c : text) {
        if (!std::isalnum(c)) {
            up = true;
            continue;
        }
        name += up ? static_cast<char>(std::toupper(c)) : static_cast<char>(c);
        up = false;
    }
    return name.empty() ? "Empty" : name;
}

// "\x1b[1;5A" -> "Esc_LBracket_1_Semicolon_5_A"; "\xc3\xa9" -> "xC3_xA9"
inline std::string bytes_name(const std::string& bytes) {
    static const struct { char c; const char* name; } named[] = {
        {'\x1b', "Esc"}, {'[', "LBracket"}, {']', "RBracket"}, {';', "Semicolon"}, {'~', "Tilde"},
        {'?', "Question"}, {' ', "Space"}, {'\r', "CR"}, {'\n', "LF"}, {'\t', "Tab"}, {'\b', "BS"},
        {'\x7f', "Del"}, {'/', "Slash"}, {'*', "Star"}, {'@', "At"}, {'#', "Hash"}};
    std::string name;
    for (unsigned char c : bytes) {
        if (!name.empty()) name += '_';
        if (std::isalnum(c)) {
            name += static_cast<char>(c);
            continue;
        }
        const char* word = nullptr;
        for (const auto& n : named)
            if (static_cast<unsigned char>(n.c) == c) word = n.name;
        if (word) {
            name += word;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "x%02X", c);
            name += hex;
        }
    }
    return name.empty() ? "Empty" : name;
}

// The generator for INSTANTIATE_TEST_SUITE_P over cases that have a `name` member.
struct ByName {
    template <class Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const {
        return camel_name(info.param.name);
    }
};

}  // namespace zav_test
