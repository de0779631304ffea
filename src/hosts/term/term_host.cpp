// The terminal host: raw keys in, truecolour cells out, the terminal always given back.
#include "hosts/term/term_host.h"

#include "hosts/clock_pacer.h"
#include "hosts/files/data_files.h"
#include "hosts/picture.h"
#include "hosts/real_time_host.h"
#include "hosts/term/picture_encoder.h"
#include "hosts/term/term_caps.h"
#include "hosts/term/term_cells.h"
#include "hosts/term/term_detect.h"
#include "hosts/term/term_keys.h"
#include "hosts/term/term_mouse.h"
#include "hosts/term/term_pixels.h"
#include "platform/dos.h"
#include "platform/mouse.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>
#include <thread>

#include <poll.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace dos::term {
namespace {

static_assert(min_cols == cols && min_rows == min_view_rows, "term_host.h gives the sizes fit_cells() takes");

// What the signal handlers touch: lock-free atomics (shared with the painter thread too),
// the saved terminal modes and fixed strings.
std::atomic<int> g_taken{0};     // the terminal is in our mode
std::atomic<int> g_writing{0};   // the painter is inside a write to the terminal
std::atomic<int> g_winch{0};     // the terminal was resized
std::atomic<int> g_resumed{0};   // continued after a suspend that gave the terminal back
std::atomic<int> g_mouse{0};     // the terminal's mouse reports are on
std::atomic<int> g_open{0};      // what the painter's output leaves open there (Open bits)
std::atomic<int> g_behind{0};    // the terminal lags: the painter's writes wait for it
termios g_saved;
const PictureProtocol* g_pixels = nullptr;   // the pixel mode's protocol, if any; set before g_taken
constexpr int in_fd = STDIN_FILENO, out_fd = STDOUT_FILENO;
static_assert(std::atomic<int>::is_always_lock_free, "the signal handlers use these");

// Default colours, wrap on, cursor shown, main screen back (after what a frame cut short
// left open is ended: append_closers()).
constexpr char leave_seq[] = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";
// Alternate screen, cursor hidden, no wrap at the right edge, cleared.
constexpr char enter_seq[] = "\x1b[?1049h\x1b[?25l\x1b[?7l\x1b[0m\x1b[2J";

// False when the terminal is gone, or when go_on (if given) was cleared before a write.
bool write_all(const char* p, size_t n, const std::atomic<int>* go_on = nullptr) {   // async-signal-safe
    while (n > 0) {
        if (go_on) {
            // The handshake with give_back(): either this sees the terminal given back and
            // writes nothing more, or give_back() sees this write under way and waits for it.
            g_writing.store(1);
            if (!go_on->load()) {
                g_writing.store(0);
                return false;
            }
        }
        const ssize_t w = write(out_fd, p, n);
        if (go_on) g_writing.store(0);
        if (w > 0) {
            p += w;
            n -= static_cast<size_t>(w);
        } else if (w < 0 && errno == EINTR) {
            continue;
        } else if (w < 0 && errno == EAGAIN) {
            pollfd pf{out_fd, POLLOUT, 0};
            poll(&pf, 1, 100);
        } else {
            return false;   // the terminal is gone: nothing more to say to it
        }
    }
    return true;
}

// Every signal whose default is to end the process, but the faults of the program itself
// (which must die where they happen, below): each gives the terminal back first.
constexpr int ending_signals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT,   SIGUSR1, SIGUSR2, SIGPIPE,
                                  SIGALRM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,
                                  SIGSTKFLT};
constexpr int fault_signals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS};

// The signals whose handlers give the terminal back or take it again; blocked while one of
// them runs, and while the program's thread takes or gives back the terminal itself, so
// that the terminal is given back exactly once, whole, whatever arrives when.
sigset_t handled_signals() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : ending_signals) sigaddset(&set, sig);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; sig++) sigaddset(&set, sig);
    sigaddset(&set, SIGTSTP);
    return set;
}

// Blocks the handled signals on this thread for its lifetime.
class SignalsHeld {
public:
    SignalsHeld() {
        const sigset_t set = handled_signals();
        pthread_sigmask(SIG_BLOCK, &set, &old_);
    }
    ~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &old_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t old_;
};

