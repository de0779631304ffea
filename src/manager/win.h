// The base of every window: a rectangle of screen cells with its open, hidden and valid flags.
#pragma once

#include <cstdint>

class Window {
public:
    Window(unsigned x1, unsigned y1, unsigned x2, unsigned y2);   // corners in any order
    virtual ~Window();

    virtual void draw_self(unsigned x1, unsigned y1, unsigned x2, unsigned y2) = 0;
    virtual int species() { return 1; }
    virtual void DoPacket(int count, unsigned char* data);

    unsigned get_x1() const { return x1; }
    unsigned get_x2() const { return x2; }
    unsigned get_y1() const { return y1; }
    unsigned get_y2() const { return y2; }
    unsigned get_xsize() const { return xsize; }
    unsigned get_ysize() const { return ysize; }
    int is_valid() const { return valid; }
    int is_opened() const { return opened; }
    int is_hidden() const { return hidden; }

    void open();
    void close();
    void hide();
    void unhide();
    void up_Simba();                      // raise to the top of the stack
    void move(unsigned x, unsigned y);    // top-left corner to (x, y)

    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

protected:
    int16_t valid;
    int16_t opened;
    int16_t hidden;
    uint16_t x1;
    uint16_t x2;
    uint16_t y1;
    uint16_t y2;
    uint16_t xsize;
    uint16_t ysize;
};
