// The emulated PC: the video BIOS, the A000h frame buffer, the timer/speaker ports and the
// run-time library's clock, keyboard and delay. This header is the whole surface the library
// may use; nothing in it says what really lies behind (see platform/host.h for that side).
#pragma once

#include <cstdint>

namespace dos {

struct Rgb {
    uint8_t r, g, b;
};

constexpr unsigned screen_width = 320;
constexpr unsigned screen_height = 200;
constexpr unsigned frame_bytes = screen_width * screen_height;

// int 10h, AH=00h. 0x13: 320x200x256, frame buffer cleared to 0, default palette.
// 0x03: colour text mode (the host leaves the graphics picture).
void set_video_mode(uint8_t mode);
uint8_t video_mode();
uint8_t* video_memory();          // 64,000 bytes, 320 a row
const Rgb* palette();             // 256 DAC entries, widened to 8 bits

// 42h/43h (timer channel 2) and 61h (speaker gate) are modelled; other ports read FFh.
uint8_t inportb(uint16_t port);
void outportb(uint16_t port, uint8_t value);
unsigned speaker_hz();            // the tone sounding now, 0 when silent

long clock();                     // ticks since start, 18.2 a second, monotonic
int kbhit();                      // nonzero when a key code waits (not consumed)
int getch();                      // next key code, blocking; extended keys: 0, then scan code
void delay(unsigned ms);          // blocking wait

}  // namespace dos
