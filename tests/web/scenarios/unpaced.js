// The page with ?unpaced: the loop runs flat out, many passes a picture, and the statistics
// give the library's speed.
'use strict';

module.exports = {
  query: '?unpaced',
  async steps(t) {
    await t.running(3);
    await t.paced(false);
    await t.press('q');
    await t.waitingKey();
    await t.statistics();
    await t.press('Enter');
    await t.ended();
  },
};
