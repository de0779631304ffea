// The demo's page in headless Chromium: serve the web build on 127.0.0.1, open it, play a
// scenario of keys and checks against what the canvas shows, and fail on any console error.
//
// Usage: node web_test.js --browser CHROMIUM [--dir BUILD_WEB] [--scenario FILE.js] [--shot FILE.png]
//                         [--zavrec PATH] [--font vga.fnt] [--timeout MS]
// The default scenario is scenarios/demo.js. A scenario is a module:
//   module.exports = { zavrec: [recorder arguments, optional], query: '?unpaced' (optional, the
//                      page's address ends in it), viewport: { width, height } (optional,
//                      default 1000x800), program: 'mouse_probe' (optional: that program's
//                      page, PROGRAM.html, in place of the demo's; run.sh builds it),
//                      async steps(t) { ... } }
// Recorder arguments --raw F:NAME / --png F:NAME write NAME into a scratch folder that
// t.frame() reads from, so the browser is compared with the headless recorder's frames of the
// same scene. The steps are calls on t; each polls until it holds or its timeout (the last
// argument, { timeout: MS }, default --timeout) runs out:
//   t.running(N)                  N pictures presented and the loop passing
//   t.canvasAtLeast(W, H)         the canvas laid out at least W x H CSS pixels
//   t.paced(P)                    paced (P true): one loop pass a picture presented, the
//                                 model a step further in each; unpaced: many passes a picture
//   t.turning(NAMES, { model })   the canvas read N times about 20 ms apart, each matched with
//        the recorded frames NAMES (the model's 24 angles, in order) by the model window's lit
//        pixels; the angles printed, and each step no more than the browser's frames since
//        the last read allow (the model looks alike half a turn apart, so steps count mod 12)
//   t.press(KEY)                  a key, by Playwright name ("x", "Escape", "ArrowUp",
//                                 "Shift+X", "Control+b")
//   t.received(CODES)             the key codes the program has taken since the last
//                                 received() (or the first press) are CODES, in order
//   t.waitingKey()                the program is blocked in getch()
//   t.ended()                     main() returned 0 and left text mode set
//   t.frame(NAME, { maxCells: K, ignore: [[x0, y0, x1, y1], ...], only: [...], moving, model })
//        the canvas equals the recorded frame cell by cell (53 x 25 cells of 6 x 8), except
//        at most K cells and any cell inside an ignored rectangle (cells, inclusive).
//        only: compare only the cells inside these rectangles
//        moving: [{ text: S, rect: [dx0, dy0, dx1, dy1] }, ...]   a window that moves on its
//             own clock (the bouncing message): found by its text S on each screen, and the
//             rectangle around it (cells, relative to where S starts) left out of both
//        model: { rect: [x0, y0, x1, y1], minPixels: P }   a pixel window whose picture
//             moves: not compared cell by cell; instead every pixel the canvas shows there is
//             a colour the recorded frame shows there, and at least P are not its background
//   t.statistics()                the statistics window's three lines, read back and checked
//        against each other (rate = frames * 18.2 / ticks); the figures printed
//   t.text(S) / t.noText(S)       the screen, read back cell by cell through the font, shows
//                                 (does not show) S
//   t.textAt(S, COL, ROW)         the screen shows S from cell (COL, ROW)
//   t.rate(REGEX)                 a number the screen (or the console) shows, printed
//   t.console(S)                  the program's output (stdout) so far includes S
//   t.changes({ rect, moving })   the picture (inside rect, leaving out the moving windows, as
//                                 for frame) changes between two looks
//   t.shot(NAME)                  a screenshot of the page, into the build folder
//   t.mouse(ACTION, X, Y, { button })   the mouse (Playwright's) at picture pixel (X, Y), the
//                                 middle of its place on the canvas: 'move', 'down', 'up';
//                                 button 'left' (the default), 'right', 'middle'
//   t.touch(TYPE, X, Y)           a finger's pointer event there ('pointerdown', 'pointermove',
//                                 'pointerup'), as a touch screen sends it
//   t.pointer(X, Y, SHOWN)        the program's pointer drawn at picture pixel (X, Y) (its black
//                                 tip there, white inside), the system's hidden over the canvas;
//                                 or (SHOWN false) neither, the canvas there the picture's own
'use strict';
const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');
const { chromium } = require('playwright-core');

