// Web host: the emulated PC on a browser canvas, built with emscripten's Asyncify.
//
// The program's loop never returns to the browser, so the host hands control back from
// inside the platform calls: service() yields once about 14 ms have passed since the last
// yield (never on every pass, which would cap the loop at the browser's task rate), and
// wait_ms()/wait_key() yield until their time is up or a key arrives. Each yield presents
// the frame buffer first and collects the keys typed meanwhile. The page's side of it (the
// canvas, keydown -> DOS codes, the speaker's oscillator, the yields themselves) lives in
// glue.js, reached through the zav_* imports below.
#include "platform/dos.h"
#include "platform/host.h"
#include "hosts/clock_pacer.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdint>

// Page side. Each may be called often; they do little when nothing changed.
EM_JS(void, zav_present, (const uint8_t* rgba, const uint8_t* pal, unsigned passes),
      { Module.zav.present(rgba, pal, passes); });
EM_JS(int, zav_take_key, (), { return Module.zav.takeKey(); });
EM_JS(void, zav_tone, (unsigned hz), { Module.zav.tone(hz); });
EM_JS(void, zav_mode, (unsigned mode), { Module.zav.mode(mode); });
EM_JS(void, zav_state, (int waiting_key), { Module.zav.state(waiting_key); });
EM_ASYNC_JS(void, zav_yield, (), { await Module.zav.yieldNow(); });
EM_ASYNC_JS(void, zav_sleep, (unsigned ms), { await Module.zav.sleep(ms); });
EM_ASYNC_JS(void, zav_wait_key, (unsigned ms), { await Module.zav.waitKey(ms); });

namespace {

constexpr double yield_every_ms = 14.0;
constexpr unsigned wait_slice_ms = 14;   // a wait still presents about 70 times a second
constexpr double timer_floor_ms = 4.0;   // browsers clamp nested timers to this

class WebHost final : public dos::Host {
public:
    WebHost() : last_yield_(emscripten_get_now()) { clock_.saw(dos::mono_us()); }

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

    void kbhit_called() override { ++passes_; }

    void video_mode_changed(uint8_t mode) override {
        zav_mode(mode);
        if (mode == 0x13) present();
    }

private:
    void present() {
        const dos::Rgb* pal = dos::palette();
        uint32_t lut[256];
        for (unsigned i = 0; i < 256; i++)   // bytes r, g, b, a on this little-endian machine
            lut[i] = pal[i].r | (pal[i].g << 8) | (pal[i].b << 16) | 0xFF000000u;
        const uint8_t* fb = dos::video_memory();
        for (unsigned i = 0; i < dos::frame_bytes; i++) rgba_[i] = lut[fb[i]];
        zav_present(reinterpret_cast<const uint8_t*>(rgba_), reinterpret_cast<const uint8_t*>(pal),
                    passes_);
    }

    void after_yield() {
        for (int code; (code = zav_take_key()) >= 0;) dos::post_key(code);
        last_yield_ = emscripten_get_now();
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
    uint32_t rgba_[dos::frame_bytes];
};

}  // namespace

dos::Host* dos::boot_host() {
    static WebHost* host = new WebHost;   // never destroyed: static destructors still draw
    return host;
}
