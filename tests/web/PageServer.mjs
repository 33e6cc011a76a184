// tools/web/serve.mjs started by a test on a folder of its own: resolves to { origin, server }
// once it listens (origin without the final "/"); kill the server when done.
import { spawn } from 'node:child_process';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const serveScript = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'tools', 'web', 'serve.mjs');

export function startServer(dir) {
  const server = spawn(process.execPath, [serveScript, dir, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((done, fail) => {
    let out = '';
    server.stdout.on('data', (chunk) => {
      out += chunk;
      const found = /serving drone-climb at (http:\/\/\S+)\//.exec(out);
      if (found) done({ origin: found[1], server });
    });
    server.on('exit', (code) => fail(new Error(`the server ended with ${code} before it listened`)));
  });
}