const here = __dirname;
const repo = path.resolve(here, '../..');
const { serve } = require(path.join(repo, 'tools/web/static_server.js'));

const COLS = 53, ROWS = 25, CW = 6, CH = 8, W = 320, H = 200;

function parseArgs(argv) {
  const o = {
    dir: path.join(repo, 'build-web'),
    scenario: path.join(here, 'scenarios/demo.js'),
    shot: null,
    zavrec: process.env.ZAVREC || path.join(repo, 'build/bin/zavrec'),
    font: path.join(repo, 'assets/vga.fnt'),
    timeout: 60000,   // each step polls, so a loaded machine only makes it slower
    browser: null,    // the Chromium to run; run.sh finds it
  };
  for (let i = 0; i < argv.length; i += 2) {
    const k = argv[i].replace(/^--/, ''), v = argv[i + 1];
    if (!(k in o) || v === undefined) throw new Error(`unknown or incomplete option ${argv[i]}`);
    o[k] = k === 'timeout' ? Number(v) : path.resolve(v);
  }
  return o;
}

// The font as a table from a cell's six-pixel row masks to a character; printable ASCII wins
// where glyphs look alike.
function glyphTable(fontFile) {
  const font = fs.readFileSync(fontFile);
  const table = new Map();
  const order = [];
  for (let c = 0; c < 256; c++) if (c < 32 || c > 126) order.push(c);
  for (let c = 32; c < 127; c++) order.push(c);
  for (const c of order) {
    let key = '';
    for (let r = 0; r < CH; r++) key += String.fromCharCode(65 + (font[c * 8 + r] & 0x3f));
    table.set(key, c === 0 || c === 255 ? ' ' : String.fromCharCode(c));
  }
  return table;
}

// The screen's text: each cell has a background and a foreground colour, so its two colours
// give the glyph's rows. Cells of more colours (pixel windows) read as '#'.
function readText(rgba, table) {
  const lines = [];
  for (let cy = 0; cy < ROWS; cy++) {
    let line = '';
    for (let cx = 0; cx < COLS; cx++) {
      const colours = [];
      const px = [];
      for (let y = 0; y < CH; y++)
        for (let x = 0; x < CW; x++) {
          const i = ((cy * CH + y) * W + cx * CW + x) * 4;
          const c = (rgba[i] << 16) | (rgba[i + 1] << 8) | rgba[i + 2];
          px.push(c);
          if (!colours.includes(c)) colours.push(c);
        }
      if (colours.length === 1) { line += ' '; continue; }
      if (colours.length > 2) { line += '#'; continue; }
      let ch = '#';
      for (const fg of colours) {
        let key = '';
        for (let y = 0; y < CH; y++) {
          let m = 0;
          for (let x = 0; x < CW; x++) if (px[y * CW + x] === fg) m |= 1 << x;
          key += String.fromCharCode(65 + m);
        }
        if (table.has(key)) { ch = table.get(key); break; }
      }
      line += ch;
    }
    lines.push(line.replace(/\s+$/, ''));
  }
  return lines.join('\n');
}

// Cells whose pixels differ between two pictures (RGBA): all cells, or those inside `only`,
// leaving out those inside `ignore`.
function differingCells(a, b, ignore, only) {
  const out = [];
  for (let cy = 0; cy < ROWS; cy++)
    for (let cx = 0; cx < COLS; cx++) {
      if (inRects(ignore, cx, cy) || (only && !inRects(only, cx, cy))) continue;
      let same = true;
      for (let y = 0; y < CH && same; y++)
        for (let x = 0; x < CW && same; x++) {
          const i = ((cy * CH + y) * W + cx * CW + x) * 4;
          same = a[i] === b[i] && a[i + 1] === b[i + 1] && a[i + 2] === b[i + 2];
        }
      if (!same) out.push([cx, cy]);
    }
  return out;
}

