// The web build's server (tools/web/static_server.js) on a scratch folder: files served with
// their types, nothing from outside the folder, and an address that does not decode (a
// lone %) answered 400 with the server still answering what comes after. Run as `make serve`
// runs it, on a port already taken, it says so and fails, never printing an address.
// Usage: node server_test.js. Exit 0 pass, 1 fail.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawnSync } = require('child_process');
const { serve } = require('../../tools/web/static_server.js');

async function main() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zav-serve-'));
  fs.writeFileSync(path.join(dir, 'index.html'), '<p>page</p>');
  fs.writeFileSync(path.join(dir, 'zavdemo.wasm'), 'wasm');
  const server = await serve(dir, 0);
  const url = `http://127.0.0.1:${server.address().port}`;
  const cases = [
    // [address, status, content type (or null), body (or null)]
    ['/', 200, 'text/html; charset=utf-8', '<p>page</p>'],
    ['/%', 400, null, null],
    ['/%zz/index.html', 400, null, null],
    ['/zavdemo.wasm', 200, 'application/wasm', 'wasm'],
    ['/..%2f..%2f..%2fetc/passwd', 404, null, null],   // never a file outside the folder
    ['/none.js', 404, null, null],
    ['/index.html', 200, 'text/html; charset=utf-8', '<p>page</p>'],
  ];
  const faults = [];
  try {
    for (const [address, status, type, body] of cases) {
      let r;
      try {
        r = await fetch(url + address, { signal: AbortSignal.timeout(5000) });
      } catch (e) {
        faults.push(`${address}: no answer (${e.message})`);
        continue;
      }
      if (r.status !== status) faults.push(`${address}: status ${r.status}, want ${status}`);
      if (type && r.headers.get('content-type') !== type) faults.push(`${address}: type ${r.headers.get('content-type')}`);
      const text = await r.text();
      if (body !== null && text !== body) faults.push(`${address}: body ${JSON.stringify(text)}`);
    }
    const taken = spawnSync('sh', [path.join(__dirname, '../../tools/web/serve.sh'), dir, String(server.address().port)],
                            { encoding: 'utf8', timeout: 10000 });
    if (taken.status !== 1 || taken.stdout.includes('Serving') || !/EADDRINUSE/.test(taken.stderr)) {
      faults.push(`on a taken port: status ${taken.status}, said ${JSON.stringify(taken.stdout + taken.stderr)}`);
    }
  } finally {
    server.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
  if (faults.length) {
    console.error(`server test: FAILED:\n  ${faults.join('\n  ')}`);
    process.exit(1);
  }
  console.log('server test: passed');
}

main().catch((e) => { console.error(`server test: FAILED: ${e.message}`); process.exit(1); });
