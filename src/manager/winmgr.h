// The window manager: the stack of open windows, the per-cell ownership map, regeneration of
// areas that change hands, and the routing of every window's output to the screen.
#pragma once

#include "display/screen.h"
#include "manager/win.h"

#include <cstdint>

struct WinNode {
    WinNode* next;    // toward the top; null for the top node
    WinNode* prev;    // toward the bottom; null for the bottom node
    Window* window;
};

class WinManager {
public:
    WinManager();
    ~WinManager();

    void init(Screen* screen);

    Window* who_owns(unsigned x, unsigned y) const {
        return (x < cols && y < rows) ? owner_map[y * cols + x] : nullptr;
    }
    void SetOwner(unsigned x1, unsigned y1, unsigned x2, unsigned y2, Window* window);

    void insert(Window* window);
    void remove(Window* window);
    void arise(Window* window);
    int is_top(const Window* window) const { return top && top->window == window; }
    unsigned wincount() const { return count; }
    void flush();

    void update_ownership(unsigned x1, unsigned y1, unsigned x2, unsigned y2);
    void regen(unsigned x1, unsigned y1, unsigned x2, unsigned y2);

    void cursor_gotoxy(unsigned x, unsigned y, Window* window);
    void cursor_on();
    void cursor_off();

    // Output, in window-relative cells; only cells the window owns reach the screen.
    void put_char(unsigned x, unsigned y, unsigned char ch, unsigned char attr, Window* window);
    void put_buffer(unsigned x, unsigned y, Raw_Buffer* buffer, Window* window);
    void BitBlt(unsigned x, unsigned y, unsigned sx1, unsigned sy1, unsigned sx2, unsigned sy2,
                unsigned pitch, unsigned char* pixels, Window* window);

    unsigned get_cols() const { return cols; }
    unsigned get_rows() const { return rows; }
    WinNode* get_bottom() const { return bottom; }
    WinNode* get_top() const { return top; }

    WinManager(const WinManager&) = delete;
    WinManager& operator=(const WinManager&) = delete;

private:
    WinNode* find(const Window* window) const;
    bool build_mask(unsigned X, unsigned Y, unsigned w, unsigned h, const Window* window);
    void release();

    WinNode* top;
    WinNode* bottom;
    Window** owner_map;
    uint16_t count;
    unsigned char* write_mask;
    uint16_t cols;
    uint16_t rows;
    // The block write_mask was last built for, and the map's change count then: a window
    // that repaints the same block while nothing changes hands reuses it. The count starts at
    // 1 and goes up when the map goes, so the empty key of no mask never matches.
    struct MaskKey {
        unsigned X, Y, w, h;
        const Window* window;
        uint64_t map_changes;
        bool operator==(const MaskKey& o) const {
            return X == o.X && Y == o.Y && w == o.w && h == o.h && window == o.window &&
                   map_changes == o.map_changes;
        }
    };
    uint64_t map_changes;
    MaskKey mask_key;
    bool mask_covered;
};

extern WinManager Master_Of_Winds;
extern Screen* Win_Host;
