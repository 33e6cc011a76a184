// Serves the browser build (build-web/app) on the loopback interface, compressed with gzip
// where the browser accepts it, as a web host would.
//   node tools/web/serve.mjs DIR [PORT]     (PORT 0: any free port)
// Prints "serving drone-climb at http://127.0.0.1:PORT/" once it listens.
// It answers GET and HEAD (405 to any other method), 400 to a path that is no valid
// percent-encoding, and serves only the regular files inside DIR: a path or a symbolic link
// that leads out of it gets 403, anything else that is no file there 404.
import { createServer } from 'node:http';
import { readFile, realpath, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { gzipSync } from 'node:zlib';

const [root = '.', portText = '8080'] = process.argv.slice(2);
const port = Number(portText);
if (!Number.isInteger(port) || port < 0 || port > 65535) {
  console.error(`serve: the port "${portText}" is not 0 to 65535`);
  process.exit(2);
}
const base = await realpath(resolve(root)).catch((error) => {
  console.error(`serve: cannot serve ${root}: ${error.message}`);
  process.exit(2);
});
const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.ico': 'image/x-icon',
  '.webmanifest': 'application/manifest+json',
};
const compressed = new Map();  // by path: the files do not change while served

const inside = (file) => file === base || file.startsWith(base + sep);

function answer(response, status, text) {
  response.writeHead(status, { 'Content-Type': 'text/plain' }).end(`${text}\n`);
}

async function serve(request, response) {
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    response.writeHead(405, { Allow: 'GET, HEAD', 'Content-Type': 'text/plain' }).end('method not allowed\n');
    return;
  }
  let path;
  try {
    path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
  } catch {
    answer(response, 400, 'bad request');
    return;
  }
  const named = normalize(join(base, path === '/' ? 'drone-climb.html' : path));
  if (!inside(named)) {
    answer(response, 403, 'forbidden');
    return;
  }
  let file;
  try {
    file = await realpath(named);
  } catch {
    answer(response, 404, 'not found');
    return;
  }
  if (!inside(file)) {
    answer(response, 403, 'forbidden');
    return;
  }
  let body;
  try {
    // A FIFO or a device is never opened: reading one may never end.
    if (!(await stat(file)).isFile()) throw new Error('not a file');
    body = await readFile(file);
  } catch {
    answer(response, 404, 'not found');
    return;
  }
  const headers = { 'Content-Type': types[extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache' };
  if (/\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
    if (!compressed.has(file)) compressed.set(file, gzipSync(body, { level: 9 }));
    body = compressed.get(file);
    headers['Content-Encoding'] = 'gzip';
  }
  headers['Content-Length'] = body.length;
  response.writeHead(200, headers).end(request.method === 'HEAD' ? undefined : body);
}

const server = createServer((request, response) => {
  serve(request, response).catch((error) => {
    console.error(`serve: ${request.method} ${request.url}: ${error.message}`);
    if (!response.headersSent) answer(response, 500, 'internal error');
    else response.destroy();
  });
});
server.on('error', (error) => {
  console.error(`serve: cannot listen on port ${port}: ${error.message}`);
  process.exit(1);
});
server.listen(port, '127.0.0.1', () => {
  console.log(`serving drone-climb at http://127.0.0.1:${server.address().port}/`);
});
