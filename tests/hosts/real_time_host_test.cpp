// What the window and terminal hosts share: the real screen taken in graphics mode and given
// back once, the waits that look around every slice, pacing, and the host kept for good with
// its exit hook. A recording host stands in for a real one.
#include "hosts/real_time_host.h"

#include "platform/dos.h"
#include "platform/host.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

namespace {

using dos::RealTimeHost;

class Recording : public RealTimeHost {
public:
    static constexpr uint64_t picture_us = 20000;
    Recording() : RealTimeHost(picture_us) {}

    bool open(std::string& why) {
        if (!can_open) why = "no screen here";
        return can_open;
    }

    static inline bool can_open = true;
    std::string calls;               // t take, l leave, k key without picture
    std::vector<uint64_t> pauses;
    std::vector<bool> forced;        // each update's force
    bool up = true;                  // showing()
    int key_after_pauses = -1;       // posts a key on that pause
    bool changed = false;            // picture_changed()
    std::vector<uint64_t> handed;    // when each picture was handed over

    using RealTimeHost::look;

private:
    void update(uint64_t, bool force) override { forced.push_back(force); }
    bool picture_changed() override { return changed; }
    void hand_over() override {
        if (!changed) return;
        handed.push_back(dos::mono_us());
        changed = false;
    }
    void pause_us(uint64_t us) override {
        pauses.push_back(us);
        std::this_thread::sleep_for(std::chrono::microseconds(us));
        if (static_cast<int>(pauses.size()) == key_after_pauses) dos::post_key('k');
        if (pauses.size() > 100) dos::post_key('!');   // a wait that should have ended: end it
    }
    void take() override { calls += 't'; }
    void leave() override {
        calls += 'l';
        std::fputs("left the screen\n", stderr);
    }
    bool showing() const override { return up; }
    void key_without_picture() override {
        calls += 'k';
        dos::post_key('c');
    }
};

TEST(RealTimeHost, TakesTheScreenForGraphicsAndGivesItBackOnce) {
    const struct {
        std::vector<uint8_t> modes;
        const char* calls;
    } cases[] = {
        {{0x13}, "t"},
        {{0x13, 0x03}, "tl"},
        {{0x03}, ""},                    // text mode from the start: nothing was taken
        {{0x13, 0x03, 0x03}, "tl"},      // the screen's destructor after the program left
        {{0x13, 0x13, 0x03}, "ttl"},     // the mode set again: take may come twice
        {{0x13, 0x03, 0x13, 0x03}, "tltl"},
    };
    for (const auto& c : cases) {
        Recording h;
        for (uint8_t m : c.modes) h.video_mode_changed(m);
        EXPECT_EQ(h.calls, c.calls) << testing::PrintToString(c.modes);
    }
}

TEST(RealTimeHost, KeyWaitLooksAroundEverySliceUntilAKeyComes) {
    dos::clear_keys();
    Recording h;
    h.key_after_pauses = 3;
    h.wait_key();
    EXPECT_EQ(h.pauses, (std::vector<uint64_t>(3, RealTimeHost::slice_us)));
    EXPECT_EQ(h.forced, (std::vector<bool>(3, true)));
    EXPECT_EQ(h.calls, "");
    EXPECT_EQ(dos::getch(), 'k');
}

TEST(RealTimeHost, KeyWaitWithNoPictureIsTheHosts) {
    dos::clear_keys();
    Recording h;
    h.up = false;
    h.wait_key();
    EXPECT_EQ(h.calls, "k");
    EXPECT_TRUE(h.pauses.empty());
    EXPECT_EQ(dos::getch(), 'c');
}

TEST(RealTimeHost, TimedWaitPausesAtMostASliceNeverPastItsEndAndLooksAtTheEnd) {
    Recording h;
    h.wait_ms(25);
    ASSERT_FALSE(h.pauses.empty());
    for (uint64_t us : h.pauses) EXPECT_LE(us, RealTimeHost::slice_us);
    EXPECT_LE(std::accumulate(h.pauses.begin(), h.pauses.end(), uint64_t{0}), 25000u);
    EXPECT_EQ(h.forced.size(), h.pauses.size() + 1);   // a look before each pause and at the end
    for (bool f : h.forced) EXPECT_TRUE(f);
}

// Paced, a pass that drew something waits for the next refresh and then shows it.
TEST(RealTimeHost, PacedPassesThatDrewShowOnePictureARefresh) {
    Recording h;
    h.video_mode_changed(0x13);
    const uint64_t start = dos::mono_us();
    for (int pass = 0; pass < 6; pass++) {
        h.changed = true;
        h.kbhit_called();
        EXPECT_FALSE(h.changed) << "pass " << pass << " was not shown";
    }
    ASSERT_EQ(h.handed.size(), 6u);
    // The first refresh is due at once; then one picture a refresh, never faster.
    EXPECT_GE(h.handed.back() - start, 5 * RealTimeHost::refresh_us);
    for (uint64_t us : h.pauses) EXPECT_LE(us, RealTimeHost::slice_us);
    for (bool f : h.forced) EXPECT_TRUE(f);   // keys are read while a pass waits
}

// A program that asks for fewer pictures a second gets them at that rate, not the display's.
TEST(RealTimeHost, PacedAtTheRateTheProgramAsksFor) {
    Recording h;
    h.video_mode_changed(0x13);
    dos::set_pace_fps(20);
    const uint64_t start = dos::mono_us();
    for (int pass = 0; pass < 4; pass++) {
        h.changed = true;
        h.kbhit_called();
    }
    dos::set_pace_fps(0);
    ASSERT_EQ(h.handed.size(), 4u);
    EXPECT_GE(h.handed.back() - start, 3 * 1000000u / 20);
}

TEST(RealTimeHost, APassGoesOnAtOnceWhenNothingIsToWaitFor) {
    const struct {
        const char* what;
        bool paced, graphics, up, changed;
    } cases[] = {
        {"nothing new drawn", true, true, true, false},
        {"unpaced", false, true, true, true},
        {"text mode", true, false, true, true},
        {"no picture up", true, true, false, true},
    };
    for (const auto& c : cases) {
        dos::set_paced(c.paced);
        Recording h;
        h.up = c.up;
        if (c.graphics) h.video_mode_changed(0x13);
        for (int pass = 0; pass < 3; pass++) {
            h.changed = c.changed;
            h.kbhit_called();
        }
        EXPECT_TRUE(h.pauses.empty()) << c.what;
        EXPECT_TRUE(h.handed.empty()) << c.what;
    }
    dos::set_paced(true);
}

// Between passes, and whether paced or not, the picture is handed over every picture_us, so
// a program that never polls the keyboard is still seen.
TEST(RealTimeHost, LooksHandThePictureOverWhenDue) {
    for (bool paced : {true, false}) {
        dos::set_paced(paced);
        Recording h;
        h.video_mode_changed(0x13);
        const uint64_t t = dos::mono_us();
        h.changed = true;
        h.look(t, false);
        EXPECT_EQ(h.handed.size(), 1u) << "due at once";
        h.changed = true;
        h.look(t + Recording::picture_us / 2, false);
        EXPECT_EQ(h.handed.size(), 1u) << "not due yet";
        EXPECT_EQ(h.forced.size(), 1u) << "nor is the input";
        h.look(t + Recording::picture_us, false);
        EXPECT_EQ(h.handed.size(), 2u) << "due again";
    }
    dos::set_paced(true);
}

TEST(RealTimeHostDeathTest, KeptForGoodAndGivesTheScreenBackAtExit) {
    EXPECT_EXIT(
        {
            std::string why;
            Recording::can_open = true;
            if (!RealTimeHost::open_for_good<Recording>(why)) std::_Exit(9);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "left the screen");
}

TEST(RealTimeHost, OneThatCannotOpenSaysWhyAndIsNotKept) {
    std::string why;
    Recording::can_open = false;
    EXPECT_EQ(RealTimeHost::open_for_good<Recording>(why), nullptr);
    EXPECT_EQ(why, "no screen here");
    Recording::can_open = true;
}

}  // namespace
