// FOO window: the control-code interpreter and its drawing and sound commands.
#include "text/foowin.h"

#include "manager/winmgr.h"
#include "pixel/line_step.h"
#include "platform/dos.h"

#include <algorithm>
#include <cstdint>

namespace {

// 2^x for 0 <= x < 1, by its power series, so that the note tables are fixed at compile time.
constexpr double exp2_fraction(double x) {
    const double t = x * 0.69314718055994530942;
    double sum = 1, term = 1;
    for (int k = 1; k < 30; k++) {
        term = term * t / k;
        sum += term;
    }
    return sum;
}

constexpr std::array<uint16_t, 64> make_notes() {
    std::array<uint16_t, 64> notes{};
    for (int i = 0; i < 64; i++) {
        const double f = 110.0 * static_cast<double>(1u << (i / 12)) * exp2_fraction((i % 12) / 12.0);
        notes[i] = i >= 48 ? 1760 : static_cast<uint16_t>(f + 0.5);
    }
    return notes;
}

constexpr std::array<uint16_t, 64> make_divisors(const std::array<uint16_t, 64>& notes) {
    std::array<uint16_t, 64> d{};
    for (int i = 0; i < 64; i++) d[i] = static_cast<uint16_t>(1193180u / notes[i]);   // fraction dropped
    return d;
}

constexpr uint16_t PORT_TIMER2 = 0x42, PORT_TIMER_CONTROL = 0x43, PORT_SPEAKER = 0x61;
constexpr uint8_t TIMER2_SQUARE_WAVE = 0xB6;   // counter 2, low then high byte, mode 3, binary
constexpr uint8_t SPEAKER_GATE_AND_DATA = 0x03;

constexpr uint16_t note_lengths[6] = {2000, 1000, 500, 250, 125, 62};   // FOO_WHOLE..THIRTYSECOND

}  // namespace

const std::array<uint16_t, 64> FOOnotes = make_notes();
const std::array<uint16_t, 64> FOOhertz = make_divisors(make_notes());

FOOWindow::FOOWindow(unsigned ax1, unsigned ay1, unsigned ax2, unsigned ay2, unsigned char style,
                     unsigned char border_attr, unsigned char tattr)
    : TerminalWindow(ax1, ay1, ax2, ay2, style, border_attr, tattr), note_length(2000),
      state(NORMAL), pending(0), selected(0), mark_x{1, 1, 1, 1}, mark_y{1, 1, 1, 1} {}

void FOOWindow::putch(unsigned char ch) {
    switch (state) {
    case NORMAL:
        if (ch == 0x01)
            state = COMMAND;
        else if (ch == 0x0D || ch == 0x0A)
            newline();
        else if (ch == 0x08)
            retreat_cursor();
        else
            out_char(ch);
        return;
    case COMMAND:
        state = NORMAL;   // a command with an argument sets its own state
        command(ch);
        return;
    default:
        argument(ch);
        return;
    }
}

// Decoded by the top two bits, then by the next two.
void FOOWindow::command(unsigned char code) {
    const unsigned low4 = code & 0x0F;
    switch (code >> 6) {
    case 0:
        switch ((code >> 4) & 3) {
        case 0: simple(low4); break;
        case 1: text_attr = static_cast<unsigned char>((text_attr & 0xF0) | low4); break;
        case 2: text_attr = static_cast<unsigned char>((text_attr & 0x0F) | (low4 << 4)); break;
        case 3: dos::delay(low4 * 50u); break;
        }
        return;
    case 1:
        FOOsound(code & 0x3F);
        dos::delay(note_length);
        FOOsound(-1);
        return;
    case 2:
        switch ((code >> 4) & 3) {
        case 0: step_cursor((code >> 2) & 3, code & 3); break;
        case 1:
            pending = static_cast<int8_t>(low4);
            state = RUN_ATTR;
            break;
        case 2: marks((code >> 2) & 3, code & 3); break;
        case 3:
            if (low4 == 0)
                state = CUSTOMBOX_CHAR;
            else
                FOObox(static_cast<unsigned char>(low4));
            break;
        }
        return;
    default:
        pending = static_cast<int8_t>(code & 0x3F);
        state = ADDRESS_COLUMN;
        return;
    }
}

void FOOWindow::simple(unsigned code) {
    switch (code) {
    case 0x00: break;                                   // FOO_NOP
    case 0x01: out_char(0x01); break;                   // FOO_LITERAL
    case 0x02: clear(); break;                          // FOO_CLEAR
    case 0x03: set_cursor(1, 1); break;                 // FOO_HOME
    case 0x04: retreat_cursor(); break;                 // FOO_BACKSPACE
    case 0x05:                                          // FOO_PICKUP
        // Outside the store there is no cell to take the attribute from: it stays.
        if (in_store(cursor_x, cursor_y)) text_attr = cell(cursor_x, cursor_y)[1];
        break;
    case 0x06: newline(); break;                        // FOO_NEWLINE
    case 0x07: out_char(0x22); break;                   // FOO_QUOTE
    case 0x08:                                          // FOO_TAB
    case 0x09: {                                        // FOO_WIDETAB
        // Unsigned, as the last interior column is: no tab goes past it.
        const uint16_t to = static_cast<uint16_t>(cursor_x + (code == 0x08 ? 5 : 9));
        set_cursor(std::min(to, static_cast<uint16_t>(xsize - 2)), cursor_y);
        break;
    }
    default: note_length = note_lengths[code - 0x0A]; break;   // FOO_WHOLE .. FOO_THIRTYSECOND
    }
}

