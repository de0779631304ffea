// Message window: a buffer window showing a list of text lines, one per interior row.
#pragma once

#include "text/bufwin.h"

class MessageWindow : public BufferWindow {
public:
    // Interior blank in text_attr; message i on interior row i from the first interior column.
    // Messages past the last row and characters past the last column are cut off.
    MessageWindow(unsigned x1, unsigned y1, unsigned x2, unsigned y2, unsigned char style,
                  unsigned char attr, unsigned char text_attr, int count,
                  const char* const* messages);
    ~MessageWindow() override = default;

    int species() override { return 9; }
};

// The demonstration's message list: one pointer per line, each to a zero-terminated text.
// The program that shows it defines it.
constexpr int MSGBUF_COUNT = 2;
extern const char* msgbuf[MSGBUF_COUNT];
