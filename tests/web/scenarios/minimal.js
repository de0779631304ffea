// A quick smoke test: the loop runs, a key quits, Enter ends the program.
'use strict';

module.exports = {
  async steps(t) {
    await t.running(3);
    await t.shot();
    await t.press('q');
    await t.waitingKey();
    await t.press('Enter');
    await t.ended();
  },
};
