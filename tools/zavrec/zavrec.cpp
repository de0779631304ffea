// zavrec: runs the demonstration program unchanged on the headless host and writes pictures
// of chosen frames.
//
//   zavrec [--fps N] [--key F:K]... [--mouse F:X,Y,B]... [--png F:FILE]... [--raw F:FILE]...
//          [--gif FILE [--from F] [--to G]] [--scale S] [--pointer] [--strict] [--isa NAME]
//
// F is a frame number (1 = the loop's first pass) or `end` (the statistics window, shown
// while the program waits for its final key). K is a character, or esc, enter, 0xNN, ext:NN.
// A mouse event puts the pointing device at picture pixel X,Y with buttons B held (bits: 1
// left, 2 right, 4 middle); a program that has not reset the mouse takes no notice. The
// pointer is drawn into the PNG pictures only with --pointer, and only while the program
// shows it; --raw and --gif are always the frame buffer alone.
// Virtual time advances 1/N second per frame (default 70). After the last scripted event the
// recorder quits the demo itself and supplies the final key; a key or a picture asked for at
// a frame the demo never reached (it ended on a key before) fails the run. Numbers are
// decimal. A GIF with no --to runs the demo gif_seconds when nothing later is asked. The
// last line printed is `frames=N ticks=T`, the program's own counts. The font and the model are found as the demo
// finds them; --strict fails when either is missing or does not load. --isa runs the pixel
// windows' passes of that instruction set (reference, sse2, avx2, avx512) instead of the
// widest the processor has.
#include "gif_writer.h"

#include "demo/demo.h"
#include "hosts/headless/headless.h"
#include "platform/dos.h"
#include "pixel/isa.h"
#include "platform/host.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <getopt.h>
#include <string>
#include <vector>

