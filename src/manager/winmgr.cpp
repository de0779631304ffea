// The stack, the ownership map and regeneration; and the routing of window output through
// the map, with the top window's blocks sent unmasked.
#include "manager/winmgr.h"

#include "display/start_order.h"

#include <algorithm>
#include <cstring>
#include <vector>

// Built after the screen and destroyed before it (display/start_order.h, steps 6 and 8).
WinManager Master_Of_Winds __attribute__((init_priority(start_order::MANAGER)));

WinManager::WinManager()
    : top(nullptr), bottom(nullptr), owner_map(nullptr), count(0), write_mask(nullptr), cols(0),
      rows(0), map_changes(1), mask_answer(), whole_answer(), regen_depth(0) {}

WinManager::~WinManager() {
    flush();
    release();
}

void WinManager::release() {
    delete[] owner_map;
    delete[] write_mask;
    owner_map = nullptr;
    write_mask = nullptr;
    cols = rows = 0;
    map_changes++;   // the mask went with the map
}

void WinManager::init(Screen* screen) {
    release();
    Win_Host = screen;
    cols = screen->get_maxx();
    rows = screen->get_maxy();
    const size_t cells = static_cast<size_t>(cols) * rows;
    owner_map = new Window*[cells];
    write_mask = new unsigned char[cells];
    SetOwner(0, 0, cols - 1u, rows - 1u, nullptr);
}

void WinManager::SetOwner(unsigned ax1, unsigned ay1, unsigned ax2, unsigned ay2, Window* w) {
    // Only grid cells have entries; a rectangle reaching past the grid is cut to it.
    if (!cols || !rows) return;
    ax2 = std::min(ax2, cols - 1u);
    ay2 = std::min(ay2, rows - 1u);
    if (ax1 > ax2 || ay1 > ay2) return;
    map_changes++;
    for (unsigned y = ay1; y <= ay2; y++)
        std::fill(owner_map + y * cols + ax1, owner_map + y * cols + ax2 + 1, w);
}

WinNode* WinManager::find(const Window* w) const {
    for (WinNode* n = bottom; n; n = n->next)
        if (n->window == w) return n;
    return nullptr;
}

void WinManager::insert(Window* w) {
    // Only open windows stand in the stack, each once: a window that is not open would never
    // take itself out (its destructor closes only an open window), and a second node would
    // outlive the one its close takes out.
    if (!w || !w->is_opened() || find(w)) return;
    WinNode* node = new WinNode{nullptr, top, w};
    if (top)
        top->next = node;
    else
        bottom = node;
    top = node;
    SetOwner(w->get_x1(), w->get_y1(), w->get_x2(), w->get_y2(), w);
    count++;
    w->draw_self(w->get_x1(), w->get_y1(), w->get_x2(), w->get_y2());
}

void WinManager::remove(Window* w) {
    if (!w) return;
    WinNode* node = find(w);
    if (!node) return;
    if (node->prev)
        node->prev->next = node->next;
    else
        bottom = node->next;
    if (node->next)
        node->next->prev = node->prev;
    else
        top = node->prev;
    count--;
    if (regen_depth) {
        // The regeneration under way may be standing on this node: it stays, marked as out,
        // until that regeneration ends, and w may be gone by then.
        node->window = nullptr;
        taken_out.push_back({node, w->get_x1(), w->get_y1(), w->get_x2(), w->get_y2()});
        return;
    }
    delete node;
    regen(w->get_x1(), w->get_y1(), w->get_x2(), w->get_y2());
}

void WinManager::arise(Window* w) {
    // Only open windows stand in the stack: raising one that is not there does nothing.
    if (!w || !find(w)) return;
    remove(w);
    insert(w);
}

void WinManager::flush() {
    while (count) remove(bottom->window);
}

void WinManager::update_ownership(unsigned ax1, unsigned ay1, unsigned ax2, unsigned ay2) {
    SetOwner(ax1, ay1, ax2, ay2, nullptr);
    for (WinNode* n = bottom; n; n = n->next) {
        Window* w = n->window;
        if (w->is_hidden()) continue;
        SetOwner(std::max(w->get_x1(), ax1), std::max(w->get_y1(), ay1),
                 std::min(w->get_x2(), ax2), std::min(w->get_y2(), ay2), w);
    }
}

void WinManager::regen(unsigned ax1, unsigned ay1, unsigned ax2, unsigned ay2) {
    regen_depth++;
    regen_once(ax1, ay1, ax2, ay2);
    if (--regen_depth) return;
    // Each removal asked for meanwhile, now that no walk stands on its node.
    while (!taken_out.empty()) {
        const TakenOut t = taken_out.back();
        taken_out.pop_back();
        delete t.node;
        regen(t.x1, t.y1, t.x2, t.y2);
    }
}

void WinManager::regen_once(unsigned ax1, unsigned ay1, unsigned ax2, unsigned ay2) {
    update_ownership(ax1, ay1, ax2, ay2);
    // A node taken out under the walk keeps its next: the walk goes on to what followed it.
    for (WinNode* n = bottom; n; n = n->next)
        if (n->window) n->window->draw_self(ax1, ay1, ax2, ay2);
    if (!Win_Host || !cols || !rows) return;
    ax2 = std::min(ax2, cols - 1u);
    ay2 = std::min(ay2, rows - 1u);
    for (unsigned y = ay1; y <= ay2; y++)
        for (unsigned x = ax1; x <= ax2; x++)
            if (!owner_map[y * cols + x]) Win_Host->put_char(x, y, 32, 7);
}

