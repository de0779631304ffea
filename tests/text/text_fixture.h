// The text tests' fixture: the tests' one fixture (support/screen_fixture.h), and a reading of
// a window's stored row.
#pragma once

#include "support/screen_fixture.h"
#include "text/textwin.h"

#include <string>

// Row y of a window's store, columns x0..x1, as characters.
inline std::string stored_row(const TextWindow& w, unsigned y, unsigned x0, unsigned x1) {
    std::string s;
    for (unsigned x = x0; x <= x1; x++) s += static_cast<char>(w.char_at(x, y));
    return s;
}

using TextTest = ScreenTest;
