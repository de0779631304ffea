/// \file
/// The FOO window: the concrete terminal, whose putch interprets FOO control codes (colours,
/// cursor moves and addressing, marks, boxes, fills, lines, highlights, pauses and notes).
/// The interpreter takes one byte a call and keeps its place, so a command may be split
/// across any number of writes.
#pragma once

#include "text/termwin.h"

#include <array>
#include <cstdint>

/// Note n (0-63) in hertz: a chromatic scale from 110 Hz, notes 48 to 63 all 1760.
extern const std::array<uint16_t, 64> FOOnotes;
/// For each note, the divisor of the PC timer's 1,193,180 Hz clock that sounds it.
extern const std::array<uint16_t, 64> FOOhertz;

/// The concrete terminal: its putch() interprets FOO control codes. Byte 0x01 starts a
/// command, one command byte and sometimes one argument byte; every other byte is text
/// (0x0A and 0x0D a newline, 0x08 a backspace). The guide has the whole table of codes.
/// Positions are window-relative; nothing outside the store is ever written.
class FOOWindow : public TerminalWindow {
public:
    /// What the next byte of the stream means.
    enum State : uint16_t {
        NORMAL = 0,           ///< text, or 0x01
        COMMAND = 1,          ///< a command byte
        ADDRESS_COLUMN = 2,   ///< the column of a cursor address (0xC0 + row)
        CUSTOMBOX_CHAR = 3,   ///< the character of a custom box (0xB0)
        FILL_CHAR = 4,        ///< the character of a fill (0xAD)
        LINE_CHAR = 5,        ///< the character of a line (0xAE)
        RUN_ATTR = 6,         ///< the attribute of a highlight run (0x90 + n)
        HILITE_ATTR = 7,      ///< the attribute of a rectangle highlight (0xAF)
    };

    /// As TerminalWindow; then note length 2000 ms, mark 0 selected, all marks at (1, 1).
    FOOWindow(unsigned x1, unsigned y1, unsigned x2, unsigned y2, unsigned char style,
              unsigned char border_attr, unsigned char text_attr);
    ~FOOWindow() override = default;   ///< frees the store, closes the window

    int species() override { return 13; }   ///< 13
    /// Take one byte of the FOO stream. A note or a pause blocks for its length (up to 2 s).
    void putch(unsigned char ch) override;

    // The commands, in the rectangle (or along the line) between the selected mark and the
    // cursor. Cells outside the store are dropped; none moves the cursor or a mark.

    /// The rectangle's outline in border style (low four bits), in the text attribute.
    void FOObox(unsigned char style);
    /// Every cell of the rectangle becomes ch in attr.
    void FOOfill(unsigned char ch, unsigned char attr);
    /// Every cell of the rectangle takes attr; the characters stay.
    void FOOhilite(unsigned char attr);
    /// A line of ch in attr from the selected mark to the cursor, both ends included.
    void FOOline(unsigned char ch, unsigned char attr);
    /// Start note 0-63 on the speaker, or silence it with -1; any other value does nothing.
    /// Returns at once.
    static void FOOsound(int note);

    uint16_t get_state() const { return state; }                 ///< a State
    uint16_t get_note_length() const { return note_length; }     ///< milliseconds
    uint16_t get_selected_mark() const { return selected; }      ///< 0 to 3
    int mark_column(unsigned m) const { return mark_x[m & 3]; }  ///< mark m's column (m & 3)
    int mark_row(unsigned m) const { return mark_y[m & 3]; }     ///< mark m's row (m & 3)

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