// A recorded frame of palette indices as the canvas would show it.
function rawToRgba(raw, palette) {
  const out = Buffer.alloc(W * H * 4);
  for (let p = 0; p < W * H; p++) {
    const c = raw[p] * 3;
    out[p * 4] = palette[c]; out[p * 4 + 1] = palette[c + 1]; out[p * 4 + 2] = palette[c + 2]; out[p * 4 + 3] = 255;
  }
  return out;
}

// The rectangles (cells) of the moving windows on a screen, each found by its text; null
// where one is not there (the caller says why).
function movingRects(rgba, table, moving) {
  if (!moving || !moving.length) return [];
  const lines = readText(rgba, table).split('\n');
  const rects = [];
  for (const m of moving) {
    let at = null;
    lines.forEach((l, cy) => { const cx = l.indexOf(m.text); if (cx >= 0 && !at) at = [cx, cy]; });
    if (!at) return null;
    const [dx0, dy0, dx1, dy1] = m.rect;
    rects.push([at[0] + dx0, at[1] + dy0, at[0] + dx1, at[1] + dy1]);
  }
  return rects;
}

const inRects = (rects, cx, cy) => rects.some(([x0, y0, x1, y1]) => cx >= x0 && cx <= x1 && cy >= y0 && cy <= y1);

// A pixel window whose picture moves on: the canvas may show there only colours the recording
// shows there, and must show at least minPixels that are not the recording's background.
function checkModel(rgba, recRgba, canvasMoving, recMoving, model) {
  const [x0, y0, x1, y1] = model.rect;
  const rgb = (b, p) => (b[p * 4] << 16) | (b[p * 4 + 1] << 8) | b[p * 4 + 2];
  const counts = new Map();
  for (let y = y0 * CH; y < (y1 + 1) * CH; y++)
    for (let x = x0 * CW; x < (x1 + 1) * CW; x++) {
      if (inRects(recMoving, Math.floor(x / CW), Math.floor(y / CH))) continue;
      const c = rgb(recRgba, y * W + x);
      counts.set(c, (counts.get(c) || 0) + 1);
    }
  let background = null;
  for (const [c, n] of counts) if (background === null || n > counts.get(background)) background = c;
  let drawn = 0;
  const strange = new Map();
  for (let y = y0 * CH; y < (y1 + 1) * CH; y++)
    for (let x = x0 * CW; x < (x1 + 1) * CW; x++) {
      if (inRects(canvasMoving, Math.floor(x / CW), Math.floor(y / CH))) continue;
      const c = rgb(rgba, y * W + x);
      if (!counts.has(c)) strange.set(c, (strange.get(c) || 0) + 1);
      else if (c !== background) drawn++;
    }
  const hex = (c) => `#${c.toString(16).padStart(6, '0')}`;
  if (strange.size) return { ok: false, why: `model window shows colours not in the recording: ${[...strange].map(([c, n]) => `${hex(c)} x${n}`).join(', ')}` };
  if (drawn < (model.minPixels || 1)) return { ok: false, why: `model window: ${drawn} model pixels, want ${model.minPixels || 1}` };
  return { ok: true, drawn, colours: counts.size - 1 };
}

function recordFrames(scenario, opt, framesDir) {
  if (!scenario.zavrec) return;
  if (!fs.existsSync(opt.zavrec)) throw new Error(`scenario needs the recorder, not found at ${opt.zavrec} (--zavrec)`);
  fs.mkdirSync(framesDir, { recursive: true });
  const args = scenario.zavrec.map((a, i, all) =>
    (all[i - 1] === '--raw' || all[i - 1] === '--png' || all[i - 1] === '--gif')
      ? a.replace(/^([^:]+:)?(.*)$/, (_, f, name) => (f || '') + path.join(framesDir, name))
      : a);
  // The recorder reads its data files from its current directory, like the demo.
  const out = execFileSync(opt.zavrec, args, { cwd: path.dirname(opt.zavrec), encoding: 'utf8' });
  console.log(`recorder: ${out.trim().split('\n').pop()}`);
}

// The steps a scenario calls, on one open page.
class Steps {
  constructor(page, opt, table, framesDir, problems, consoleLines) {
    Object.assign(this, { page, opt, table, framesDir, problems, consoleLines, shots: 0 });
  }

