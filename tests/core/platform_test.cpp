// The emulated PC: palette, mode sets, clock and delay, keys, and the speaker ports.
#include "hosts/headless/headless.h"
#include "platform/dos.h"
#include "platform/host.h"

#include <gtest/gtest.h>

namespace {

class Platform : public ::testing::Test {
protected:
    void SetUp() override {
        dos::headless::install();
        dos::headless::reset();
    }
};

TEST_F(Platform, DefaultPaletteEntries) {
    dos::set_video_mode(0x13);
    struct Case { int index; uint8_t r, g, b; } cases[] = {
        {0, 0, 0, 0},        {1, 0, 0, 170},      {6, 170, 85, 0},     {7, 170, 170, 170},
        {8, 85, 85, 85},     {14, 255, 255, 85},  {15, 255, 255, 255}, {16, 0, 0, 0},
        {23, 97, 97, 97},    {31, 255, 255, 255}, {32, 0, 0, 255},     {40, 255, 0, 0},
        {44, 255, 255, 0},   {48, 0, 255, 0},     {52, 0, 255, 255},   {55, 0, 65, 255},
        {56, 125, 125, 255}, {104, 0, 0, 113},    {176, 0, 0, 65},     {247, 44, 48, 65},
        {248, 0, 0, 0},      {255, 0, 0, 0},
    };
    const dos::Rgb* pal = dos::palette();
    for (const Case& c : cases) {
        EXPECT_EQ(pal[c.index].r, c.r) << "entry " << c.index;
        EXPECT_EQ(pal[c.index].g, c.g) << "entry " << c.index;
        EXPECT_EQ(pal[c.index].b, c.b) << "entry " << c.index;
    }
}

TEST_F(Platform, ModeSetClearsTheFrameBuffer) {
    dos::set_video_mode(0x13);
    dos::video_memory()[0] = 1;
    dos::video_memory()[63999] = 2;
    dos::set_video_mode(0x13);
    EXPECT_EQ(dos::video_memory()[0], 0);
    EXPECT_EQ(dos::video_memory()[63999], 0);
    dos::set_video_mode(0x03);
    EXPECT_EQ(dos::video_mode(), 0x03);
}

TEST_F(Platform, VirtualClockMovesOnlyWhenTold) {
    EXPECT_EQ(dos::clock(), 0);
    dos::delay(2000);
    EXPECT_EQ(dos::clock(), 36);
    dos::headless::advance_ms(55);   // 2,055 ms: 37.4 ticks
    EXPECT_EQ(dos::clock(), 37);
    long last = dos::clock();
    for (int i = 0; i < 100; i++) {
        dos::headless::advance_ms(7);
        long now = dos::clock();
        EXPECT_GE(now, last);
        last = now;
    }
}

TEST_F(Platform, KeysInOrderWithExtendedCodes) {
    EXPECT_EQ(dos::kbhit(), 0);
    dos::headless::push_key('a');
    dos::headless::push_key(0);
    dos::headless::push_key(72);
    EXPECT_NE(dos::kbhit(), 0);
    EXPECT_NE(dos::kbhit(), 0);   // not consumed
    EXPECT_EQ(dos::getch(), 'a');
    EXPECT_EQ(dos::getch(), 0);
    EXPECT_EQ(dos::getch(), 72);
    EXPECT_EQ(dos::kbhit(), 0);
    EXPECT_EQ(dos::headless::kbhit_calls(), 4u);
}

// The queue is bounded, so that a flood of input cannot fill memory; what does not fit is
// dropped whole: an extended key never loses its scan code to become a plain key.
TEST_F(Platform, KeyQueueIsBoundedAndKeepsExtendedKeysWhole) {
    const unsigned limit = dos::key_queue_limit;
    for (unsigned i = 0; i < limit - 1; i++) dos::post_key('a');
    dos::post_key(0);    // no room for both codes: neither goes in
    dos::post_key(72);
    EXPECT_EQ(dos::keys_queued(), limit - 1);
    dos::post_key('b');  // the last room
    dos::post_key('c');
    EXPECT_EQ(dos::keys_queued(), limit);
    for (unsigned i = 0; i < limit - 1; i++) EXPECT_EQ(dos::getch(), 'a');
    EXPECT_EQ(dos::getch(), 'b');
    dos::post_key(0);
    dos::post_key(80);
    dos::post_key(0);
    dos::post_key(0x3B);
    EXPECT_EQ(dos::keys_queued(), 4u);
    for (int want : {0, 80, 0, 0x3B}) EXPECT_EQ(dos::getch(), want);
}

TEST_F(Platform, FrameHookRunsAtEachKbhit) {
    struct Seen { unsigned long frames[4]; int n; } seen{{}, 0};
    dos::headless::set_frame_hook(
        [](unsigned long f, void* ctx) {
            auto* s = static_cast<Seen*>(ctx);
            s->frames[s->n++] = f;
            if (f == 2) dos::headless::push_key('k');
        },
        &seen);
    EXPECT_EQ(dos::kbhit(), 0);
    EXPECT_EQ(dos::kbhit(), 1);   // the hook queued the key before the answer
    EXPECT_EQ(dos::getch(), 'k');
    ASSERT_EQ(seen.n, 2);
    EXPECT_EQ(seen.frames[1], 2u);
}

TEST(PlatformDeath, GetchWithNoKeyEndsTheRun) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            dos::headless::install();
            dos::headless::reset();
            dos::getch();
        },
        ::testing::ExitedWithCode(3), "no key queued");
}

