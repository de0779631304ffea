// Shifted letters and a Ctrl key, as a person types them: Shift+X widens the model window by
// a column (the program takes 'X', and the screen is the recorder's after the same key),
// Shift+Y takes 'Y', and Ctrl+B takes its control code 2, which, as any key the scene does not
// use, ends the loop.
'use strict';

const bouncing = [{ text: 'Bouncing Message', rect: [-1, -2, 17, 1] }];
// The model's picture moves; the column the window gained (26) is compared cell by cell.
const model = { rect: [0, 0, 25, 12], minPixels: 300 };

module.exports = {
  zavrec: ['--key', '30:X', '--raw', '40:wide.raw', '--key', '50:Y', '--key', '60:0x02', '--raw', 'end:stats.raw'],

  async steps(t) {
    await t.running(3);
    await t.press('Shift+X');
    await t.received([0x58]);
    await t.frame('wide.raw', { moving: bouncing, model });
    await t.press('Shift+Y');
    await t.received([0x59]);
    await t.press('Control+b');
    await t.received([0x02]);
    await t.waitingKey();
    await t.statistics();
    await t.frame('stats.raw', { ignore: [[11, 6, 49, 8]] });   // the figures: this run's own
    await t.press('Enter');
    await t.ended();
  },
};