namespace {

constexpr unsigned long END = 0;   // the frame number that stands for `end`

// Each as asked for (arg), so that one never reached can be named.
struct Key { unsigned long frame; std::vector<int> codes; std::string arg; };
struct MouseEvent { unsigned long frame; int x, y, buttons; std::string arg; };
struct Shot { unsigned long frame; std::string path; bool png; std::string arg; };

// How long a GIF with no end of its own runs the demo, when nothing later is asked.
constexpr unsigned gif_seconds = 3;
static_assert(gif_seconds == 3, "--help says how many seconds");

struct Options {
    unsigned fps = 70;
    unsigned scale = 1;
    std::vector<Key> keys;
    std::vector<MouseEvent> mouse;
    std::vector<Shot> shots;
    std::string gif;
    unsigned long gif_from = 1, gif_to = 0;   // 0: to the end of the loop
    bool strict = false;
    bool pointer = false;
};

struct Run {
    Options opt;
    unsigned long last_event = 0;   // the last frame anything is scripted for
    unsigned long last_frame = 0;   // the last frame the demo reached
    uint64_t time_ms_x_fps = 0;     // virtual time times fps, so no drift accumulates
    GifWriter gif;
    std::vector<std::string> errors;
    bool in_loop = true;
};

const char usage_text[] =
    "usage: zavrec [--fps N] [--key F:K]... [--mouse F:X,Y,B]... [--png F:FILE]...\n"
    "              [--raw F:FILE]... [--gif FILE [--from F] [--to G]] [--scale S]\n"
    "              [--pointer] [--strict] [--isa NAME]\n"
    "\n"
    "Runs the demo on a virtual clock and writes pictures of chosen frames.\n"
    "  F             a frame number from 1 (the loop's first pass), or 'end' (the\n"
    "                statistics window)\n"
    "  --key F:K     a key at frame F: a character, esc, enter, 0xNN or ext:NN\n"
    "                (0, then NN)\n"
    "  --mouse F:X,Y,B  the mouse at picture pixel X,Y (0-319, 0-199) at frame F,\n"
    "                buttons B held (0-7: 1 left, 2 right, 4 middle)\n"
    "  --png F:FILE  the screen at frame F as a PNG of 320x200 times --scale\n"
    "  --raw F:FILE  the screen at frame F as its 64,000 palette indices, by rows\n"
    "  --gif FILE    frames --from F (default 1) --to G (default: the end of the\n"
    "                loop) as a GIF; with nothing later asked, the loop runs 3\n"
    "                seconds from F (3 x --fps frames)\n"
    "  --fps N       virtual frames a second (default 70)\n"
    "  --scale S     picture scale, 1 to 16 (default 1)\n"
    "  --pointer     draw the mouse pointer into the PNG pictures while the program\n"
    "                shows it (never into --raw or --gif)\n"
    "  --strict      fail (status 1) when the font or the model is missing or does\n"
    "                not load\n"
    "  --isa NAME    the pixel windows' instruction set: reference, sse2, avx2 or\n"
    "                avx512 (default: the widest this processor has)\n"
    "After the last frame asked for, the recorder quits the demo itself; a frame\n"
    "asked for that the demo never reached (it ended on a key before) fails the\n"
    "run, status 1. It prints, last, frames=N ticks=T. The font vga.fnt and the\n"
    "model zav-hack.plg are looked for in the current folder, then beside this\n"
    "program, then in the installed data folder (share/zav).\n";

[[noreturn]] void usage(const std::string& why) {
    std::fprintf(stderr, "zavrec: %s\n%s", why.c_str(), usage_text);
    std::exit(2);
}

// Digits only, in base 10 (or 16, after a key code's 0x): a leading zero is no octal, and
// no sign or space slips through.
unsigned long parse_number(const std::string& s, const char* what, unsigned long lo, unsigned long hi, int base = 10) {
    if (s.empty()) usage(std::string("missing ") + what);
    const char* digits = base == 16 ? "0123456789abcdefABCDEF" : "0123456789";
    errno = 0;
    char* end = nullptr;
    const unsigned long v = std::strtoul(s.c_str(), &end, base);
    if (s.find_first_not_of(digits) != std::string::npos || errno || *end || v < lo || v > hi)
        usage(std::string("bad ") + what + " '" + s + "'");
    return v;
}

unsigned long parse_frame(const std::string& s) {
    if (s == "end") return END;
    return parse_number(s, "frame number", 1, 1ul << 40);
}

std::vector<int> parse_key(const std::string& k) {
    if (k.size() == 1) return {static_cast<unsigned char>(k[0])};
    if (k == "esc") return {27};
    if (k == "enter") return {13};
    if (k.rfind("0x", 0) == 0) return {static_cast<int>(parse_number(k.substr(2), "key code", 0, 255, 16))};
    if (k.rfind("ext:", 0) == 0) return {0, static_cast<int>(parse_number(k.substr(4), "scan code", 0, 255))};
    usage("bad key '" + k + "' (a character, esc, enter, 0xNN or ext:NN)");
}

// "X,Y,B" at frame f.
MouseEvent parse_mouse(unsigned long f, const std::string& m) {
    const size_t a = m.find(','), b = a == std::string::npos ? a : m.find(',', a + 1);
    if (b == std::string::npos || m.find(',', b + 1) != std::string::npos)
        usage("--mouse wants F:X,Y,BUTTONS, got '" + m + "'");
    return {f, static_cast<int>(parse_number(m.substr(0, a), "mouse x", 0, dos::screen_width - 1)),
            static_cast<int>(parse_number(m.substr(a + 1, b - a - 1), "mouse y", 0, dos::screen_height - 1)),
            static_cast<int>(parse_number(m.substr(b + 1), "mouse buttons", 0, 7)), ""};
}

// "F:REST" -> frame and rest.
std::pair<unsigned long, std::string> split(const std::string& arg, const char* flag) {
    const size_t colon = arg.find(':');
    if (colon == std::string::npos || colon + 1 == arg.size())
        usage(std::string(flag) + " wants F:VALUE, got '" + arg + "'");
    return {parse_frame(arg.substr(0, colon)), arg.substr(colon + 1)};
}

// The options: each has a long name and the letter getopt_long returns for it. A new
// option is a row here and a case below.
const option long_options[] = {
    {"fps", required_argument, nullptr, 'f'},  {"scale", required_argument, nullptr, 's'},
    {"key", required_argument, nullptr, 'k'},  {"png", required_argument, nullptr, 'p'},
    {"raw", required_argument, nullptr, 'r'},  {"gif", required_argument, nullptr, 'g'},
    {"from", required_argument, nullptr, 'F'}, {"to", required_argument, nullptr, 'T'},
    {"strict", no_argument, nullptr, 'S'},     {"isa", required_argument, nullptr, 'i'},
    {"mouse", required_argument, nullptr, 'm'}, {"pointer", no_argument, nullptr, 'P'},
    {"help", no_argument, nullptr, 'h'},
    {nullptr, 0, nullptr, 0},
};

Options parse(int argc, char** argv) {
    Options o;
    opterr = 0;   // the recorder words its own errors, and shows its usage with them
    // "+": the first argument that is not an option ends them, and is reported as unknown.
    for (;;) {
        int index = -1;
        const int c = getopt_long(argc, argv, "+:h", long_options, &index);
        if (c == -1) break;
        const std::string flag = index >= 0 ? std::string("--") + long_options[index].name : "";
        switch (c) {
        case 'f': o.fps = static_cast<unsigned>(parse_number(optarg, "--fps", 1, 100000)); break;
        case 's': o.scale = static_cast<unsigned>(parse_number(optarg, "--scale", 1, 16)); break;
        case 'k': {
            auto [f, k] = split(optarg, "--key");
            if (f == END) usage("--key at 'end' is not possible: the recorder gives the final key");
            o.keys.push_back({f, parse_key(k), std::string("--key ") + optarg});
            break;
        }
        case 'm': {
            auto [f, m] = split(optarg, "--mouse");
            if (f == END) usage("--mouse at 'end' is not possible: the loop has ended by then");
            o.mouse.push_back(parse_mouse(f, m));
            o.mouse.back().arg = std::string("--mouse ") + optarg;
            break;
        }
        case 'P': o.pointer = true; break;
        case 'p':
        case 'r': {
            auto [f, path] = split(optarg, flag.c_str());
            o.shots.push_back({f, path, c == 'p', flag + " " + optarg});
            break;
        }
        case 'g': o.gif = optarg; break;
        case 'F': o.gif_from = parse_frame(optarg); break;
        case 'T': o.gif_to = parse_frame(optarg); break;
        case 'S': o.strict = true; break;
        case 'i': {
            Isa isa;
            if (!isa_from_name(optarg, &isa))
                usage(std::string("unknown --isa '") + optarg + "' (reference, sse2, avx2 or avx512)");
            if (!set_default_isa(isa)) usage(std::string("this processor cannot run --isa ") + optarg);
            break;
        }
        case 'h':
            std::fputs(usage_text, stdout);
            std::exit(0);
        case ':': usage(std::string(argv[optind - 1]) + " needs a value");
        default: usage("unknown argument '" + std::string(argv[optind - 1]) + "'");
        }
    }
    if (optind < argc) usage("unknown argument '" + std::string(argv[optind]) + "'");
    if (argc < 2)
        usage("nothing asked: name a picture to write (--png F:FILE, --raw F:FILE or --gif FILE) or a key "
              "to press (--key F:K)");
    if (o.gif.empty() && (o.gif_from != 1 || o.gif_to != 0)) usage("--from and --to go with --gif");
    if (o.gif_from == END) usage("--from must be a frame number");
    if (o.gif_to != END && o.gif_to < o.gif_from)
        usage("--to " + std::to_string(o.gif_to) + " comes before --from " + std::to_string(o.gif_from) +
              ": the GIF would have no frame");
    return o;
}

void take_shots(Run& run, unsigned long frame) {
    for (const Shot& s : run.opt.shots) {
        if (s.frame != frame) continue;
        std::string err;
        const bool ok = s.png ? dos::headless::write_png(s.path, run.opt.scale, &err, run.opt.pointer)
                              : dos::headless::write_raw(s.path, &err);
        if (!ok) run.errors.push_back(err);
    }
}

void gif_frame(Run& run) {
    if (!run.gif.is_open()) return;
    std::string err;
    if (!run.gif.add_frame(dos::video_memory(), dos::palette(), err)) {
        run.errors.push_back(err);
        run.gif.close(err);
    }
}

void on_frame(unsigned long frame, void* ctx) {
    Run& run = *static_cast<Run*>(ctx);
    run.last_frame = frame;
    take_shots(run, frame);
    const Options& o = run.opt;
    if (!o.gif.empty() && frame >= o.gif_from && (o.gif_to == END || frame <= o.gif_to)) gif_frame(run);
    for (const Key& k : o.keys)
        if (k.frame == frame)
            for (int c : k.codes) dos::headless::push_key(c);
    for (const MouseEvent& m : o.mouse)
        if (m.frame == frame) dos::headless::push_mouse(m.x, m.y, m.buttons);
    // Past the script: quit, one key a pass (a first one may only close the help window).
    if (frame > run.last_event && !dos::key_queued()) dos::headless::push_key('q');
    // The next pass happens 1/fps second later.
    const uint64_t before = run.time_ms_x_fps / o.fps;
    run.time_ms_x_fps += 1000;
    dos::headless::advance_ms(static_cast<unsigned>(run.time_ms_x_fps / o.fps - before));
}

void on_idle(void* ctx) {
    Run& run = *static_cast<Run*>(ctx);
    if (run.in_loop) {
        // The loop has ended and the statistics window waits for its final key.
        run.in_loop = false;
        take_shots(run, END);
        if (!run.opt.gif.empty() && run.opt.gif_to == END) gif_frame(run);
    }
    dos::headless::push_key(' ');
}

}  // namespace

