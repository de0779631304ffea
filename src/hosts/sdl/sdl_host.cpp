// The window host: SDL2 video, audio and keyboard behind the emulated PC.
#include "hosts/sdl/sdl_host.h"
#include "hosts/sdl/sdl_host_parts.h"
#include "hosts/sdl/x11_size.h"

#include "hosts/palette_pixels.h"
#include "hosts/picture.h"
#include "hosts/pointer.h"
#include "hosts/real_time_host.h"
#include "hosts/scaled_picture.h"
#include "hosts/scan_codes.h"

#include "platform/dos.h"

#include <SDL.h>

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace dos::sdl {

KeyCodes map_key(int32_t sym, uint16_t mod) {
    KeyCodes k;
    auto one = [&](int c) { k = KeyCodes::one(c); };
    auto ext = [&](int scan) { k = KeyCodes::extended(scan); };
    const bool num = (mod & KMOD_NUM) != 0;
    switch (sym) {
    case SDLK_RETURN: case SDLK_KP_ENTER: one(13); return k;
    case SDLK_BACKSPACE: one(8); return k;
    case SDLK_TAB: one(9); return k;
    case SDLK_ESCAPE: one(27); return k;
    case SDLK_UP: ext(Up); return k;
    case SDLK_DOWN: ext(Down); return k;
    case SDLK_LEFT: ext(Left); return k;
    case SDLK_RIGHT: ext(Right); return k;
    case SDLK_HOME: ext(Home); return k;
    case SDLK_END: ext(End); return k;
    case SDLK_PAGEUP: ext(PgUp); return k;
    case SDLK_PAGEDOWN: ext(PgDn); return k;
    case SDLK_INSERT: ext(Ins); return k;
    case SDLK_DELETE: ext(Del); return k;
    case SDLK_F11: ext(F11); return k;
    case SDLK_F12: ext(F12); return k;
    default: break;
    }
    if (sym >= SDLK_F1 && sym <= SDLK_F10) {
        ext(F1 + (sym - SDLK_F1));
        return k;
    }
    if (!num) {
        // The keypad without Num Lock is the cursor block; with it, its digits come as text.
        switch (sym) {
        case SDLK_KP_8: ext(Up); return k;
        case SDLK_KP_2: ext(Down); return k;
        case SDLK_KP_4: ext(Left); return k;
        case SDLK_KP_6: ext(Right); return k;
        case SDLK_KP_7: ext(Home); return k;
        case SDLK_KP_1: ext(End); return k;
        case SDLK_KP_9: ext(PgUp); return k;
        case SDLK_KP_3: ext(PgDn); return k;
        case SDLK_KP_0: ext(Ins); return k;
        case SDLK_KP_PERIOD: ext(Del); return k;
        default: break;
        }
    }
    if ((mod & KMOD_CTRL) && !(mod & KMOD_ALT) && sym >= SDLK_a && sym <= SDLK_z) {
        one(1 + (sym - SDLK_a));   // no text comes for these
        return k;
    }
    return k;
}

namespace {

std::string sdl_error() {
    const char* e = SDL_GetError();
    return std::string("cannot open a window: ") + (e && *e ? e : "SDL gave no reason");
}

// Which display the window was asked of, for the words when none would open: SDL's own
// ("x11 not available") says nothing of where it looked.
std::string display_named() {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* x = std::getenv("DISPLAY");
    std::string where;
    if (wayland && *wayland) where = std::string("WAYLAND_DISPLAY=") + wayland;
    if (x && *x) where += (where.empty() ? "DISPLAY=" : ", DISPLAY=") + std::string(x);
    return where.empty() ? " (no display: DISPLAY is not set)" : " (on " + where + ")";
}

constexpr int audio_rate = 44100;
constexpr int16_t audio_level = 4000;   // a quarter of full scale: a speaker, not an alarm
constexpr uint64_t frame_us = 14000;    // about 70 pictures a second
constexpr uint64_t frame_wait_us = 1000000;   // how long a window manager may take to frame

// The pointing device as the window saw it: a picture pixel and the buttons held.
struct MouseMove {
    int x, y, buttons;
    bool move_only;   // the buttons are those of the one before
};
constexpr size_t MOUSE_MOVES_LIMIT = 64;   // beyond it, each takes the last one's place

// What the program's thread and the display thread share, under one lock.
struct Shared {
    std::mutex m;
    std::condition_variable cv;   // keys came, the window closed, or start-up finished
    Picture picture;
    std::vector<int> keys;
    std::vector<MouseMove> mouse;   // for post_mouse(), in the order they came
    MousePointer pointer;           // where the program's driver shows its pointer
    bool show = false;            // graphics mode: the window is to be seen
    bool stop = false;            // the display is to close and its thread to end
    bool closed = false;          // the user closed the window
    std::atomic<bool> lost{false};     // the display went away (set without the lock: see below)
    std::atomic<int> x_error{0};       // the display refused a request: its error code
    int started = 0;              // 1 up, -1 failed (why says why), 0 not yet
    std::string why;
};

// The X server gone (shut down, the connection killed): Xlib calls its handler of a fatal
// I/O error on the thread that found it, the display thread, and then exit(), which would run
// the program's destructors there while its own thread still uses them. The handler here
// never returns: it tells the program's thread, which ends the run from inside a platform
// call (platform/host.h), and the display thread waits for the process to end. It may hold
// Xlib's or SDL's locks and so takes no lock of ours: the flag is atomic.
Shared* g_display_shared = nullptr;

// The program's thread meets it too, inside SDL (the wake-up SDL_PushEvent sends goes to the
// display): then nobody is left to end the run, and this handler ends it. On the display
// thread it gives the program's thread a while to do so, in case that thread waits for a lock
// that SDL or Xlib holds here, and then ends the run itself.
std::atomic<std::thread::id> g_display_thread{};
constexpr unsigned lost_grace_ms = 2000;

[[noreturn]] void end_for_display_lost() {   // async-signal-safe: the locks may be held
    static const char word[] = "the window's display went away\n";
    if (write(2, word, sizeof word - 1) < 0) {}
    _exit(1);
}

int on_display_lost(void*) {
    g_display_shared->lost.store(true);
    g_display_shared->cv.notify_all();
    if (std::this_thread::get_id() != g_display_thread.load()) end_for_display_lost();
    for (unsigned ms = 0; ms < lost_grace_ms; ms += 10) usleep(10000);
    end_for_display_lost();
}

// Likewise Xlib's handler of a refused request (the window destroyed by another client,
// say) prints it and calls exit(). Here the display thread stops and the program's thread
// ends the run. The start of Xlib's XErrorEvent, as its header lays it out.
struct XErrorStart {
    int type;
    void* display;
    unsigned long resourceid, serial;
    unsigned char error_code, request_code, minor_code;
};

int on_display_error(void*, void* event) {
    const int code = static_cast<const XErrorStart*>(event)->error_code;
    int none = 0;
    g_display_shared->x_error.compare_exchange_strong(none, code ? code : -1);
    g_display_shared->cv.notify_all();
    return 0;
}

// SDL loads Xlib itself; the handlers are set through the library it loaded. The X libraries
// SDL loaded are kept loaded to the end (SDL unloads them when it quits): the handlers are
// Xlib's state, and what these libraries keep until the process ends is then put down to
// them by the leak checker instead of to an unknown module.
void catch_display_loss(Shared& s) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return;
    for (const char* lib : {"libXext.so.6", "libXcursor.so.1", "libXi.so.6", "libXrandr.so.2", "libXfixes.so.3",
                            "libXrender.so.1", "libXss.so.1", "libxkbcommon.so.0", "libdbus-1.so.3"})
        dlopen(lib, RTLD_LAZY | RTLD_NOLOAD);
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!xlib) return;
    using IoHandler = int (*)(void*);
    using ErrorHandler = int (*)(void*, void*);
    auto set_io = reinterpret_cast<IoHandler (*)(IoHandler)>(dlsym(xlib, "XSetIOErrorHandler"));
    auto set_error = reinterpret_cast<ErrorHandler (*)(ErrorHandler)>(dlsym(xlib, "XSetErrorHandler"));
    g_display_shared = &s;
    if (set_io) set_io(on_display_lost);
    if (set_error) set_error(on_display_error);
}

