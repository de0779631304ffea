// Message window: lines of text copied into the interior's character bytes.
#include "text/msgwin.h"

MessageWindow::MessageWindow(unsigned ax1, unsigned ay1, unsigned ax2, unsigned ay2,
                             unsigned char style, unsigned char attr, unsigned char text_attr,
                             int count, const char* const* messages)
    : BufferWindow(ax1, ay1, ax2, ay2, style, attr, 32, text_attr) {
    if (!messages) return;
    const int rows = ysize - 2, cols = xsize - 2;
    for (int i = 0; i < count && i < rows; i++) {
        const char* m = messages[i];
        if (!m) continue;
        // Characters only: every one shows in the interior's attribute.
        for (int c = 0; c < cols && m[c]; c++) cell(c + 1, i + 1)[0] = static_cast<unsigned char>(m[c]);
    }
}
