// A static file server for the web build, on 127.0.0.1 only, with the wasm MIME type that
// streaming compilation needs. Run: node static_server.js DIR PORT; or require() it.
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.css': 'text/css',
};

// Resolves to the listening server; port 0 picks a free one (server.address().port).
function serve(dir, port) {
  const root = path.resolve(dir);
  const server = http.createServer((req, res) => {
    // An address that does not decode (a lone %) is the client's fault: said to it, and the
    // server goes on answering the next.
    let rel;
    try {
      rel = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch (e) {
      res.writeHead(400).end('bad address');
      return;
    }
    if (rel.endsWith('/')) rel += 'index.html';
    const file = path.join(root, path.normalize(rel));
    if (!file.startsWith(root + path.sep)) { res.writeHead(403).end(); return; }
    fs.readFile(file, (err, body) => {
      if (err) { res.writeHead(404).end('not found'); return; }
      res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                           'Cache-Control': 'no-store' });
      res.end(body);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

module.exports = { serve };

if (require.main === module) {
  const [dir = '.', port = '8000'] = process.argv.slice(2);
  // The address is said once the port is ours: a port taken says only that.
  serve(dir, Number(port)).then(
    (server) => console.log(`Serving ${dir} at http://127.0.0.1:${server.address().port}/  (Ctrl-C stops)`),
    (e) => { console.error(`serve: ${e.message}`); process.exit(1); });
}
