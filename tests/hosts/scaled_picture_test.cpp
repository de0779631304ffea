// The window's picture scaled into its box and drawn again only where a frame changed: the
// changed parts of a frame buffer, and every part drawn alone leaving exactly the pixels of
// a whole new drawing, at every whole scale, at the 4:3 fit between them and below one to
// one.
#include "hosts/scaled_picture.h"

#include "platform/dos.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using dos::Rect;
using dos::screen_height;
using dos::screen_width;

std::vector<uint8_t> noise(unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> fb(dos::frame_bytes);
    for (auto& b : fb) b = static_cast<uint8_t>(rng());
    return fb;
}

std::vector<Rect> parts_of(const std::vector<uint8_t>& was, const std::vector<uint8_t>& now) {
    Rect out[dos::change_bands];
    const int n = dos::changed_parts(was.data(), now.data(), out);
    return std::vector<Rect>(out, out + n);
}

bool operator==(const Rect& a, const Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

TEST(ChangedParts, EachBandGivesTheBoxOfItsChangedPixels) {
    const struct {
        const char* name;
        std::vector<std::pair<int, int>> pixels;   // x, y changed
        std::vector<Rect> want;
    } cases[] = {
        {"nothing", {}, {}},
        {"the first pixel", {{0, 0}}, {{0, 0, 1, 1}}},
        {"the last pixel", {{319, 199}}, {{319, 199, 1, 1}}},
        {"the corners of a band", {{5, 8}, {300, 15}}, {{5, 8, 296, 8}}},
        {"the last row of a band and the first of the next", {{10, 7}, {20, 8}},
         {{10, 7, 1, 1}, {20, 8, 1, 1}}},
        {"a row whole", {{0, 100}, {319, 100}}, {{0, 100, 320, 1}}},
        {"two bands apart", {{50, 25}, {60, 30}, {100, 190}}, {{50, 25, 11, 6}, {100, 190, 1, 1}}},
    };
    const std::vector<uint8_t> was = noise(1);
    for (const auto& c : cases) {
        std::vector<uint8_t> now = was;
        for (auto [x, y] : c.pixels) now[static_cast<size_t>(y) * screen_width + static_cast<size_t>(x)] ^= 0x55;
        const std::vector<Rect> got = parts_of(was, now);
        ASSERT_EQ(got.size(), c.want.size()) << c.name;
        for (size_t i = 0; i < got.size(); i++)
            EXPECT_TRUE(got[i] == c.want[i]) << c.name << ": part " << i << " is " << got[i].x << "," << got[i].y
                                            << " " << got[i].w << "x" << got[i].h;
    }
}

// Box sizes: the window's whole scales (the area beside the box left as bars), the 4:3 fit of
// an area that no whole scale keeps, and a box smaller than the picture.
struct Area {
    int w, h;
};
const Area areas[] = {{320, 240}, {640, 480}, {960, 720}, {1280, 1024}, {1600, 1200}, {1920, 1080},
                      {1000, 700}, {1001, 777}, {400, 300}, {640, 200}};

TEST(ScaledPicture, EveryPicturePixelGetsItsShareOfTheBox) {
    for (const Area a : areas) {
        const Rect box = dos::fit_picture(a.w, a.h);
        for (const auto& [len, n] : {std::pair<int, int>{screen_width, box.w}, {screen_height, box.h}}) {
            // Each picture pixel is shown by floor(n / len) or one more box pixels, in order.
            std::vector<int> count(static_cast<size_t>(len));
            int last = 0;
            for (int p = 0; p < n; p++) {
                const int i = dos::picture_pixel(p, len, n);
                ASSERT_TRUE(i >= last && i < len) << a.w << "x" << a.h << ": box pixel " << p << " of " << n;
                count[static_cast<size_t>(i)]++;
                last = i;
            }
            for (int i = 0; i < len; i++) {
                const int c = count[static_cast<size_t>(i)];
                EXPECT_TRUE(c == n / len || c == n / len + 1) << a.w << "x" << a.h << ": pixel " << i << " of " << len << " shown " << c << " times";
                // ... and they start where first_box_pixel says.
                const int first = dos::first_box_pixel(i, len, n);
                if (c > 0) {
                    EXPECT_EQ(dos::picture_pixel(first, len, n), i) << a.w << "x" << a.h << ": pixel " << i;
                }
                if (first > 0) {
                    EXPECT_LT(dos::picture_pixel(first - 1, len, n), i) << a.w << "x" << a.h << ": pixel " << i;
                }
            }
            EXPECT_EQ(dos::first_box_pixel(len, len, n), n);
        }
    }
}

// A frame drawn whole, then only its changes drawn over it, must leave the pixels of the
// new frame drawn whole; and the rectangles sent must hold every pixel that changed.
TEST(ScaledPicture, ChangedPartsDrawnAloneLeaveTheWholeNewPicture) {
    dos::Rgb pal[256];
    for (unsigned i = 0; i < 256; i++) pal[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 7)};
    const dos::PalettePixels px(pal, dos::argb8888);
    const std::vector<uint8_t> was = noise(2);
    std::vector<uint8_t> now = was;
    // Single pixels at the picture's edges and corners, a block over a band's edge, a row.
    for (auto [x, y] : {std::pair<int, int>{0, 0}, {319, 0}, {0, 199}, {319, 199}, {160, 7}, {161, 8}, {5, 100}})
        now[static_cast<size_t>(y) * screen_width + static_cast<size_t>(x)] ^= 0xFF;
    for (int y = 60; y < 75; y++)
        for (int x = 97; x < 131; x++) now[static_cast<size_t>(y) * screen_width + static_cast<size_t>(x)] += 3;
    for (int x = 0; x < 320; x++) now[150 * screen_width + static_cast<size_t>(x)] ^= 1;
    const std::vector<Rect> parts = parts_of(was, now);
    const Rect all{0, 0, screen_width, screen_height};

    for (const Area a : areas) {
        dos::ScaledPicture s;
        s.place(dos::fit_picture(a.w, a.h));
        const size_t pitch = static_cast<size_t>(a.w) * 4 + 12;   // rows wider than the area
        const size_t words = pitch / 4 * static_cast<size_t>(a.h);
        std::vector<uint32_t> before(words, 0xDEADBEEF), after(words, 0xDEADBEEF), whole(words, 0xDEADBEEF);
        s.draw(was.data(), px, all, before.data(), pitch);
        s.draw(now.data(), px, all, whole.data(), pitch);
        after = before;
        std::vector<Rect> sent;
        for (const Rect& p : parts) sent.push_back(s.draw(now.data(), px, p, after.data(), pitch));

        // The whole: each box pixel the picture pixel under its centre, nothing outside the box.
        const Rect box = s.box();
        size_t wrong = 0, unsent = 0, misdrawn = 0;
        for (int y = 0; y < a.h; y++)
            for (int x = 0; x < a.w; x++) {
                const size_t i = static_cast<size_t>(y) * (pitch / 4) + static_cast<size_t>(x);
                const bool in_box = x >= box.x && x < box.x + box.w && y >= box.y && y < box.y + box.h;
                const uint32_t want = in_box ? px[now[static_cast<size_t>(dos::picture_pixel(y - box.y, screen_height, box.h)) * screen_width +
                                                      static_cast<size_t>(dos::picture_pixel(x - box.x, screen_width, box.w))]]
                                             : 0xDEADBEEFu;
                if (whole[i] != want) misdrawn++;
                if (after[i] != whole[i]) wrong++;
                const bool in = std::any_of(sent.begin(), sent.end(), [&](const Rect& r) {
                    return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
                });
                if (before[i] != whole[i] && !in) unsent++;
            }
        EXPECT_EQ(misdrawn, 0u) << a.w << "x" << a.h << ": pixels of the whole drawing not the picture's under their centre";
        EXPECT_EQ(wrong, 0u) << a.w << "x" << a.h << ": pixels that differ from the new picture drawn whole";
        EXPECT_EQ(unsent, 0u) << a.w << "x" << a.h << ": changed pixels outside the rectangles sent";
        // Nothing was drawn past a row's end, outside the area.
        for (int y = 0; y < a.h; y++)
            for (size_t x = static_cast<size_t>(a.w); x < pitch / 4; x++)
                ASSERT_EQ(after[static_cast<size_t>(y) * (pitch / 4) + x], 0xDEADBEEFu) << a.w << "x" << a.h;
    }
}

}  // namespace
