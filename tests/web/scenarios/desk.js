// The desk example on the page: its text window, dragged by its top border with the mouse,
// lands where the pointer takes it (a cell for every 6 x 8 pixels moved), on top; a key ends
// the program. Screenshots: mid-drag, the button still held (web-desk-drag.png), and after.
'use strict';

module.exports = {
  program: 'desk',
  async steps(t) {
    await t.running(3);
    await t.textAt('A desk of windows.', 2, 2);
    await t.title('ZAV desk');   // the name the program gave itself
    // The top border's cell (5, 1), dragged 10 cells right and 6 down in steps.
    await t.mouse('move', 33, 12);
    await t.mouse('down', 33, 12);
    for (let i = 1; i <= 6; i++) await t.mouse('move', 33 + 10 * i, 12 + 8 * i);
    await t.textAt('windows.', 22, 8);   // the pointer over 'es' of 'desk'
    await t.shot('web-desk-drag.png');
    await t.mouse('up', 93, 60);
    await t.mouse('move', 300, 190);   // the pointer off the text
    await t.textAt('A desk of windows.', 12, 8);
    await t.shot('web-desk.png');
    await t.press('q');
    await t.ended();
  },
};
