// Web host: the emulated PC on a browser canvas, built with emscripten's Asyncify.
//
// The program's loop never returns to the browser, so the host hands control back from
// inside the platform calls: service() yields once about 14 ms have passed since the last
// yield (never on every pass, which would cap the loop at the browser's task rate), and
// wait_ms()/wait_key() yield until their time is up or a key arrives. Each yield presents
// the frame buffer first and collects the keys typed and the pointer's moves meanwhile. Paced (unless the page's
// address has ?unpaced), a key poll that follows a pass which changed the picture presents
// it and waits for the browser's next frame: one picture a display refresh. The page's side of it (the
// canvas, the keyboard's events, the speaker's oscillator, the yields themselves) lives in
// glue.js, reached through the zav_* imports below; it asks zav_key() for each key's codes.
// The program's mouse pointer is drawn into the host's copy of the picture (never the frame
// buffer), as a hardware cursor, while its driver shows it.
#include "hosts/clock_pacer.h"
#include "hosts/palette_pixels.h"
#include "hosts/picture.h"
#include "hosts/pointer.h"
#include "hosts/web/key_names.h"
#include "platform/dos.h"
#include "platform/host.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

// Page side. Each may be called often; they do little when nothing changed.
EM_JS(void, zav_present, (const uint8_t* rgba, const uint8_t* pal, unsigned passes),
      { Module.zav.present(rgba, pal, passes); });
EM_JS(int, zav_take_key, (), { return Module.zav.takeKey(); });
EM_JS(void, zav_tone, (unsigned hz), { Module.zav.tone(hz); });
EM_JS(void, zav_mode, (unsigned mode), { Module.zav.mode(mode); });
EM_JS(void, zav_state, (int waiting_key), { Module.zav.state(waiting_key); });
EM_JS(void, zav_keyboard, (char* name, unsigned size), { Module.zav.keyboard(name, size); });
EM_JS(int, zav_unpaced, (), { return Module.zav.unpaced() ? 1 : 0; });
EM_JS(int, zav_take_mouse, (), { return Module.zav.takeMouse(); });
EM_JS(void, zav_pointer, (int reset, int shown), { Module.zav.pointer(reset, shown); });
EM_JS(void, zav_title, (const char* title), { document.title = UTF8ToString(title); });
EM_ASYNC_JS(void, zav_yield, (), { await Module.zav.yieldNow(); });
EM_ASYNC_JS(void, zav_sleep, (unsigned ms), { await Module.zav.sleep(ms); });
EM_ASYNC_JS(void, zav_wait_key, (unsigned ms), { await Module.zav.waitKey(ms); });
EM_ASYNC_JS(void, zav_next_frame, (), { await Module.zav.nextFrame(); });

namespace {

// Where the page writes the name of a key pressed (UTF-8) before it calls zav_key().
char key_name[32];

constexpr double yield_every_ms = 14.0;
constexpr unsigned wait_slice_ms = 14;   // a wait still presents about 70 times a second
constexpr double timer_floor_ms = 4.0;   // browsers clamp nested timers to this

class WebHost final : public dos::Host {
public:
    WebHost() : last_yield_(emscripten_get_now()) {
        clock_.saw(dos::mono_us());
        zav_keyboard(key_name, sizeof key_name);   // from now on the page takes keys
        if (zav_unpaced()) dos::set_paced(false);
        // A program that names itself names its tab; the page's own title stays otherwise.
        if (std::strcmp(dos::title(), "ZAV") != 0) zav_title(dos::title());
    }

    // The clock as last looked at: reading it is a call out to the page, so the platform
    // calls look only every so many times, as the native hosts do.
    uint64_t now_ms() override { return clock_.ms(); }

    void service() override {
        follow_speaker();
        uint64_t now;
        if (!clock_.due(now)) return;
        clock_.saw(now);
        if (emscripten_get_now() - last_yield_ >= yield_every_ms) {
            present();
            zav_yield();
            after_yield();
        }
    }

    void wait_ms(unsigned ms) override {
        follow_speaker();
        const double deadline = emscripten_get_now() + ms;
        for (;;) {
            present();
            const double left = deadline - emscripten_get_now();
            if (left <= 0) break;
            // Timers shorter than the clamp would overshoot; a message round trip does not.
            if (left < timer_floor_ms)
                zav_yield();
            else
                zav_sleep(static_cast<unsigned>(std::min(left, double{wait_slice_ms})));
            after_yield();
        }
    }

    void wait_key() override {
        follow_speaker();
        present();
        zav_state(1);
        while (!dos::key_queued()) {
            zav_wait_key(100);
            after_yield();
        }
        zav_state(0);
    }

    void kbhit_called() override {
        ++passes_;
        if (!dos::paced() || dos::video_mode() != 0x13 || !shown_.differs()) return;
        present();
        zav_next_frame();
        after_yield();
    }

    void video_mode_changed(uint8_t mode) override {
        zav_mode(mode);
        if (mode == 0x13) present();
    }

private:
    void present() {
        shown_.take(true);
        const dos::Rgb* pal = dos::palette();
        dos::PalettePixels(pal, dos::rgba_bytes).frame(dos::video_memory(), rgba_, dos::screen_width * 4);
        dos::each_pointer_pixel(dos::mouse_pointer(), [&](int x, int y, bool white) {
            rgba_[y * dos::screen_width + x] = white ? 0xFFFFFFFFu : 0xFF000000u;   // R G B A in memory
        });
        zav_present(reinterpret_cast<const uint8_t*>(rgba_), reinterpret_cast<const uint8_t*>(pal),
                    passes_);
    }

    void after_yield() {
        for (int code; (code = zav_take_key()) >= 0;) dos::post_key(code);
        for (int m; (m = zav_take_mouse()) >= 0;) dos::post_mouse((m & 0x3FF) - 1, (m >> 10 & 0x3FF) - 1, m >> 20);
        const dos::MousePointer p = dos::mouse_pointer();
        if (p.reset != pointer_.reset || p.shown != pointer_.shown) zav_pointer(p.reset, p.shown);
        pointer_ = p;        last_yield_ = emscripten_get_now();
        clock_.saw(dos::mono_us());
    }

    void follow_speaker() {
        const unsigned hz = dos::speaker_hz();
        if (hz != tone_hz_) {
            tone_hz_ = hz;
            zav_tone(hz);
        }
    }

    double last_yield_;
    dos::ClockPacer clock_;
    unsigned passes_ = 0;
    unsigned tone_hz_ = 0;
    dos::Picture shown_;   // what the canvas shows: a pass that changes it waits for a frame
    dos::MousePointer pointer_;   // the program's pointer, as the page was last told
    uint32_t rgba_[dos::frame_bytes];
};

}  // namespace

// The page's keydown: the key named by the length bytes at key_name, with Shift and Ctrl, as
// its count of DOS key codes (0: not the program's key) and the codes, a byte each above it.
extern "C" EMSCRIPTEN_KEEPALIVE unsigned zav_key(unsigned length, int shift, int ctrl) {
    if (length > sizeof key_name) return 0;
    const dos::KeyCodes k = dos::web::key_codes(std::string_view(key_name, length), shift != 0, ctrl != 0);
    return static_cast<unsigned>(k.count) | static_cast<unsigned>(k.code[0]) << 8 |
           static_cast<unsigned>(k.code[1]) << 16;
}

dos::Host* dos::boot_host() {
    // Never destroyed: static destructors still draw (display/start_order.h, steps 4 and 9).
    static WebHost* host = new WebHost;
    return host;
}