  status() {
    return this.page.evaluate(() => (window.Module && Module.zav ? { ...Module.zav.status } : null));
  }
  async canvas() {
    return Buffer.from(await this.page.evaluate(() => {
      const c = document.getElementById('screen');
      const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      let s = '';
      for (let i = 0; i < d.length; i += 8192) s += String.fromCharCode.apply(null, d.subarray(i, i + 8192));
      return btoa(s);
    }), 'base64');
  }
  async title(want, o) {
    await this.poll(`the page's title ${JSON.stringify(want)}`, o, async () => {
      const got = await this.page.title();
      return { ok: got === want, why: `it is ${JSON.stringify(got)}` };
    });
  }
  async screenText() { return readText(await this.canvas(), this.table); }
  // Calls test until its result has ok set, or fails with what, the time and the last why.
  async poll(what, o, test) {
    const t = (o && o.timeout) || this.opt.timeout;
    const until = Date.now() + t;
    for (;;) {
      const last = await test();
      if (last.ok) return last;
      if (this.problems.length) throw new Error(`${what}: ${this.problems[0]}`);
      if (Date.now() > until) throw new Error(`${what}: not so after ${t} ms${last.why ? ` (${last.why})` : ''}`);
      await new Promise((r) => setTimeout(r, 50));
    }
  }

  async running(frames = 2, o) {
    const s0 = await this.poll(`running(${frames})`, o, async () => {
      const s = await this.status();
      return { ok: s && s.frames >= frames && s.passes > 0, s };
    });
    const t0 = Date.now();
    await new Promise((r) => setTimeout(r, 1000));
    const s1 = await this.status();
    const dt = (Date.now() - t0) / 1000;
    console.log(`running: ${Math.round((s1.passes - s0.s.passes) / dt)} loop passes/s, ` +
                `${Math.round((s1.frames - s0.s.frames) / dt)} pictures/s presented`);
    if (s1.passes <= s0.s.passes) throw new Error(`running(${frames}): the loop stopped`);
  }

  // The canvas as laid out on the page, in CSS pixels: at least W x H.
  async canvasAtLeast(w, h) {
    const box = await this.page.evaluate(() => {
      const r = document.getElementById('screen').getBoundingClientRect();
      return { width: r.width, height: r.height };
    });
    console.log(`canvas: ${box.width}x${box.height}`);
    if (box.width < w - 0.5 || box.height < h - 0.5)
      throw new Error(`canvasAtLeast(${w}, ${h}): laid out at ${box.width}x${box.height}`);
  }

  async paced(paced) {
    const s0 = await this.status();
    await new Promise((r) => setTimeout(r, 1000));
    const s1 = await this.status();
    const passes = s1.passes - s0.passes, pictures = s1.frames - s0.frames;
    const each = passes / Math.max(pictures, 1);
    console.log(`${paced ? 'paced' : 'unpaced'}: ${passes} passes, ${pictures} pictures: ${each.toFixed(2)} passes a picture`);
    // Paced, a pass waits for the picture it drew to be shown; a pass that drew nothing new
    // (none, in the demo) would not, and a key's pass may show twice.
    if (paced ? each > 1.1 : each < 10) throw new Error(`paced(${paced}): ${each.toFixed(2)} passes a picture`);
  }

