// Raising and dragging windows with the mouse, read from the emulated PC's mouse driver in its
// units (x twice the pixel column) and taken to the manager's cells.
#include "manager/mousedrag.h"

#include "manager/win.h"
#include "manager/winmgr.h"
#include "platform/dos.h"

#include <algorithm>

namespace {

// The screen cell under driver position (x, y): the picture's pixels shared among the cells.
struct Cell {
    int x, y;
};
Cell cell_at(int x, int y) {
    const int cols = Master_Of_Winds.get_cols(), rows = Master_Of_Winds.get_rows();
    const int cell_w = cols ? static_cast<int>(dos::screen_width) / cols : 1;
    const int cell_h = rows ? static_cast<int>(dos::screen_height) / rows : 1;
    return {x / 2 / std::max(cell_w, 1), y / std::max(cell_h, 1)};
}

}  // namespace

bool MouseDrag::start() {
    window = nullptr;
    if (dos::mouse_reset() == 0) return false;
    dos::mouse_show();
    return true;
}

bool MouseDrag::follow() {
    bool changed = false;
    const dos::MouseCount press = dos::mouse_presses(0);
    const dos::MouseCount release = dos::mouse_releases(0);
    const dos::MouseStatus now = dos::mouse_status();
    // The window may have been closed, or destroyed, since the last pass.
    if (window && !Master_Of_Winds.in_stack(window)) window = nullptr;
    if (press.count > 0) {
        // The last press since the last pass picks the window, wherever the pointer is now.
        window = nullptr;
        const Cell c = cell_at(press.x, press.y);
        Window* w = Master_Of_Winds.who_owns(static_cast<unsigned>(c.x), static_cast<unsigned>(c.y));
        if (w) {
            if (!Master_Of_Winds.is_top(w)) {
                w->up_Simba();
                changed = true;
            }
            const bool border = c.x == static_cast<int>(w->get_x1()) || c.x == static_cast<int>(w->get_x2()) ||
                                c.y == static_cast<int>(w->get_y1()) || c.y == static_cast<int>(w->get_y2());
            if (border) {
                window = w;
                grab_x = c.x - static_cast<int>(w->get_x1());
                grab_y = c.y - static_cast<int>(w->get_y1());
            }
        }
    }
    if (!window) return changed;
    // Where the pointer has gone: where it is, or where the button was let go.
    const bool held = (now.buttons & dos::MOUSE_LEFT) != 0;
    const Cell c = held ? cell_at(now.x, now.y) : cell_at(release.x, release.y);
    const int cols = Master_Of_Winds.get_cols(), rows = Master_Of_Winds.get_rows();
    const int x = std::min(std::max(c.x - grab_x, 0), cols - static_cast<int>(window->get_xsize()));
    const int y = std::min(std::max(c.y - grab_y, 0), rows - static_cast<int>(window->get_ysize()));
    if (x >= 0 && y >= 0 && (x != static_cast<int>(window->get_x1()) || y != static_cast<int>(window->get_y1()))) {
        window->move(static_cast<unsigned>(x), static_cast<unsigned>(y));
        changed = true;
    }
    if (!held) window = nullptr;
    return changed;
}
