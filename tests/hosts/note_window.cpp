// A program that sounds the speaker while it waits for a key, on the host picked at run time:
// its window opens the sound device, which the demo alone never does.
#include "display/vga.h"
#include "platform/dos.h"
#include "platform/host.h"

int main() {
    dos::set_title("ZAV note");   // the window's title: the test finds the window by it
    VGA_Screen screen;
    // Timer channel 2 at 440 Hz, gated to the speaker, as a note of the FOO window does.
    const unsigned divisor = 1193182 / 440;
    dos::outportb(0x43, 0xB6);
    dos::outportb(0x42, divisor & 0xFF);
    dos::outportb(0x42, divisor >> 8);
    dos::outportb(0x61, dos::inportb(0x61) | 3);
    while (!dos::kbhit()) dos::delay(10);
    dos::getch();
    dos::outportb(0x61, dos::inportb(0x61) & ~3);
    return 0;
}
