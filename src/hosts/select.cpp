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

// The command that starts this program again from where the user is: `make demo` when make
// started the demo (its target runs it from the build's bin folder), else the name it was
// started by (a path when it was not found on the PATH).
std::string this_command() {
    if (std::getenv("MAKELEVEL") && std::string(program()) == "zavdemo") return "make demo";
    return program_invocation_name;   // glibc's argv[0]
}

// The recorder beside this program, by a name that reaches it from where the user is.
std::string recorder_command() {
    if (std::getenv("MAKELEVEL")) return "build/bin/zavrec";
    const std::string self = program_invocation_name;
    const size_t slash = self.rfind('/');
    return slash == std::string::npos ? "zavrec" : self.substr(0, slash + 1) + "zavrec";
}

// The advice fits the case: a display that would not take a window needs no virtual one.
[[noreturn]] void no_host(const std::string& why, bool display_failed) {
    if (!why.empty()) std::fprintf(stderr, "%s: %s\n", program(), why.c_str());
    const std::string again = this_command();
    std::fprintf(stderr, "%s needs a display or a terminal. Try one of:\n", program());
    if (!display_failed)
        std::fprintf(stderr, "  xvfb-run -a %s\n      a window on a virtual display\n", again.c_str());
    std::fprintf(stderr,
                 "  %s\n      in a terminal of at least 53x25 (inside tmux, say), its standard input\n"
                 "      and output not redirected\n",
                 again.c_str());
    if (std::string(program()) == "zavdemo")
        std::fprintf(stderr, "  %s --png 100:shot.png\n      the headless recorder: a picture of frame 100\n",
                     recorder_command().c_str());
    std::exit(2);
}

}  // namespace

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
