// The game in a real headless chromium, against the desktop program:
//   node tests/web/web_test.mjs PAGE_URL DESKTOP_PROGRAM OUT_DIR
// PAGE_URL serves build-web/app; DESKTOP_PROGRAM is the desktop build of drone-climb; the
// screenshots go to OUT_DIR. The scripted page steps the game on the fixed frame clock, so
// nothing here waits on wall-clock time but for the page to load.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { Browser } from './Browser.mjs';
import { canvasRect, framesLater, gameArea, pointIn, programReady } from './GamePage.mjs';
import { readPng } from './Png.mjs';

const [pageUrl, desktop, outDir] = process.argv.slice(2);
if (!pageUrl || !desktop || !outDir) {
  console.error('usage: node tests/web/web_test.mjs PAGE_URL DESKTOP_PROGRAM OUT_DIR');
  process.exit(2);
}
mkdirSync(outDir, { recursive: true });
const kSeed = 7;
const scratch = mkdtempSync(join(tmpdir(), 'drone-climb-web-test-'));
after(() => rmSync(scratch, { recursive: true, force: true }));

// Points of the layout as fractions of the game's area (from its left, from its top), with
// what is there on the menu of a first start. (The 720 x 1280 layout's PlayButton stands at
// y -60 from its centre, PrivacyOkButton at -200.)
const kMenuPoints = [
  { name: 'logo', at: [0.5, 0.2] },
  { name: 'play button', at: [0.5, 0.55] },
  { name: 'sky', at: [0.03, 0.45] },
];
const kColourTolerance = 40;  // per channel: scaling and the two renderers' smoothing differ

// The play of one run: through the privacy notice into the game, hops by key and by tap,
// a pause and a resume, then drifting left into an obstacle and on to the game-over screen.
const kRun = [
  ['frames 61', 'dump PrivacyOkButton PlayButton'],
  ['tap PrivacyOkButton', 'frames 1', 'tap PlayButton', 'frames 2'],
  ['key left', 'frames 17', 'key right', 'frames 17', 'tap RightButton', 'frames 17', 'dump Hero'],
  // The pause screen takes presses 0.4 s after it shows.
  ['tap PauseButton', 'frames 30', 'dump Hero PauseScreen', 'tap ResumeButton', 'frames 10', 'dump Hero'],
  [...Array.from({ length: 30 }, () => ['key left', 'frames 17']).flat(), 'dump Hero'],
  ['seconds 10', 'dump'],
];

function desktopDumps(script) {
  const dataDir = mkdtempSync(join(scratch, 'desktop-'));
  // Its log goes with the error if it fails, not into the test's output.
  const output = execFileSync(desktop, ['--headless', '--seed', String(kSeed), '--data-dir', dataDir, '--script', '-'],
    { input: script.join('\n') + '\n', encoding: 'utf8', stdio: 'pipe', env: { ...process.env, SDL_AUDIODRIVER: 'dummy' } });
  return output.split('\n').filter((l) => l.startsWith('{'));
}

// What a platform may say differently: its own log lines (the browser's ping, for one).
function comparable(dumpLine) {
  const dump = JSON.parse(dumpLine);
  delete dump.log;
  return dump;
}

function colourAt(png, area, at) {
  return png.pixel(...pointIn(area, at));
}

// The run history's files in the page's data folder, and what the desktop's --stats reads of them.
async function pageHistoryStats(browser) {
  const files = JSON.parse(await browser.evaluate(`JSON.stringify(FS.readdir('/data')
    .filter((name) => name.startsWith('history.sqlite'))
    .map((name) => {
      const bytes = FS.readFile('/data/' + name);
      let text = '';
      for (let i = 0; i < bytes.length; i++) text += String.fromCharCode(bytes[i]);
      return [name, btoa(text)];
    }))`));
  const dataDir = mkdtempSync(join(scratch, 'history-'));
  for (const [name, base64] of files) writeFileSync(join(dataDir, name), Buffer.from(base64, 'base64'));
  return { files: files.map(([name]) => name), stats: execFileSync(desktop, ['--stats', '--data-dir', dataDir], { encoding: 'utf8' }) };
}

