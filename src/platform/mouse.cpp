// The emulated PC's mouse driver: the int 33h calls on plain typed state, fed by the host's
// posts and shown by the host.
#include "platform/mouse.h"

#include "platform/host.h"
#include "platform/machine.h"

#include <algorithm>

namespace dos {
namespace {

struct Range {
    int min, max;
    int clamp(int v) const { return std::min(std::max(v, min), max); }
};

// What the driver counts for one button (functions 5 and 6).
struct ButtonCounts {
    uint16_t presses = 0, releases = 0;   // the driver's 16-bit counts, wrapping as they did
    int press_x = 0, press_y = 0;
    int release_x = 0, release_y = 0;
};

// The defaults are the power-on state; mouse_reset() starts from them too, but carries over what
// the host last posted.
struct Mouse {
    bool reset = false;       // the program has called function 0
    int show_count = -1;      // shown at 0
    int x = 0, y = 0;         // driver units
    int buttons = 0;          // held, as the host last posted them
    Range xs{0, MOUSE_X_SPAN - 1}, ys{0, MOUSE_Y_SPAN - 1};
    ButtonCounts counts[MOUSE_BUTTONS];
    // No clamped post can equal -1, so the first post counts as a move.
    int posted_x = -1, posted_y = -1;   // the last position posted, in pixels
};

Mouse& mouse() {
    static Mouse* m = new Mouse;   // never destroyed, like the machine
    return *m;
}

// Orders the two ends, then clamps both: 700 and 100 with span 640 give 100 to 639.
Range cut(int a, int b, int span) {
    const Range whole{0, span - 1};
    return {whole.clamp(std::min(a, b)), whole.clamp(std::max(a, b))};
}

// The host is serviced first, so presses it posts during this call are included. An unknown button
// still reports the held mask and clears no count.
MouseCount count_of(int button, bool presses) {
    serviced_host();
    Mouse& m = mouse();
    if (button < 0 || button >= MOUSE_BUTTONS) return {m.buttons, 0, 0, 0};
    ButtonCounts& c = m.counts[button];
    // A reference, so that zeroing it after the result has copied the count clears the stored one;
    // the position stays.
    uint16_t& n = presses ? c.presses : c.releases;
    MouseCount r{m.buttons, n, presses ? c.press_x : c.release_x, presses ? c.press_y : c.release_y};
    n = 0;
    return r;
}

}  // namespace

void mouse_power_on() { mouse() = Mouse{}; }

int mouse_reset() {
    Host* h = serviced_host();
    Mouse& m = mouse();
    // Kept across the reset as the baseline for the next post: a button still held is not counted
    // as a new press, and an unmoved device does not pull the pointer off the centre.
    const int held = m.buttons;
    const int px = m.posted_x, py = m.posted_y;
    m = Mouse{};
    m.reset = true;
    m.buttons = held;
    m.posted_x = px;
    m.posted_y = py;
    m.x = MOUSE_X_SPAN / 2;
    m.y = MOUSE_Y_SPAN / 2;
    return h ? MOUSE_BUTTONS : 0;
}

void mouse_show() {
    Mouse& m = mouse();
    // Stops at 0, so surplus shows cannot cancel a later hide.
    if (m.show_count < 0) ++m.show_count;
}

void mouse_hide() { --mouse().show_count; }

MouseStatus mouse_status() {
    serviced_host();
    const Mouse& m = mouse();
    return {m.buttons, m.x, m.y};
}

void mouse_set_position(int x, int y) {
    serviced_host();
    Mouse& m = mouse();
    if (!m.reset) return;
    m.x = m.xs.clamp(x);
    m.y = m.ys.clamp(y);
}

MouseCount mouse_presses(int button) { return count_of(button, true); }
MouseCount mouse_releases(int button) { return count_of(button, false); }

void mouse_x_limits(int min, int max) {
    Mouse& m = mouse();
    m.xs = cut(min, max, MOUSE_X_SPAN);
    m.x = m.xs.clamp(m.x);
}

void mouse_y_limits(int min, int max) {
    Mouse& m = mouse();
    m.ys = cut(min, max, MOUSE_Y_SPAN);
    m.y = m.ys.clamp(m.y);
}

void post_mouse(int x_pixel, int y_pixel, int buttons) {
    Mouse& m = mouse();
    x_pixel = std::min(std::max(x_pixel, 0), MOUSE_X_SPAN / 2 - 1);
    y_pixel = std::min(std::max(y_pixel, 0), MOUSE_Y_SPAN - 1);
    buttons &= (1 << MOUSE_BUTTONS) - 1;
    // Must be compared before the stored position is overwritten below.
    const bool moved = x_pixel != m.posted_x || y_pixel != m.posted_y;
    m.posted_x = x_pixel;
    m.posted_y = y_pixel;
    // Bits that differ: held 1 and posted 3 give 2, so only the right button counts a press.
    const int changed = buttons ^ m.buttons;
    m.buttons = buttons;
    // The baseline above is recorded even before the reset, which then inherits it.
    if (!m.reset) return;
    // Moved before the buttons are counted, so a press is recorded at the new position.
    if (moved) {
        m.x = m.xs.clamp(x_pixel * 2);
        m.y = m.ys.clamp(y_pixel);
    }
    for (int b = 0; b < MOUSE_BUTTONS; b++) {
        if (!(changed & (1 << b))) continue;
        ButtonCounts& c = m.counts[b];
        if (buttons & (1 << b)) {
            ++c.presses;
            c.press_x = m.x;
            c.press_y = m.y;
        } else {
            ++c.releases;
            c.release_x = m.x;
            c.release_y = m.y;
        }
    }
}

MousePointer mouse_pointer() {
    const Mouse& m = mouse();
    // Shows made before any reset can bring the count to 0, hence the extra test. Halving turns
    // driver x 639 into pixel 319.
    return {m.reset, m.reset && m.show_count == 0, m.x / 2, m.y};
}

}  // namespace dos