  async turning(names, o) {
    const palette = await this.page.evaluate(() => Module.zav.palette());
    const [x0, y0, x1, y1] = o.model.rect;
    // The model window's pixels, each its colour; the bouncing message's colours (palette
    // 1, 4 and 14: its background, border and text) are left out wherever they are.
    const message = new Set([1, 4, 14].map((i) => (palette[3 * i] << 16) | (palette[3 * i + 1] << 8) | palette[3 * i + 2]));
    const pixels = (rgba) => {
      const px = [];
      for (let y = y0 * CH; y < (y1 + 1) * CH; y++)
        for (let x = x0 * CW; x < (x1 + 1) * CW; x++) {
          const i = (y * W + x) * 4;
          px.push((rgba[i] << 16) | (rgba[i + 1] << 8) | rgba[i + 2]);
        }
      return px;
    };
    const lit = (rgba) => {   // 1 lit, 0 the background, -1 the message
      const px = pixels(rgba);
      const count = new Map();
      for (const c of px) count.set(c, (count.get(c) || 0) + 1);
      const bg = [...count.entries()].sort((a, b) => b[1] - a[1])[0][0];
      return px.map((c) => (message.has(c) ? -1 : c !== bg ? 1 : 0));
    };
    const frames = names.map((n) => lit(rawToRgba(fs.readFileSync(path.join(this.framesDir, n)), palette)));
    const angles = [], times = [], scores = [];
    for (let k = 0; k < 12; k++) {
      const shown = lit(await this.canvas());
      times.push(Date.now());
      let best = 0, bestScore = -1;
      frames.forEach((f, n) => {
        let both = 0, either = 0;
        for (let i = 0; i < f.length; i++) {
          if (f[i] < 0 || shown[i] < 0) continue;
          both += f[i] && shown[i];
          either += f[i] || shown[i];
        }
        const score = either ? both / either : 0;
        if (score > bestScore) { best = n + 1; bestScore = score; }
      });
      angles.push(best);
      scores.push(bestScore);
      await new Promise((r) => setTimeout(r, 20));
    }
    console.log(`turning: angles ${angles.join(' ')} (scores ${scores.map((v) => v.toFixed(2)).join(' ')}), a read every ${Math.round((times[11] - times[0]) / 11)} ms`);
    for (let k = 1; k < angles.length; k++) {
      const step = (((angles[k] - angles[k - 1]) % 12) + 12) % 12;
      const allowed = Math.ceil((times[k] - times[k - 1]) * 61 / 1000) + 1;
      if (allowed < 11 && step > allowed)
        throw new Error(`turning: the model went from angle ${angles[k - 1]} to ${angles[k]} in ${times[k] - times[k - 1]} ms`);
    }
  }

  // Every key code the program takes (Module.zav.takeKey, which its getch() and kbhit()
  // call), kept in the page for received(); watched from the first press on.
  async press(key) {
    await this.page.evaluate(() => {
      if (window.zavTaken) return;
      window.zavTaken = [];
      const take = Module.zav.takeKey;
      Module.zav.takeKey = () => { const k = take(); if (k >= 0) window.zavTaken.push(k); return k; };
    });
    await this.page.keyboard.press(key);
  }

  async received(codes, o) {
    const want = JSON.stringify(codes);
    await this.poll(`received(${want})`, o, async () => {
      const got = await this.page.evaluate(() => window.zavTaken || []);
      return { ok: JSON.stringify(got) === want, why: `the program took ${JSON.stringify(got)}` };
    });
    await this.page.evaluate(() => { window.zavTaken = []; });
    console.log(`received: ${want}`);
  }

  async waitingKey(o) {
    await this.poll('waitingKey', o, async () => ({ ok: (await this.status()).waitingKey }));
  }

  async ended(o) {
    await this.poll('ended', o, async () => { const s = await this.status(); return { ok: s.ended, why: `exit ${s.exitCode}` }; });
    const s = await this.status();
    if (s.exitCode !== 0) throw new Error(`ended: exit code ${s.exitCode}`);
    // The screen's destructor gives the display back, as on the PC.
    if (s.mode !== 3) throw new Error(`ended: video mode ${s.mode.toString(16)}h left set, not 03h`);
  }

