// The page as an installable app: its manifest and icons as the browser reads them (no
// installability error; a planted bad manifest, served from a copy of the page, has some),
// the favicon, and the menu's "Install", shown with the browser's offer and taken by a click
// or by keys.
//   node tests/web/install_test.mjs PAGE_URL APP_DIR OUT_DIR
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { cpSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { Browser } from './Browser.mjs';
import { framesLater, gameArea, pointIn, programReady } from './GamePage.mjs';
import { startServer } from './PageServer.mjs';
import { readPng } from './Png.mjs';

const [pageUrl, appDir, outDir] = process.argv.slice(2);
if (!pageUrl || !appDir || !outDir) {
  console.error('usage: node tests/web/install_test.mjs PAGE_URL APP_DIR OUT_DIR');
  process.exit(2);
}
mkdirSync(outDir, { recursive: true });
const scratch = mkdtempSync(join(tmpdir(), 'drone-climb-install-test-'));
after(() => rmSync(scratch, { recursive: true, force: true }));

// The menu's Install, under the play button (layout x 0, y -252 from the centre).
const kInstall = [0.5, (640 + 252) / 1280];
// The browser's own prompt has no one to answer it in a headless browser: counted instead.
const kCountPrompts = `window.prompts = 0;
  BeforeInstallPromptEvent.prototype.prompt = function () { window.prompts++; return Promise.resolve({ outcome: 'dismissed' }); };`;

async function openMenu(browser, url) {
  await browser.navigate(url);
  await programReady(browser);
  await browser.waitFor('window.droneClimb.frames() > 60', 'the menu');
}

test('the manifest and icons make the page installable; a bad manifest does not', { timeout: 120_000 }, async () => {
  const browser = await Browser.launch({ width: 360, height: 640 });
  try {
    await openMenu(browser, pageUrl);
    assert.deepEqual((await browser.page('Page.getInstallabilityErrors')).installabilityErrors, []);
    const { url, data, errors } = await browser.page('Page.getAppManifest');
    assert.deepEqual(errors, [], 'the manifest parses without an error');
    const manifest = JSON.parse(data);
    assert.equal(manifest.name, 'drone-climb');
    assert.equal(manifest.short_name, 'drone-climb');
    assert.equal(new URL(manifest.start_url, url).href, new URL('drone-climb.html', url).href);
    assert.ok(['fullscreen', 'standalone'].includes(manifest.display), manifest.display);
    assert.equal(manifest.orientation, 'portrait');
    assert.equal(manifest.background_color, '#1b243d', 'the sky');
    assert.equal(manifest.theme_color, '#1b243d', 'the sky');
    // Every icon the page names is there, a PNG of its size; one of them is maskable.
    const links = await browser.evaluate(`[...document.querySelectorAll('link[rel~=icon], link[rel=apple-touch-icon]')]
      .map((l) => ({ href: l.href, sizes: l.sizes.value || '' }))`);
    const icons = [...manifest.icons.map((i) => ({ href: new URL(i.src, url).href, sizes: i.sizes, purpose: i.purpose })), ...links];
    for (const size of ['192x192', '512x512'])
      assert.ok(manifest.icons.some((i) => i.sizes === size && i.purpose === 'any'), `an icon of ${size}`);
    assert.ok(manifest.icons.some((i) => i.purpose === 'maskable'), 'a maskable icon');
    assert.ok(links.some((l) => l.href.endsWith('/favicon.ico')) && links.some((l) => l.href.endsWith('/apple-touch-icon.png')));
    for (const icon of icons) {
      const response = await fetch(icon.href);
      assert.equal(response.status, 200, icon.href);
      const body = Buffer.from(await response.arrayBuffer());
      if (icon.href.endsWith('.ico')) {
        assert.equal(response.headers.get('content-type'), 'image/x-icon');
        assert.equal(body.readUInt16LE(2), 1, 'an icon file');
        continue;
      }
      assert.equal(response.headers.get('content-type'), 'image/png', icon.href);
      const png = readPng(body);
      if (icon.sizes) assert.equal(`${png.width}x${png.height}`, icon.sizes, icon.href);
    }

    // The same page with a manifest that names no icon and shows in a browser tab.
    const bad = join(scratch, 'bad');
    cpSync(appDir, bad, { recursive: true });
    writeFileSync(join(bad, 'drone-climb.webmanifest'), JSON.stringify({ ...manifest, icons: [], display: 'browser' }));
    const { origin, server } = await startServer(bad);
    try {
      await openMenu(browser, `${origin}/drone-climb.html`);
      const { installabilityErrors } = await browser.page('Page.getInstallabilityErrors');
      assert.ok(installabilityErrors.length > 0, 'a manifest without icons makes the page not installable');
    } finally {
      server.kill();
    }
  } finally {
    await browser.close();
  }
});

test('the menu shows Install with the browser\'s offer, and a click or the keys take it', { timeout: 120_000 }, async () => {
  const browser = await Browser.launch({ width: 360, height: 640 });
  const showing = () => browser.evaluate(`window.droneClimb.showing('InstallButton')`);
  try {
    await browser.page('Page.addScriptToEvaluateOnNewDocument', { source: kCountPrompts });
    await openMenu(browser, `${pageUrl}?seed=7`);
    await browser.key('Enter', 'Enter', 13);
    await framesLater(browser, 10, 'the privacy notice to go');
    await browser.waitFor(`window.droneClimb.showing('InstallButton')`, 'Install with the browser\'s offer');
    writeFileSync(join(outDir, 'web-install-button.png'), await browser.screenshot());
    await browser.click(...pointIn(await gameArea(browser), kInstall));
    await browser.waitFor('window.prompts === 1', 'a click on Install to ask the browser');
    await framesLater(browser, 2, 'a frame after the offer was taken');
    assert.ok(!(await showing()), 'no Install once the offer is taken');

    // A new visit, a new offer: from Play the focus goes through the menu's buttons to it
    // (Records, Settings, More games, Quit, Install).
    await openMenu(browser, `${pageUrl}?seed=7`);
    await browser.waitFor(`window.droneClimb.showing('InstallButton')`, 'Install with the new offer');
    for (let i = 0; i < 5; i++) {
      await browser.key('Tab', 'Tab', 9);
      await framesLater(browser, 2, 'the focus to move');  // one press a frame
    }
    writeFileSync(join(outDir, 'web-install-focused.png'), await browser.screenshot());
    await browser.key('Enter', 'Enter', 13);
    await browser.waitFor('window.prompts === 1', 'Enter on Install to ask the browser');
  } finally {
    await browser.close();
  }
});
