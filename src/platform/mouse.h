/// \file
/// The mouse driver of the emulated PC: the software-interrupt 33h calls that programs of the
/// time made, one function each, named after what they do, with their function numbers.
///
/// Units are the driver's own for mode 13h: x runs 0-639, twice the pixel column (the driver
/// kept a 640-wide virtual screen whatever the mode), y runs 0-199, the pixel row. Buttons are
/// a bit mask: bit 0 left, bit 1 right, bit 2 middle.
///
/// Nothing happens until the program resets the driver: before mouse_reset() the pointer is
/// hidden, the position does not move and no press is counted, so a program that never asks
/// for the mouse sees, and shows, nothing of it. The pointer is drawn by the host over the
/// picture, as a hardware cursor would be, never into the frame buffer: the frame buffer
/// stays exactly what the program drew, and a program need not hide the pointer around its
/// drawing. Each call below except the show/hide count and the limits first lets the host
/// read its input (as kbhit() does), so a program that only polls the mouse sees it move.
#pragma once

#include <cstdint>

namespace dos {

constexpr int MOUSE_BUTTONS = 3;     ///< left, right, middle
constexpr int MOUSE_X_SPAN = 640;    ///< x runs 0 to MOUSE_X_SPAN - 1
constexpr int MOUSE_Y_SPAN = 200;    ///< y runs 0 to MOUSE_Y_SPAN - 1

/// Bits of a button mask.
enum MouseButton : int {
    MOUSE_LEFT = 1,     ///< bit 0
    MOUSE_RIGHT = 2,    ///< bit 1
    MOUSE_MIDDLE = 4,   ///< bit 2
};

/// Function 3: the buttons held now and the position.
struct MouseStatus {
    int buttons;   ///< MouseButton bits held
    int x;         ///< 0-639, twice the pixel column
    int y;         ///< 0-199
};

/// Functions 5 and 6: how often a button went down (or up) since the last such call for it,
/// and where it was the last time.
struct MouseCount {
    int buttons;   ///< MouseButton bits held now
    int count;     ///< presses (or releases) since the last call for this button, 0-65535
    int x;         ///< position at the last of them (0 and 0 when there was none since reset)
    int y;         ///< the same, y
};

/// Function 0, reset and presence: the number of buttons (MOUSE_BUTTONS), or 0 when no host
/// is attached to bring a mouse. Resets the driver: pointer hidden (its show count at -1),
/// position at the centre (320, 100), limits the whole screen (0-639, 0-199), no button
/// held, press and release counts 0.
int mouse_reset();
/// Function 1: one step towards showing the pointer; it shows when the count reaches 0, and
/// a show at 0 stays at 0.
void mouse_show();
/// Function 2: hide the pointer, one step down the count: as many shows as hides are needed
/// to show it again.
void mouse_hide();
/// Function 3: the buttons held and the position.
MouseStatus mouse_status();
/// Function 4: move the pointer to (x, y), kept within the limits.
void mouse_set_position(int x, int y);
/// Function 5: presses of button 0 (left), 1 (right) or 2 (middle) since the last call for
/// it, which sets that count back to 0. Another button number gives no count.
MouseCount mouse_presses(int button);
/// Function 6: the same for releases.
MouseCount mouse_releases(int button);
/// Function 7: keep x within [min, max] (given either way round, and cut to 0-639); the
/// pointer moves inside at once.
void mouse_x_limits(int min, int max);
/// Function 8: keep y within [min, max] (given either way round, and cut to 0-199).
void mouse_y_limits(int min, int max);

}  // namespace dos
