// The demonstration program. Its options concern the host only: --help, --unpaced, --fps,
// --host.
#include "demo/demo.h"
#include "display/start_order.h"
#include "platform/host.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#ifndef __EMSCRIPTEN__
namespace {

const char help[] =
    "usage: zavdemo [--unpaced] [--fps N] [--host window|terminal]\n"
    "\n"
    "The demonstration of ZAV, a character-cell windowing library for a 320x200,\n"
    "256-colour VGA screen: an intro text, a turning wire-frame model and a message\n"
    "bouncing over both. It opens a window when there is a display, else it uses the\n"
    "terminal (at least 53x24).\n"
    "\n"
    "Keys:\n"
    "  ?          help (the next key closes it)\n"
    "  X x Y y    the model window a column wider, narrower, a row taller, shorter\n"
    "  any other  ends the run and shows its ticks, frames and frame rate;\n"
    "             a key then exits\n"
    "  Alt+Enter  full screen, in the window\n"
    "\n"
    "Options:\n"
    "  --unpaced  run flat out: the statistics then give the library's speed.\n"
    "             By default every frame drawn is shown, one per display refresh,\n"
    "             and the statistics give about 70 frames a second.\n"
    "  --fps N    show N frames a second (1 to 1000) instead of the display's 70:\n"
    "             the loop, and so the model's turn, goes at that pace (at 70 the\n"
    "             model makes about three turns a second)\n"
    "  --host window|terminal\n"
    "             show it there, whatever else would do: the terminal even with\n"
    "             a display. The environment variable ZAV_HOST says the same (for\n"
    "             every program built with ZAV's host choice); --host wins.\n"
    "  --help     this text\n"
    "\n"
    "Files: the font vga.fnt and the model zav-hack.plg, looked for in the current\n"
    "folder, then beside this program, then in the installed data folder\n"
    "(share/zav).\n";

// --fps N: decimal digits only, 1 to 1000.
void read_fps(const char* value) {
    const std::string v = value ? value : "";
    const bool digits = !v.empty() && v.size() <= 4 && v.find_first_not_of("0123456789") == std::string::npos;
    const unsigned fps = digits ? static_cast<unsigned>(std::stoul(v)) : 0;
    if (fps < 1 || fps > 1000) {
        std::fprintf(stderr, "zavdemo: --fps wants a number of frames a second, 1 to 1000%s%s%s\n\n%s",
                     value ? ", not '" : "", value ? value : "", value ? "'" : "", help);
        std::exit(2);
    }
    dos::set_pace_fps(fps);
}

}  // namespace

// Before the screen is built, which opens the window or takes the terminal: --help must
// show in the terminal as it is. glibc hands each constructor of the program its arguments.
// (display/start_order.h, step 2.)
// The page has no command line (its address says ?unpaced, hosts/web).
__attribute__((constructor(start_order::OPTIONS))) static void read_options(int argc, char** argv, char**) {
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(help, stdout);
            std::exit(0);
        }
        if (std::strcmp(argv[i], "--unpaced") == 0) {
            dos::set_paced(false);
            continue;
        }
        if (std::strcmp(argv[i], "--fps") == 0) {
            read_fps(i + 1 < argc ? argv[++i] : nullptr);
            continue;
        }
        // The host choice reads ZAV_HOST when the screen first needs a host.
        const char* host = std::strncmp(argv[i], "--host=", 7) == 0 ? argv[i] + 7
                           : std::strcmp(argv[i], "--host") == 0   ? (i + 1 < argc ? argv[++i] : "")
                                                                   : nullptr;
        if (host) {
            if (std::strcmp(host, "window") != 0 && std::strcmp(host, "terminal") != 0) {
                if (*host) std::fprintf(stderr, "zavdemo: --host takes window or terminal, not '%s'\n", host);
                else std::fprintf(stderr, "zavdemo: --host takes window or terminal\n");
                std::exit(2);
            }
            setenv("ZAV_HOST", host, 1);
            continue;
        }
        std::fprintf(stderr, "zavdemo: unknown argument '%s'\n\n%s", argv[i], help);
        std::exit(2);
    }
    // The data files too: what is said of them must show before the terminal is taken.
    load_demo_files();
}
#endif

int main() { return demo_main(); }
