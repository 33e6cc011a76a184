// The page in the test browser where chromium's sandbox cannot start (run by
// tests/web/without_userns.py as a user without user namespaces):
//   node tests/web/sandbox_test.mjs PAGE_URL
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Browser } from './Browser.mjs';
import { programReady } from './GamePage.mjs';

const [pageUrl] = process.argv.slice(2);
if (!pageUrl) {
  console.error('usage: node tests/web/sandbox_test.mjs PAGE_URL');
  process.exit(2);
}

test('without user namespaces the test browser still starts and draws the page', { timeout: 120_000 }, async () => {
  assert.notEqual(process.getuid(), 0, 'run as a plain user');
  const browser = await Browser.launch();
  try {
    await browser.navigate(pageUrl);
    await programReady(browser);
    await browser.waitFor('window.droneClimb.frames() > 0', 'the first drawn frame');
  } finally {
    await browser.close();
  }
});
