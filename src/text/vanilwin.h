// The bordered window: a text window with a one-cell border in one of sixteen styles. It is
// the class that gives every text window its cell store.
#pragma once

#include "text/textwin.h"

#include <cstdint>

// Sixteen styles of six characters: vertical sides, horizontal sides, then the corners
// top-left, top-right, bottom-right, bottom-left. Style 0 is the FOO custom box, rewritten
// at run time; styles 1 to 15 never change.
extern unsigned char border_tab[16][6];

class VanillaWindow : public TextWindow {
public:
    VanillaWindow(unsigned x1, unsigned y1, unsigned x2, unsigned y2, unsigned char style,
                  unsigned char attr);
    ~VanillaWindow() override = default;

    // Style 0 and styles from 16 up draw style 5. Repaints the window if it is open.
    void SetBorder(unsigned char style, unsigned char attr);
    int species() override { return 7; }

    unsigned char get_border_style() const { return border_style; }
    unsigned char get_border_attr() const { return border_attr; }

protected:
    unsigned char border_style;
    unsigned char border_attr;
};
