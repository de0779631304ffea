// VGA mode 13h as a 53 x 25 grid of 6 x 8 character cells.
#include "display/vga.h"

#include "platform/dos.h"

#include <cstdio>
#include <cstring>

unsigned char charmap[2048];
unsigned char* ScreenPtr;
unsigned char Global_Color;
unsigned char put_char_shortcut;

namespace {

constexpr unsigned cell_index(unsigned x, unsigned y) { return VGA_ROWS * x + y; }
constexpr bool on_grid(unsigned x, unsigned y) { return x < VGA_COLS && y < VGA_ROWS; }

// For each 6-bit glyph row, a byte mask of the six pixels it lights (byte k = pixel k), so a
// cell row is drawn as one blend of background and foreground instead of six tests.
struct GlyphRowMasks {
    uint64_t m[64];
    constexpr GlyphRowMasks() : m() {
        for (unsigned b = 0; b < 64; b++) {
            uint64_t v = 0;
            for (unsigned k = 0; k < 6; k++)
                if (b & (1u << k)) v |= uint64_t{0xFF} << (8 * k);
            m[b] = v;
        }
    }
};
constexpr GlyphRowMasks glyph_masks;

inline void store6(unsigned char* p, uint64_t v) {
    // Little-endian: the low six bytes are the six pixels, left to right.
    uint32_t lo = static_cast<uint32_t>(v);
    uint16_t hi = static_cast<uint16_t>(v >> 32);
    std::memcpy(p, &lo, 4);
    std::memcpy(p + 4, &hi, 2);
}

// One pixel row of a block, n = 6 * cells bytes. Fixed-size chunks compile to vector moves;
// the last chunk overlaps the one before instead of falling back to a byte loop.
inline void copy_row(unsigned char* dst, const unsigned char* src, unsigned n) {
    if (n >= 32) {
        unsigned i = 0;
        for (; i + 32 <= n; i += 32) std::memcpy(dst + i, src + i, 32);
        if (i < n) std::memcpy(dst + n - 32, src + n - 32, 32);
    } else if (n >= 16) {
        std::memcpy(dst, src, 16);
        std::memcpy(dst + n - 16, src + n - 16, 16);
    } else if (n >= 8) {
        std::memcpy(dst, src, 8);
        std::memcpy(dst + n - 8, src + n - 8, 8);
    } else {
        std::memcpy(dst, src, 4);
        std::memcpy(dst + 4, src + 4, 2);
    }
}

}  // namespace

void loadfont(const char* name) {
    FILE* f = dos::open_file(name);
    if (!f) return;
    size_t n = std::fread(charmap, 1, sizeof charmap, f);
    (void)n;   // a short file leaves the rest as it was
    std::fclose(f);
}

VGA_Screen::VGA_Screen() : vram(dos::video_memory()) {
    for (unsigned y = 0; y < 200; y++) row_offset[y] = static_cast<uint16_t>(320 * y);
    loadfont("vga.fnt");
    ScreenPtr = vram;
    put_char_shortcut = 1;
    dos::set_video_mode(0x13);
    blank_cells();
}

VGA_Screen::~VGA_Screen() { dos::set_video_mode(0x03); }

void VGA_Screen::blank_cells() {
    std::memset(chars, 0x20, sizeof chars);
    std::memset(attrs, 7, sizeof attrs);
}

void VGA_Screen::clear() {
    dos::set_video_mode(0x13);
    blank_cells();
}

void VGA_Screen::get_char(unsigned x, unsigned y, unsigned char* ch, unsigned char* attr) {
    if (!on_grid(x, y)) {
        *ch = 0x20;
        *attr = 7;
        return;
    }
    *ch = chars[cell_index(x, y)];
    *attr = attrs[cell_index(x, y)];
}

void VGA_Screen::DrawHorLine(unsigned x1, unsigned x2, unsigned y) {
    if (y >= 200 || x1 > x2) return;
    if (x2 >= 320) x2 = 319;
    if (x1 > x2) return;
    ScreenPtr = vram + row_offset[y] + x1;
    std::memset(ScreenPtr, Global_Color, x2 - x1 + 1);
}

