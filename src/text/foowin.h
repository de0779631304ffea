// The FOO window: the concrete terminal, whose putch interprets FOO control codes (colours,
// cursor moves and addressing, marks, boxes, fills, lines, highlights, pauses and notes).
// The interpreter takes one byte a call and keeps its place, so a command may be split
// across any number of writes.
#pragma once

#include "text/termwin.h"

#include <array>
#include <cstdint>

// Note n in hertz, a chromatic scale from 110 Hz (notes 48 to 63 all 1760), and the divisor
// of the PC timer's 1,193,180 Hz clock that sounds it.
extern const std::array<uint16_t, 64> FOOnotes;
extern const std::array<uint16_t, 64> FOOhertz;

class FOOWindow : public TerminalWindow {
public:
    enum State : uint16_t {
        NORMAL = 0,
        COMMAND = 1,
        ADDRESS_COLUMN = 2,
        CUSTOMBOX_CHAR = 3,
        FILL_CHAR = 4,
        LINE_CHAR = 5,
        RUN_ATTR = 6,
        HILITE_ATTR = 7,
    };

    FOOWindow(unsigned x1, unsigned y1, unsigned x2, unsigned y2, unsigned char style,
              unsigned char border_attr, unsigned char text_attr);
    ~FOOWindow() override = default;

    int species() override { return 13; }
    void putch(unsigned char ch) override;

    // The commands, in the rectangle (or along the line) between the selected mark and the
    // cursor. Cells outside the store are dropped; none moves the cursor or a mark.
    void FOObox(unsigned char style);
    void FOOfill(unsigned char ch, unsigned char attr);
    void FOOhilite(unsigned char attr);
    void FOOline(unsigned char ch, unsigned char attr);
    // Start note 0-63 on the speaker, or silence it with -1; returns at once.
    static void FOOsound(int note);

    uint16_t get_state() const { return state; }
    uint16_t get_note_length() const { return note_length; }
    uint16_t get_selected_mark() const { return selected; }
    int mark_column(unsigned m) const { return mark_x[m & 3]; }
    int mark_row(unsigned m) const { return mark_y[m & 3]; }

private:
    struct Rect {
        int left, top, right, bottom;
    };
    Rect selection() const;

    void command(unsigned char code);
    void argument(unsigned char arg);
    void simple(unsigned code);
    void step_cursor(unsigned direction, unsigned steps);
    void marks(unsigned group, unsigned m);
    void run(unsigned count, unsigned char attr);

    uint16_t note_length;
    uint16_t state;
    int8_t pending;
    uint16_t selected;
    int16_t mark_x[4];
    int16_t mark_y[4];
};
