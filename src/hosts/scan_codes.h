// The PC keyboard's scan codes of the keys that reach a program as 0 and then the code, as
// the hosts' keyboards give them, and the one or two codes a key press gives.
#pragma once

namespace dos {

enum Scan : int {
    BackTab = 15, F1 = 59, Home = 71, Up = 72, PgUp = 73, Left = 75, Right = 77, End = 79,
    Down = 80, PgDn = 81, Ins = 82, Del = 83, F11 = 133, F12 = 134
};

// What one key press gives the program: nothing, one code, or 0 and a scan code.
struct KeyCodes {
    int count = 0;
    int code[2] = {0, 0};

    static KeyCodes one(int c) { return KeyCodes{1, {c, 0}}; }
    static KeyCodes extended(int scan) { return KeyCodes{2, {0, scan}}; }
};

}  // namespace dos