// The display thread owns everything SDL: the window, its events, its pixels and the sound
// device. Presenting can cost milliseconds (a display far away, or the first picture of a
// large window), which the program's loop must never wait for; the program's thread only
// hands over a copy of the frame buffer now and then and picks up keys.
//
// The window's pixels are SDL's window surface, which the host scales the picture into
// itself; a new frame redraws and sends only the parts that changed, so that a frame in
// which the model turns and a message moves costs a few of the window's rows, not all of
// its 5 MB. No renderer: on a display without a graphics card SDL's renderers (the OpenGL
// one through a software rasteriser, or its own software one) clear, scale and send the
// whole window every picture.
class Display {
public:
    explicit Display(Shared& s, std::atomic<unsigned>& tone) : s_(s), tone_(tone) {}

    void run() {
        std::string why;
        const bool ok = open(why);
        {
            std::lock_guard<std::mutex> lock(s_.m);
            s_.started = ok ? 1 : -1;
            s_.why = why;
        }
        s_.cv.notify_all();
        if (ok) loop();
        // A display that refused a request is left as it is: taking the window down would
        // only draw more refusals, and the process is ending.
        if (!s_.x_error.load()) close();
    }

private:
    bool open(std::string& why) {
        // Where the surface is a texture (displays without pixels of their own to write,
        // such as Wayland's), it is drawn sharp.
        SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
        // A window on a desktop only: SDL's console drivers would take over the terminal
        // that the terminal host could use instead. SDL_VIDEODRIVER still overrides this.
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        SDL_SetHint(SDL_HINT_VIDEODRIVER, wayland && *wayland ? "wayland,x11" : "x11");
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            why = sdl_error() + display_named();
            return false;
        }
        sdl_open_ = true;
        // On X the window's own image (shared memory where the server offers it) takes the
        // changed rectangles alone; SDL would otherwise put an OpenGL texture behind the
        // surface, sent whole every picture.
        const char* driver = SDL_GetCurrentVideoDriver();
        if (driver && std::strcmp(driver, "x11") == 0) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        const Rect first = first_size();
        window_ = SDL_CreateWindow(dos::title(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, first.w, first.h,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_ || !SDL_GetWindowSurface(window_)) {
            why = sdl_error();
            return false;
        }
        SDL_StartTextInput();
        catch_display_loss(s_);
        return true;
    }