async function openScripted(browser) {
  await browser.navigate(`${pageUrl}?script=1&seed=${kSeed}`);
  await programReady(browser);
  await browser.waitFor('window.droneClimb.frames() > 0', 'the first drawn frame');
}

test('a run in the page gives the desktop dumps, and a reload keeps what was won', { timeout: 240_000 }, async () => {
  const browser = await Browser.launch({ width: 540, height: 960 });
  try {
    await openScripted(browser);
    const pageDumps = [];
    for (const [i, chunk] of kRun.entries()) {
      const text = await browser.evaluate(`window.droneClimb.run(${JSON.stringify(chunk.join('\n'))})`);
      pageDumps.push(...text.split('\n').filter((l) => l));
      if (i === 0) writeFileSync(join(outDir, 'web-menu.png'), await browser.screenshot());
      if (i === 2) writeFileSync(join(outDir, 'web-play.png'), await browser.screenshot());
    }
    const desktop = desktopDumps(kRun.flat());
    assert.equal(pageDumps.length, desktop.length, 'as many dumps in the page as on the desktop');
    for (let i = 0; i < desktop.length; i++)
      assert.deepEqual(comparable(pageDumps[i]), comparable(desktop[i]), `dump ${i + 1} differs from the desktop's`);

    const last = JSON.parse(pageDumps.at(-1));
    const gameOver = last.objects.find((o) => o.name === 'GameOverScreen');
    assert.ok(gameOver?.active, 'the run ends on the game-over screen');
    const kept = Object.fromEntries(Object.entries(last.prefs).filter(([key]) => !key.startsWith('_')));

    // Everything committed reaches the page's storage; then a reload starts from it.
    await browser.waitFor('window.droneClimb.stored()', 'the data to be stored');
    await browser.reload();
    await programReady(browser);
    await browser.waitFor('window.droneClimb.frames() > 0', 'the first frame after the reload');
    const reloaded = JSON.parse(await browser.evaluate(`window.droneClimb.run('frames 1\\ndump')`));
    assert.deepEqual(Object.fromEntries(Object.entries(reloaded.prefs).filter(([key]) => kept[key] !== undefined)), kept,
      'the best score, the coins and the settings survive a reload');
    const history = await pageHistoryStats(browser);
    assert.ok(history.files.includes('history.sqlite'), `the run history is in the page's data: ${history.files}`);
    assert.match(history.stats, /^runs played {7}1$/m, 'the run is in the history after the reload');
    assert.match(history.stats, new RegExp(`^best {14}${kept.CURRENT_SCORE ?? last.prefs.CURRENT_SCORE}$`, 'm'));
  } finally {
    if (browser.consoleLines.length) writeFileSync(join(outDir, 'web-console.log'), browser.consoleLines.join('\n') + '\n');
    await browser.close();
  }
});

// Saved progress the page cannot read (damaged logs in its storage) is set aside at the next
// start and told on the menu until a tap on the notice, as on the desktop.
test('damaged saved data in the page is told once on the menu', { timeout: 120_000 }, async () => {
  const browser = await Browser.launch({ width: 540, height: 960 });
  const notice = async (script) => {
    const dump = JSON.parse(await browser.evaluate(`window.droneClimb.run(${JSON.stringify(script)})`));
    const label = dump.objects.find((o) => o.name === 'lbl_SaveProblem');
    return label?.active ? label.text : '';
  };
  try {
    await openScripted(browser);
    assert.equal(await notice('frames 2\ndump lbl_SaveProblem'), '', 'a plain first start');
    await browser.evaluate(`new Promise((resolve, reject) => {
      for (const log of ['preferences-1.log', 'preferences-2.log']) FS.writeFile('/data/' + log, 'not a record');
      FS.syncfs(false, (error) => (error ? reject(String(error)) : resolve(true)));
    })`);
    await browser.reload();
    await programReady(browser);
    await browser.waitFor('window.droneClimb.frames() > 0', 'the first frame after the reload');
    assert.equal(await notice('frames 2\ndump lbl_SaveProblem'), 'Your saved progress could not be read and was set aside');
    assert.equal(await notice('tap lbl_SaveProblem\nframes 2\ndump lbl_SaveProblem'), '', 'a tap on it takes it away');
  } finally {
    await browser.close();
  }
});