void FOOWindow::step_cursor(unsigned direction, unsigned steps) {
    static const int dx[4] = {0, 0, 1, -1}, dy[4] = {-1, 1, 0, 0};   // up, down, right, left
    for (unsigned i = 0; i <= steps; i++) set_cursor(cursor_x + dx[direction], cursor_y + dy[direction]);
}

void FOOWindow::marks(unsigned group, unsigned m) {
    switch (group) {
    case 0:   // FOO_MARK
        mark_x[m] = cursor_x;
        mark_y[m] = cursor_y;
        break;
    case 1: selected = static_cast<uint16_t>(m); break;     // FOO_SELECT
    case 2: set_cursor(mark_x[m], mark_y[m]); break;        // FOO_RECALL
    default:
        switch (m) {
        case 0: FOOfill(32, text_attr); break;              // FOO_ERASE
        case 1: state = FILL_CHAR; break;                   // FOO_FILL
        case 2: state = LINE_CHAR; break;                   // FOO_LINE
        default: state = HILITE_ATTR; break;                // FOO_HILITE
        }
        break;
    }
}

void FOOWindow::argument(unsigned char arg) {
    const uint16_t s = state;
    state = NORMAL;
    switch (s) {
    case ADDRESS_COLUMN: set_cursor(arg, pending); break;
    case CUSTOMBOX_CHAR:
        std::fill(border_tab[0], border_tab[0] + 6, arg);
        FOObox(0);
        break;
    case FILL_CHAR: FOOfill(arg, text_attr); break;
    case LINE_CHAR: FOOline(arg, text_attr); break;
    case RUN_ATTR: run(static_cast<unsigned>(pending), arg); break;
    case HILITE_ATTR: FOOhilite(arg); break;
    default: break;
    }
}

void FOOWindow::run(unsigned count, unsigned char attr) {
    // Cut to the store: a run may start off it or reach past the right edge.
    const int row = cursor_y;
    const int first = std::max<int>(cursor_x, 0);
    const int last = std::min<int>(cursor_x + static_cast<int>(count), xsize - 1);
    if (row < 0 || row >= ysize) return;
    for (int c = first; c <= last; c++) store_attr(c, row, attr);
    repaint(first, row, last, row);
}

FOOWindow::Rect FOOWindow::selection() const {
    const int mx = mark_x[selected & 3], my = mark_y[selected & 3];
    return {std::min<int>(mx, cursor_x), std::min<int>(my, cursor_y), std::max<int>(mx, cursor_x),
            std::max<int>(my, cursor_y)};
}

void FOOWindow::FOObox(unsigned char style) {
    const unsigned char* s = border_tab[style & 15];
    const unsigned char a = text_attr;
    const Rect q = selection();
    // Only the part of each edge that lies in the store is walked.
    const int r_lo = std::max(q.top + 1, 0), r_hi = std::min(q.bottom - 1, ysize - 1);
    for (int r = r_lo; r <= r_hi; r++) {
        store(q.left, r, s[0], a);
        store(q.right, r, s[0], a);
    }
    const int c_lo = std::max(q.left + 1, 0), c_hi = std::min(q.right - 1, xsize - 1);
    for (int c = c_lo; c <= c_hi; c++) {
        store(c, q.top, s[1], a);
        store(c, q.bottom, s[1], a);
    }
    // Where corners coincide the later one stays.
    store(q.left, q.top, s[2], a);
    store(q.right, q.top, s[3], a);
    store(q.right, q.bottom, s[4], a);
    store(q.left, q.bottom, s[5], a);

    repaint(q.left, q.top, q.right, q.top);
    repaint(q.left, q.bottom, q.right, q.bottom);
    if (q.bottom - q.top >= 2) {
        repaint(q.left, q.top + 1, q.left, q.bottom - 1);
        repaint(q.right, q.top + 1, q.right, q.bottom - 1);
    }
}

void FOOWindow::FOOfill(unsigned char ch, unsigned char attr) {
    const Rect q = selection();
    fill(q.left, q.top, q.right, q.bottom, ch, attr);
    repaint(q.left, q.top, q.right, q.bottom);
}

void FOOWindow::FOOhilite(unsigned char attr) {
    const Rect q = selection();
    fill_attr(q.left, q.top, q.right, q.bottom, attr);
    repaint(q.left, q.top, q.right, q.bottom);
}

void FOOWindow::FOOline(unsigned char ch, unsigned char attr) {
    // A line whose bounding box misses the store plots nothing; skip its steps.
    const Rect q = selection();
    if (q.right < 0 || q.bottom < 0 || q.left >= xsize || q.top >= ysize) return;

    // Stepped as pixel lines are, downwards: from the mark when its row is the smaller, else
    // from the cursor.
    const int mx = mark_x[selected & 3], my = mark_y[selected & 3];
    zav_line::walk(zav_line::point_steps(cursor_x, cursor_y, mx, my),
                   [&](zav_line::Point p) { plot(p.x, p.y, ch, attr); });
}

void FOOWindow::FOOsound(int note) {
    if (note != -1 && (note < 0 || note > 63)) return;   // only -1 and notes 0 to 63 mean anything
    const uint8_t gate = dos::inportb(PORT_SPEAKER);
    if (note == -1) {
        dos::outportb(PORT_SPEAKER, static_cast<uint8_t>(gate & ~SPEAKER_GATE_AND_DATA));
        return;
    }
    const uint16_t divisor = FOOhertz[note];
    dos::outportb(PORT_TIMER_CONTROL, TIMER2_SQUARE_WAVE);
    dos::outportb(PORT_TIMER2, static_cast<uint8_t>(divisor & 0xFF));
    dos::outportb(PORT_TIMER2, static_cast<uint8_t>(divisor >> 8));
    dos::outportb(PORT_SPEAKER, static_cast<uint8_t>(gate | SPEAKER_GATE_AND_DATA));
}