    // The window's first size: the largest 4:3 that the display's usable area holds, a whole
    // number of pixels per picture column if it can be.
    static Rect first_size() {
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
            const Rect r = fit_picture(usable.w, usable.h);
            if (r.w > 0 && r.h > 0) return r;
        }
        return Rect{0, 0, 960, 720};
    }

    // Once shown, the window manager frames the window, a moment later: if the frame does
    // not fit the usable area, the window shrinks to what does, in the middle of it. False
    // while no frame is known (none yet, or no window manager). A window made full screen
    // meanwhile is left as it is.
    bool fit_frame() {
        if (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) return true;
        const int display = SDL_GetWindowDisplayIndex(window_);
        SDL_Rect usable;
        int top = 0, left = 0, bottom = 0, right = 0;
        if (display < 0 || SDL_GetDisplayUsableBounds(display, &usable) != 0 ||
            SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0 ||
            top + left + bottom + right == 0)
            return false;
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        if (w + left + right <= usable.w && h + top + bottom <= usable.h) return true;
        const Rect r = fit_picture(usable.w - left - right, usable.h - top - bottom);
        if (r.w <= 0 || r.h <= 0) return true;
        SDL_SetWindowSize(window_, r.w, r.h);
        SDL_SetWindowPosition(window_, usable.x + left + r.x, usable.y + top + r.y);
        return true;
    }

    void close() {
        if (audio_) SDL_CloseAudioDevice(audio_);
        if (copy_) SDL_FreeSurface(copy_);
        if (window_) SDL_DestroyWindow(window_);
        audio_ = 0;
        copy_ = nullptr;
        window_ = nullptr;
        if (sdl_open_) SDL_Quit();
        sdl_open_ = false;
    }

    void loop() {
        uint64_t seen = ~uint64_t{0};
        uint64_t next_present = 0;
        bool dirty = true, shown = false;   // dirty: a new picture, or the window drawn anew
        uint64_t frame_until = 0;   // while the window manager may still frame the window
        for (;;) {
            const uint64_t now = mono_us();
            const uint64_t wait = next_present > now ? (next_present - now) / 1000 : 0;
            SDL_Event ev;
            if (SDL_WaitEventTimeout(&ev, static_cast<int>(wait < 1 ? 1 : wait > 10 ? 10 : wait))) {
                do dirty |= handle(ev);
                while (SDL_PollEvent(&ev));
            }
            bool show_now = false;
            {
                // No call into SDL under the lock: one that meets the display gone never
                // returns, and the program's thread would wait for the lock for ever.
                std::lock_guard<std::mutex> lock(s_.m);
                if (s_.stop || s_.x_error.load()) return;
                show_now = s_.show && !shown;
                if (s_.picture.seq != seen) {
                    seen = s_.picture.seq;
                    std::memcpy(fb_, s_.picture.fb, sizeof fb_);
                    std::memcpy(pal_, s_.picture.pal, sizeof pal_);
                    dirty = true;
                }
                if (s_.pointer != pointer_) {
                    pointer_ = s_.pointer;
                    dirty = true;
                }
            }
            if (show_now) {
                SDL_ShowWindow(window_);
                frame_until = now + frame_wait_us;
                shown = dirty = redraw_ = true;
            }
            if (frame_until && (fit_frame() || now >= frame_until)) frame_until = 0;
            show_system_pointer();
            if (tone_.load(std::memory_order_relaxed) && !audio_tried_) open_audio();
            const uint64_t t = mono_us();
            if (shown && dirty && t >= next_present) {
                present();
                dirty = false;
                next_present = t + frame_us;
            }
        }
    }

    // One event; true when the window must be drawn again.
    bool handle(const SDL_Event& ev) {
        switch (ev.type) {
        case SDL_QUIT:   // the window was closed, or Ctrl-C reached SDL
            set_closed();
            return false;
        case SDL_WINDOWEVENT:
            if (ev.window.event == SDL_WINDOWEVENT_CLOSE) set_closed();
            redraw_ = true;   // resized, exposed, ...: all of the window again
            return true;
        case SDL_KEYDOWN: {
            const SDL_Keycode sym = ev.key.keysym.sym;
            if ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (ev.key.keysym.mod & KMOD_ALT)) {
                if (!ev.key.repeat) {   // Alt+Enter: full screen and back, never a key
                    const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN;
                    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
                }
                return true;
            }
            const KeyCodes k = map_key(sym, ev.key.keysym.mod);
            push_keys(k.code, k.count);
            return false;
        }
        case SDL_MOUSEMOTION: mouse_at(ev.motion.x, ev.motion.y); return false;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const int bit = ev.button.button == SDL_BUTTON_LEFT     ? MOUSE_LEFT
                            : ev.button.button == SDL_BUTTON_RIGHT  ? MOUSE_RIGHT
                            : ev.button.button == SDL_BUTTON_MIDDLE ? MOUSE_MIDDLE
                                                                    : 0;
            buttons_ = ev.type == SDL_MOUSEBUTTONDOWN ? buttons_ | bit : buttons_ & ~bit;
            mouse_at(ev.button.x, ev.button.y);
            return false;
        }
        case SDL_TEXTINPUT: {
            int codes[SDL_TEXTINPUTEVENT_TEXT_SIZE];
            int n = 0;
            for (const char* p = ev.text.text; *p; p++) {
                const unsigned char c = static_cast<unsigned char>(*p);
                if (c >= 0x20 && c < 0x7F) codes[n++] = c;   // printable ASCII only
            }
            push_keys(codes, n);
            return false;
        }
        default: return false;
        }
    }

    void push_keys(const int* codes, int n) {
        if (n == 0) return;
        {
            // As many as the platform's queue holds: a flood of key events waits nowhere.
            std::lock_guard<std::mutex> lock(s_.m);
            if (s_.keys.size() + static_cast<size_t>(n) > key_queue_limit) return;
            s_.keys.insert(s_.keys.end(), codes, codes + n);
        }
        s_.cv.notify_all();
    }

    // The pointing device at window point (x, y): the picture pixel under it, queued.
    void mouse_at(int x, int y) {
        const Point p = mouse_pixel(x, y);
        {
            std::lock_guard<std::mutex> lock(s_.m);
            std::vector<MouseMove>& q = s_.mouse;
            const MouseMove m{p.x, p.y, buttons_, buttons_ == queued_buttons_};
            queued_buttons_ = buttons_;
            // Moves after moves: the latest place is what counts. A press or a release stays
            // where it happened.
            if (!q.empty() && ((m.move_only && q.back().move_only) || q.size() >= MOUSE_MOVES_LIMIT))
                q.back() = m;
            else
                q.push_back(m);
        }
        show_system_pointer();
    }

    // The picture pixel under window point (x, y), in the box that present() last drew into
    // (the window's pixels may be more than its points); notes whether it is one.
    Point mouse_pixel(int x, int y) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        if (ww > 0 && wh > 0 && surface_w_ > 0 && surface_h_ > 0) {
            x = static_cast<int>(int64_t{x} * surface_w_ / ww);
            y = static_cast<int>(int64_t{y} * surface_h_ / wh);
        }
        const Point p = picture_point(scaled_.box(), x, y);
        over_picture_ = p.x >= 0 && p.y >= 0 && p.x < static_cast<int>(screen_width) &&
                        p.y < static_cast<int>(screen_height);
        return p;
    }

    // The system's pointer is hidden over the picture while the program shows its own; when
    // the program first shows it, over where the system's pointer is already.
    void show_system_pointer() {
        if (pointer_.shown && !system_pointer_hidden_ && SDL_GetMouseFocus() == window_) {
            int x = 0, y = 0;
            SDL_GetMouseState(&x, &y);
            mouse_pixel(x, y);
        }
        const bool hide = pointer_.shown && over_picture_;
        if (hide == system_pointer_hidden_) return;
        system_pointer_hidden_ = hide;
        SDL_ShowCursor(hide ? SDL_DISABLE : SDL_ENABLE);
    }

    void set_closed() {
        {
            std::lock_guard<std::mutex> lock(s_.m);
            s_.closed = true;
        }
        s_.cv.notify_all();
    }

    void open_audio() {
        audio_tried_ = true;   // no sound device is touched until the first tone
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;   // no sound here: play silently
        SDL_AudioSpec want{}, have{};
        want.freq = audio_rate;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = 512;
        want.callback = &Display::fill_audio;
        want.userdata = this;
        audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (audio_) SDL_PauseAudioDevice(audio_, 0);
    }

    // The audio thread: a square wave at the speaker's frequency, silence when it is off.
    static void fill_audio(void* self, Uint8* stream, int len) {
        auto* d = static_cast<Display*>(self);
        auto* out = reinterpret_cast<int16_t*>(stream);
        const int n = len / 2;
        const unsigned hz = d->tone_.load(std::memory_order_relaxed);
        if (hz == 0 || hz >= audio_rate / 2) {
            std::memset(stream, 0, static_cast<size_t>(len));
            d->phase_ = 0;
            return;
        }
        const double step = static_cast<double>(hz) / audio_rate;
        double phase = d->phase_;
        for (int i = 0; i < n; i++) {
            out[i] = phase < 0.5 ? audio_level : static_cast<int16_t>(-audio_level);
            phase += step;
            if (phase >= 1.0) phase -= 1.0;
        }
        d->phase_ = phase;
    }

    // The new picture where it differs from the window's, or all of the window (redraw_).
    void present() {
        SDL_Surface* win = SDL_GetWindowSurface(window_);   // made anew when the size changed
        if (!win || win->w <= 0 || win->h <= 0) return;
        SDL_Surface* target = drawing_surface(win);
        if (!target) return;
        place_picture(win);
        Rect parts[change_bands + 1];   // and where the pointer was
        int n = 0;
        if (redraw_ || std::memcmp(pal_, on_screen_pal_, sizeof pal_) != 0) parts[n++] = Rect{0, 0, screen_width, screen_height};
        else n = changed_parts(on_screen_, fb_, parts);
        const bool pointer_moved = pointer_ != pointer_on_screen_;
        const Rect was_under = pointer_rect(pointer_on_screen_);
        if (pointer_moved && !redraw_ && was_under.w > 0) parts[n++] = was_under;   // the picture back
        std::memcpy(on_screen_, fb_, sizeof fb_);
        std::memcpy(on_screen_pal_, pal_, sizeof pal_);
        pointer_on_screen_ = pointer_;
        if (n == 0 && !redraw_ && !pointer_moved) return;
        if (send_parts(win, target, parts, n)) redraw_ = false;
    }

    // The surface to draw into: the window's, or a copy of 32-bit pixels for a surface of
    // another pixel size (nullptr when it cannot be made).
    SDL_Surface* drawing_surface(SDL_Surface* win) {
        if (win->format->BytesPerPixel == 4) return win;
        if (!copy_ || copy_->w != win->w || copy_->h != win->h) {
            if (copy_) SDL_FreeSurface(copy_);
            copy_ = SDL_CreateRGBSurfaceWithFormat(0, win->w, win->h, 32, SDL_PIXELFORMAT_ARGB8888);
            if (!copy_) return nullptr;
            SDL_SetSurfaceBlendMode(copy_, SDL_BLENDMODE_NONE);   // copied, never blended
            redraw_ = true;
        }
        return copy_;
    }

    // Where the picture goes in the window; a new place is drawn whole.
    void place_picture(SDL_Surface* win) {
        if (redraw_) {
            // Where the X window is smaller than the surface (full screen that nobody
            // granted), the picture goes into what the window shows.
            area_w_ = win->w;
            area_h_ = win->h;
            int xw = 0, xh = 0;
            if (x11_window_size(window_, xw, xh)) {
                if (xw < area_w_) area_w_ = xw;
                if (xh < area_h_) area_h_ = xh;
            }
        }
        const Rect box = fit_picture(area_w_ < win->w ? area_w_ : win->w, area_h_ < win->h ? area_h_ : win->h);
        surface_w_ = win->w;
        surface_h_ = win->h;
        const Rect& was = scaled_.box();
        if (box.x != was.x || box.y != was.y || box.w != was.w || box.h != was.h) {
            scaled_.place(box);
            redraw_ = true;
        }
    }

    // Draws the n parts of the frame buffer into target, scaled, and the pointer over them,
    // and shows them in the window (all of it, with the bars beside the picture, on a
    // redraw); false when the surface cannot be drawn into now.
    bool send_parts(SDL_Surface* win, SDL_Surface* target, const Rect* parts, int n) {
        const SDL_PixelFormat* f = target->format;
        const PalettePixels px(pal_, PixelFormat{f->Rshift, f->Gshift, f->Bshift});
        if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return false;
        if (redraw_) SDL_FillRect(target, nullptr, SDL_MapRGB(f, 0, 0, 0));   // the bars beside the picture
        SDL_Rect sent[change_bands + 2];
        for (int i = 0; i < n; i++) {
            const Rect r = scaled_.draw(fb_, px, parts[i], target->pixels, static_cast<size_t>(target->pitch));
            sent[i] = SDL_Rect{r.x, r.y, r.w, r.h};
        }
        if (draw_pointer(target, sent[n])) n++;
        if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
        if (redraw_) {
            n = 1;
            sent[0] = SDL_Rect{0, 0, win->w, win->h};
        }
        if (target != win)
            for (int i = 0; i < n; i++) {
                SDL_Rect to = sent[i];
                SDL_BlitSurface(copy_, &sent[i], win, &to);
            }
        SDL_UpdateWindowSurfaceRects(window_, sent, n);
        return true;
    }

    // The pointer over what was drawn into target, as a hardware cursor: the frame buffer
    // never holds it. False when it is hidden; else where it went, in sent.
    bool draw_pointer(SDL_Surface* target, SDL_Rect& sent) {
        const Rect under = pointer_rect(pointer_);
        if (under.w <= 0) return false;
        const SDL_PixelFormat* f = target->format;
        const uint32_t white = SDL_MapRGB(f, 255, 255, 255), black = SDL_MapRGB(f, 0, 0, 0);
        each_pointer_pixel(pointer_, [&](int x, int y, bool is_white) {
            const Rect r = box_part(scaled_.box(), Rect{x, y, 1, 1}, screen_width, screen_height);
            for (int row = r.y; row < r.y + r.h; row++) {
                auto* p = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(target->pixels) +
                                                      static_cast<size_t>(row) * target->pitch);
                std::fill(p + r.x, p + r.x + r.w, is_white ? white : black);
            }
        });
        const Rect r = box_part(scaled_.box(), under, screen_width, screen_height);
        sent = SDL_Rect{r.x, r.y, r.w, r.h};
        return true;
    }

    Shared& s_;
    std::atomic<unsigned>& tone_;
    SDL_Window* window_ = nullptr;
    SDL_Surface* copy_ = nullptr;   // the 32-bit pixels of a window surface of another size
    SDL_AudioDeviceID audio_ = 0;
    bool sdl_open_ = false;
    bool audio_tried_ = false;
    double phase_ = 0;   // audio thread only
    uint8_t fb_[frame_bytes] = {};   // the picture last handed over
    Rgb pal_[256] = {};
    uint8_t on_screen_[frame_bytes] = {};   // the picture the window shows
    Rgb on_screen_pal_[256] = {};
    bool redraw_ = true;   // the window's pixels are to be drawn whole: shown, resized, exposed
    int area_w_ = 0, area_h_ = 0;   // the pixels of the window that show, found at a redraw
    ScaledPicture scaled_;
    MousePointer pointer_;                 // the program's pointer, as last handed over
    MousePointer pointer_on_screen_;       // and as the window shows it
    int buttons_ = 0;                      // the mouse buttons held, as MouseButton bits
    int queued_buttons_ = 0;               // those of the last move queued
    bool over_picture_ = false;            // the system's pointer is over the picture
    bool system_pointer_hidden_ = false;
    int surface_w_ = 0, surface_h_ = 0;    // the window's pixels, at the last picture
};

