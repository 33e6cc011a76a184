// The page's service worker, met as a player meets it, on a copy of the page served by this
// test (so that it can stop its server and stamp a new version):
// - offline: a visit, then the browser's offline emulation and then the server stopped: the
//   game starts from the worker's cache, and a scripted run's dumps equal the desktop's;
// - an update: a new version stamped (tools/web/stamp_page.mjs, no build) is announced
//   ("Update ready") while the old one plays on, and taken at the next start; one cache
//   remains; what the player won, the settings, the run history and the privacy acceptance
//   stay across the update and an offline start.
//   node tests/web/offline_test.mjs APP_DIR DESKTOP_PROGRAM OUT_DIR
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { Browser } from './Browser.mjs';
import { comparable, desktopDumps } from './Desktop.mjs';
import { framesLater, gameArea, playRun, pointIn, programReady } from './GamePage.mjs';
import { startServer } from './PageServer.mjs';

const [appDir, desktop, outDir] = process.argv.slice(2);
if (!appDir || !desktop || !outDir) {
  console.error('usage: node tests/web/offline_test.mjs APP_DIR DESKTOP_PROGRAM OUT_DIR');
  process.exit(2);
}
const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
mkdirSync(outDir, { recursive: true });
const scratch = mkdtempSync(join(tmpdir(), 'drone-climb-offline-test-'));
after(() => rmSync(scratch, { recursive: true, force: true }));
const kSeed = 7;
const kRun = ['frames 61', 'dump PrivacyOkButton PlayButton', 'tap PrivacyOkButton', 'frames 1', 'tap PlayButton',
  'frames 2', 'key left', 'frames 17', 'key right', 'frames 17', 'dump Hero', 'seconds 5', 'dump'];
const kSettings = [0.193, 0.786];
const kMusic = [0.402, 0.375];

// A copy of the page with its own server.
async function servedCopy(name) {
  const dir = join(scratch, name);
  cpSync(appDir, dir, { recursive: true });
  const { origin, server } = await startServer(dir);
  const stop = () => new Promise((done) => {
    if (server.exitCode !== null || server.signalCode !== null) { done(); return; }
    server.once('exit', done);
    server.kill();
  });
  return { dir, url: `${origin}/drone-climb.html`, stop };
}

async function started(browser) {
  await programReady(browser);
  await browser.waitFor(`window.droneClimb.frames() > (location.search.includes('script=1') ? 0 : 60)`, 'the first frames');
}

const version = (browser) => browser.evaluate('window.droneClimbBuild.version');
const caches = (browser) => browser.evaluate('caches.keys()');
const controlled = (browser) => browser.waitFor('navigator.serviceWorker.controller !== null', 'the service worker to control the page');
const shot = async (browser, name) => writeFileSync(join(outDir, name), await browser.screenshot());