// Input still coming when a signal ends or stops the program (the rest of a paste, say)
// is read and dropped until it falls quiet, in our modes: a signal character acted on once
// the user's modes are back flushes the output, the restore the terminal has not read yet
// with it (our modes have NOFLSH). Bounded: a user who types on waits no longer.
void drop_input_until_quiet() {   // async-signal-safe
    constexpr int quiet_ms = 10, most_ms = 200;
    for (int waited = 0; waited < most_ms; waited += quiet_ms) {
        pollfd pf{in_fd, POLLIN, 0};
        if (poll(&pf, 1, quiet_ms) <= 0) return;
        char buf[4096];
        if (read(in_fd, buf, sizeof buf) <= 0) return;
    }
}

// When is what the program does not read: kept for the shell (TCSADRAIN) when the program
// leaves, dropped (TCSAFLUSH) when a signal ends or stops it, since the rest of a paste of
// signal characters, acted on once the user's modes are back, would flush the output with
// the restore just written in it.
void give_back(int when = TCSADRAIN) {   // async-signal-safe, and safe to repeat
    if (!g_taken.exchange(0)) return;
    const int saved_errno = errno;
    // A write of the painter's under way ends first (it writes nothing after it), unless
    // the terminal has stopped taking output: then the restore goes out regardless. On a
    // terminal that lags, what waits for it is dropped, so that the give-back does not wait
    // behind it; the terminal can then be in the middle of anything a frame opens.
    bool behind = g_behind.load();
    if (behind) tcflush(out_fd, TCOFLUSH);
    for (int i = 0; i < 500 && g_writing.load(); i++) {
        if (i == 20 && !behind) {   // a piece this slow waits for the terminal
            behind = true;
            tcflush(out_fd, TCOFLUSH);
        }
        const timespec ms{0, 1000000};
        nanosleep(&ms, nullptr);
    }
    behind = behind || g_behind.load() || g_writing.load();   // the piece under way waited, or waits yet
    if (behind) tcflush(out_fd, TCOFLUSH);
    const int open = behind ? may_be_open(g_pixels) : g_open.load();
    for (Open bit : closing_order)
        if (open & bit) write_all(closer(bit, g_pixels), std::strlen(closer(bit, g_pixels)));
    if (g_pixels) write_all(g_pixels->clear_sequence, std::strlen(g_pixels->clear_sequence));
    // The mouse's reports off; the ones already on their way are dropped with what else is
    // typed ahead, since the shell would read them as typed.
    const bool mouse = g_mouse.exchange(0);
    if (mouse) write_all(mouse_off_seq, sizeof mouse_off_seq - 1);
    write_all(leave_seq, sizeof leave_seq - 1);
    if (mouse && when != TCSAFLUSH) {
        tcdrain(out_fd);
        when = TCSAFLUSH;
    }
    if (when == TCSAFLUSH) drop_input_until_quiet();
    tcsetattr(in_fd, when, &g_saved);
    errno = saved_errno;
}

// Die of sig with its default action, so the shell sees the signal (SIGINT: status 130).
void die_of(int sig) {
    signal(sig, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
}

void on_ending_signal(int sig) {
    give_back(TCSAFLUSH);
    die_of(sig);
}

void on_fault_signal(int sig) {
    give_back(TCSAFLUSH);
    raise(sig);   // installed with SA_RESETHAND | SA_NODEFER: the default action now
}

void on_winch(int) { g_winch.store(1); }

void install(int sig, void (*handler)(int), int flags) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sa.sa_mask = handled_signals();
    sa.sa_flags = flags;
    sigaction(sig, &sa, nullptr);
}

void on_suspend(int) {
    const int saved_errno = errno;
    const bool was_taken = g_taken.load();
    give_back(TCSAFLUSH);
    die_of(SIGTSTP);   // stopped here until SIGCONT
    install(SIGTSTP, on_suspend, SA_RESTART);
    if (was_taken) g_resumed.store(1);
    errno = saved_errno;
}

// Only over the default action: a signal the user's shell ignores (nohup, say) stays ignored.
void install_over_default(int sig, void (*handler)(int), int flags) {
    struct sigaction old {};
    if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_DFL && !(old.sa_flags & SA_SIGINFO))
        install(sig, handler, flags);
}