// The program's side: pacing, the hand-over of pictures and keys, waits.
class SdlHost final : public RealTimeHost {
public:
    SdlHost() : RealTimeHost(frame_us) {}
    bool open(std::string& why) { return start_display(why); }

private:
    void take() override {
        std::string why;
        if (!thread_.joinable() && !start_display(why)) {
            std::fprintf(stderr, "%s\n", why.c_str());
            std::exit(1);
        }
        std::lock_guard<std::mutex> lock(shared_.m);
        shared_.show = true;
    }

    // Closes the window and the sound, and ends the display thread.
    void leave() override {
        if (!thread_.joinable()) return;
        if (thread_.get_id() == std::this_thread::get_id() || shared_.lost.load()) {
            // exit() on the display thread, or the display gone: the thread never ends, and
            // the process is ending.
            thread_.detach();
            return;
        }
        {
            std::lock_guard<std::mutex> lock(shared_.m);
            shared_.stop = true;
        }
        thread_.join();
        shared_.keys.clear();   // typed into a window that is gone: no wait may wake for them
    }

    bool showing() const override { return thread_.joinable(); }
    void key_without_picture() override { std::exit(0); }   // nobody can type into no window

    bool start_display(std::string& why) {
        {
            std::lock_guard<std::mutex> lock(shared_.m);
            shared_.started = 0;
            shared_.stop = shared_.show = shared_.closed = false;
            shared_.keys.clear();
        }
        display_ = std::make_unique<Display>(shared_, tone_hz_);
        thread_ = std::thread([d = display_.get()] {
            g_display_thread.store(std::this_thread::get_id());
            d->run();
        });
        std::unique_lock<std::mutex> lock(shared_.m);
        shared_.cv.wait(lock, [&] { return shared_.started != 0; });
        if (shared_.started > 0) return true;
        why = shared_.why;
        lock.unlock();
        thread_.join();
        return false;
    }

