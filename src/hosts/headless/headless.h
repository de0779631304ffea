/// \file
/// The headless host: virtual time, scripted keys and frame capture, for tests and recorders.
///
/// Time is virtual and moves only when told: advance_ms(n) and delay(n) both move it by n ms,
/// so delay(2000) moves clock() on by 36 ticks with no real waiting. Each kbhit() of the
/// program is one frame (the demo's loop calls it once a pass); kbhit_calls() counts them and
/// the frame hook runs at the start of each, before the answer is given, which is where a
/// recorder delivers keys, moves time on and takes pictures. getch() with no key queued first
/// asks the idle hook; if there is still no key, the host says so on stderr and ends the
/// process with status 3, rather than hang.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// The headless host: link zav::headless and call install() before the first platform call.
namespace dos::headless {

/// Attach the headless host (safe to call again); resets nothing.
void install();
/// Time 0, no keys, no hooks, frame count 0.
void reset();
/// Move virtual time on by ms milliseconds.
void advance_ms(unsigned ms);
/// Virtual time in milliseconds.
uint64_t now_ms();
/// Queue a key code now (an extended key is two: 0, then the scan code).
void push_key(int code);
/// Move the mouse to picture pixel (x, y) with these buttons held (dos::post_mouse).
void push_mouse(int x, int y, int buttons);
/// How many times the program has called kbhit(): its frame number.
unsigned long kbhit_calls();

/// Called at the start of each kbhit(), with its frame number (1 for the first).
using FrameHook = void (*)(unsigned long frame, void* ctx);
/// Called when getch() finds no key waiting; it may push one.
using IdleHook = void (*)(void* ctx);
/// Set (or with null, clear) the frame hook and the pointer it is given.
void set_frame_hook(FrameHook hook, void* ctx);
/// Set (or with null, clear) the idle hook and the pointer it is given.
void set_idle_hook(IdleHook hook, void* ctx);

/// The frame buffer as it is now: 64,000 palette indices, row by row.
std::vector<uint8_t> capture_raw();
/// The same as RGB, scale x scale pixels for each; 320*scale by 200*scale. With_pointer
/// draws the mouse pointer over it where and when the program shows it (hosts/pointer.h), as
/// a window would; the frame buffer never holds it.
std::vector<uint8_t> capture_rgb(unsigned scale = 1, bool with_pointer = false);
/// Write the frame buffer as a PNG, each pixel scale x scale, the pointer over it when asked
/// (as capture_rgb); returns false (with an errno-style message in *error, when given) when
/// the file cannot be written. The picture is written under a temporary name beside path and
/// renamed to it once whole: a write that fails (a full disk) leaves no file, and an older
/// one by that name as it was.
bool write_png(const std::string& path, unsigned scale = 1, std::string* error = nullptr,
               bool with_pointer = false);
/// Write the 64,000 palette indices, row by row, whole or not at all as write_png() does;
/// false (and *error) when the file fails.
bool write_raw(const std::string& path, std::string* error = nullptr);

}  // namespace dos::headless
