// The window host's pure parts: key mapping and where the picture goes.
#include "hosts/sdl/sdl_host_parts.h"

#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

using dos::sdl::fit_picture;
using dos::sdl::map_key;
using dos::sdl::Rect;

// Checks two calculations of the window host that need no window: which DOS codes a key symbol and
// its modifiers give, and which rectangle the picture fills in a window of a given size. The
// helper makes a vector of the codes so that tables can list them directly. The picture is tested
// twice, by exact rectangles for chosen sizes and by general rules over a grid of sizes.
std::vector<int> codes(int32_t sym, uint16_t mod = KMOD_NONE) {
    const dos::KeyCodes k = map_key(sym, mod);
    return std::vector<int>(k.code, k.code + k.count);
}

TEST(SdlKeys, Table) {
    const struct {
        int32_t sym;
        uint16_t mod;
        // An empty list stands both for keys that arrive as text and for those that give nothing,
        // such as Ctrl with Alt. Num Lock can decide: SDLK_KP_8 is the up arrow {0, 72} without it
        // and empty with it.
        std::vector<int> want;
    } cases[] = {
        {SDLK_RETURN, KMOD_NONE, {13}},     {SDLK_KP_ENTER, KMOD_NUM, {13}},
        {SDLK_BACKSPACE, KMOD_NONE, {8}},   {SDLK_TAB, KMOD_NONE, {9}},
        {SDLK_ESCAPE, KMOD_NONE, {27}},     {SDLK_UP, KMOD_NONE, {0, 72}},
        {SDLK_DOWN, KMOD_NONE, {0, 80}},    {SDLK_LEFT, KMOD_NONE, {0, 75}},
        {SDLK_RIGHT, KMOD_SHIFT, {0, 77}},  {SDLK_HOME, KMOD_NONE, {0, 71}},
        {SDLK_END, KMOD_NONE, {0, 79}},     {SDLK_PAGEUP, KMOD_NONE, {0, 73}},
        {SDLK_PAGEDOWN, KMOD_NONE, {0, 81}}, {SDLK_INSERT, KMOD_NONE, {0, 82}},
        {SDLK_DELETE, KMOD_NONE, {0, 83}},  {SDLK_F1, KMOD_NONE, {0, 59}},
        {SDLK_F5, KMOD_NONE, {0, 63}},      {SDLK_F10, KMOD_NONE, {0, 68}},
        {SDLK_F11, KMOD_NONE, {0, 133}},    {SDLK_F12, KMOD_NONE, {0, 134}},
        {SDLK_KP_8, KMOD_NONE, {0, 72}},    {SDLK_KP_PERIOD, KMOD_NONE, {0, 83}},
        {SDLK_KP_8, KMOD_NUM, {}},          // a digit: it comes as text
        {SDLK_a, KMOD_NONE, {}},            {SDLK_a, KMOD_LSHIFT, {}},
        {SDLK_QUESTION, KMOD_LSHIFT, {}},   {SDLK_SPACE, KMOD_NONE, {}},
        {SDLK_a, KMOD_LCTRL, {1}},          {SDLK_c, KMOD_RCTRL, {3}},
        {SDLK_z, KMOD_LCTRL, {26}},         {SDLK_c, KMOD_LCTRL | KMOD_LALT, {}},
        {SDLK_LSHIFT, KMOD_LSHIFT, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(codes(c.sym, c.mod), c.want) << "key " << c.sym << " mod " << c.mod;
}

TEST(FitPicture, Table) {
    const struct {
        int w, h;
        // For 330x1000 the largest 4:3 box is 330 wide, but the picture stays at 320x240, centred
        // at (330 - 320) / 2 = 5 and (1000 - 240) / 2 = 380.
        Rect want;
    } cases[] = {
        {960, 720, {0, 0, 960, 720}},        // the default window: 3 across, 3.6 down
        {1600, 1200, {0, 0, 1600, 1200}},
        {1920, 1080, {320, 60, 1280, 960}},  // 4 across keeps 89 % of the 1440 box
        {1000, 700, {33, 0, 933, 700}},      // 2 across would lose a third: fill the box
        {320, 240, {0, 0, 320, 240}},
        {640, 200, {187, 0, 266, 200}},      // smaller than one to one: the box
        {330, 1000, {5, 380, 320, 240}},
        {0, 0, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const Rect r = fit_picture(c.w, c.h);
        EXPECT_EQ((std::vector<int>{r.x, r.y, r.w, r.h}), (std::vector<int>{c.want.x, c.want.y, c.want.w, c.want.h}))
            << c.w << "x" << c.h;
    }
}

TEST(FitPicture, AlwaysInsideCentredAndFourByThree) {
    // Both steps are odd, so odd and even sizes alternate and the rounding of the centring is
    // exercised.
    for (int w = 1; w < 2200; w += 37)
        for (int h = 1; h < 1700; h += 29) {
            const Rect r = fit_picture(w, h);
            ASSERT_GE(r.x, 0);
            ASSERT_GE(r.y, 0);
            ASSERT_LE(r.x + r.w, w) << w << "x" << h;
            ASSERT_LE(r.y + r.h, h) << w << "x" << h;
            // An odd leftover cannot be split evenly: in a window 1000 wide, 2 * 33 + 933 is 999,
            // one short.
            ASSERT_LE(std::abs(2 * r.x + r.w - w), 1);
            ASSERT_LE(std::abs(2 * r.y + r.h - h), 1);
            // Whole pixels cannot always be exactly 4:3: 933x700 gives 2799 against 2800.
            ASSERT_LE(std::abs(3 * r.w - 4 * r.h), 4) << w << "x" << h;
            // Never much smaller than the largest 4:3 box.
            const int box_w = std::min(w, h * 4 / 3);
            // At 1920x1080 the picture keeps 1280 of 1440, above the 85 % floor; the 100 allows
            // one pixel for rounding.
            ASSERT_GE(r.w * 100, box_w * 85 - 100) << w << "x" << h;
        }
}

// A point of the window back to the picture pixel under it: every pixel's box takes back to
// that pixel, edges included, and a point outside is just outside, on its side.
TEST(PicturePoint, TakesTheFitBack) {
    const struct {
        int w, h, x, y;
        int px, py;
    } cases[] = {
        {960, 720, 0, 0, 0, 0},       {960, 720, 2, 3, 0, 0},       {960, 720, 3, 4, 1, 1},
        {960, 720, 959, 719, 319, 199}, {1920, 1080, 320, 60, 0, 0}, {1920, 1080, 319, 59, -1, -1},
        {1920, 1080, 1599, 1019, 319, 199}, {1920, 1080, 1600, 1020, 320, 200},
        {1920, 1080, 0, 0, -1, -1}, {1000, 700, 33, 0, 0, 0},     {1000, 700, 965, 699, 319, 199},
    };
    for (const auto& c : cases) {
        const dos::Point p = dos::picture_point(fit_picture(c.w, c.h), c.x, c.y);
        EXPECT_EQ(p.x, c.px) << c.w << "x" << c.h << " at " << c.x << "," << c.y;
        EXPECT_EQ(p.y, c.py) << c.w << "x" << c.h << " at " << c.x << "," << c.y;
    }
    const struct { int w, h; } sizes[] = {{640, 481}, {1000, 700}, {1234, 999}, {333, 2000}};
    for (const auto [w, h] : sizes) {
        const Rect r = fit_picture(w, h);
        for (int px = 0; px < 320; px += 7)
            for (int py = 0; py < 200; py += 9) {
                // The window points whose centre the renderer samples at this pixel.
                const int x = r.x + (2 * px + 1) * r.w / 640, y = r.y + (2 * py + 1) * r.h / 400;
                const dos::Point p = dos::picture_point(r, x, y);
                ASSERT_EQ(p.x, px) << w << "x" << h;
                ASSERT_EQ(p.y, py) << w << "x" << h;
            }
    }
}

}  // namespace
