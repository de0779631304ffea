// The window's size as the X server has it.
#pragma once

struct SDL_Window;

namespace dos::sdl {

// False where the window is not an X window or the server gave no size. SDL takes a window
// made full screen to be the display's size as soon as it asks for it; without a window
// manager to grant it, the X window keeps its size, which only the server knows.
bool x11_window_size(SDL_Window* window, int& w, int& h);

}  // namespace dos::sdl
