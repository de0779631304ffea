// A program that takes the mouse, for the hosts' tests: on whatever host it is linked with
// (the terminal, the page), it goes to graphics mode, resets the mouse and shows its pointer
// over a picture of alternating cells, and says what the driver tells it, on standard error
// (on the page, standard output: its console, where standard error is the page's errors):
//   reset N               the buttons mouse_reset() found
//   status B X Y          each change of mouse_status(): buttons, x (0-639), y (0-199)
//   press K N X Y         presses of button K (0 left, 1 right, 2 middle) since the last look
//   release K N X Y       the same for releases
// Keys: h hides the pointer, s shows it, q ends the program (text mode, status 0).
#include "platform/dos.h"

#include <cstdio>

int main() {
#ifdef __EMSCRIPTEN__
    std::FILE* const say = stdout;
#else
    std::FILE* const say = stderr;
#endif
    dos::set_video_mode(0x13);
    uint8_t* fb = dos::video_memory();
    for (unsigned y = 0; y < dos::screen_height; y++)
        for (unsigned x = 0; x < dos::screen_width; x++) fb[y * dos::screen_width + x] = (x / 6 + y / 8) % 2 ? 1 : 2;
    std::fprintf(say, "reset %d\n", dos::mouse_reset());
    dos::mouse_show();
    dos::MouseStatus last{-1, -1, -1};
    for (;;) {
        if (dos::kbhit()) {
            const int k = dos::getch();
            if (k == 'q') break;
            if (k == 'h') dos::mouse_hide();
            if (k == 's') dos::mouse_show();
        }
        const dos::MouseStatus s = dos::mouse_status();
        if (s.buttons != last.buttons || s.x != last.x || s.y != last.y)
            std::fprintf(say, "status %d %d %d\n", s.buttons, s.x, s.y);
        last = s;
        for (int b = 0; b < dos::MOUSE_BUTTONS; b++) {
            const dos::MouseCount p = dos::mouse_presses(b), r = dos::mouse_releases(b);
            if (p.count) std::fprintf(say, "press %d %d %d %d\n", b, p.count, p.x, p.y);
            if (r.count) std::fprintf(say, "release %d %d %d %d\n", b, r.count, r.x, r.y);
        }
        std::fflush(say);
        dos::delay(5);
    }
    dos::set_video_mode(0x03);
    return 0;
}
