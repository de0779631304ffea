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

// Which of the terminal's two ends is missing, or "" when both are there.
std::string not_a_terminal() {
    const bool in = isatty(STDIN_FILENO), out = isatty(STDOUT_FILENO);
    if (in && out) return "";
    if (!in && !out) return "standard input and output are not a terminal";
    return in ? "standard output is not a terminal" : "standard input (where the keys come from) is not a terminal";
}

// The advice fits the case: a display that would not take a window needs no virtual one.
[[noreturn]] void no_host(const std::string& why, bool display_failed) {
    if (!why.empty()) std::fprintf(stderr, "%s: %s\n", program(), why.c_str());
    std::fprintf(stderr, "%s needs a display or a terminal. Try one of:\n", program());
    if (!display_failed) std::fprintf(stderr, "  xvfb-run -a %s          a window on a virtual display\n", program());
    std::fprintf(stderr,
                 "  %s in a terminal        at least 53x25, for example inside tmux, its\n"
                 "                             standard input and output not redirected\n",
                 program());
    if (std::string(program()) == "zavdemo")
        std::fprintf(stderr, "  zavrec --png 100:shot.png    the headless recorder: pictures of frames\n");
    std::exit(2);
}

}  // namespace

// Asked for at the first use of the emulated PC (display/start_order.h, step 3).
dos::Host* dos::boot_host() {
    std::string why;
    bool display_failed = false;
#if ZAV_HAVE_SDL
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((display && *display) || (wayland && *wayland)) {
        if (Host* h = sdl::open_host(why)) return h;
        display_failed = true;
    }
#endif
    const std::string terminal = not_a_terminal();
#if ZAV_HAVE_TERM
    if (terminal.empty()) {
        if (Host* h = term::open_host(why)) return h;
        // A terminal is there but will not do (too small, say): the reason is the advice.
        std::fprintf(stderr, "%s: %s\n", program(), why.c_str());
        std::exit(2);
    }
#endif
    if (!why.empty()) std::fprintf(stderr, "%s: %s\n", program(), why.c_str());
    no_host(display_failed ? terminal : "no display, and " + terminal, display_failed);
}
