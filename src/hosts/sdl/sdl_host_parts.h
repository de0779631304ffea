// The window host's parts that need no window, for the host and its tests.
#pragma once

#include "hosts/picture_box.h"
#include "hosts/scan_codes.h"

#include <cstdint>

namespace dos::sdl {

// A key press (SDL keycode, SDL modifier state) as DOS key codes. Printable keys give none:
// their characters arrive as text input. Ctrl with a letter gives its control code.
KeyCodes map_key(int32_t sym, uint16_t mod);

// Where the picture goes in the window: hosts/picture_box.h. Its size, for the display's
// usable area, is also the window's first size.
using dos::fit_picture;
using dos::Rect;

}  // namespace dos::sdl
