// The page in a window too small for it, its address saying ?unpaced=0: the canvas keeps
// its least size (320x240) instead of shrinking to nothing, and the loop is paced.
'use strict';

module.exports = {
  query: '?unpaced=0',
  viewport: { width: 200, height: 30 },
  async steps(t) {
    await t.running(3);
    await t.paced(true);
    await t.canvasAtLeast(320, 240);
    await t.press('q');
    await t.waitingKey();
    await t.press('Enter');
    await t.ended();
  },
};
