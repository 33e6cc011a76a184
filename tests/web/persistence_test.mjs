// What the page keeps, met as a player meets it: the page opened as players open it (no
// script hook), played by real key presses and clicks (the DevTools protocol's Input events),
// then reloaded, left for another tab and back, and closed and opened again in the same
// browser profile.
//   node tests/web/persistence_test.mjs PAGE_URL OUT_DIR
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { Browser } from './Browser.mjs';
import { framesLater, gameArea, pointIn, programReady } from './GamePage.mjs';

const [pageUrl, outDir] = process.argv.slice(2);
if (!pageUrl || !outDir) {
  console.error('usage: node tests/web/persistence_test.mjs PAGE_URL OUT_DIR');
  process.exit(2);
}
mkdirSync(outDir, { recursive: true });

// Buttons, as fractions of the game's area (from its left, from its top).
const kPlay = [0.5, 0.55];
const kGameOverMenu = [0.665, 0.539];
const kSettings = [0.193, 0.786];
const kMusic = [0.402, 0.375];

// The page as players open it; opened still (?script=1) it draws one frame only.
async function openGame(browser, query = '') {
  await browser.navigate(`${pageUrl}?seed=7${query}`);
  await started(browser);
}

async function started(browser) {
  await programReady(browser);
  await browser.waitFor(`window.droneClimb.frames() > (location.search.includes('script=1') ? 0 : 60)`, 'the first frames');
}

async function click(browser, at) {
  await browser.click(...pointIn(await gameArea(browser), at));
}

const prefs = (browser) => browser.evaluate('window.droneClimb.prefs()');
const showing = (browser, name) => browser.evaluate(`window.droneClimb.showing(${JSON.stringify(name)})`);

// The page's storage: IndexedDB's file store of the data directory, path by path.
function storedFiles(browser) {
  return browser.evaluate(`new Promise((resolve, reject) => {
    const open = indexedDB.open('/data');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      if (!db.objectStoreNames.contains('FILE_DATA')) { db.close(); resolve({}); return; }
      const files = {};
      const cursor = db.transaction('FILE_DATA').objectStore('FILE_DATA').openCursor();
      cursor.onsuccess = () => {
        const at = cursor.result;
        if (!at) { db.close(); resolve(files); return; }
        if (at.value.contents) files[at.key] = new TextDecoder('latin1').decode(at.value.contents);
        at.continue();
      };
    };
  })`);
}

async function shot(browser, name) {
  writeFileSync(join(outDir, name), await browser.screenshot());
}

function pageErrors(browser) {
  return browser.consoleLines.filter((l) => l.startsWith('exception') || l.startsWith('[error]') ||
    l.startsWith('drone-climb: cannot'));
}

