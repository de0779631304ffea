/// \file
/// The emulated PC: the video BIOS, the A000h frame buffer, the timer/speaker ports and the
/// run-time library's clock, keyboard and delay. This header is the whole surface the library
/// may use; nothing in it says what really lies behind (see platform/host.h for that side).
/// With no host attached it still works: clock() stays 0, no key waits, delay() returns.
/// The mouse driver's calls are in platform/mouse.h, included here.
#pragma once

#include "platform/mouse.h"

#include <cstdint>
#include <cstdio>

/// The emulated PC and the run-time library calls a DOS program makes.
namespace dos {

/// One palette (DAC) entry: red, green and blue, 0 to 255 each.
struct Rgb {
    uint8_t r;   ///< red, 0-255
    uint8_t g;   ///< green, 0-255
    uint8_t b;   ///< blue, 0-255
};

constexpr unsigned screen_width = 320;                          ///< pixels a row in mode 13h
constexpr unsigned screen_height = 200;                         ///< pixel rows in mode 13h
constexpr unsigned frame_bytes = screen_width * screen_height;  ///< 64,000: the frame buffer

/// Video BIOS int 10h, AH=00h. 0x13: 320x200x256, frame buffer cleared to 0, default
/// palette. 0x03: colour text mode (the host leaves the graphics picture). Any other mode is
/// recorded and reported to the host, and changes nothing else.
void set_video_mode(uint8_t mode);
/// The mode last set with set_video_mode() (0x03 before any).
uint8_t video_mode();
/// The frame buffer at A000h: frame_bytes palette indices, 320 a row, top row first.
uint8_t* video_memory();
/// The 256 DAC entries of the default mode-13h palette, 6-bit values widened to 8 bits.
const Rgb* palette();

/// Read an I/O port. 42h (timer channel 2) and 61h (speaker gate) are modelled; any other
/// port reads FFh.
uint8_t inportb(uint16_t port);
/// Write an I/O port. 42h, 43h (timer channel 2) and 61h are modelled; other writes are
/// ignored.
void outportb(uint16_t port, uint8_t value);
/// The tone the speaker sounds now, in hertz, from the modelled ports; 0 when silent.
unsigned speaker_hz();

/// Timer ticks since the host was attached, 18.2 a second, monotonic; 0 with no host.
long clock();
/// Nonzero when a key code waits; the code is not consumed. Each call is one frame to the
/// host (a paced host may wait here for the next display refresh).
int kbhit();
/// The next key code, waiting for one: printable keys give their ASCII code, Enter 13,
/// Esc 27; extended keys give 0, then the PC scan code (Up 72, Down 80, Left 75, Right 77).
/// With no host it answers 0 at once rather than hang.
int getch();
/// Wait ms milliseconds (virtual time on the headless host; at once with no host).
void delay(unsigned ms);

/// The run-time library's fopen for reading, for a data file: a name that is not a plain
/// file (a FIFO, a device, a folder) is not opened, as if it were missing (nullptr), so that
/// reading it can neither wait for ever nor go on without end.
std::FILE* open_file(const char* name);

}  // namespace dos