  async frame(name, o = {}) {
    const what = `frame ${name}`;
    const raw = fs.readFileSync(path.join(this.framesDir, name));
    if (raw.length !== W * H) throw new Error(`${name}: ${raw.length} bytes, not ${W * H}`);
    const palette = await this.page.evaluate(() => Module.zav.palette());
    const recRgba = rawToRgba(raw, palette);
    const recMoving = movingRects(recRgba, this.table, o.moving);
    if (!recMoving) throw new Error(`${what}: a moving window is not in the recorded frame`);
    const r = await this.poll(what, o, async () => {
      const rgba = await this.canvas();
      const moving = movingRects(rgba, this.table, o.moving);
      if (!moving) return { ok: false, why: `a moving window is not on the canvas; it reads:\n${readText(rgba, this.table)}` };
      const ignore = [...(o.ignore || []), ...moving, ...recMoving, ...(o.model ? [o.model.rect] : [])];
      const d = differingCells(rgba, recRgba, ignore, o.only);
      if (d.length > (o.maxCells || 0))
        return { ok: false, why: `${d.length} cells differ, first at ${JSON.stringify(d.slice(0, 8))}; the canvas reads:\n${readText(rgba, this.table)}` };
      const m = o.model ? checkModel(rgba, recRgba, moving, recMoving, o.model) : { ok: true };
      return { ...m, n: d.length, moving };
    });
    console.log(`frame ${name}: ${r.n} cells differ (allowed ${o.maxCells || 0})` +
                (r.moving.length ? `, moving windows at ${JSON.stringify(r.moving)} left out` : '') +
                (o.model ? `, model window: ${r.drawn} pixels in ${r.colours} model colours` : ''));
  }

  async text(s, o) { await this.shows(s, true, o); }
  async noText(s, o) { await this.shows(s, false, o); }
  async shows(s, want, o) {
    await this.poll(`${want ? 'text' : 'noText'}(${JSON.stringify(s)})`, o, async () => {
      const text = await this.screenText();
      return { ok: text.includes(s) === want, why: `screen reads:\n${text}` };
    });
  }

  async textAt(s, col, row, o) {
    await this.poll(`textAt(${JSON.stringify(s)}, ${col}, ${row})`, o, async () => {
      const text = await this.screenText();
      const line = text.split('\n')[row] || '';
      return { ok: line.substr(col, s.length) === s, why: `row ${row} reads ${JSON.stringify(line)}` };
    });
  }

  async rate(pattern, o) {
    const re = new RegExp(pattern);
    const r = await this.poll(`rate(${re})`, o, async () => {
      const m = (await this.screenText()).match(re) || this.consoleLines.join('\n').match(re);
      return { ok: !!m, value: m && m[1] };
    });
    console.log(`rate: ${r.value}`);
  }

  async console(s, o) {
    await this.poll(`console(${JSON.stringify(s)})`, o, async () =>
      ({ ok: this.consoleLines.join('\n').includes(s), why: `console:\n${this.consoleLines.join('\n')}` }));
  }

  // Two looks, compared inside the rectangle, leaving out the moving windows of both.
  async changes(o = {}) {
    const look = async () => { const rgba = await this.canvas(); return { rgba, moving: movingRects(rgba, this.table, o.moving) }; };
    const [x0, y0, x1, y1] = o.rect || [0, 0, COLS - 1, ROWS - 1];
    const a = await look();
    if (!a.moving) throw new Error('changes: a moving window is not on the canvas');
    await this.poll('changes', o, async () => {
      const b = await look();
      if (!b.moving) return { ok: false, why: 'a moving window is not on the canvas' };
      const skip = [...a.moving, ...b.moving];
      if (differingCells(a.rgba, b.rgba, skip, [[x0, y0, x1, y1]]).length) return { ok: true };
      return { ok: false, why: 'no pixel changed' };
    });
  }

  // The three lines the program prints into its statistics window, and whether they agree.
  async statistics(o) {
    const re = /Program took (\d+) ticks[^]*Program rendered (\d+) frames[^]*Framerate = ([0-9.]+) frames\/sec/;
    const r = await this.poll('statistics', o, async () => {
      const text = await this.screenText();
      return { ok: re.test(text), m: text.match(re), why: `screen reads:\n${text}` };
    });
    const ticks = Number(r.m[1]), frames = Number(r.m[2]), rate = Number(r.m[3]);
    if (!(ticks > 0 && frames > 0)) throw new Error(`statistics: ${ticks} ticks, ${frames} frames`);
    const want = frames * 18.2 / ticks;
    if (Math.abs(rate - want) > want * 1e-4 + 1e-6)
      throw new Error(`statistics: frame rate ${rate} does not follow from ${frames} frames in ${ticks} ticks (${want})`);
    console.log(`statistics: ${frames} frames in ${ticks} ticks (${(ticks / 18.2).toFixed(1)} s): ${rate} frames/sec`);
  }

