// The window host (SDL2): the frame buffer in a resizable window at the 4:3 shape of a VGA
// monitor, sharp pixels, the speaker as a square wave, keys as DOS codes.
//
// Life cycle: open_host() starts SDL and a hidden window on a display thread of the host's
// own, which presents about 70 pictures a second; graphics mode (13h) shows the window, text
// mode (03h) closes it and the sound and gives the display back. The program's thread only
// hands over a copy of the frame buffer every 14 ms from inside the platform calls and
// picks up keys, so its loop never waits for the display. Closing the window ends the
// program at once (exit status 0). The host object is never deleted, and an exit hook closes
// the window if the program has not (hosts/real_time_host.h).
#pragma once

#include "hosts/picture_box.h"
#include "hosts/scan_codes.h"
#include "platform/host.h"

#include <cstdint>
#include <string>

namespace dos::sdl {

// nullptr, with SDL's reason in why, when no window can be opened.
Host* open_host(std::string& why);

// The pure parts, for tests.

// A key press (SDL keycode, SDL modifier state) as DOS key codes. Printable keys give none:
// their characters arrive as text input. Ctrl with a letter gives its control code.
KeyCodes map_key(int32_t sym, uint16_t mod);

// Where the picture goes in the window: hosts/picture_box.h.
using dos::fit_picture;
using dos::Rect;

}  // namespace dos::sdl
