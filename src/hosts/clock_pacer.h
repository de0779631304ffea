// The clock of a host that runs in real time, as the platform calls see it, and the period
// of its pictures.
//
// The program calls into its host hundreds of thousands of times a second, and reading the
// system clock on each call would cost more than the work between the calls. So the calls
// are counted down, and the clock is looked at only every so many: the count doubles while
// the looks come closer than a quarter of a millisecond and halves when they are more than a
// millisecond apart. Between looks, the time in milliseconds is the one seen last.
#pragma once

#include <cstdint>
#include <ctime>

namespace dos {

inline uint64_t mono_us() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000u + static_cast<uint64_t>(ts.tv_nsec) / 1000u;
}

class ClockPacer {
public:
    // One call counted: true when the clock was looked at, its reading then in now.
    bool due(uint64_t& now) {
        if (--countdown_ != 0) return false;
        now = mono_us();
        const uint64_t dt = now - last_us_;
        if (dt < 250 && calls_per_look_ < (1u << 16)) calls_per_look_ *= 2;
        else if (dt > 1000 && calls_per_look_ > 1) calls_per_look_ /= 2;
        countdown_ = calls_per_look_;
        return true;
    }
    // A reading of the clock, taken here or by the host itself.
    void saw(uint64_t now) {
        last_us_ = now;
        ms_ = now / 1000;
    }
    uint64_t ms() const { return ms_; }

private:
    uint64_t last_us_ = 0;
    uint64_t ms_ = 0;
    unsigned calls_per_look_ = 1;
    unsigned countdown_ = 1;
};

// A time that comes round every period: once it has passed, the next follows on from it, or
// from now when the program has fallen behind.
class Deadline {
public:
    explicit Deadline(uint64_t period_us) : period_us_(period_us) {}
    void set_period(uint64_t period_us) { period_us_ = period_us; }   // from the next time on
    bool passed(uint64_t now) const { return now >= next_us_; }
    uint64_t at() const { return next_us_; }
    void next(uint64_t now) {
        next_us_ += period_us_;
        if (next_us_ < now) next_us_ = now + period_us_;
    }

private:
    uint64_t period_us_;
    uint64_t next_us_ = 0;
};

}  // namespace dos
