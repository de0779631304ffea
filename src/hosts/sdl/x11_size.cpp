// The window's size as the X server has it, apart from the rest of the host so that Xlib's
// header (and its macros) stay here. Xlib is the one SDL loaded: no link against it.
#include "hosts/sdl/x11_size.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <dlfcn.h>

namespace dos::sdl {

bool x11_window_size(SDL_Window* window, int& w, int& h) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!xlib) return false;
    using Geometry = Status (*)(Display*, Drawable, Window*, int*, int*, unsigned*, unsigned*, unsigned*, unsigned*);
    auto geometry = reinterpret_cast<Geometry>(dlsym(xlib, "XGetGeometry"));
    Window root;
    int x, y;
    unsigned width, height, border, depth;
    const bool ok = geometry && geometry(info.info.x11.display, info.info.x11.window, &root, &x, &y, &width, &height,
                                         &border, &depth);
    dlclose(xlib);   // only the reference NOLOAD took: SDL keeps it loaded
    if (!ok) return false;
    w = static_cast<int>(width);
    h = static_cast<int>(height);
    return true;
#else
    (void)window, (void)w, (void)h;
    return false;
#endif
}

}  // namespace dos::sdl
