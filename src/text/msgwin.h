/// \file
/// Message window: a buffer window showing a list of text lines, one per interior row.
#pragma once

#include "text/bufwin.h"

/// A buffer window that shows a fixed list of text lines, one per interior row.
class MessageWindow : public BufferWindow {
public:
    /// Interior blank in text_attr; message i (count zero-terminated strings; none for a
    /// count of 0 or less) on interior row i from the first interior column. Messages past the
    /// last row and characters past the last column are cut off.
    MessageWindow(unsigned x1, unsigned y1, unsigned x2, unsigned y2, unsigned char style,
                  unsigned char attr, unsigned char text_attr, int count,
                  const char* const* messages);
    ~MessageWindow() override = default;   ///< frees the store, closes the window

    int species() override { return 9; }   ///< 9
};

/// The number of lines in msgbuf.
constexpr int MSGBUF_COUNT = 2;
/// The demonstration's message list: one pointer per line, each to a zero-terminated text.
/// The program that shows it defines it; a program of one's own need not.
extern const char* msgbuf[MSGBUF_COUNT];
