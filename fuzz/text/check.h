// What both text fuzzers check after each input: every screen cell shows its owner's stored
// cell, or a blank in attribute 7 where nobody owns it.
#pragma once

#include "display/vga.h"

// The one screen of the fuzzers, on the headless host, with the manager attached to it.
VGA_Screen& fuzz_screen();

// Aborts when a cell differs; the text windows are the only kind the fuzzers open.
void check_screen_matches_stores();