  // The page point at the middle of picture pixel (x, y).
  async pagePoint(x, y) {
    const r = await this.page.evaluate(() => {
      const b = document.getElementById('screen').getBoundingClientRect();
      return { left: b.left, top: b.top, width: b.width, height: b.height };
    });
    return { x: r.left + (x + 0.5) * r.width / W, y: r.top + (y + 0.5) * r.height / H };
  }
  async mouse(action, x, y, o = {}) {
    const p = await this.pagePoint(x, y);
    await this.page.mouse.move(p.x, p.y);
    if (action === 'down') await this.page.mouse.down({ button: o.button || 'left' });
    if (action === 'up') await this.page.mouse.up({ button: o.button || 'left' });
  }
  async touch(type, x, y) {
    const p = await this.pagePoint(x, y);
    await this.page.evaluate(({ type, p }) => {
      const c = document.getElementById('screen');
      c.dispatchEvent(new PointerEvent(type, {
        pointerId: 7, pointerType: 'touch', isPrimary: true, clientX: p.x, clientY: p.y,
        buttons: type === 'pointerup' ? 0 : 1, button: type === 'pointermove' ? -1 : 0, bubbles: true, cancelable: true,
      }));
    }, { type, p });
  }
  async pointer(x, y, shown, o) {
    await this.poll(`pointer(${x}, ${y}, ${shown})`, o, async () => {
      const rgba = await this.canvas();
      const at = (px, py) => Array.from(rgba.subarray((py * W + px) * 4, (py * W + px) * 4 + 3));
      const style = await this.page.evaluate(() => {
        const c = document.getElementById('screen');
        return { cursor: c.style.cursor, touch: c.style.touchAction };
      });
      const tip = at(x, y), inside = at(x + 1, y + 3);
      const drawn = tip.join() === '0,0,0' && inside.join() === '255,255,255';
      const ok = shown ? drawn && style.cursor === 'none' : !drawn && style.cursor !== 'none';
      return { ok, why: `tip ${tip}, inside ${inside}, cursor '${style.cursor}', touch-action '${style.touch}'` };
    });
  }
  async shot(name) {
    const file = name ? path.join(this.opt.dir, name) : (this.opt.shot || path.join(this.opt.dir, 'web-test.png'));
    await this.page.screenshot({ path: file });
    console.log(`screenshot: ${file}`);
    this.shots++;
  }
}

async function main() {
  const opt = parseArgs(process.argv.slice(2));
  const scenario = require(opt.scenario);
  const framesDir = path.join(opt.dir, 'test-frames');
  const table = glyphTable(opt.font);
  const executablePath = opt.browser;
  if (!executablePath) throw new Error('no --browser given (tests/web/run.sh finds one)');
  const program = scenario.program || 'zavdemo';
  if (!fs.existsSync(path.join(opt.dir, `${program}.wasm`))) throw new Error(`no web build of ${program} in ${opt.dir}`);
  recordFrames(scenario, opt, framesDir);

  const server = await serve(opt.dir, 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await chromium.launch({
    executablePath, headless: true,
    args: process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [],
  });
  const problems = [];
  const consoleLines = [];
  try {
    const page = await browser.newPage({ viewport: scenario.viewport || { width: 1000, height: 800 } });
    page.on('console', (m) => {
      consoleLines.push(m.text());
      if (m.type() === 'error') problems.push(`console error: ${m.text()}`);
    });
    page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
    page.on('requestfailed', (r) => problems.push(`request failed: ${r.url()}`));
    const page_file = scenario.program ? `${scenario.program}.html` : '';
    await page.goto(url + page_file + (scenario.query || ''), { timeout: opt.timeout });

    const t = new Steps(page, opt, table, framesDir, problems, consoleLines);
    await scenario.steps(t);
    if (!t.shots) await t.shot();
    await new Promise((r) => setTimeout(r, 200));   // late errors still count
    if (problems.length) throw new Error(problems.join('\n'));
  } finally {
    await browser.close();
    server.close();
  }
  console.log('web test: passed');
}

main().catch((e) => { console.error(`web test: FAILED: ${e.message}`); process.exit(1); });