test('what a player wins stays across a reload, a time in another tab and closing the tab', { timeout: 240_000 }, async () => {
  const browser = await Browser.launch({ width: 540, height: 960 });
  try {
    await openGame(browser);
    assert.ok(await showing(browser, 'PrivacyContainer'), 'a first visit shows the privacy notice');
    await shot(browser, 'web-first-visit.png');
    await browser.key('Enter', 'Enter', 13);
    await framesLater(browser, 10, 'the notice to go');
    assert.ok(!(await showing(browser, 'PrivacyContainer')), 'Enter accepts the privacy notice');

    // A run: hops by key, left and right in turn (which mostly picks up coins on the way)
    // until the drone meets an obstacle, then from game over to the menu.
    await click(browser, kPlay);
    await browser.waitFor(`window.droneClimb.scene() === 'InGameScene'`, 'a click on Play to start a run');
    for (let hops = 0; !(await showing(browser, 'GameOverScreen')); hops++) {
      assert.ok(hops < 200, 'the run ends on the game-over screen');
      const [key, code] = hops % 2 ? ['ArrowRight', 39] : ['ArrowLeft', 37];
      await browser.key(key, key, code);
      await framesLater(browser, 17, 'frames after a hop');
    }
    await framesLater(browser, 120, 'the game-over screen to settle');
    await click(browser, kGameOverMenu);
    await browser.waitFor(`window.droneClimb.scene() === 'SplashScene'`, 'a click on Menu to show the menu');
    await framesLater(browser, 30, 'the menu to settle');
    await shot(browser, 'web-menu-after-run.png');
    const won = await prefs(browser);
    assert.ok(won.BEST_SCORE?.int > 0, `the run set a best score (${JSON.stringify(won.BEST_SCORE)})`);

    // A reload, once the storage holds every change.
    await browser.waitFor('window.droneClimb.stored()', 'the data to be stored');
    const files = await storedFiles(browser);
    assert.ok(Object.keys(files).some((path) => path.startsWith('/data/preferences-')),
      `the page's storage holds the preference logs (it holds ${JSON.stringify(Object.keys(files))})`);
    await browser.reload();
    await started(browser);
    assert.ok(!(await showing(browser, 'PrivacyContainer')), 'after a reload the privacy notice stays accepted');
    assert.deepEqual(await prefs(browser), won, 'after a reload the best score, the coins and the settings are kept');
    await shot(browser, 'web-menu-reloaded.png');

    // Music off in the settings, then at once to another tab: the page copies as it hides.
    await click(browser, kSettings);
    await framesLater(browser, 30, 'the settings to show');
    const copiesBefore = await browser.evaluate('Module.dataCopies()');
    await click(browser, kMusic);
    await browser.waitFor('window.droneClimb.prefs().IS_MUSIC.int === 0', 'a click on Music to turn it off');
    await browser.evaluate(`document.addEventListener('visibilitychange', () => {
      window.whenHidden = { stored: window.droneClimb.stored(), copying: Module.dataCopying() };
    }, { once: true })`);
    const otherTab = await browser.openTab();
    await browser.waitFor('window.whenHidden !== undefined', 'the page to be hidden');
    const whenHidden = await browser.evaluate('window.whenHidden');
    assert.ok(whenHidden.stored || whenHidden.copying, `as the page hides, its data is stored or being copied (${JSON.stringify(whenHidden)})`);
    await browser.waitFor('window.droneClimb.stored()', 'the data to be stored while the page is hidden');
    await browser.page('Page.bringToFront');
    await browser.waitFor(`document.visibilityState === 'visible'`, 'the page to show again');
    await framesLater(browser, 10, 'frames after coming back');
    const changed = await prefs(browser);
    assert.equal(changed.IS_MUSIC.int, 0, 'coming back keeps the music off');

    // Closed once the last commit is copied, then opened again in a new tab.
    await browser.waitFor(`Module.dataCopies() > ${copiesBefore} && window.droneClimb.stored()`,
      'a copy after the last commit');
    const errors = pageErrors(browser);
    await browser.closeTab(otherTab);
    await openGame(browser);
    assert.ok(!(await showing(browser, 'PrivacyContainer')), 'after closing the tab the privacy notice stays accepted');
    assert.deepEqual(await prefs(browser), changed, 'after closing the tab the best score, the coins and the settings are kept');
    await shot(browser, 'web-menu-reopened.png');
    assert.deepEqual([...errors, ...pageErrors(browser)], [], 'no error in the page');
  } catch (error) {
    await shot(browser, 'web-persistence-failed.png');
    throw error;
  } finally {
    if (browser.consoleLines.length) writeFileSync(join(outDir, 'web-persistence-console.log'), browser.consoleLines.join('\n') + '\n');
    await browser.close();
  }
});