test('the menu is drawn in the colours of the desktop window', { timeout: 120_000 }, async () => {
  const desktopShot = join(scratch, 'desktop-menu.png');
  execFileSync(desktop, ['--seed', String(kSeed), '--data-dir', mkdtempSync(join(scratch, 'shot-')),
    '--screenshot', desktopShot, '--frames', '61'], { stdio: 'pipe', env: { ...process.env, SDL_AUDIODRIVER: 'dummy' } });
  const desktopPng = readPng(readFileSync(desktopShot));
  const desktopArea = { left: 0, top: 0, width: desktopPng.width, height: desktopPng.height };
  const browser = await Browser.launch({ width: 540, height: 960 });
  try {
    await openScripted(browser);
    await browser.evaluate(`window.droneClimb.run('frames 61')`);
    const shot = await browser.screenshot();
    const png = readPng(shot);
    const area = await gameArea(browser);
    assert.ok(area.left >= 20, `the page is wider than the layout (${area.left} px each side)`);
    // Beyond the layout the page shows the game's own sky, as the layout's corner does.
    const sky = kMenuPoints.find((p) => p.name === 'sky');
    const beyond = { name: 'sky beyond the layout', at: [-area.left / 2 / area.width, sky.at[1]], like: sky.at };
    for (const point of [...kMenuPoints, beyond]) {
      const want = colourAt(desktopPng, desktopArea, point.like ?? point.at);
      const got = colourAt(png, area, point.at);
      const off = Math.max(...got.map((c, i) => Math.abs(c - want[i])));
      assert.ok(off <= kColourTolerance, `the ${point.name}: the page shows rgb(${got}), the desktop rgb(${want})`);
    }
  } finally {
    await browser.close();
  }
});

test('on a phone, touches play the game', { timeout: 120_000 }, async () => {
  const browser = await Browser.launch({ width: 390, height: 844 });
  try {
    await browser.page('Emulation.setDeviceMetricsOverride', { width: 390, height: 844, deviceScaleFactor: 2, mobile: true });
    await browser.page('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    await browser.navigate(`${pageUrl}?seed=${kSeed}`);
    await programReady(browser);
    await browser.waitFor('window.droneClimb.frames() > 60', 'a second of frames');
    const canvas = await canvasRect(browser);
    assert.deepEqual([canvas.width, canvas.height], [390, 844], 'the canvas fills the page');
    const area = await gameArea(browser);
    const touchAt = (at) => browser.touch(...pointIn(area, at));
    const menu = readPng(await browser.screenshot());
    await touchAt([0.5, 0.656]);  // the privacy notice's OK
    await framesLater(browser, 10, 'the notice to go');
    await touchAt([0.5, 0.55]);  // play
    await framesLater(browser, 30, 'the game to start');
    assert.equal(await browser.evaluate('window.droneClimb.scene()'), 'InGameScene', 'a touch on Play starts a run');
    for (const side of [0.25, 0.75, 0.25, 0.75]) {
      await touchAt([side, 0.85]);
      await framesLater(browser, 8, 'frames after a hop');
    }
    const play = await browser.screenshot();
    writeFileSync(join(outDir, 'web-phone-play.png'), play);
    const playPng = readPng(play);
    const scale = playPng.width / 390;
    const [x, y] = [(area.left + 0.5 * area.width) * scale, (area.top + 0.55 * area.height) * scale];
    const before = menu.pixel(x, y), now = playPng.pixel(x, y);
    assert.notDeepEqual(now, before, 'the menu gave way to the game');
    const errors = browser.consoleLines.filter((l) => l.startsWith('exception') || l.startsWith('[error]'));
    assert.deepEqual(errors, [], 'no exception in the page');
  } finally {
    await browser.close();
  }
});
