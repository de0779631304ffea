// What the paced demo's page costs: the web build (build-web/) served on 127.0.0.1 and opened
// in headless Chromium; once it runs, over SECONDS, the page's main thread's busy time (the
// DevTools protocol's TaskDuration) a picture presented and as a share of the wall time, and
// the share of one processor that all of the browser's processes take (/proc), the median of
// RUNS runs. bench/host_cost.sh runs it with the others.
//
// Usage: node bench/web_cost.js [SECONDS] [RUNS]; BUILD_WEB=dir for another build, CHROMIUM=path
// for another browser. Uses tests/web's packages (npm ci there). Exit 1 with a reason when
// something is missing.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');

const repo = path.resolve(__dirname, '..');
const secs = Number(process.argv[2] || 5);
const runs = Number(process.argv[3] || 3);
const dir = process.env.BUILD_WEB || path.join(repo, 'build-web');

function missing(why) {
  console.log(`page: skipped (${why})`);
  process.exit(1);
}

let chromium;
try {
  ({ chromium } = require(path.join(repo, 'tests/web/node_modules/playwright-core')));
} catch (e) {
  missing('no playwright-core: npm ci in tests/web');
}
const browserPath = process.env.CHROMIUM ||
  ['/usr/bin/chromium', '/usr/bin/chromium-browser', '/usr/bin/google-chrome'].find((p) => fs.existsSync(p));
if (!browserPath) missing('no chromium');
if (!fs.existsSync(path.join(dir, 'zavdemo.wasm'))) missing(`no web build in ${dir}: make web`);
const { serve } = require(path.join(repo, 'tools/web/static_server.js'));

// Processor ticks (user + system) of every process whose command line names profile.
function browserTicks(profile) {
  let sum = 0;
  for (const pid of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(pid)) continue;
    try {
      if (!fs.readFileSync(`/proc/${pid}/cmdline`, 'latin1').includes(profile)) continue;
      const stat = fs.readFileSync(`/proc/${pid}/stat`, 'latin1');
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      sum += Number(f[11]) + Number(f[12]);
    } catch (e) { /* gone meanwhile */ }
  }
  return sum;
}
const hz = 100;   // the kernel's ticks a second (getconf CLK_TCK) on Linux

const median = (v) => { const s = [...v].sort((a, b) => a - b); const m = s.length >> 1; return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2; };

async function one(url) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zav-web-cost-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: browserPath, headless: true, viewport: { width: 1000, height: 800 },
    args: process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [],
  });
  try {
    const page = context.pages()[0] || await context.newPage();
    await page.goto(url);
    await page.waitForFunction(() => Module.zav && Module.zav.status.frames > 30, null, { timeout: 60000 });
    await new Promise((r) => setTimeout(r, 1000));
    const cdp = await context.newCDPSession(page);
    await cdp.send('Performance.enable');
    const look = async () => {
      const m = (await cdp.send('Performance.getMetrics')).metrics;
      const get = (n) => m.find((x) => x.name === n).value;
      return { task: get('TaskDuration'), frames: await page.evaluate(() => Module.zav.status.frames),
               ticks: browserTicks(profile), t: Date.now() / 1000 };
    };
    const a = await look();
    await new Promise((r) => setTimeout(r, secs * 1000));
    const b = await look();
    const wall = b.t - a.t, frames = b.frames - a.frames;
    return { perPicture: (b.task - a.task) * 1000 / frames, main: (b.task - a.task) * 100 / wall,
             rate: frames / wall, browser: (b.ticks - a.ticks) * 100 / hz / wall };
  } finally {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

(async () => {
  const server = await serve(dir, 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const got = [];
  try {
    for (let i = 0; i < runs; i++) got.push(await one(url));
  } finally {
    server.close();
  }
  const m = (k) => median(got.map((g) => g[k]));
  console.log(`page (headless Chromium): ${m('rate').toFixed(0)} pictures/s, main thread ${m('perPicture').toFixed(2)} ms a picture, ` +
              `${m('main').toFixed(1)} %; all its processes ${m('browser').toFixed(1)} %`);
})().catch((e) => { console.log(`page: failed: ${e.message}`); process.exit(1); });
