/// \file
/// The bordered window: a text window with a one-cell border in one of sixteen styles. It is
/// the class that gives every text window its cell store.
#pragma once

#include "text/textwin.h"

#include <cstdint>

// Sixteen styles of six characters: vertical sides, horizontal sides, then the corners
// top-left, top-right, bottom-right, bottom-left. Style 0 is the FOO custom box, rewritten
// at run time; styles 1 to 15 never change.
/// 1 blank, 2 single line, 3 single sides with double top and bottom, 4 the reverse, 5 double
/// line, 6-8 shades, 9 full block, 10 #, 11 *, 12 section sides and slanted corners, 13 +,
/// 14 double cross, 15 small square.
extern unsigned char border_tab[16][6];

/// A text window with a one-cell border in one of the border_tab styles and one attribute.
/// The interior, columns 1 to xsize - 2 of rows 1 to ysize - 2, is the derived class's.
class VanillaWindow : public TextWindow {
public:
    /// The largest store, in cells (4,096 x 4,096, two bytes a cell): a window of more is
    /// built as an invalid window of one cell, which never opens.
    static constexpr uint64_t MAX_STORE_CELLS = uint64_t{1} << 24;

    /// Corners in any order, the border style (0 or 16 and up: style 5) and its attribute.
    /// Allocates the store; the interior starts as spaces in the border attribute.
    VanillaWindow(unsigned x1, unsigned y1, unsigned x2, unsigned y2, unsigned char style,
                  unsigned char attr);
    ~VanillaWindow() override = default;   ///< frees the store, closes the window

    /// Redraw the border in style and attr; style 0 and styles from 16 up draw style 5.
    /// Repaints the window if it is open.
    void SetBorder(unsigned char style, unsigned char attr);
    int species() override { return 7; }   ///< 7

    unsigned char get_border_style() const { return border_style; }   ///< 1 to 15
    unsigned char get_border_attr() const { return border_attr; }     ///< the border's attribute

protected:
    unsigned char border_style;   ///< the style in use, 1 to 15
    unsigned char border_attr;    ///< the attribute of every border cell
};
