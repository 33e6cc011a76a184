// The page's loading as a phone meets it: a slow first visit shows its progress bar advancing
// and reaches the menu; a file that cannot be loaded, a browser without WebAssembly and one
// without JavaScript each get a message, and Retry loads the game once the file is there.
//   node tests/web/loading_test.mjs PAGE_URL OUT_DIR
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { Browser } from './Browser.mjs';
import { programReady } from './GamePage.mjs';

const [pageUrl, outDir] = process.argv.slice(2);
if (!pageUrl || !outDir) {
  console.error('usage: node tests/web/loading_test.mjs PAGE_URL OUT_DIR');
  process.exit(2);
}
mkdirSync(outDir, { recursive: true });

// A slow phone connection: 1.6 Mbit/s down, 150 ms round trip.
const kSlow = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8 };

const shown = (id) => `!document.getElementById('${id}').hidden`;
const progress = (browser) => browser.evaluate(`(() => { const bar = document.getElementById('load-bar');
  return Number(bar.getAttribute('aria-valuenow')) / Number(bar.getAttribute('aria-valuemax')); })()`);

async function shot(browser, name) {
  writeFileSync(join(outDir, name), await browser.screenshot());
}

async function started(browser) {
  await programReady(browser);
  await browser.waitFor('window.droneClimb.frames() > 0', 'the first drawn frame');
}

test('a slow first visit shows the bar advancing, then the menu', { timeout: 180_000 }, async () => {
  const browser = await Browser.launch({ width: 360, height: 640 });
  try {
    await browser.page('Network.enable');
    await browser.page('Network.emulateNetworkConditions', kSlow);
    await browser.navigate(`${pageUrl}?seed=7`);
    const seen = [];
    for (const [name, from] of [['web-loading-start.png', 0.05], ['web-loading-half.png', 0.45]]) {
      await browser.waitFor(`(() => { const bar = document.getElementById('load-bar');
        return Number(bar.getAttribute('aria-valuenow')) >= ${from} * Number(bar.getAttribute('aria-valuemax')); })()`,
      `the bar at ${from * 100} %`, 60 * 120);
      seen.push(await progress(browser));
      assert.ok(await browser.evaluate(shown('loading')), 'the bar shows while the game loads');
      await shot(browser, name);
    }
    assert.ok(seen[0] < 0.45 && seen[1] < 0.75, `the bar was seen short of the end (${seen})`);
    assert.match(await browser.evaluate(`document.getElementById('load-text').textContent`), /^Loading \d+\.\d of \d+\.\d MB$/);
    await started(browser);
    await browser.waitFor(`!(${shown('loading')})`, 'the bar to go with the first frame');
    assert.equal(await browser.evaluate('window.droneClimb.scene()'), 'SplashScene', 'the slow visit reaches the menu');
    await shot(browser, 'web-loaded-slowly.png');
  } finally {
    await browser.close();
  }
});

test('a file that fails to load is told, and Retry loads the game', { timeout: 120_000 }, async () => {
  const browser = await Browser.launch({ width: 360, height: 640 });
  try {
    await browser.page('Network.enable');
    await browser.page('Network.setBlockedURLs', { urls: ['*drone-climb.wasm'] });
    await browser.navigate(`${pageUrl}?seed=7`);
    await browser.waitFor(shown('load-failure'), 'the failure to be told');
    assert.match(await browser.evaluate(`document.getElementById('load-failure-text').textContent`),
      /^The game could not be loaded \(.+\)\. Check the connection and try again\.$/);
    await shot(browser, 'web-load-failed.png');
    await browser.page('Network.setBlockedURLs', { urls: [] });
    const retry = await browser.evaluate(`(() => { const r = document.getElementById('load-retry').getBoundingClientRect();
      return [r.left + r.width / 2, r.top + r.height / 2]; })()`);
    await browser.click(...retry);
    await started(browser);
    assert.equal(await browser.evaluate('window.droneClimb.scene()'), 'SplashScene', 'Retry reaches the menu');
  } finally {
    await browser.close();
  }
});

test('a browser without WebAssembly or JavaScript is told why the game does not start', { timeout: 60_000 }, async () => {
  const browser = await Browser.launch({ width: 360, height: 640 });
  try {
    const { identifier } = await browser.page('Page.addScriptToEvaluateOnNewDocument', { source: 'delete window.WebAssembly;' });
    await browser.navigate(pageUrl);
    await browser.waitFor(shown('load-failure'), 'the missing WebAssembly to be told');
    assert.equal(await browser.evaluate(`document.getElementById('load-failure-text').textContent`),
      'This browser cannot run the game: it has no WebAssembly. Try a current browser.');
    await browser.page('Page.removeScriptToEvaluateOnNewDocument', { identifier });

    await browser.page('Emulation.setScriptExecutionDisabled', { value: true });
    await browser.navigate(pageUrl);
    const text = await browser.evaluate('document.body.innerText');
    assert.match(text, /drone-climb needs JavaScript: turn it on in the browser to play\./);
    assert.doesNotMatch(text, /Loading/, 'without JavaScript no bar waits for ever');
    await shot(browser, 'web-no-javascript.png');
  } finally {
    await browser.close();
  }
});