    void pause_us(uint64_t us) override {
        std::unique_lock<std::mutex> lock(shared_.m);
        // Wakes early when keys come or the window is closed, which ends the program at once.
        shared_.cv.wait_for(lock, std::chrono::microseconds(us),
                            [&] { return shared_.closed || shared_.lost.load() || shared_.x_error.load() ||
                                         !shared_.keys.empty(); });
    }

    // The display thread alone writes the picture's copy, so comparing needs no lock.
    bool picture_changed() override { return shared_.picture.differs(); }

    void hand_over() override {
        if (!thread_.joinable()) return;
        {
            std::lock_guard<std::mutex> lock(shared_.m);
            if (!shared_.picture.take()) return;
        }
        wake_display();
    }

    // The display presents what it was handed now, not at its next look.
    static void wake_display() {
        SDL_Event wake{};
        wake.type = SDL_USEREVENT;
        SDL_PushEvent(&wake);
    }

    // The keys, the window closed, the speaker's tone.
    void update(uint64_t, bool) override {
        if (!thread_.joinable()) return;
        if (shared_.lost.load() || shared_.x_error.load()) {
            // Ended here, on the program's thread, as for any error of the host's.
            if (shared_.lost.load())
                std::fprintf(stderr, "zavdemo: the window's display went away\n");
            else
                std::fprintf(stderr, "zavdemo: the window's display refused a request (X error %d); the window is gone\n",
                             shared_.x_error.load());
            // The display thread may be stuck inside Xlib with its lock held, which exit's
            // hooks (a library's clean-up) could wait for: the run ends without them. The
            // window is gone; there is no screen to give back.
            leave();
            std::fflush(nullptr);
            std::_Exit(1);
        }
        tone_hz_.store(speaker_hz(), std::memory_order_relaxed);
        bool closed;
        {
            std::lock_guard<std::mutex> lock(shared_.m);
            keys_.swap(shared_.keys);
            mouse_.swap(shared_.mouse);
            closed = shared_.closed;
        }
        for (int c : keys_) post_key(c);
        keys_.clear();
        for (const MouseMove& m : mouse_) post_mouse(m.x, m.y, m.buttons);
        mouse_.clear();
        hand_over_pointer();
        if (closed) {
            // Closing the window ends the program: the display is given back first.
            leave();
            std::exit(0);
        }
    }

    // The display draws the program's pointer where and while its driver says.
    void hand_over_pointer() {
        const MousePointer p = mouse_pointer();
        if (p == pointer_) return;
        pointer_ = p;
        {
            std::lock_guard<std::mutex> lock(shared_.m);
            shared_.pointer = p;
        }
        wake_display();
    }

    Shared shared_;
    std::atomic<unsigned> tone_hz_{0};
    std::unique_ptr<Display> display_;
    std::thread thread_;
    std::vector<int> keys_;
    std::vector<MouseMove> mouse_;
    MousePointer pointer_;   // as last handed to the display
};

}  // namespace

Host* open_host(std::string& why) { return RealTimeHost::open_for_good<SdlHost>(why); }

}  // namespace dos::sdl
