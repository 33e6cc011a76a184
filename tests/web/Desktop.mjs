// The desktop program's side of a comparison with the page.
import { execFileSync } from 'node:child_process';
import { mkdtempSync } from 'node:fs';
import { join } from 'node:path';

// The dump lines of `drone-climb --headless --script` for the commands, on a data folder of
// its own under `scratch`.
export function desktopDumps(program, seed, script, scratch) {
  const dataDir = mkdtempSync(join(scratch, 'desktop-'));
  // Its log goes with the error if it fails, not into the test's output.
  const output = execFileSync(program, ['--headless', '--seed', String(seed), '--data-dir', dataDir, '--script', '-'],
    { input: script.join('\n') + '\n', encoding: 'utf8', stdio: 'pipe', env: { ...process.env, SDL_AUDIODRIVER: 'dummy' } });
  return output.split('\n').filter((l) => l.startsWith('{'));
}

// What a platform may say differently: its own log lines (the browser's ping, for one).
export function comparable(dumpLine) {
  const dump = JSON.parse(dumpLine);
  delete dump.log;
  return dump;
}