void VGA_Screen::put_char(unsigned x, unsigned y, unsigned char ch, unsigned char attr) {
    if (!on_grid(x, y)) return;
    const unsigned i = cell_index(x, y);
    if (put_char_shortcut && chars[i] == ch && attrs[i] == attr) return;
    chars[i] = ch;
    attrs[i] = attr & 0x7F;

    const unsigned char bg = attr >> 4;
    const unsigned char fg = attr & 0x0F;
    Global_Color = bg;
    const uint64_t bg8 = 0x0101010101010101ull * bg;
    unsigned char* p = vram + row_offset[8 * y] + 6 * x;
    // The eight rows written out in full: the loop's own count and tests cost a third of a
    // cell.
    if (ch == 0x20) {
#pragma GCC unroll 8
        for (unsigned r = 0; r < 8; r++, p += 320) store6(p, bg8);
    } else {
        const uint64_t fg8 = 0x0101010101010101ull * fg;
        const unsigned char* glyph = charmap + 8 * ch;
#pragma GCC unroll 8
        for (unsigned r = 0; r < 8; r++, p += 320) {
            const uint64_t m = glyph_masks.m[glyph[r] & 0x3F];
            store6(p, (bg8 & ~m) | (fg8 & m));
        }
    }
    ScreenPtr = p;
}

void VGA_Screen::cursor_gotoxy(unsigned x, unsigned y) {
    if (cursor_state) {
        put_char_shortcut = 0;
        if (on_grid(cursor_x, cursor_y)) {
            const unsigned i = cell_index(cursor_x, cursor_y);
            put_char(cursor_x, cursor_y, chars[i], attrs[i]);
        }
        put_char_shortcut = 1;
        if (on_grid(x, y)) {
            Global_Color = attrs[cell_index(x, y)] & 0x0F;
            DrawHorLine(6 * x, 6 * x + 5, 8 * y + 6);
            DrawHorLine(6 * x, 6 * x + 5, 8 * y + 7);
        }
    }
    cursor_x = static_cast<uint16_t>(x);
    cursor_y = static_cast<uint16_t>(y);
}

void VGA_Screen::BitBlt(unsigned x, unsigned y, unsigned width, unsigned height, unsigned pitch,
                        const unsigned char* pixels, const unsigned char* mask) {
    // Whatever reaches past the grid is cut off; the mask keeps its stride of the whole block.
    if (x >= VGA_COLS || y >= VGA_ROWS) return;
    const unsigned stride = width;
    if (width > VGA_COLS - x) width = VGA_COLS - x;
    if (height > VGA_ROWS - y) height = VGA_ROWS - y;
    if (width == 0 || height == 0) return;

    if (!mask) {
        for (unsigned i = 0; i < width; i++)
            std::memset(attrs + cell_index(x + i, y), 0x80, height);
        const unsigned bytes = 6 * width;
        unsigned char* dst = vram + row_offset[8 * y] + 6 * x;
        for (unsigned r = 0; r < 8 * height; r++, dst += 320, pixels += pitch)
            copy_row(dst, pixels, bytes);
        ScreenPtr = dst;
        return;
    }
    // Runs of allowed cells within a cell row are copied as one strip, eight rows high.
    for (unsigned j = 0; j < height; j++) {
        const unsigned char* m = mask + j * stride;
        for (unsigned i = 0; i < width;) {
            if (!m[i]) {
                i++;
                continue;
            }
            const unsigned start = i;
            while (i < width && m[i]) attrs[cell_index(x + i++, y + j)] = 0x80;
            const unsigned char* src = pixels + 8 * j * pitch + 6 * start;
            unsigned char* dst = vram + row_offset[8 * (y + j)] + 6 * (x + start);
            for (unsigned k = 0; k < 8; k++, src += pitch, dst += 320) copy_row(dst, src, 6 * (i - start));
        }
    }
}
