// The frame loop: pacing by ticks, one key per pass, frame counting and the statistics.
#include "demo/demo.h"
#include "hosts/headless/headless.h"
#include "manager/winmgr.h"
#include "platform/dos.h"
#include "platform/host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A scene that records what the loop asks of it; time moves 10 ms per frame step.
class ProbeScene : public Scene {
public:
    std::vector<std::string> log;
    std::vector<int> keys;
    std::vector<int> key_frames;   // frame steps done when each key came
    int paced = 0, frames = 0;
    int quit_on = -1;          // key code that quits; -1: the first key quits
    unsigned ms_per_frame = 10;
    unsigned build_ms = 0, teardown_ms = 0, statistics_ms = 0;   // how long those steps take
    std::string lines[3];
    bool closed = false;

    void build() override {
        log.push_back("build");
        dos::headless::advance_ms(build_ms);
    }
    void paced_step() override { paced++; }
    void frame_step() override {
        frames++;
        dos::headless::advance_ms(ms_per_frame);
    }
    void key(int code, int16_t& quit) override {
        keys.push_back(code);
        key_frames.push_back(frames);
        if (quit_on < 0 || code == quit_on) quit = 1;
    }
    void teardown() override {
        log.push_back("teardown");
        dos::headless::advance_ms(teardown_ms);
    }
    void show_statistics(const char* t, const char* f, const char* r) override {
        lines[0] = t;
        lines[1] = f;
        lines[2] = r;
        log.push_back("stats");
        dos::headless::advance_ms(statistics_ms);
    }
    void close_statistics() override {
        closed = true;
        log.push_back("close");
    }
};

class Loop : public ::testing::Test {
protected:
    void SetUp() override {
        dos::headless::install();
        dos::headless::reset();
    }
    void TearDown() override { dos::headless::reset(); }
};

TEST_F(Loop, KeyWaitingAtStartQuitsAfterOneFrame) {
    ProbeScene s;
    dos::headless::push_key('q');
    dos::headless::push_key(' ');   // the final key
    const RunStats st = run_demo(s);
    EXPECT_EQ(st.frames, 1);
    EXPECT_EQ(s.frames, 1);
    EXPECT_EQ(s.paced, 0);
    EXPECT_EQ(s.lines[1], "Program rendered 1 frames\n");
    EXPECT_EQ(s.log, (std::vector<std::string>{"build", "teardown", "stats", "close"}));
    EXPECT_FALSE(dos::key_queued());
}

TEST_F(Loop, ExtendedKeyQuitsOnItsFirstCodeAndTheSecondEndsTheWait) {
    ProbeScene s;
    dos::headless::push_key(0);
    dos::headless::push_key(72);
    run_demo(s);
    EXPECT_EQ(s.keys, (std::vector<int>{0}));
    EXPECT_TRUE(s.closed);   // the final getch took the 72 without another key
}

struct KeyAt { unsigned long frame; int code; };
void deliver(unsigned long frame, void* ctx) {
    for (const KeyAt* k = static_cast<const KeyAt*>(ctx); k->frame; k++)
        if (k->frame == frame) dos::headless::push_key(k->code);
}

TEST_F(Loop, OneKeyPerPassAndPacingEveryTwoTicks) {
    ProbeScene s;
    s.quit_on = 'q';
    // 10 ms a frame: 1,000 frames are 10 s, 182 ticks; paced steps every 2 ticks or more.
    // 'z' is the final key, queued behind the quitting one.
    static const KeyAt keys[] = {{500, 'a'}, {500, 'b'}, {1000, 'q'}, {1000, 'z'}, {0, 0}};
    dos::headless::set_frame_hook(deliver, const_cast<KeyAt*>(keys));
    const RunStats st = run_demo(s);
    EXPECT_EQ(s.keys, (std::vector<int>{'a', 'b', 'q'}));
    EXPECT_EQ(s.key_frames, (std::vector<int>{500, 501, 1000}));   // 'b' waited one pass
    EXPECT_EQ(st.frames, 1000);
    EXPECT_EQ(st.ticks, 182);
    // The paced step runs when at least two ticks have passed since the last one.
    EXPECT_GE(s.paced, 85);
    EXPECT_LE(s.paced, 91);
}

TEST_F(Loop, RunShorterThanTwoTicksNeverPaces) {
    ProbeScene s;
    s.ms_per_frame = 1;
    static const KeyAt keys[] = {{100, 'q'}, {100, 'z'}, {0, 0}};
    dos::headless::set_frame_hook(deliver, const_cast<KeyAt*>(keys));
    run_demo(s);
    EXPECT_EQ(s.paced, 0);
    EXPECT_EQ(s.lines[0], "Program took 1 ticks\n");
}

TEST_F(Loop, ElapsedTicksIncludeTheTearDownButNotTheStatistics) {
    ProbeScene s;
    s.build_ms = 700;       // the loop starts at 700 ms, tick 12
    s.ms_per_frame = 100;   // 10 frames: 1,000 ms
    s.teardown_ms = 1000;   // the clock moves on by another 1,000 ms while the scene goes
    s.statistics_ms = 5000; // and by much more while the statistics are drawn
    static const KeyAt keys[] = {{10, 'q'}, {10, 'z'}, {0, 0}};
    dos::headless::set_frame_hook(deliver, const_cast<KeyAt*>(keys));
    const RunStats st = run_demo(s);
    // The end tick, at 2,700 ms, is 49: 37 ticks from the start. Without the tear-down it would
    // be 19, with the statistics 128, counted from the clock's zero 49.
    EXPECT_EQ(st.ticks, 37);
    EXPECT_EQ(s.lines[0], "Program took 37 ticks\n");
    EXPECT_EQ(s.lines[2], "Framerate = 4.918919 frames/sec\n");   // 10 * 18.2 / 37
}

TEST(Statistics, FrameRateArithmetic) {
    struct Case { long frames, ticks; const char* line; } cases[] = {
        {1, 1, "Framerate = 18.200000 frames/sec\n"},
        {100, 182, "Framerate = 10.000000 frames/sec\n"},
        {16777217, 182, "Framerate = 1677721.600000 frames/sec\n"},   // frames rounded to float
        {3000000, 7, "Framerate = 7800000.000000 frames/sec\n"},    // 18.2 kept in double
        {7, 3, "Framerate = 42.466667 frames/sec\n"},                // 127.4 / 3
    };
    for (const Case& c : cases) {
        EXPECT_EQ(std::string(statistics_text({c.ticks, c.frames}).rate), c.line) << c.frames << "/" << c.ticks;
    }
}

TEST(Statistics, CountsAreTrueBeyondSixteenBits) {
    const StatisticsText t = statistics_text({20000, 5000000});
    EXPECT_STREQ(t.frames, "Program rendered 5000000 frames\n");
    EXPECT_STREQ(t.ticks, "Program took 20000 ticks\n");
}

TEST(Statistics, ZeroTicksDoesNotDivide) {
    const StatisticsText t = statistics_text({0, 12});
    EXPECT_STREQ(t.rate, "Framerate = n/a (under one tick)\n");
}

}  // namespace
