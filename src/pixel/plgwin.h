/// \file
/// The PLG model window: a model window that reads wire-frame models from PLG text files.
#pragma once

#include "pixel/vrwin.h"

#include <cstdio>

/// Palette index for each of the 16 hues of a PLG colour (bits 8 to 11).
extern const unsigned char colortab16[16];

/// The next line that is neither a comment ('#' first) nor empty, at most size - 1
/// characters (a longer line comes in pieces); null at the end of the file.
char* get_next_line(char* buffer, int size, FILE* file);

/// The model window that reads PLG files: a header line (a name, the vertex and polygon
/// counts), one line of x y z a vertex, then one line a polygon (colour, count, vertex
/// numbers). The guide describes the format and the variants it accepts.
class PLGWindow : public VR_Window {
public:
    static constexpr int MAX_VERTS = 4095;   ///< most vertices a model may have
    static constexpr int MAX_POLYS = 9362;   ///< most polygons a model may have

    /// Corners as for GraphicsWindow; no model yet.
    PLGWindow(unsigned x1, unsigned y1, unsigned x2, unsigned y2);
    ~PLGWindow() override = default;   ///< frees the model, closes the window

    /// As VR_Window::draw_self().
    void draw_self(unsigned x1, unsigned y1, unsigned x2, unsigned y2) override;
    int species() override { return 17; }   ///< 17

    /// Read the PLG file name. 1 when it holds a whole, consistent model; 0 when it cannot be
    /// opened, ends early, a line does not parse, a count is beyond the limits or a vertex
    /// number is out of range, and then no model is left (a previous one is gone either way).
    int load_model(const char* name) override;
    /// The same from an open stream, which stays open.
    int load_stream(FILE* file);
};