void install_handlers() {
    for (int sig : ending_signals) install_over_default(sig, on_ending_signal, 0);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; sig++) install_over_default(sig, on_ending_signal, 0);
    // The faults over any handler (a sanitizer's, say): the terminal first, then the report.
    for (int sig : fault_signals) install(sig, on_fault_signal, SA_RESETHAND | SA_NODEFER);
    install(SIGWINCH, on_winch, SA_RESTART);
    install_over_default(SIGTSTP, on_suspend, SA_RESTART);
}

// In cells; and, where the terminal says, the size of a cell in pixels (else 0).
bool terminal_size(unsigned& w, unsigned& h, unsigned* cell_w = nullptr, unsigned* cell_h = nullptr) {
    winsize ws{};
    if (ioctl(out_fd, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return false;
    w = ws.ws_col;
    h = ws.ws_row;
    // A cell no terminal has is not said.
    const unsigned cw = ws.ws_xpixel / ws.ws_col, ch = ws.ws_ypixel / ws.ws_row;
    const bool plausible = plausible_cell(cw, ch);
    if (cell_w) *cell_w = plausible ? cw : 0;
    if (cell_h) *cell_h = plausible ? ch : 0;
    return true;
}

// The program's thread polls the keyboard and, at each display refresh, hands a copy of the
// frame buffer to a painter thread, which works out what changed (cells, or bands of
// pixels) and writes it: a slow terminal (over a network, say) then never slows the
// program's loop.
class TermHost final : public RealTimeHost {
public:
    TermHost() : RealTimeHost(frame_us) {}

    bool open(std::string& why) {
        if (!isatty(in_fd) || !isatty(out_fd)) {
            why = !isatty(in_fd) ? "standard input (where the keys come from) is not a terminal"
                                 : "standard output is not a terminal";
            return false;
        }
        // Before a byte goes out: a terminal that cannot show the screen is told nothing.
        caps_ = read_caps(std::getenv("TERM"));
        why = refusal(caps_);
        if (!why.empty()) return false;
        unsigned w = 0, h = 0;
        if (!terminal_size(w, h)) {
            why = "cannot read the terminal's size";
            return false;
        }
        if (tcgetattr(in_fd, &g_saved) != 0) {
            why = "cannot read the terminal's modes";
            return false;
        }
        // The replies come while the terminal is raw; a signal meanwhile gives it back.
        install_handlers();
        g_taken.store(1);
        const bool known = detect(why);
        g_taken.store(0);
        if (!known) return false;
        PixelLayout fits;
        CellView view;
        const bool pixels_fit = pixels_ && fit_pixels(w, h, cell_w_, cell_h_, largest_, fits);
        if (!pixels_fit && !fit_cells(w, h, view)) {
            why = "the terminal is " + std::to_string(w) + "x" + std::to_string(h) +
                  " characters; it must be at least " + std::to_string(min_cols) + "x" +
                  std::to_string(min_rows) + " (make the window larger)";
            return false;
        }
        // The program's font, found where the program finds it (it says what is missing).
        // Without it every cell shows as blocks; the screen draws no text then either.
        const std::string font = files::find_data_file("vga.fnt", files::font_bytes);
        std::string font_why;
        if (!font.empty()) glyphs_.load_file(font.c_str(), font_why);
        return true;
    }

private:
    // What the terminal shows (asked of it, unless ZAV_TERM_GRAPHICS says), and the painters
    // for it.
    bool detect(std::string& why) {
        const char* env = std::getenv("ZAV_TERM_GRAPHICS");
        TermReplies replies;
        // The console shows no pictures, and its parser knows no APC: it would print the
        // body of kitty's question as text. It is not asked.
        if (!forces_cells(env) && !caps_.pc_charset) {
            termios raw = g_saved;
            cfmakeraw(&raw);
            raw.c_lflag |= ISIG;
            raw.c_cc[VMIN] = 0;
            raw.c_cc[VTIME] = 0;
            if (tcsetattr(in_fd, TCSANOW, &raw) == 0) {
                replies = ask_terminal(in_fd, out_fd, detect_timeout_ms, typed_);
                tcsetattr(in_fd, TCSANOW, &g_saved);
                // Not all answered in time: the rest may come among the keys, cut anywhere.
                if (!replies.answered) decoder_.expect_replies(mono_us() / 1000);
            }
            if (!plausible_cell(replies.cell_w, replies.cell_h)) replies.cell_w = replies.cell_h = 0;
            unsigned w, h, cw = 0, ch = 0;
            if (replies.cell_w == 0 && terminal_size(w, h, &cw, &ch) && cw > 0 && ch > 0) {
                replies.cell_w = cw;
                replies.cell_h = ch;
            }
        }
        Graphics g;
        if (!choose_graphics(env, replies, caps_, g, why)) return false;
        cell_w_ = replies.cell_w ? replies.cell_w : 10;   // a guess, when made to show pixels
        cell_h_ = replies.cell_h ? replies.cell_h : 20;
        painter_ = std::make_unique<Painter>(glyphs_, g.blocks, depth_from_caps(caps_, std::getenv("COLORTERM")));
        if (g.pixels) {
            pixels_ = std::make_unique<PixelPainter>(*g.pixels);
            const Graphic said = replies.largest_said();
            largest_ = largest_graphic(*g.pixels, said.w, said.h);
            g_pixels = g.pixels;
        }
        return true;
    }

    static constexpr unsigned detect_timeout_ms = 200;
    static constexpr uint64_t frame_us = refresh_us;   // unpaced too, a picture each refresh
    static constexpr int backlog_limit = 32768;   // bytes the terminal may lag before waiting
    static constexpr size_t read_slice = 512;     // bytes of input read at most a look
    // Bytes of a frame written at most at once: leaving waits for no more than one write,
    // and a write that takes longer than lag_us says the terminal lags. It holds the whole of
    // the stretch between two of an image's cuts (a kitty chunk with its head fits).
    static constexpr size_t write_bytes = 4096;
    static_assert(write_bytes >= 2 * piece_bytes, "a write holds a piece between cuts");
    static constexpr uint64_t lag_us = 20000;

    // The terminal in our mode, or about to be again after a suspend.
    bool showing() const override { return g_taken.load() || g_resumed.load(); }

    void take() override {
        const SignalsHeld held;   // a handler between the modes and g_taken would miss them
        if (!thread_.joinable()) {
            stop_ = false;
            may_write_.store(1);
            // Started with the signals held, the painter keeps them so: they all reach the
            // program's thread, and no handler ever waits on the write it interrupted.
            thread_ = std::thread([this] { paint_loop(); });
        }
        std::lock_guard<std::mutex> out(out_m_);
        if (g_taken.load()) return;
        termios saved;
        if (tcgetattr(in_fd, &saved) != 0) return;
        g_saved = saved;
        termios raw = saved;
        cfmakeraw(&raw);
        raw.c_lflag |= ISIG;     // Ctrl-C and Ctrl-Z still work as the user expects,
        raw.c_lflag |= NOFLSH;   // without throwing away the output: a restore just written
        raw.c_cc[VMIN] = 0;      // reads return at once: the keyboard is polled
        raw.c_cc[VTIME] = 0;
        if (tcsetattr(in_fd, TCSAFLUSH, &raw) != 0) return;
        g_open.store(0);
        g_taken.store(1);
        write_all(enter_seq, sizeof enter_seq - 1);
        if (mouse_wanted_) mouse_on();
        g_winch.store(1);   // place the picture and draw it whole
        hand_over(true);
    }

    // Stop painting (at the end of the piece under way), then give the terminal back.
    void leave() override {
        if (thread_.joinable()) {
            may_write_.store(0);
            {
                std::lock_guard<std::mutex> lock(m_);
                stop_ = true;
            }
            cv_.notify_all();
            // A terminal that takes nothing for a while has what waits for it dropped, so
            // that the piece can end: leaving never waits on the link.
            for (int i = 0; i < 20 && g_writing.load(); i++) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (g_writing.load()) {
                g_behind.store(1);
                tcflush(out_fd, TCOFLUSH);
            }
            thread_.join();
        }
        const SignalsHeld held;   // a handler now would find it half given back
        std::lock_guard<std::mutex> out(out_m_);
        give_back();
    }

    // Sleeps, waking early when a key is typed and there is room for it.
    void pause_us(uint64_t us) override {
        pollfd pf{room_for_keys() ? in_fd : -1, POLLIN, 0};
        timespec ts{static_cast<time_t>(us / 1000000u), static_cast<long>(us % 1000000u) * 1000};
        ppoll(&pf, 1, &ts, nullptr);
    }

    // Back from a suspend; the keyboard and the mouse.
    void update(uint64_t, bool) override {
        if (g_resumed.exchange(0) && graphics()) take();
        follow_pointer();
        if (g_taken.load()) read_keys(clock_.ms());
        // A resized terminal is drawn again even while the picture stands still.
        if (g_winch.load() && g_taken.load()) hand_over(true);
    }

    // The terminal's mouse reports go on once the program resets the mouse (and stay on while
    // the terminal is ours, taken again after a suspend); the pointer it shows goes to the
    // painter, drawn at the next picture.
    void follow_pointer() {
        const MousePointer p = mouse_pointer();
        if (p.reset && !mouse_wanted_) {
            mouse_wanted_ = true;
            const SignalsHeld held;   // on, and known to be on for the give-back, at once
            std::lock_guard<std::mutex> out(out_m_);
            if (g_taken.load()) mouse_on();
        }
        if (p == pointer_) return;
        pointer_ = p;
        {
            std::lock_guard<std::mutex> lock(m_);
            shared_pointer_ = p;
        }
        if (g_taken.load()) hand_over(true);
    }

    // With out_m_ held and the signals blocked. Known on before a byte of it goes out, so
    // that whatever ends the program from here switches the reports off again.
    void mouse_on() {
        g_mouse.store(1);
        if (pixels_) write_all(mouse_on_pixels_seq, sizeof mouse_on_pixels_seq - 1);
        else write_all(mouse_on_seq, sizeof mouse_on_seq - 1);
        decoder_.mouse_on();
    }

    // The mouse's reports read so far, to the driver: in picture pixels, through the picture's
    // place as the painter last drew it.
    void post_mouse_reports() {
        std::vector<MouseEvent>& events = decoder_.mouse();
        if (events.empty()) return;
        MouseMap map;
        {
            std::lock_guard<std::mutex> lock(m_);
            map = map_;
        }
        for (const MouseEvent& e : events) {
            const Point p = picture_point(map, e);
            post_mouse(p.x, p.y, e.buttons);
        }
        events.clear();
    }

    // The painter only reads the picture's copy: comparing needs no lock.
    bool picture_changed() override { return picture_.differs(); }
    void hand_over() override { hand_over(false); }

    // A copy of the frame buffer for the painter, when it changed (or always).
    void hand_over(bool always) {
        {
            std::lock_guard<std::mutex> lock(m_);
            if (!picture_.take(always)) return;
        }
        cv_.notify_all();
    }

    // The keys decoded and not yet queued; input is read only while they fit the queue.
    bool room_for_keys() const { return codes_.empty() && keys_queued() < key_queue_limit / 2; }

    // One slice of input at most a look, and only while the key queue has room: a flood of
    // input then waits in the terminal, and pictures go on between the slices.
    void read_keys(uint64_t now_ms) {
        if (!typed_.empty()) {   // typed while the terminal was asked what it shows
            decoder_.feed(reinterpret_cast<const unsigned char*>(typed_.data()), typed_.size(), now_ms, codes_);
            typed_.clear();
        }
        ssize_t n = 0;
        if (room_for_keys()) {
            unsigned char buf[read_slice];
            n = read(in_fd, buf, sizeof buf);
            if (n > 0) decoder_.feed(buf, static_cast<size_t>(n), now_ms, codes_);
        }
        if (n <= 0 && hung_up(n)) end_of_input();
        decoder_.tick(now_ms, codes_);
        post_mouse_reports();
        // Room for two codes each time, so that an extended key's scan code follows its 0.
        size_t i = 0;
        for (; i < codes_.size() && keys_queued() + 2 <= key_queue_limit; i++) post_key(codes_[i]);
        codes_.erase(codes_.begin(), codes_.begin() + static_cast<std::ptrdiff_t>(i));
    }

    // After a read that gave nothing (n <= 0): the terminal has hung up (its line dropped,
    // its emulator closed) while SIGHUP is ignored, by `nohup` or a shell's trap. Its reads
    // then fail or find the end, and poll says so at once, for ever.
    static bool hung_up(ssize_t n) {
        if (n < 0 && errno == EIO) return true;
        pollfd pf[2] = {{in_fd, POLLIN, 0}, {out_fd, 0, 0}};
        if (poll(pf, 2, 0) <= 0) return false;
        // (In our modes a read finds nothing whenever nothing was typed: only poll tells.)
        return ((pf[0].revents | pf[1].revents) & (POLLHUP | POLLERR | POLLNVAL)) != 0;
    }

    // No key can ever come, nor a picture be seen: the run ends, the terminal given back as
    // far as it still can be, the painter stopped first.
    [[noreturn]] void end_of_input() {
        leave();
        std::exit(0);
    }

    void key_without_picture() override {
        // Text mode again: the terminal is the user's, read it as it is.
        unsigned char c;
        for (;;) {
            const ssize_t n = read(in_fd, &c, 1);
            if (n == 1) {
                post_key(c == '\n' ? 13 : c);
                return;
            }
            if (n < 0 && errno == EINTR) continue;
            end_of_input();   // no key can ever come
        }
    }

    // The painter thread.
    void paint_loop() {
        uint64_t seen = 0;
        bool retry = false;   // the terminal lagged: paint the latest picture soon
        std::unique_lock<std::mutex> lock(m_);
        for (;;) {
            if (retry) cv_.wait_for(lock, std::chrono::milliseconds(5), [&] { return stop_; });
            else cv_.wait(lock, [&] { return stop_ || picture_.seq != seen; });
            if (stop_) return;
            seen = picture_.seq;
            std::memcpy(paint_fb_, picture_.fb, frame_bytes);
            std::memcpy(paint_pal_, picture_.pal, sizeof paint_pal_);
            paint_pointer_ = shared_pointer_;
            lock.unlock();
            retry = !paint();
            lock.lock();
        }
    }

    // False when the terminal is too far behind to take a picture now.
    bool paint() {
        std::lock_guard<std::mutex> out(out_m_);
        if (!g_taken.load()) return true;
        if (g_winch.exchange(0)) {
            unsigned w = min_cols, h = min_rows, cw = 0, ch = 0;
            terminal_size(w, h, &cw, &ch);
            if (cw > 0 && ch > 0) cell_w_ = cw, cell_h_ = ch;   // a new font size, say
            out_ = "\x1b[0m\x1b[2J";
            if (g_pixels) out_ += g_pixels->clear_sequence;
            cuts_.clear();
            shown_ = pixels_ && fit_pixels(w, h, cell_w_, cell_h_, largest_, layout_) ? Shown::pixels
                     : fit_cells(w, h, view_)                                          ? Shown::cells
                                                                             : Shown::notice;
            if (shown_ == Shown::notice) {
                append_notice(out_, w, h);
                cuts_.push_back(Cut{out_.size(), open_string, 0});   // no synchronized update
                write_frame();
                return true;
            }
            painter_->invalidate();
            if (pixels_) pixels_->invalidate();
        } else if (shown_ == Shown::notice) {
            return true;   // the notice stays until the terminal grows
        } else {
            int queued = 0;
            if (ioctl(out_fd, TIOCOUTQ, &queued) == 0 && queued > backlog_limit) return false;
            out_.clear();
            cuts_.clear();
        }
        // The pointer over the painter's copy, as a hardware cursor: the frame buffer never holds it.
        if (shown_ == Shown::pixels) draw_pointer(paint_fb_, paint_pal_, paint_pointer_);
        else if (paint_pointer_.shown) painter_->set_pointer(paint_pointer_.x / 6, paint_pointer_.y / 8);
        else painter_->set_pointer(-1, -1);
        if (shown_ == Shown::pixels) pixels_->paint(paint_fb_, paint_pal_, layout_, out_, cuts_);
        else painter_->paint(paint_fb_, paint_pal_, view_, out_);
        publish_map();
        // A frame cut short by a give-back is drawn whole when the terminal is taken again.
        write_frame();
        return true;
    }

    // Where the picture is now, for the mouse's reports.
    void publish_map() {
        MouseMap m;
        m.pixels = shown_ == Shown::pixels;
        m.view = view_;
        m.first_row = painter_->first_row();
        m.layout = layout_;
        m.cell_w = cell_w_;
        m.cell_h = cell_h_;
        std::lock_guard<std::mutex> lock(m_);
        map_ = m;
    }

    // Writes out_ in pieces of at most write_bytes, each ending at one of cuts_ where one
    // falls in it (the cells' and the notice's output has none: a piece may end anywhere in
    // it, inside a sequence). Stops between two pieces when the painter is told to stop.
    void write_frame() {
        if (cuts_.empty() || cuts_.back().end < out_.size())
            cuts_.push_back(Cut{out_.size(), open_sync | open_string, 0});
        bool lagged = false;   // a piece of this frame waited for the terminal
        size_t at = 0, c = 0;
        while (at < out_.size()) {
            while (c < cuts_.size() && cuts_[c].end <= at) c++;
            // The piece: to the last cut within write_bytes, else write_bytes into a segment.
            size_t end = at + write_bytes;
            uint8_t during = cuts_[c].during, after = cuts_[c].during;
            if (cuts_[c].end <= end) {
                while (c + 1 < cuts_.size() && cuts_[c + 1].end <= end) during |= cuts_[++c].during;
                end = cuts_[c].end;
                after = cuts_[c].after;
            }
            if (!may_write_.load()) break;
            g_open.store(during | g_open.load());
            const uint64_t t0 = mono_us();
            if (!write_all(out_.data() + at, end - at, &g_taken)) break;
            g_open.store(after);
            if (mono_us() - t0 > lag_us) {   // at once: a give-back may come before the frame ends
                lagged = true;
                g_behind.store(1);
            }
            at = end;
        }
        if (at > 0 && !lagged) g_behind.store(0);   // a frame of nothing says nothing of the link
    }

    // In place of the picture while the terminal is too small for it: a few short lines,
    // centred, cut to the width.
    static void append_notice(std::string& out, unsigned w, unsigned h) {
        const std::string lines[] = {"Terminal too small",
                                     std::to_string(w) + "x" + std::to_string(h) + ", needs " +
                                         std::to_string(min_cols) + "x" + std::to_string(min_rows),
                                     "Make it larger"};
        const unsigned n = sizeof lines / sizeof lines[0];
        const unsigned top = h > n ? (h - n) / 2 : 0;
        for (unsigned i = 0; i < n && top + i < h; i++) {
            const std::string line = lines[i].substr(0, w);
            out += "\x1b[" + std::to_string(top + i + 1) + ";" +
                   std::to_string((w - line.size()) / 2 + 1) + "H" + line;
        }
    }

    GlyphTable glyphs_;
    KeyDecoder decoder_;
    std::vector<int> codes_;

    // Shared with the painter thread, under m_.
    std::mutex m_;
    std::condition_variable cv_;
    Picture picture_;
    bool stop_ = false;
    std::thread thread_;
    MousePointer shared_pointer_;   // the pointer the program's driver shows
    MouseMap map_;                  // where the painter last drew the picture

    // The terminal's output: the painter's frames and the program's take-over and give-back
    // go one at a time.
    std::mutex out_m_;
    // Made by open(); the painter thread's only, from then on.
    std::unique_ptr<Painter> painter_;
    std::unique_ptr<PixelPainter> pixels_;   // none without a pixel mode
    enum class Shown { cells, pixels, notice } shown_ = Shown::cells;
    PixelLayout layout_;
    Graphic largest_;                    // the largest image the terminal draws
    std::string out_;
    std::vector<Cut> cuts_;              // where out_ may be cut, and what is open there
    std::atomic<int> may_write_{0};      // the painter may go on writing
    uint8_t paint_fb_[frame_bytes] = {};
    Rgb paint_pal_[256] = {};
    CellView view_;
    unsigned cell_w_ = 0, cell_h_ = 0;   // in pixels
    std::string typed_;                  // keys typed while the terminal was asked
    MousePointer paint_pointer_;         // the painter's copy of the pointer
    // The program's thread's.
    bool mouse_wanted_ = false;          // the program has reset the mouse: reports on
    MousePointer pointer_;               // as last handed to the painter
    TermCaps caps_;                      // what terminfo says the terminal can do
};

}  // namespace

Host* open_host(std::string& why) { return RealTimeHost::open_for_good<TermHost>(why); }

}  // namespace dos::term
