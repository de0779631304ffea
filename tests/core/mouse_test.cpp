// The emulated PC's mouse driver: its calls against what the driver documents, fed as a host
// feeds it (post_mouse in picture pixels) and read as a host reads it (mouse_pointer).
#include "hosts/headless/headless.h"
#include "platform/dos.h"
#include "platform/host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

class Mouse : public ::testing::Test {
protected:
    void SetUp() override {
        dos::headless::install();
        dos::headless::reset();   // attaching puts the driver back to power-on
    }
};

void expect_status(int buttons, int x, int y) {
    const dos::MouseStatus s = dos::mouse_status();
    EXPECT_EQ(s.buttons, buttons);
    EXPECT_EQ(s.x, x);
    EXPECT_EQ(s.y, y);
}

TEST_F(Mouse, NothingMovesOrCountsBeforeTheProgramResets) {
    dos::post_mouse(10, 20, dos::MOUSE_LEFT);
    dos::post_mouse(11, 20, 0);
    dos::mouse_show();
    dos::mouse_set_position(100, 50);
    const dos::MousePointer p = dos::mouse_pointer();
    EXPECT_FALSE(p.reset);
    EXPECT_FALSE(p.shown);
    EXPECT_EQ(dos::mouse_status().x, 0);
    EXPECT_EQ(dos::mouse_presses(0).count, 0);

    EXPECT_EQ(dos::mouse_reset(), dos::MOUSE_BUTTONS);
    expect_status(0, 320, 100);   // the centre; the early posts left nothing behind
    EXPECT_TRUE(dos::mouse_pointer().reset);
    EXPECT_FALSE(dos::mouse_pointer().shown);   // the early show did not carry over
    EXPECT_EQ(dos::mouse_presses(0).count, 0);
    EXPECT_EQ(dos::mouse_releases(0).count, 0);
}

TEST_F(Mouse, ResetWithNoHostFindsNoMouse) {
    dos::attach(nullptr);
    EXPECT_EQ(dos::mouse_reset(), 0);
    dos::headless::install();
    EXPECT_EQ(dos::mouse_reset(), dos::MOUSE_BUTTONS);
}

// The driver counts shows and hides: shown only at 0, a show at 0 stays at 0, a reset hides.
TEST_F(Mouse, ShowAndHideByCount) {
    struct Step { char op; bool shown; } steps[] = {
        {'r', false}, {'s', true},  {'s', true},  {'h', false}, {'s', true},
        {'h', false}, {'h', false}, {'s', false}, {'s', true},  {'r', false},
        {'h', false}, {'s', false}, {'s', true},
    };
    int i = 0;
    for (const Step& s : steps) {
        if (s.op == 'r') dos::mouse_reset();
        if (s.op == 's') dos::mouse_show();
        if (s.op == 'h') dos::mouse_hide();
        EXPECT_EQ(dos::mouse_pointer().shown, s.shown) << "after step " << i << " (" << s.op << ")";
        ++i;
    }
}

// The host posts picture pixels; the program reads x at twice the column, y as the row; the
// pointer is shown at the pixel, kept to the picture and to the program's limits.
TEST_F(Mouse, PositionInTheDriversUnits) {
    dos::mouse_reset();
    dos::mouse_show();
    struct Case { int px, py; int x, y; } cases[] = {
        {0, 0, 0, 0},         {1, 0, 2, 0},         {319, 199, 638, 199},
        {160, 100, 320, 100}, {-5, 250, 0, 199},    {400, -1, 638, 0},
    };
    for (const Case& c : cases) {
        dos::post_mouse(c.px, c.py, 0);
        const dos::MouseStatus s = dos::mouse_status();
        EXPECT_EQ(s.x, c.x) << "posted " << c.px << "," << c.py;
        EXPECT_EQ(s.y, c.y) << "posted " << c.px << "," << c.py;
        EXPECT_EQ(dos::mouse_pointer().x, c.x / 2);
        EXPECT_EQ(dos::mouse_pointer().y, c.y);
    }
}

TEST_F(Mouse, LimitsAndSetPosition) {
    dos::mouse_reset();
    dos::mouse_x_limits(400, 100);   // either way round
    dos::mouse_y_limits(50, 150);
    expect_status(0, 320, 100);     // inside already
    dos::post_mouse(10, 10, 0);
    expect_status(0, 100, 50);
    dos::post_mouse(300, 190, 0);
    expect_status(0, 400, 150);
    dos::mouse_x_limits(0, 200);    // the pointer moves inside at once
    expect_status(0, 200, 150);
    dos::mouse_set_position(-3, 1000);
    expect_status(0, 0, 150);
    dos::mouse_set_position(123, 77);
    expect_status(0, 123, 77);
    dos::post_mouse(300, 190, 0);   // the same place the host last posted: no move
    expect_status(0, 123, 77);
    dos::mouse_x_limits(-100, 5000);   // cut to the screen
    dos::mouse_y_limits(-1, 900);
    dos::post_mouse(319, 199, 0);
    expect_status(0, 638, 199);
    dos::mouse_reset();   // the whole screen again
    dos::post_mouse(0, 0, 0);
    expect_status(0, 0, 0);
}

