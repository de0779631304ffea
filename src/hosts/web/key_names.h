// The web page's keyboard: a key press, as the browser names the key (KeyboardEvent.key) with
// the Shift and Ctrl states, as DOS key codes. The page sends the names; the codes are made
// here, from the scan codes all the hosts share.
//
// Enter 13, Escape 27, Backspace 8, Tab 9 and Shift-Tab 0 15; arrows, editing and function
// keys 0 and their scan code; a printable ASCII character its code, and Ctrl with a letter
// its control code. Anything else, and Ctrl with anything but a letter (the browser's
// shortcuts), gives nothing, and the page leaves the key to the browser.
#pragma once

#include "hosts/scan_codes.h"

#include <string_view>

namespace dos::web {

inline KeyCodes key_codes(std::string_view name, bool shift, bool ctrl) {
    struct Named {
        std::string_view name;
        int code;
    };
    static constexpr Named extended[] = {
        {"ArrowUp", Up},      {"ArrowDown", Down},   {"ArrowLeft", Left}, {"ArrowRight", Right},
        {"Home", Home},       {"End", End},          {"PageUp", PgUp},    {"PageDown", PgDn},
        {"Insert", Ins},      {"Delete", Del},       {"F1", F1},          {"F2", F1 + 1},
        {"F3", F1 + 2},       {"F4", F1 + 3},        {"F5", F1 + 4},      {"F6", F1 + 5},
        {"F7", F1 + 6},       {"F8", F1 + 7},        {"F9", F1 + 8},      {"F10", F1 + 9},
        {"F11", F11},         {"F12", F12},
    };
    static constexpr Named plain[] = {{"Enter", 13}, {"Escape", 27}, {"Backspace", 8}, {"Tab", 9}};

    const bool letter = name.size() == 1 && ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= 'A' && name[0] <= 'Z'));
    if (ctrl) return letter ? KeyCodes::one(name[0] & 0x1F) : KeyCodes{};
    if (name == "Tab" && shift) return KeyCodes::extended(BackTab);
    for (const Named& k : plain)
        if (k.name == name) return KeyCodes::one(k.code);
    for (const Named& k : extended)
        if (k.name == name) return KeyCodes::extended(k.code);
    if (name.size() == 1 && static_cast<unsigned char>(name[0]) < 0x80) return KeyCodes::one(name[0]);
    return KeyCodes{};
}

}  // namespace dos::web
