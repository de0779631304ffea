/// \file
/// The window manager: the stack of open windows, the per-cell ownership map, regeneration of
/// areas that change hands, and the routing of every window's output to the screen.
#pragma once

#include "display/screen.h"
#include "manager/win.h"

#include <cstdint>
#include <vector>

/// One window's place in the manager's stack; the manager owns it.
struct WinNode {
    WinNode* next;    ///< toward the top; null for the top node
    WinNode* prev;    ///< toward the bottom; null for the bottom node
    Window* window;   ///< the window, not owned
};

/// The stack of open windows, bottom (opened first) to top, and the map that names for every
/// screen cell the one window that may draw there. Regeneration of an area recomputes that
/// map from the stack, calls every window's draw_self() bottom to top, and blanks (a space in
/// attribute 7) the cells nobody owns. There is one, Master_Of_Winds; windows call it
/// themselves, and a program calls init() once before opening any window.
class WinManager {
public:
    /// Empty, bound to no screen.
    WinManager();
    /// Takes out every window still in the stack (repainting what each covered).
    ~WinManager();

    /// Bind to a screen (stored in Win_Host) and size the map from its columns and rows;
    /// nobody owns any cell, nothing is painted. Calling it again forgets every owner.
    void init(Screen* screen);

    /// The window that owns screen cell (x, y), or null (nobody, or outside the grid).
    Window* who_owns(unsigned x, unsigned y) const {
        return (x < cols && y < rows) ? owner_map[y * cols + x] : nullptr;
    }
    /// Give every cell of the rectangle (both corners included) to window, or to nobody when
    /// it is null. Cut to the grid; an empty range sets nothing.
    void SetOwner(unsigned x1, unsigned y1, unsigned x2, unsigned y2, Window* window);

    /// Put a window on top of the stack, give it its whole rectangle and have it draw itself.
    /// Use Window::open(); nothing for null, a window that is not open or one already in the
    /// stack.
    void insert(Window* window);
    /// Take a window out of the stack and regenerate its rectangle (it is not asked to draw).
    /// Nothing for null or a window not in the stack. Use Window::close(). Called during a
    /// regeneration (a window closing itself, or another, from its draw_self), the window
    /// leaves the stack at once, but its node is freed and its rectangle regenerated once
    /// the outermost regeneration has ended: that one is still walking the stack.
    void remove(Window* window);
    /// Take a window out and put it back on top (Window::up_Simba()); nothing when it is not in
    /// the stack.
    void arise(Window* window);
    /// Whether window stands in the stack (a window closed, or destroyed, is only compared).
    bool in_stack(const Window* window) const { return find(window) != nullptr; }
    /// 1 when window is the top of the stack, else 0.
    int is_top(const Window* window) const { return top && top->window == window; }
    /// The number of windows in the stack.
    unsigned wincount() const { return count; }
    /// Take every window out, bottom first, each removal repainting its rectangle. The
    /// windows' opened flags stay as they were.
    void flush();

    /// Recompute who owns each cell of the screen area from the stack (the highest window that
    /// is not hidden), without painting. Cells outside the area keep their owners.
    void update_ownership(unsigned x1, unsigned y1, unsigned x2, unsigned y2);
    /// Regenerate a screen area: update_ownership(), then every window's draw_self() over it,
    /// bottom to top, then a space in attribute 7 in every cell nobody owns. A window taken
    /// out during it is not asked to draw again; its rectangle is regenerated after.
    void regen(unsigned x1, unsigned y1, unsigned x2, unsigned y2);

    /// Move the screen's text cursor to screen cell (x, y) for window; only the top window,
    /// when not hidden, moves it.
    void cursor_gotoxy(unsigned x, unsigned y, Window* window);
    /// Enable the screen's text cursor.
    void cursor_on();
    /// Disable the screen's text cursor (programs usually do, right after init()).
    void cursor_off();

    /// Show one cell at window-relative (x, y) when window owns that screen cell; else nothing.
    void put_char(unsigned x, unsigned y, unsigned char ch, unsigned char attr, Window* window);
    /// Show a block of 2-byte cells at window-relative (x, y): all of it from the top window,
    /// only the owned cells from any other, nothing from a hidden window. One screen call.
    void put_buffer(unsigned x, unsigned y, Raw_Buffer* buffer, Window* window);
    /// Show pixels at window-relative cell (x, y): the cells sx1 to sx2 - 1 and sy1 to sy2 - 1
    /// of an image of 6 x 8 pixels a cell, pitch bytes a pixel row, masked by ownership as
    /// put_buffer() is; nothing from a hidden window.
    void BitBlt(unsigned x, unsigned y, unsigned sx1, unsigned sy1, unsigned sx2, unsigned sy2,
                unsigned pitch, unsigned char* pixels, Window* window);

    unsigned get_cols() const { return cols; }         ///< screen columns, 0 before init()
    unsigned get_rows() const { return rows; }         ///< screen rows, 0 before init()
    WinNode* get_bottom() const { return bottom; }     ///< the bottom node, or null
    WinNode* get_top() const { return top; }           ///< the top node, or null

    WinManager(const WinManager&) = delete;
    WinManager& operator=(const WinManager&) = delete;

private:
    WinNode* find(const Window* window) const;
    bool build_mask(unsigned sx, unsigned sy, unsigned w, unsigned h, const Window* window);
    bool owns_all(const Window* window);
    void release();
    void regen_once(unsigned x1, unsigned y1, unsigned x2, unsigned y2);

    WinNode* top;
    WinNode* bottom;
    Window** owner_map;
    uint16_t count;
    unsigned char* write_mask;
    uint16_t cols;
    uint16_t rows;
    // The one cache key: a question about the map, asked for a window and a block of
    // screen cells, with the map's change count then; its answer holds while the key is the
    // same. The count starts at 1 and goes up whenever the map changes (and when it goes),
    // so the empty key never matches.
    struct MapKey {
        const Window* window;
        unsigned sx, sy, w, h;
        uint64_t map_changes;
        bool operator==(const MapKey& o) const {
            return window == o.window && sx == o.sx && sy == o.sy && w == o.w && h == o.h && map_changes == o.map_changes;
        }
    };
    struct MapAnswer {
        MapKey key;
        bool yes;
    };
    MapKey key_for(const Window* window, unsigned sx, unsigned sy, unsigned w, unsigned h) const {
        return {window, sx, sy, w, h, map_changes};
    }
    MapKey whole_key(const Window* window) const {
        return key_for(window, window->get_x1(), window->get_y1(), window->get_xsize(), window->get_ysize());
    }

    uint64_t map_changes;
    MapAnswer mask_answer;    // build_mask: whether the block has cells the window does not own
    MapAnswer whole_answer;   // owns_all: whether the window owns every cell of its rectangle
    // Regenerations under way (one calls draw_self, which may regenerate again), and the
    // windows taken out meanwhile: their nodes, which a walk may still stand on, and their
    // rectangles, regenerated when the outermost one ends.
    unsigned regen_depth;
    struct TakenOut {
        WinNode* node;
        unsigned x1, y1, x2, y2;
    };
    std::vector<TakenOut> taken_out;
};

/// The one window manager, built before main and destroyed after it, before the screen.
extern WinManager Master_Of_Winds;
