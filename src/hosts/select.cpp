// The program's choice of host, made at the first use of the emulated PC: the one ZAV_HOST
// names (window or terminal; zavdemo's --host sets it), else a window when a display is
// there, else the terminal when standard output is one, else advice.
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

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "%s: %s\n", program(), why.c_str());
    std::exit(2);
}

// The advice fits the case: a display that would not take a window needs no virtual one.
[[noreturn]] void no_host(const std::string& why, bool display_failed) {
    if (!why.empty()) std::fprintf(stderr, "%s: %s\n", program(), why.c_str());
    const std::string again = this_command();
    std::fprintf(stderr, "%s needs a display or a terminal. Try one of:\n", program());
    if (!display_failed)
        std::fprintf(stderr, "  xvfb-run -a %s\n      a window on a virtual display\n", again.c_str());
    std::fprintf(stderr,
                 "  %s\n      in a terminal of at least 53x24 (inside tmux, say), its standard input\n"
                 "      and output not redirected\n",
                 again.c_str());
    if (std::string(program()) == "zavdemo")
        std::fprintf(stderr, "  %s --png 100:shot.png\n      the headless recorder: a picture of frame 100\n",
                     recorder_command().c_str());
    std::exit(2);
}

// The terminal host, or the reason it will not do as the end of the program.
dos::Host* terminal_or_fail(const std::string& terminal) {
#if ZAV_HAVE_TERM
    std::string why = terminal;
    if (why.empty())
        if (dos::Host* h = dos::term::open_host(why)) return h;
    fail(why);
#else
    (void)terminal;
    fail("this build has no terminal host");
#endif
}

// The host ZAV_HOST asks for: that one or none.
dos::Host* asked_host(const std::string& want) {
    if (want == "terminal") return terminal_or_fail(not_a_terminal());
    if (want != "window") fail("ZAV_HOST=" + want + " is not one of window, terminal");
#if ZAV_HAVE_SDL
    std::string why;
    if (dos::Host* h = dos::sdl::open_host(why)) return h;
    fail("no window: " + why);
#else
    fail("this build has no window host (SDL2 was not installed)");
#endif
}

}  // namespace

// Asked for at the first use of the emulated PC (display/start_order.h, step 4).
dos::Host* dos::boot_host() {
    if (const char* want = std::getenv("ZAV_HOST"); want && *want) return asked_host(want);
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
    // A terminal is there but will not do (too small, say): the reason is the advice.
    if (terminal.empty()) return terminal_or_fail(terminal);
#endif
    if (!why.empty()) std::fprintf(stderr, "%s: %s\n", program(), why.c_str());
    no_host(display_failed ? terminal : "no display, and " + terminal, display_failed);
}
