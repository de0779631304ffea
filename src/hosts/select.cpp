// The program's choice of host, made at the first use of the emulated PC: a window when a
// display is there, else the terminal when standard output is one, else advice.
#include "platform/host.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#if ZAV_HAVE_SDL
#include "hosts/sdl/sdl_host.h"
#endif
#if ZAV_HAVE_TERM
#include "hosts/term/term_host.h"
#endif

namespace {

const char* program() { return program_invocation_short_name; }   // glibc's, in <errno.h>

[[noreturn]] void no_host(const std::string& why) {
    if (!why.empty()) std::fprintf(stderr, "%s: %s\n", program(), why.c_str());
    std::fprintf(stderr,
                 "%s needs a display or a terminal. Try one of:\n"
                 "  xvfb-run -a %s          a window on a virtual display\n"
                 "  %s in a terminal        at least 53x25, for example inside tmux\n",
                 program(), program(), program());
    if (std::string(program()) == "zavdemo")
        std::fprintf(stderr, "  zavrec --png 100:shot.png    the headless recorder: pictures of frames\n");
    std::exit(2);
}

}  // namespace

dos::Host* dos::boot_host() {
    std::string why;
#if ZAV_HAVE_SDL
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((display && *display) || (wayland && *wayland)) {
        if (Host* h = sdl::open_host(why)) return h;
    }
#endif
#if ZAV_HAVE_TERM
    if (isatty(STDOUT_FILENO) && isatty(STDIN_FILENO)) {
        if (Host* h = term::open_host(why)) return h;
        // A terminal is there but will not do (too small, say): the reason is the advice.
        std::fprintf(stderr, "%s: %s\n", program(), why.c_str());
        std::exit(2);
    }
#endif
    no_host(why.empty() ? "no display and standard output is not a terminal" : why);
}