// The recorder's program runs on the headless host from the first use of the emulated PC
// (src/display/start_order.h, step 4).
dos::Host* dos::boot_host() {
    dos::headless::install();
    return dos::attached_host();
}

int main(int argc, char** argv) {
    static Run run;
    run.opt = parse(argc, argv);
    if (run.opt.shots.empty() && run.opt.gif.empty())
        std::fprintf(stderr, "zavrec: no --png, --raw or --gif given: only the counts are printed\n");
    if (!load_demo_files() && run.opt.strict) {
        std::fprintf(stderr, "zavrec: --strict: not run without its data files\n");
        return 1;
    }
    for (const Key& k : run.opt.keys) run.last_event = std::max(run.last_event, k.frame);
    for (const MouseEvent& m : run.opt.mouse) run.last_event = std::max(run.last_event, m.frame);
    for (const Shot& s : run.opt.shots) run.last_event = std::max(run.last_event, s.frame);
    if (!run.opt.gif.empty()) {
        run.last_event = std::max(run.last_event, run.opt.gif_to == END
                                                      ? run.opt.gif_from + gif_seconds * run.opt.fps - 1
                                                      : run.opt.gif_to);
        std::string err;
        const unsigned delay_cs = std::max(2u, (100 + run.opt.fps / 2) / run.opt.fps);
        if (!run.gif.open(run.opt.gif, run.opt.scale, delay_cs, err)) {
            std::fprintf(stderr, "zavrec: %s\n", err.c_str());
            return 1;
        }
    }
    dos::headless::set_frame_hook(on_frame, &run);
    dos::headless::set_idle_hook(on_idle, &run);

    const RunStats stats = run_demo(demo_scene());

    // What was asked for at a frame the demo never reached (it ended on a key before).
    const std::string ended = "the demo ended at frame " + std::to_string(run.last_frame);
    for (const Key& k : run.opt.keys)
        if (k.frame > run.last_frame) run.errors.push_back(k.arg + ": not pressed: " + ended);
    for (const MouseEvent& m : run.opt.mouse)
        if (m.frame > run.last_frame) run.errors.push_back(m.arg + ": not moved: " + ended);
    for (const Shot& s : run.opt.shots)
        if (s.frame != END && s.frame > run.last_frame) run.errors.push_back(s.arg + ": not written: " + ended);
    std::string err;
    const unsigned long gif_last = run.opt.gif_to == END ? run.opt.gif_from : run.opt.gif_to;
    const bool cut_gif = run.gif.is_open() && gif_last > run.last_frame;
    // The frame to name: the first of the range when none was reached, else its last.
    const unsigned long gif_missed = run.gif.frames() == 0 ? run.opt.gif_from : gif_last;
    // A GIF without the frames asked for is not the one asked for: not kept.
    if (!run.gif.close(err, !cut_gif)) run.errors.push_back(err);
    if (cut_gif) {
        run.errors.push_back(run.opt.gif + ": not written: " + ended + ", before frame " + std::to_string(gif_missed));
    }
    for (const std::string& e : run.errors) std::fprintf(stderr, "zavrec: %s\n", e.c_str());
    std::printf("frames=%ld ticks=%ld\n", stats.frames, stats.ticks);
    return run.errors.empty() ? 0 : 1;
}
