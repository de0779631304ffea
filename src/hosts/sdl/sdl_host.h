/// \file
/// The window host (SDL2): the frame buffer in a resizable window at the 4:3 shape of a VGA
/// monitor, sharp pixels, the speaker as a square wave, keys as DOS codes.
///
/// Life cycle: open_host() starts SDL and a hidden window on a display thread of the host's
/// own; graphics mode (13h) shows the window, text mode (03h) closes it and the sound and
/// gives the display back. The window's first size is the largest of the 4:3 shape that
/// fits the display's usable area, a whole number of pixels per picture column where that
/// loses little; Alt+Enter toggles full screen. The program's thread hands over a copy of the
/// frame buffer from inside the platform calls (at each refresh when paced, platform/host.h)
/// and picks up keys, so its loop never waits for the display's drawing. Closing the window
/// ends the program at once (exit status 0). The host object is never deleted, and an exit
/// hook closes the window if the program has not. The mouse's moves and buttons reach the
/// driver (platform/host.h) as the picture pixel under the pointer, through the picture's
/// fit; once the program shows its pointer, the host draws it over the picture and hides the
/// system's pointer there.
#pragma once

#include "platform/host.h"

#include <string>

/// The window host.
namespace dos::sdl {

/// Open the window host for the rest of the run (a program's boot_host() returns it);
/// nullptr, with SDL's reason in why, when no window can be opened.
Host* open_host(std::string& why);

}  // namespace dos::sdl
