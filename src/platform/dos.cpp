// The emulated PC's state and calls: plain typed memory for the video adapter, timer channel
// 2 and the speaker gate, with the real machine reached only through the attached Host.
#include "platform/dos.h"
#include "platform/host.h"
#include "platform/machine.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace dos {
namespace {

// What the program wrote on standard output reached it, or the run failed: a full disk or a
// closed pipe would otherwise lose the program's last words (a recorder's counts, --help)
// with status 0. Run at exit after everything else that exit runs, since it was registered
// before anything else (display/start_order.h, step 11).
void check_standard_output() {
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    const int error = errno;
    if (flushed && !std::ferror(stdout)) return;
    std::fprintf(stderr, "%s: standard output: %s\n", program_invocation_short_name,
                 error ? std::strerror(error) : "a write failed");
    _exit(1);
}

// A program started with standard input, output or error closed (`2>&-`, some launchers and
// daemons) would hand the next file it opens that number: the display's socket would become
// standard error, and any library's message would go into it. Each closed one gets /dev/null
// before any constructor can open anything: at the earliest priority a program may use
// (display/start_order.h, step 1).
__attribute__((constructor(101))) void open_standard_descriptors() {
    for (int fd = 0; fd <= 2; fd++) {
        if (fcntl(fd, F_GETFD) != -1) continue;
        const int null = ::open("/dev/null", O_RDWR);
        if (null < 0) break;   // nothing to give them
        if (null != fd) {      // not the lowest free number: cannot happen, but never leak it
            dup2(null, fd);
            ::close(null);
        }
    }
    std::atexit(check_standard_output);
}

// Programmable interval timer, channel 2 (the speaker's tone generator).
struct TimerChannel2 {
    uint16_t reload = 0;        // divisor of 1,193,182 Hz; 0 means 65,536
    uint8_t access = 3;         // control word bits 4-5: 1 low byte, 2 high byte, 3 low then high
    uint8_t mode = 3;           // control word bits 1-3
    bool high_next = false;     // lobyte/hibyte flip-flop
    bool counting = false;      // a full divisor has been loaded
};

struct Machine {
    uint8_t frame[frame_bytes] = {};
    Rgb dac[256] = {};
    uint8_t mode = 0x03;
    TimerChannel2 pit2;
    uint8_t port61 = 0;         // bit 0 timer-2 gate, bit 1 speaker data enable
    Host* host = nullptr;
    uint64_t clock_origin_ms = 0;
    std::deque<int> keys;
    bool extended_next = false;   // the last code posted was an extended key's 0
    bool dropped_lead = false;    // and it was dropped
    bool booted = false;
};

Machine& pc() {
    // Built at first use, so static constructors elsewhere may use it, and never destroyed,
    // so static destructors elsewhere (the screen going back to text mode) may too.
    static Machine* m = new Machine;
    return *m;
}

void load_default_palette(Rgb* dac) {
    // The power-on palette of mode 13h, in 6-bit DAC values.
    static const uint8_t text16[16][3] = {
        {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
        {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
        {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
        {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
    static const uint8_t greys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
    // Nine blocks of 24 hues: high, medium and low intensity, each at high, medium and low
    // saturation. Each row is {lo, a, b, c, hi}, the five levels a hue circle walks through.
    static const uint8_t levels[9][5] = {
        {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
        {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
        {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16}};
    // Hue circle: blue -> magenta -> red -> yellow -> green -> cyan -> blue, as level indices.
    static const uint8_t wheel[24][3] = {
        {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 4}, {4, 0, 3}, {4, 0, 2}, {4, 0, 1},
        {4, 0, 0}, {4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}, {3, 4, 0}, {2, 4, 0}, {1, 4, 0},
        {0, 4, 0}, {0, 4, 1}, {0, 4, 2}, {0, 4, 3}, {0, 4, 4}, {0, 3, 4}, {0, 2, 4}, {0, 1, 4}};
    auto widen = [](uint8_t v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); };
    auto set = [&](int i, uint8_t r, uint8_t g, uint8_t b) { dac[i] = {widen(r), widen(g), widen(b)}; };
    for (int i = 0; i < 16; i++) set(i, text16[i][0], text16[i][1], text16[i][2]);
    for (int i = 0; i < 16; i++) set(16 + i, greys[i], greys[i], greys[i]);
    for (int blk = 0; blk < 9; blk++)
        for (int h = 0; h < 24; h++) {
            const uint8_t* lv = levels[blk];
            set(32 + blk * 24 + h, lv[wheel[h][0]], lv[wheel[h][1]], lv[wheel[h][2]]);
        }
    for (int i = 248; i < 256; i++) set(i, 0, 0, 0);
}

Machine& boot() {
    Machine& m = pc();
    if (!m.booted) {
        m.booted = true;
        load_default_palette(m.dac);
        if (!m.host) {
            if (Host* h = boot_host()) attach(h);
        }
    }
    return m;
}

}  // namespace

Host* serviced_host() {
    Machine& m = boot();
    if (m.host) m.host->service();
    return m.host;
}

namespace {

// Port handlers, named after their ports.
uint8_t read_p42(Machine& m) {
    // The counter's current value is not modelled; reading gives the reload value.
    TimerChannel2& t = m.pit2;
    uint8_t v;
    if (t.access == 3) {
        v = t.high_next ? static_cast<uint8_t>(t.reload >> 8) : static_cast<uint8_t>(t.reload);
        t.high_next = !t.high_next;
    } else {
        v = t.access == 2 ? static_cast<uint8_t>(t.reload >> 8) : static_cast<uint8_t>(t.reload);
    }
    return v;
}

void write_p42(Machine& m, uint8_t v) {
    TimerChannel2& t = m.pit2;
    switch (t.access) {
    case 1: t.reload = static_cast<uint16_t>((t.reload & 0xFF00) | v); t.counting = true; break;
    case 2: t.reload = static_cast<uint16_t>((t.reload & 0x00FF) | (v << 8)); t.counting = true; break;
    default:
        if (!t.high_next) {
            t.reload = static_cast<uint16_t>((t.reload & 0xFF00) | v);
            t.counting = false;
        } else {
            t.reload = static_cast<uint16_t>((t.reload & 0x00FF) | (v << 8));
            t.counting = true;
        }
        t.high_next = !t.high_next;
    }
}

void write_p43(Machine& m, uint8_t v) {
    if ((v >> 6) != 2) return;          // only channel 2 is modelled
    uint8_t access = (v >> 4) & 3;
    if (access == 0) return;            // counter latch: nothing to latch in this model
    m.pit2.access = access;
    m.pit2.mode = (v >> 1) & 7;
    m.pit2.high_next = false;
    m.pit2.counting = false;
}

uint8_t read_p61(Machine& m) { return m.port61; }
void write_p61(Machine& m, uint8_t v) { m.port61 = v; }

}  // namespace

// A program's strong definition takes its place (display/start_order.h, step 4).
__attribute__((weak)) Host* boot_host() { return nullptr; }

namespace {
bool pacing = true;          // the program's wishes, read by its host: not part of the machine
unsigned pacing_fps = 0;
}
void set_paced(bool paced) { pacing = paced; }
bool paced() { return pacing; }
void set_pace_fps(unsigned fps) { pacing_fps = fps; }
unsigned pace_fps() { return pacing_fps; }

namespace {
std::string& program_title() {   // made at first use: a program may name itself from a constructor
    static std::string* t = new std::string("ZAV");
    return *t;
}
}  // namespace
void set_title(const char* title) { program_title() = title ? title : "ZAV"; }
const char* title() { return program_title().c_str(); }

void attach(Host* host) {
    Machine& m = pc();
    if (!m.booted) {   // a host attached before the first call: the machine starts up now
        m.booted = true;
        load_default_palette(m.dac);
    }
    m.host = host;
    mouse_power_on();   // a new pointing device, if any: the program resets it again
    m.clock_origin_ms = host ? host->now_ms() : 0;
    if (host) host->video_mode_changed(m.mode);
}

Host* attached_host() { return pc().host; }

void post_key(int code) {
    Machine& m = pc();
    // An extended key's scan code goes where its 0 went: in, or dropped with it.
    const bool scan = m.extended_next;
    m.extended_next = !scan && (code & 0xFF) == 0;
    if (scan ? m.dropped_lead : m.keys.size() + (m.extended_next ? 2 : 1) > key_queue_limit) {
        m.dropped_lead = m.extended_next;
        return;
    }
    m.dropped_lead = false;
    m.keys.push_back(code & 0xFF);
}
bool key_queued() { return !pc().keys.empty(); }
unsigned keys_queued() { return static_cast<unsigned>(pc().keys.size()); }
void clear_keys() { pc().keys.clear(); }

void set_video_mode(uint8_t mode) {
    Machine& m = boot();
    m.mode = mode;
    if (mode == 0x13) {
        std::memset(m.frame, 0, sizeof m.frame);
        load_default_palette(m.dac);
    }
    if (m.host) m.host->video_mode_changed(mode);
}

uint8_t video_mode() { return boot().mode; }
uint8_t* video_memory() { return pc().frame; }
const Rgb* palette() { return boot().dac; }

uint8_t inportb(uint16_t port) {
    Machine& m = boot();
    switch (port) {
    case 0x42: return read_p42(m);
    case 0x61: return read_p61(m);
    default: return 0xFF;
    }
}

void outportb(uint16_t port, uint8_t value) {
    Machine& m = boot();
    switch (port) {
    case 0x42: write_p42(m, value); break;
    case 0x43: write_p43(m, value); break;
    case 0x61: write_p61(m, value); break;
    default: break;
    }
}

unsigned speaker_hz() {
    const Machine& m = boot();
    // Gate and data enable both on, a square wave (mode 3) with a loaded divisor.
    if ((m.port61 & 3) != 3 || !m.pit2.counting || (m.pit2.mode & 3) != 3) return 0;
    unsigned divisor = m.pit2.reload ? m.pit2.reload : 65536u;
    return (1193182u + divisor / 2) / divisor;
}

long clock() {
    Host* h = serviced_host();
    if (!h) return 0;
    uint64_t ms = h->now_ms() - pc().clock_origin_ms;
    return static_cast<long>(ms * 182 / 10000);   // 18.2 ticks a second
}

int kbhit() {
    Host* h = serviced_host();
    if (h) h->kbhit_called();
    return key_queued() ? 1 : 0;
}

int getch() {
    Host* h = serviced_host();
    Machine& m = pc();
    while (m.keys.empty()) {
        if (!h) return 0;   // nobody can ever type: do not hang
        h->wait_key();
        if (m.keys.empty()) h->service();
    }
    int code = m.keys.front();
    m.keys.pop_front();
    return code;
}

void delay(unsigned ms) {
    Host* h = serviced_host();
    if (h) h->wait_ms(ms);
}

}  // namespace dos
