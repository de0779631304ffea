// The whole demo in the page, against the recorder's frames of the same scene: the intro,
// the help window opened and closed, and the statistics after 'q'.
'use strict';

// The bouncing message runs on its own clock: found by its text, its window left out.
const bouncing = [{ text: 'Bouncing Message', rect: [-1, -2, 17, 1] }];
// The turning model: every pixel a colour the recording shows there, and enough of them.
const model = { rect: [0, 0, 25, 12], minPixels: 300 };

module.exports = {
  // angleN.raw: the model's 24 angles, the first 24 passes.
  zavrec: [...Array.from({ length: 24 }, (_, n) => ['--raw', `${n + 1}:angle${n + 1}.raw`]).flat(),
           '--raw', '5:intro.raw', '--key', '40:?', '--raw', '45:help.raw', '--key', '60:x',
           '--raw', '70:after-help.raw', '--key', '80:q', '--raw', 'end:stats.raw'],

  async steps(t) {
    await t.running(3);
    await t.paced(true);
    await t.turning(Array.from({ length: 24 }, (_, n) => `angle${n + 1}.raw`), { model });
    await t.text('This is a demo of the');
    await t.text('Hit ? for more info...');
    await t.frame('intro.raw', { moving: bouncing, model });
    await t.changes({ rect: model.rect, moving: bouncing });
    await t.shot('web-demo.png');

    await t.press('?');
    await t.text('This demo is written entirely in C++17,');
    await t.text('For a good time, Press X,x,Y,y to resize');
    await t.frame('help.raw', { only: [[5, 6, 48, 22]] });
    await t.shot('web-help.png');
    await t.press('x');   // any key closes the help; the scene is whole again
    await t.noText('This demo is written entirely');
    await t.frame('after-help.raw', { moving: bouncing, model });

    await t.press('q');
    await t.waitingKey();
    await t.statistics();
    await t.frame('stats.raw', { ignore: [[11, 6, 49, 8]] });   // the figures: this run's own
    await t.shot('web-stats.png');
    await t.press('Enter');
    await t.ended();
  },
};
