// The page takes the mouse: mouse_probe (tests/hosts) resets it and says on the console what
// its driver tells it. Pointer events of a mouse and of a finger reach the driver in its units
// (x 0-639, y 0-199) through the canvas's scaling; the program's pointer is drawn over the
// picture where the driver has it, the system's hidden over the canvas while it shows.
'use strict';

module.exports = {
  program: 'mouse_probe',
  async steps(t) {
    await t.console('reset 3');
    await t.console('status 0 320 100');   // reset: the middle
    await t.pointer(160, 100, true);
    await t.mouse('move', 100, 50);
    await t.console('status 0 200 50');
    await t.pointer(100, 50, true);
    await t.mouse('down', 100, 50);
    await t.console('press 0 1 200 50');
    await t.console('status 1 200 50');
    await t.mouse('move', 121, 61);         // a drag
    await t.console('status 1 242 61');
    await t.mouse('up', 121, 61);
    await t.console('release 0 1 242 61');
    await t.mouse('down', 10, 190, { button: 'right' });
    await t.console('press 1 1 20 190');
    await t.mouse('up', 10, 190, { button: 'right' });
    await t.console('release 1 1 20 190');
    await t.mouse('down', 319, 0, { button: 'middle' });
    await t.console('press 2 1 638 0');
    await t.mouse('up', 319, 0, { button: 'middle' });
    await t.console('release 2 1 638 0');
    // A finger: a touch is the left button.
    await t.touch('pointerdown', 300, 20);
    await t.console('press 0 1 600 20');
    await t.touch('pointermove', 250, 30);
    await t.console('status 1 500 30');
    await t.touch('pointerup', 250, 30);
    await t.console('release 0 1 500 30');
    // A drag that leaves the canvas goes on (the pointer captured), held at its edge.
    await t.mouse('down', 5, 100);
    await t.console('press 0 1 10 100');
    await t.mouse('move', -40, 100);
    await t.console('status 1 0 100');
    await t.mouse('up', -40, 100);
    await t.console('release 0 1 0 100');
    await t.mouse('move', 40, 40);
    await t.pointer(40, 40, true);
    await t.shot('web-mouse.png');
    await t.press('h');                     // the program hides its pointer
    await t.pointer(40, 40, false);
    await t.press('q');
    await t.ended();
  },
};
