// The headless host: virtual time, scripted keys and frame capture, for tests and recorders.
//
// Time is virtual and moves only when told: advance_ms(n) and delay(n) both move it by n ms,
// so delay(2000) moves clock() on by 36 ticks with no real waiting. Each kbhit() of the
// program is one frame (the demo's loop calls it once a pass); kbhit_calls() counts them and
// the frame hook runs at the start of each, before the answer is given, which is where a
// recorder delivers keys, moves time on and takes pictures. getch() with no key queued first
// asks the idle hook; if there is still no key, the host says so on stderr and ends the
// process with status 3, rather than hang.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dos::headless {

void install();                       // attach (safe to call again); resets nothing
void reset();                         // time 0, no keys, no hooks, frame count 0
void advance_ms(unsigned ms);
uint64_t now_ms();
void push_key(int code);              // queue a key code now
unsigned long kbhit_calls();

using FrameHook = void (*)(unsigned long frame, void* ctx);
using IdleHook = void (*)(void* ctx);  // getch() found no key waiting
void set_frame_hook(FrameHook hook, void* ctx);
void set_idle_hook(IdleHook hook, void* ctx);

// The frame buffer as it is now: 64,000 palette indices, row by row.
std::vector<uint8_t> capture_raw();
// The same as RGB, scale x scale pixels for each; 320*scale by 200*scale.
std::vector<uint8_t> capture_rgb(unsigned scale = 1);
// Write a PNG; returns false (with errno-style message in *error) when the file fails.
bool write_png(const std::string& path, unsigned scale = 1, std::string* error = nullptr);
bool write_raw(const std::string& path, std::string* error = nullptr);

}  // namespace dos::headless
