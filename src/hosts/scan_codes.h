// The PC keyboard's scan codes of the keys that reach a program as 0 and then the code, as
// the hosts' keyboards give them.
#pragma once

namespace dos {

enum Scan : int {
    F1 = 59, Home = 71, Up = 72, PgUp = 73, Left = 75, Right = 77, End = 79, Down = 80,
    PgDn = 81, Ins = 82, Del = 83, F11 = 133, F12 = 134
};

}  // namespace dos
