// The PLG model window: a model window that reads wire-frame models from PLG text files.
#pragma once

#include "pixel/vrwin.h"

#include <cstdio>

// Palette index for each of the 16 hues of a PLG colour (bits 8 to 11).
extern const unsigned char colortab16[16];

// The next line that is neither a comment ('#' first) nor empty, at most size - 1
// characters (a longer line comes in pieces); null at the end of the file.
char* get_next_line(char* buffer, int size, FILE* file);

class PLGWindow : public VR_Window {
public:
    static constexpr int MAX_VERTS = 4095;
    static constexpr int MAX_POLYS = 9362;

    PLGWindow(unsigned x1, unsigned y1, unsigned x2, unsigned y2);
    ~PLGWindow() override = default;

    void draw_self(unsigned x1, unsigned y1, unsigned x2, unsigned y2) override;
    int species() override { return 17; }

    // 1 when the file holds a whole, consistent model; 0 otherwise, and then no model is
    // left (a previous one is gone in either case).
    int load_model(const char* name) override;
    // The same from an open stream, which stays open.
    int load_stream(FILE* file);
};
