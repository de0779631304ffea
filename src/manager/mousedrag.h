/// \file
/// Windows a user raises and drags with the mouse: an optional helper a program calls once a
/// pass of its loop. A press of the left button over a window raises it to the top; a press on
/// its border (its outer ring of cells) then drags it, the cell under the pointer keeping its
/// place in the window, until the button is let go. Nothing else changes: a program that does
/// not make one of these sees no difference, and its windows never hear of the mouse.
#pragma once

class Window;

/// The drag that follows the mouse over Master_Of_Winds' windows.
class MouseDrag {
public:
    /// Resets the mouse driver and shows its pointer; false (and nothing shown) when there is
    /// no mouse. A program calls it once, after the manager's init().
    bool start();
    /// One pass: take the presses and moves since the last, raise the window pressed, move the
    /// window being dragged where the pointer has gone (kept on the screen). True when a
    /// window was raised or moved.
    bool follow();
    /// The window being dragged now, or null.
    Window* dragging() const { return window; }

private:
    Window* window = nullptr;   // the window being dragged
    int grab_x = 0;             // the cell pressed, from the window's top-left corner
    int grab_y = 0;
};