// A reload after which the page reloads itself: both load events.
async function reloadTwice(browser) {
  let loads = 0;
  const count = (message) => { if (message.method === 'Page.loadEventFired') loads++; };
  browser.listeners.push(count);
  try {
    await browser.page('Page.reload', {});
    for (let waited = 0; loads < 2; waited += 50) {
      if (waited > 60_000) throw new Error('the page did not load again with the update');
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  } finally {
    browser.listeners = browser.listeners.filter((l) => l !== count);
  }
}

// What the player keeps: the stored values and the data folder's files (the run history too).
async function kept(browser) {
  const prefs = await browser.evaluate('window.droneClimb.prefs()');
  const files = await browser.evaluate(`FS.readdir('/data').filter((n) => !n.startsWith('.')).sort()
    .map((n) => [n, FS.stat('/data/' + n).size])`);
  return { prefs: Object.fromEntries(Object.entries(prefs).filter(([key]) => !key.startsWith('_'))), files };
}

test('the game starts offline from the service worker and plays as on the desktop', { timeout: 240_000 }, async () => {
  const page = await servedCopy('offline');
  const browser = await Browser.launch({ width: 360, height: 640 });
  try {
    await browser.navigate(`${page.url}?script=1&seed=${kSeed}`);
    await started(browser);
    await controlled(browser);
    assert.deepEqual(await caches(browser), [`drone-climb-${await version(browser)}`], 'one cache, named by the version');
    const want = desktopDumps(desktop, kSeed, kRun, scratch).map(comparable);
    // Each start plays from fresh data, as the desktop's run does: the stored data goes as
    // the page unloads.
    const playsLikeTheDesktop = async (what) => {
      await browser.evaluate(`indexedDB.deleteDatabase('/data'), true`);
      await browser.reload();
      await started(browser);
      const dumps = (await browser.evaluate(`window.droneClimb.run(${JSON.stringify(kRun.join('\n'))})`)).split('\n').filter((l) => l);
      assert.deepEqual(dumps.map(comparable), want, `${what}: the run's dumps equal the desktop's`);
    };

    await browser.page('Network.enable');
    await browser.page('Network.emulateNetworkConditions', { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    await playsLikeTheDesktop('the browser offline');
    await browser.page('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });

    await page.stop();
    await playsLikeTheDesktop('the server stopped');
    await shot(browser, 'web-offline-start.png');
  } finally {
    await browser.close();
    await page.stop();
  }
});

test('an update is announced, taken at the next start, and keeps what the player won', { timeout: 300_000 }, async () => {
  const page = await servedCopy('update');
  const browser = await Browser.launch({ width: 360, height: 640 });
  const updateShown = `!document.getElementById('update-ready').hidden`;
  try {
    // A player's first visit: the privacy notice accepted, a run, the music turned off.
    await browser.navigate(`${page.url}?seed=${kSeed}`);
    await started(browser);
    await controlled(browser);
    await browser.key('Enter', 'Enter', 13);
    await framesLater(browser, 10, 'the privacy notice to go');
    await playRun(browser);
    await browser.click(...pointIn(await gameArea(browser), kSettings));
    await framesLater(browser, 30, 'the settings to show');
    await browser.click(...pointIn(await gameArea(browser), kMusic));
    await browser.waitFor('window.droneClimb.prefs().IS_MUSIC.int === 0', 'a click on Music to turn it off');
    await browser.waitFor('window.droneClimb.stored()', 'the data to be stored');
    const won = await kept(browser);
    assert.ok(won.prefs.BEST_SCORE?.int > 0, 'the run set a best score');
    assert.ok(won.files.some(([name]) => name.startsWith('history')), `the run is in the history (${JSON.stringify(won.files)})`);
    const first = await version(browser);

    // The next version: only the stamp and the worker change.
    execFileSync(process.execPath, [join(root, 'tools', 'web', 'stamp_page.mjs'), join(root, 'platform', 'web'), page.dir, 'update test']);
    await browser.reload();
    await started(browser);
    await browser.waitFor(updateShown, '"Update ready"');
    assert.equal(await browser.evaluate(`document.getElementById('update-ready').textContent`), 'Update ready');
    assert.equal(await version(browser), first, 'the running game keeps its version');
    await shot(browser, 'web-update-ready.png');
    await framesLater(browser, 60, 'the game to play on');
    assert.equal(await version(browser), first, 'the update is not taken while the game runs');

    // The next start: the waiting version takes over, and the page loads once more with it.
    await reloadTwice(browser);
    await started(browser);
    const second = await version(browser);
    assert.notEqual(second, first, 'the next start runs the new version');
    assert.ok(!(await browser.evaluate(updateShown)), 'no notice once updated');
    assert.deepEqual(await caches(browser), [`drone-climb-${second}`], 'one cache remains, the new version\'s');
    assert.ok(!(await browser.evaluate(`window.droneClimb.showing('PrivacyContainer')`)), 'the update keeps the privacy acceptance');
    assert.deepEqual(await kept(browser), won, 'the update keeps the scores, coins, settings and the run history');

    await page.stop();
    await browser.reload();
    await started(browser);
    assert.equal(await version(browser), second, 'offline, the new version starts');
    assert.ok(!(await browser.evaluate(`window.droneClimb.showing('PrivacyContainer')`)), 'offline, the privacy acceptance is kept');
    assert.deepEqual(await kept(browser), won, 'offline, the scores, coins, settings and the run history are kept');
  } finally {
    await browser.close();
    await page.stop();
  }
});
