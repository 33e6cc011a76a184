// The page's server (tools/web/serve.mjs) on a scratch folder, asked over loopback:
//   node tests/web/serve_test.mjs
// It serves the folder's regular files to GET and HEAD and nothing else: no other method,
// no bad escape, nothing a path or a link leads to outside the folder, no FIFO.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startServer } from './PageServer.mjs';

const scratch = mkdtempSync(join(tmpdir(), 'drone-climb-serve-test-'));
const served = join(scratch, 'app');
let server;
let origin;

before(async () => {
  mkdirSync(join(served, 'sub'), { recursive: true });
  writeFileSync(join(served, 'drone-climb.html'), '<p>page</p>');
  writeFileSync(join(served, 'sub', 'a b.js'), 'inside');
  writeFileSync(join(scratch, 'secret.txt'), 'outside');
  mkdirSync(join(scratch, 'private'));
  writeFileSync(join(scratch, 'private', 'key'), 'outside');
  symlinkSync(join(scratch, 'secret.txt'), join(served, 'out.txt'));
  symlinkSync(join(scratch, 'private'), join(served, 'outdir'));
  symlinkSync('sub/a b.js', join(served, 'in.js'));
  execFileSync('mkfifo', [join(served, 'pipe')]);
  ({ origin, server } = await startServer(served));
});

after(() => {
  server?.kill();
  rmSync(scratch, { recursive: true, force: true });
});

// The status, headers and body of METHOD PATH, the path sent as it is written.
function ask(method, path) {
  return new Promise((done, fail) => {
    const req = request(`${origin}/`, { method, path }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => done({ status: response.statusCode, headers: response.headers,
        body: Buffer.concat(chunks).toString() }));
    });
    req.on('error', fail);
    req.end();
  });
}

test('the folder\'s files are served to GET and HEAD, links inside it too', async () => {
  for (const [path, body] of [['/', '<p>page</p>'], ['/drone-climb.html', '<p>page</p>'],
    ['/sub/a%20b.js', 'inside'], ['/in.js', 'inside']]) {
    const got = await ask('GET', path);
    assert.equal(got.status, 200, path);
    assert.equal(got.body, body, path);
  }
  const head = await ask('HEAD', '/');
  assert.equal(head.status, 200);
  assert.equal(head.body, '');
  assert.equal(head.headers['content-length'], String('<p>page</p>'.length));
});

test('other methods get 405 naming the allowed ones', async () => {
  for (const method of ['POST', 'PUT', 'DELETE', 'TRACE', 'PATCH', 'OPTIONS']) {
    const got = await ask(method, '/drone-climb.html');
    assert.equal(got.status, 405, method);
    assert.equal(got.headers.allow, 'GET, HEAD', method);
  }
});

test('a bad escape gets 400, and the server goes on', async () => {
  for (const path of ['/%', '/%E0%A4%A', '/%zz', '/sub/%C0%AF']) {
    assert.equal((await ask('GET', path)).status, 400, path);
  }
  assert.equal((await ask('GET', '/')).status, 200);
});

test('nothing outside the folder is served, nor what is no file', async () => {
  const cases = [
    ['/out.txt', 403],               // a link to a file outside
    ['/outdir/key', 403],            // through a link to a folder outside
    ['/..%2fsecret.txt', 403],       // a path that climbs out
    ['/sub/..%2f..%2fsecret.txt', 403],
    ['/missing.js', 404],
    ['/sub', 404],                   // a folder
    ['/pipe', 404],                  // a FIFO: reading it would never end
    ['/drone-climb.html%00', 404],
  ];
  for (const [path, status] of cases) {
    const got = await ask('GET', path);
    assert.equal(got.status, status, path);
    assert.doesNotMatch(got.body, /outside/, path);
  }
  assert.equal((await ask('GET', '/')).status, 200, 'still serving');
});
