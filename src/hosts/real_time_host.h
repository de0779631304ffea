// What the window and terminal hosts share: a host that runs in real time and takes the
// real screen while the program is in graphics mode.
//
// The clock is the pacer's (hosts/clock_pacer.h). Each look at it (by the pacer, in a wait,
// or by the host itself through look()) is taken as the time; then the host reads its input
// in update(), with force set while the program waits, and sleeps in pause_us(). Pictures:
// every picture_us the frame buffer is handed over (hand_over()) to the host's display, and
// when paced (platform/host.h), also at each refresh that follows a pass of the program's loop
// which changed it: kbhit_called() holds that pass's key poll until then. Mode 13h takes the
// real screen (take()); leaving it gives the screen back (leave()), and so does the exit hook
// that open_for_good() registers, for a program that ends without leaving graphics. Waits
// look around at least every slice_us, a key wait while the picture is up; with no picture,
// the host waits for a key its own way or ends the run.
#pragma once

#include "hosts/clock_pacer.h"
#include "platform/dos.h"
#include "platform/host.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace dos {

class RealTimeHost : public Host {
public:
    static constexpr uint64_t slice_us = 10000;   // waits wake this often to look around
    static constexpr uint64_t refresh_us = 1000000 / 70;   // mode 13h's 70 Hz refresh

    // Opens a host of type H (its open(why) says whether it can) for the rest of the run:
    // never deleted, since the screen's destructor still reaches it after main returns, and
    // with an exit hook that gives the real screen back (display/start_order.h, steps 5 and
    // 10). nullptr, with why, when it cannot.
    template <class H>
    static Host* open_for_good(std::string& why) {
        auto* host = new H;
        if (!host->open(why)) {
            delete host;
            return nullptr;
        }
        static RealTimeHost* opened = nullptr;
        if (!opened) std::atexit([] { opened->leave(); });
        opened = host;
        return host;
    }

    explicit RealTimeHost(uint64_t picture_us) : pictures_(picture_us) { clock_.saw(mono_us()); }

    uint64_t now_ms() override { return clock_.ms(); }

    void service() override {
        uint64_t now;
        if (clock_.due(now)) look(now, false);
    }

    void wait_ms(unsigned ms) override {
        const uint64_t end = mono_us() + uint64_t{ms} * 1000u;
        for (;;) {
            const uint64_t now = mono_us();
            look(now, true);
            if (now >= end) return;
            pause_us(end - now < slice_us ? end - now : slice_us);
        }
    }

    void wait_key() override {
        while (!key_queued()) {
            if (!showing()) {
                key_without_picture();
                return;
            }
            pause_us(slice_us);
            look(mono_us(), true);
        }
    }

    // The pass that the program's loop is about to start waits for the refresh that shows
    // what the last one drew; a pass that drew nothing new goes on at once. The refresh is
    // the display's, or the rate the program asked for (set_pace_fps()).
    void kbhit_called() override {
        if (!paced() || !graphics_ || !showing() || !picture_changed()) return;
        refresh_.set_period(pace_fps() ? 1000000u / pace_fps() : refresh_us);
        for (;;) {
            const uint64_t now = mono_us();
            clock_.saw(now);
            if (refresh_.passed(now)) {
                refresh_.next(now);
                pictures_.next(now);
                break;
            }
            update(now, true);   // keys typed meanwhile, a window closed
            const uint64_t left = refresh_.at() - now;
            pause_us(left < slice_us ? left : slice_us);
        }
        hand_over();
    }

    void video_mode_changed(uint8_t mode) override {
        if (mode == 0x13) {
            graphics_ = true;
            take();
        } else if (graphics_) {
            graphics_ = false;
            leave();
        }
    }

protected:
    void look(uint64_t now, bool force) {
        clock_.saw(now);
        const bool due = pictures_.passed(now);
        if (!due && !force) return;
        if (due) pictures_.next(now);
        update(now, force);
        if (due && graphics_ && showing()) hand_over();
    }
    bool graphics() const { return graphics_; }

    virtual void update(uint64_t now, bool force) = 0;   // input: when due, or forced
    virtual bool picture_changed() = 0;       // the frame buffer differs from the last picture
    virtual void hand_over() = 0;             // give the display the frame buffer, if it changed
    virtual void pause_us(uint64_t us) = 0;   // at most us (<= slice_us); may wake early
    virtual void take() = 0;                  // graphics mode: take the real screen
    virtual void leave() = 0;                 // give it back; safe to repeat, also at exit
    virtual bool showing() const = 0;         // the picture is up and keys come through it
    virtual void key_without_picture() = 0;   // post a key the host's own way, or end the run

    ClockPacer clock_;

private:
    bool graphics_ = false;
    Deadline pictures_;
    Deadline refresh_{refresh_us};
};

}  // namespace dos