// Quitting from the menu (the back key, then "Yes") ends on the page's thanks with "Play
// again", focused for the keyboard: it loads the page anew, a new launch from the stored data.
test('the quit dialog ends on Thanks for playing, and Play again starts a new launch', { timeout: 120_000 }, async () => {
  const browser = await Browser.launch({ width: 360, height: 640 });
  const thanksShown = `getComputedStyle(document.getElementById('thanks')).display !== 'none'`;
  try {
    await openGame(browser);
    await browser.key('Enter', 'Enter', 13);
    await framesLater(browser, 10, 'the privacy notice to go');
    await browser.key('Escape', 'Escape', 27);
    await framesLater(browser, 30, 'the quit dialog to show');
    await browser.key('ArrowRight', 'ArrowRight', 39);
    await browser.key('Enter', 'Enter', 13);
    await browser.waitFor(thanksShown, 'the thanks after "Yes"');
    assert.equal(await browser.evaluate(`document.getElementById('thanks').innerText.trim()`),
      'Thanks for playing\nPlay again');
    assert.equal(await browser.evaluate('document.activeElement.id'), 'play-again', 'Play again has the focus');
    const button = await browser.evaluate(`(() => { const r = document.getElementById('play-again').getBoundingClientRect();
      return { x: r.left + r.width / 2, y: r.top + r.height / 2, width: r.width, height: r.height }; })()`);
    assert.ok(button.width >= 44 && button.height >= 44, `Play again is a 44 x 44 target (${JSON.stringify(button)})`);
    await shot(browser, 'web-thanks.png');
    await browser.waitFor('window.droneClimb.stored()', 'the data to be stored');

    const loaded = browser.next('Page.loadEventFired');
    await browser.click(button.x, button.y);
    await loaded;
    await started(browser);
    assert.ok(!(await browser.evaluate(thanksShown)), 'the new launch shows the game, not the thanks');
    assert.equal(await browser.evaluate('window.droneClimb.scene()'), 'SplashScene', 'the new launch starts on the menu');
    assert.ok(!(await showing(browser, 'PrivacyContainer')), 'the new launch keeps the privacy acceptance');
    assert.deepEqual(pageErrors(browser), [], 'no error in the page');
  } finally {
    await browser.close();
  }
});

// A store the game adds later (a database, say) needs nothing of its own: its files, new
// folders, replacements by rename and removals reach the storage, also when two changes
// fall in one millisecond (here a clock that stands still).
test('any file written in the data directory reaches the storage by itself', { timeout: 120_000 }, async () => {
  const browser = await Browser.launch({ width: 540, height: 960 });
  try {
    await openGame(browser, '&script=1');
    const change = async (code) => {
      await browser.evaluate(code);
      await browser.waitFor('window.droneClimb.stored()', 'the data to be stored');
    };
    await change(`FS.mkdir('/data/history'); FS.writeFile('/data/history/runs.db', 'run 1')`);
    await change(`FS.writeFile('/data/history/runs.db-new', 'runs 1 and 2');
      FS.rename('/data/history/runs.db-new', '/data/history/runs.db');
      FS.writeFile('/data/history/gone', 'x'); FS.unlink('/data/history/gone')`);
    let files = await storedFiles(browser);
    assert.equal(files['/data/history/runs.db'], 'runs 1 and 2', 'a replacement by rename is stored');
    assert.ok(!('/data/history/runs.db-new' in files) && !('/data/history/gone' in files), 'what was removed is not kept');

    await browser.evaluate('Date.now = () => 1e12');
    await change(`FS.writeFile('/data/history/runs.db', 'run 3 of a still clock')`);
    await change(`const stream = FS.open('/data/history/runs.db', 'r+');
      FS.write(stream, new TextEncoder().encode('RUN'), 0, 3, 0); FS.close(stream)`);
    files = await storedFiles(browser);
    assert.equal(files['/data/history/runs.db'], 'RUN 3 of a still clock', 'a change in the same millisecond is stored');

    // A change just before a reload: the copy begins as the page goes.
    await browser.evaluate(`FS.writeFile('/data/history/runs.db', 'run 4')`);
    await browser.reload();
    await started(browser);
    assert.equal(await browser.evaluate(`FS.readFile('/data/history/runs.db', { encoding: 'utf8' })`), 'run 4',
      'a reload starts from what was written just before it');
    assert.deepEqual(pageErrors(browser), [], 'no error in the page');
  } finally {
    await browser.close();
  }
});