void WinManager::cursor_gotoxy(unsigned x, unsigned y, Window* w) {
    if (Win_Host && is_top(w) && !w->is_hidden()) Win_Host->cursor_gotoxy(x, y);
}

void WinManager::cursor_on() {
    if (Win_Host) Win_Host->cursor_on();
}

void WinManager::cursor_off() {
    if (Win_Host) Win_Host->cursor_off();
}

void WinManager::put_char(unsigned x, unsigned y, unsigned char ch, unsigned char attr, Window* w) {
    const unsigned sx = x + w->get_x1(), sy = y + w->get_y1();
    if (Win_Host && who_owns(sx, sy) == w) Win_Host->put_char(sx, sy, ch, attr);
}

bool WinManager::owns_all(const Window* win) {
    const MapKey key = whole_key(win);
    if (whole_answer.key == key) return whole_answer.yes;
    bool owned = win->get_x2() < cols && win->get_y2() < rows;
    for (unsigned y = win->get_y1(); owned && y <= win->get_y2(); y++)
        for (unsigned x = win->get_x1(); x <= win->get_x2(); x++)
            if (owner_map[y * cols + x] != win) {
                owned = false;
                break;
            }
    whole_answer = {key, owned};
    return owned;
}

bool WinManager::build_mask(unsigned sx, unsigned sy, unsigned w, unsigned h, const Window* win) {
    // Mask byte i stands for the i-th cell of the block in row-major order; cells off the
    // grid belong to nobody.
    const MapKey key = key_for(win, sx, sy, w, h);
    if (mask_answer.key == key) return mask_answer.yes;
    mask_answer.key = key;
    // A window that repaints parts of itself while nothing changes hands (a model window
    // copying the cells of its frame) asks once whether it owns all its cells; a block of
    // a small share of its window (a repaint of the area a move uncovered) is not worth
    // the look at the whole window, unless the answer is known already.
    const size_t window_cells = size_t{win->get_xsize()} * win->get_ysize();
    if (sx >= win->get_x1() && sy >= win->get_y1() && sx + w - 1 <= win->get_x2() && sy + h - 1 <= win->get_y2() &&
        (whole_answer.key == whole_key(win) || 4 * size_t{w} * h >= window_cells) && owns_all(win)) {
        mask_answer.yes = false;   // the mask is not read
        return false;
    }
    unsigned any_covered = 0;
    unsigned char* m = write_mask;
    const unsigned on_w = sx < cols ? std::min(w, cols - sx) : 0;
    for (unsigned j = 0; j < h; j++, m += w) {
        unsigned i = 0;
        if (sy + j < rows) {
            Window* const* owner = owner_map + (sy + j) * cols + sx;
            for (; i < on_w; i++) {
                const unsigned own = owner[i] == win;
                m[i] = static_cast<unsigned char>(own);
                any_covered |= own ^ 1u;
            }
        }
        for (; i < w; i++) m[i] = 0;
        any_covered |= i > on_w || sy + j >= rows;
    }
    mask_answer.yes = any_covered != 0;
    return mask_answer.yes;
}

void WinManager::put_buffer(unsigned x, unsigned y, Raw_Buffer* buffer, Window* w) {
    if (w->is_hidden() || !Win_Host) return;
    const unsigned sx = x + w->get_x1(), sy = y + w->get_y1();
    if (is_top(w)) {
        Win_Host->put_buffer(sx, sy, buffer, nullptr);
        return;
    }
    // A block never exceeds its window, so it fits the mask unless the window is larger
    // than the grid; then its off-grid cells are owned by nobody and it is written in parts.
    const unsigned bw = buffer->xsize, bh = buffer->ysize;
    if (static_cast<size_t>(bw) * bh > static_cast<size_t>(cols) * rows) {
        const unsigned char* cell = buffer->data;
        for (unsigned j = 0; j < bh; j++)
            for (unsigned i = 0; i < bw; i++, cell += 2)
                if (who_owns(sx + i, sy + j) == w) Win_Host->put_char(sx + i, sy + j, cell[0], cell[1]);
        return;
    }
    const bool covered = build_mask(sx, sy, bw, bh, w);
    Win_Host->put_buffer(sx, sy, buffer, covered ? write_mask : nullptr);
}

void WinManager::BitBlt(unsigned x, unsigned y, unsigned sx1, unsigned sy1, unsigned sx2,
                        unsigned sy2, unsigned pitch, unsigned char* pixels, Window* w) {
    if (w->is_hidden() || !Win_Host || sx2 <= sx1 || sy2 <= sy1) return;
    const unsigned sx = x + w->get_x1(), sy = y + w->get_y1();
    const unsigned bw = sx2 - sx1, bh = sy2 - sy1;
    unsigned char* start = pixels + static_cast<size_t>(sy1) * 8 * pitch + sx1 * 6;
    if (is_top(w)) {
        Win_Host->BitBlt(sx, sy, bw, bh, pitch, start, nullptr);
        return;
    }
    if (static_cast<size_t>(bw) * bh > static_cast<size_t>(cols) * rows) {
        // Larger than the grid: the grid part is what can be owned; send it on its own.
        if (sx >= cols || sy >= rows) return;
        const unsigned cw = std::min(bw, cols - sx), ch = std::min(bh, rows - sy);
        const bool covered = build_mask(sx, sy, cw, ch, w);
        Win_Host->BitBlt(sx, sy, cw, ch, pitch, start, covered ? write_mask : nullptr);
        return;
    }
    const bool covered = build_mask(sx, sy, bw, bh, w);
    Win_Host->BitBlt(sx, sy, bw, bh, pitch, start, covered ? write_mask : nullptr);
}
