// FOO window: the control-code interpreter and its drawing and sound commands.
#include "text/foowin.h"

#include "manager/winmgr.h"
#include "platform/dos.h"

#include <algorithm>
#include <cstdint>

namespace {

// 2^x for 0 <= x < 1, by its power series, so the note tables are fixed at compile time.
constexpr double exp2_fraction(double x) {
    const double t = x * 0.69314718055994530942;
    double sum = 1, term = 1;
    for (int k = 1; k < 30; k++) {
        term = term * t / k;
        sum += term;
    }
    return sum;
}

constexpr uint16_t note_hz(int i) {
    if (i >= 48) return 1760;
    const double f = 110.0 * static_cast<double>(1u << (i / 12)) * exp2_fraction((i % 12) / 12.0);
    return static_cast<uint16_t>(f + 0.5);
}

struct NoteTables {
    uint16_t notes[64];
    uint16_t hertz[64];
    constexpr NoteTables() : notes(), hertz() {
        for (int i = 0; i < 64; i++) {
            notes[i] = note_hz(i);
            hertz[i] = static_cast<uint16_t>(1193180u / notes[i]);   // the fraction is dropped
        }
    }
};
constexpr NoteTables tables;

constexpr uint16_t PORT_TIMER2 = 0x42, PORT_TIMER_CONTROL = 0x43, PORT_SPEAKER = 0x61;
constexpr uint8_t TIMER2_SQUARE_WAVE = 0xB6;   // counter 2, low then high byte, mode 3, binary

}  // namespace

#define FOO_TABLE(name, field) \
    const uint16_t name[64] = {}; \
    struct name##_fill { name##_fill() {} };
#undef FOO_TABLE

// Spelled out from the compile-time tables so that both are constant-initialised.
template <size_t... I>
struct NoteRows;
const uint16_t FOOnotes[64] = {
#define N(i) tables.notes[i]
    N(0),  N(1),  N(2),  N(3),  N(4),  N(5),  N(6),  N(7),  N(8),  N(9),  N(10), N(11), N(12),
    N(13), N(14), N(15), N(16), N(17), N(18), N(19), N(20), N(21), N(22), N(23), N(24), N(25),
    N(26), N(27), N(28), N(29), N(30), N(31), N(32), N(33), N(34), N(35), N(36), N(37), N(38),
    N(39), N(40), N(41), N(42), N(43), N(44), N(45), N(46), N(47), N(48), N(49), N(50), N(51),
    N(52), N(53), N(54), N(55), N(56), N(57), N(58), N(59), N(60), N(61), N(62), N(63)};
#undef N