TEST_F(Mouse, PressAndReleaseCountsWithTheLastPosition) {
    dos::mouse_reset();
    dos::post_mouse(10, 20, dos::MOUSE_LEFT);
    dos::post_mouse(11, 21, 0);
    dos::post_mouse(12, 22, dos::MOUSE_LEFT | dos::MOUSE_RIGHT);
    dos::post_mouse(13, 23, dos::MOUSE_LEFT | dos::MOUSE_RIGHT | 0x78);   // high bits ignored
    expect_status(dos::MOUSE_LEFT | dos::MOUSE_RIGHT, 26, 23);

    dos::MouseCount left = dos::mouse_presses(0);
    EXPECT_EQ(left.buttons, 3);
    EXPECT_EQ(left.count, 2);
    EXPECT_EQ(left.x, 24);
    EXPECT_EQ(left.y, 22);
    EXPECT_EQ(dos::mouse_presses(0).count, 0);   // the call set it back
    EXPECT_EQ(dos::mouse_presses(0).x, 24);      // the place stays

    dos::MouseCount up = dos::mouse_releases(0);
    EXPECT_EQ(up.count, 1);
    EXPECT_EQ(up.x, 22);
    EXPECT_EQ(up.y, 21);
    EXPECT_EQ(dos::mouse_presses(1).count, 1);
    EXPECT_EQ(dos::mouse_releases(1).count, 0);
    EXPECT_EQ(dos::mouse_presses(2).count, 0);

    dos::post_mouse(13, 23, dos::MOUSE_MIDDLE);   // two up and one down in one post
    EXPECT_EQ(dos::mouse_releases(0).count, 1);
    EXPECT_EQ(dos::mouse_releases(1).count, 1);
    EXPECT_EQ(dos::mouse_presses(2).count, 1);
    for (int bad : {-1, 3, 99}) {
        EXPECT_EQ(dos::mouse_presses(bad).count, 0) << bad;
        EXPECT_EQ(dos::mouse_presses(bad).buttons, dos::MOUSE_MIDDLE) << bad;
    }
}

// The driver's counts are 16 bits and wrap, as they did.
TEST_F(Mouse, CountsWrapAtSixteenBits) {
    dos::mouse_reset();
    for (int i = 0; i < 65537; i++) {
        dos::post_mouse(1, 1, dos::MOUSE_LEFT);
        dos::post_mouse(1, 1, 0);
    }
    EXPECT_EQ(dos::mouse_presses(0).count, 1);
}

// The pointer is the host's to draw over its picture: nothing the driver does writes the
// frame buffer.
TEST_F(Mouse, FrameBufferUntouched) {
    dos::set_video_mode(0x13);
    uint8_t* fb = dos::video_memory();
    for (unsigned i = 0; i < dos::frame_bytes; i++) fb[i] = static_cast<uint8_t>(i * 7);
    const std::vector<uint8_t> before(fb, fb + dos::frame_bytes);
    dos::mouse_reset();
    dos::mouse_show();
    for (int i = 0; i < 50; i++) {
        dos::post_mouse(i * 6, i * 4, i & 1);
        dos::mouse_status();
    }
    dos::mouse_hide();
    EXPECT_EQ(std::vector<uint8_t>(fb, fb + dos::frame_bytes), before);
}

// The headless host's pictures draw the pointer only when asked, only while it is shown, tip
// at the driver's position, scaled with the picture and cut at its edges.
TEST_F(Mouse, PicturesDrawThePointerOnlyWhenAskedAndShown) {
    dos::set_video_mode(0x13);
    std::fill_n(dos::video_memory(), dos::frame_bytes, uint8_t{1});   // blue: neither black nor white
    const std::vector<uint8_t> plain = dos::headless::capture_rgb(2);
    auto rgb_at = [](const std::vector<uint8_t>& pic, unsigned scale, int x, int y) {
        const size_t i = (static_cast<size_t>(y) * 320 * scale + x) * 3;
        return (pic[i] << 16) | (pic[i + 1] << 8) | pic[i + 2];
    };
    dos::post_mouse(90, 40, 0);
    EXPECT_TRUE(dos::headless::capture_rgb(2, true) == plain) << "drawn before the program reset the mouse";
    dos::mouse_reset();
    dos::post_mouse(100, 50, 0);
    EXPECT_TRUE(dos::headless::capture_rgb(2, true) == plain) << "drawn while hidden";
    dos::mouse_show();
    const std::vector<uint8_t> with = dos::headless::capture_rgb(2, true);
    EXPECT_TRUE(dos::headless::capture_rgb(2) == plain) << "drawn when not asked";
    struct Case { int x, y; int rgb; } cases[] = {
        {200, 100, 0x000000}, {201, 101, 0x000000},   // the tip, scale 2: black
        {202, 104, 0xFFFFFF}, {203, 105, 0xFFFFFF},   // (101, 52): white inside
        {199, 100, 0x0000AA}, {202, 100, 0x0000AA},   // left of and beside the tip: the picture
        {218, 100, 0x0000AA}, {200, 130, 0x0000AA},   // past its width and height
    };
    for (const Case& c : cases) EXPECT_EQ(rgb_at(with, 2, c.x, c.y), c.rgb) << c.x << "," << c.y;
    dos::post_mouse(319, 199, 0);   // only the tip is left inside
    const std::vector<uint8_t> corner = dos::headless::capture_rgb(1, true);
    EXPECT_EQ(rgb_at(corner, 1, 319, 199), 0x000000);
    EXPECT_EQ(rgb_at(corner, 1, 318, 199), 0x0000AA);
    for (uint8_t v : dos::headless::capture_raw()) ASSERT_EQ(v, 1);
}

}  // namespace