void program_tone(uint16_t divisor) {
    dos::outportb(0x43, 0xB6);
    dos::outportb(0x42, divisor & 0xFF);
    dos::outportb(0x42, divisor >> 8);
}

TEST_F(Platform, SpeakerSoundsOnlyWithGateAndDivisor) {
    dos::outportb(0x61, 0);
    EXPECT_EQ(dos::speaker_hz(), 0u);
    program_tone(2711);                      // about 440 Hz
    EXPECT_EQ(dos::speaker_hz(), 0u);        // gate still closed
    dos::outportb(0x61, dos::inportb(0x61) | 3);
    EXPECT_EQ(dos::speaker_hz(), 440u);
    program_tone(677);
    EXPECT_EQ(dos::speaker_hz(), 1762u);
    dos::outportb(0x61, dos::inportb(0x61) & 0xFC);
    EXPECT_EQ(dos::speaker_hz(), 0u);
}

// Port 61h: bit 0 gates timer 2, bit 1 lets its output reach the speaker. Only both together
// sound, whatever the other bits hold.
TEST_F(Platform, SpeakerSoundsOnlyWithBothGateAndDataBits) {
    program_tone(2711);
    const struct { uint8_t port61; unsigned hz; } cases[] = {
        {0x00, 0}, {0x01, 0}, {0x02, 0}, {0x03, 440},
        {0xFC, 0}, {0xFD, 0}, {0xFE, 0}, {0xFF, 440},
        {0x31, 0}, {0x32, 0}, {0x33, 440}, {0x03, 440}, {0x01, 0},
    };
    for (const auto& c : cases) {
        dos::outportb(0x61, c.port61);
        EXPECT_EQ(dos::speaker_hz(), c.hz) << "port 61h = " << int(c.port61);
        EXPECT_EQ(dos::inportb(0x61), c.port61);
    }
}

TEST_F(Platform, SpeakerGateKeepsOtherBitsAndHalfLoadedDivisorIsSilent) {
    dos::outportb(0x61, 0x30);
    dos::outportb(0x61, dos::inportb(0x61) | 3);
    EXPECT_EQ(dos::inportb(0x61), 0x33);
    dos::outportb(0x43, 0xB6);
    dos::outportb(0x42, 0x97);               // low byte only
    EXPECT_EQ(dos::speaker_hz(), 0u);
    dos::outportb(0x42, 0x0A);
    EXPECT_EQ(dos::speaker_hz(), 440u);       // 0x0A97 = 2711
}

// Timer 2 loaded a byte at a time (control words 96h: low byte only, A6h: high byte only),
// read back in the same way, and a latch command (86h) that changes neither.
TEST_F(Platform, TimerLoadedByteByByteAndLatched) {
    dos::outportb(0x61, 3);
    program_tone(0);                          // both bytes 0 first
    dos::outportb(0x43, 0x96);
    dos::outportb(0x42, 0x97);                // divisor 0x0097 = 151
    EXPECT_EQ(dos::speaker_hz(), 7902u);
    EXPECT_EQ(dos::inportb(0x42), 0x97);
    EXPECT_EQ(dos::inportb(0x42), 0x97);
    dos::outportb(0x43, 0xA6);
    dos::outportb(0x42, 0x0A);                // high byte: 0x0A97 = 2711
    EXPECT_EQ(dos::speaker_hz(), 440u);
    EXPECT_EQ(dos::inportb(0x42), 0x0A);
    EXPECT_EQ(dos::inportb(0x42), 0x0A);
    dos::outportb(0x43, 0x86);                // latch: still high byte only, still sounding
    EXPECT_EQ(dos::speaker_hz(), 440u);
    EXPECT_EQ(dos::inportb(0x42), 0x0A);
    dos::outportb(0x42, 0x05);
    EXPECT_EQ(dos::speaker_hz(), 834u);       // 0x0597 = 1431
    dos::outportb(0x61, 0);
}

TEST_F(Platform, UnmodelledPortsReadFF) {
    dos::outportb(0x3C8, 1);
    EXPECT_EQ(dos::inportb(0x3C8), 0xFF);
    EXPECT_EQ(dos::inportb(0x60), 0xFF);
}

}  // namespace
