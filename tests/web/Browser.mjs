// A headless chromium driven over its DevTools pipe (--remote-debugging-pipe: file
// descriptors 3 and 4, one JSON message per NUL-terminated chunk). No browser download:
// the system's chromium, found on PATH or in CHROMIUM.
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch { /* next */ }
  }
  throw new Error('no chromium on PATH (install the package chromium, or set CHROMIUM)');
}

// Chromium's sandbox needs user namespaces, or its setuid helper (the package
// chromium-sandbox). Where neither is there (a non-root user in a container or chroot) the
// browser would end at once, so it runs without the sandbox: it loads only our loopback page.
// As root chromium refuses its sandbox altogether.
let sandboxChecked = null;
function sandboxArgs() {
  if (process.getuid?.() === 0) return ['--no-sandbox'];
  if (sandboxChecked === null) {
    sandboxChecked = userNamespacesWork() || hasSandboxHelper();
    if (!sandboxChecked)
      console.log('test browser: no user namespaces and no chromium-sandbox helper here, so it runs without its sandbox');
  }
  return sandboxChecked ? [] : ['--no-sandbox'];
}

function userNamespacesWork() {
  try {
    execFileSync('unshare', ['--user', 'true'], { stdio: 'ignore' });
    return true;
  } catch {
    return false;
  }
}

function hasSandboxHelper() {
  try {
    const helper = statSync('/usr/lib/chromium/chrome-sandbox');
    return helper.uid === 0 && (helper.mode & 0o4000) !== 0;
  } catch {
    return false;
  }
}

export class Browser {
  static async launch({ width = 540, height = 960 } = {}) {
    const profile = mkdtempSync(join(tmpdir(), 'drone-climb-chromium-'));
    const args = [
      '--headless', '--disable-gpu', '--disable-dev-shm-usage', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--disable-default-apps', '--mute-audio', '--autoplay-policy=no-user-gesture-required',
      // Frames and timers run on even when nothing shows the page.
      '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
      '--disable-backgrounding-occluded-windows',
      `--user-data-dir=${profile}`, `--window-size=${width},${height}`, '--remote-debugging-pipe',
    ];
    args.push(...sandboxArgs());
    // A process group of its own, so that closing ends its helper processes too.
    const child = spawn(findChromium(), [...args, 'about:blank'],
      { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'], detached: true });
    const browser = new Browser(child, profile);
    const { targetInfos } = await browser.send('Target.getTargets');
    await browser.attach(targetInfos.find((t) => t.type === 'page').targetId);
    return browser;
  }

  // Makes the tab the one that page(), navigate() and the rest drive.
  async attach(targetId) {
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    this.target = targetId;
    this.session = sessionId;
    await this.page('Page.enable');
    await this.page('Runtime.enable');
  }

  // A new blank tab in front of the others (which the browser then counts as hidden); its id.
  async openTab() {
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank' });
    return targetId;
  }

  // Closes the driven tab, as its close button does, and drives the tab `next`.
  async closeTab(next) {
    await this.send('Target.closeTarget', { targetId: this.target });
    await this.attach(next);
  }

  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.nextId = 1;
    this.waiting = new Map();
    this.listeners = [];
    this.consoleLines = [];
    this.stderr = '';
    child.stderr.on('data', (d) => { this.stderr = (this.stderr + d).slice(-4000); });
    let buffer = '';
    child.stdio[4].on('data', (chunk) => {
      buffer += chunk.toString('utf8');
      let end;
      while ((end = buffer.indexOf('\0')) >= 0) {
        this.receive(JSON.parse(buffer.slice(0, end)));
        buffer = buffer.slice(end + 1);
      }
    });
    child.on('exit', (code) => {
      for (const { reject } of this.waiting.values()) reject(new Error(`chromium ended (${code}): ${this.stderr}`));
      this.waiting.clear();
    });
  }

  receive(message) {
    if (message.id !== undefined) {
      const waiter = this.waiting.get(message.id);
      this.waiting.delete(message.id);
      if (!waiter) return;
      if (message.error) waiter.reject(new Error(`${waiter.method}: ${message.error.message}`));
      else waiter.resolve(message.result);
      return;
    }
    if (message.sessionId !== undefined && message.sessionId !== this.session) return;
    if (message.method === 'Runtime.consoleAPICalled') {
      this.consoleLines.push(message.params.args.map((a) => a.value ?? a.description).join(' '));
    }
    if (message.method === 'Runtime.exceptionThrown') {
      this.consoleLines.push('exception: ' + (message.params.exceptionDetails.exception?.description ?? message.params.exceptionDetails.text));
    }
    for (const listener of this.listeners) listener(message);
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    const message = { id, method, params };
    if (sessionId) message.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.waiting.set(id, { resolve, reject, method });
      this.child.stdio[3].write(JSON.stringify(message) + '\0');
    });
  }

  // A command to the page.
  page(method, params = {}) {
    return this.send(method, params, this.session);
  }

  // Page.navigate answers once the new document is committed, before its load event: a load
  // event still due from the document before (about:blank of a new tab) is not taken for it.
  async navigate(url) {
    await this.page('Page.navigate', { url });
    await this.next('Page.loadEventFired');
  }

  async reload() {
    const loaded = this.next('Page.loadEventFired');
    await this.page('Page.reload', {});
    await loaded;
  }

  next(method) {
    return new Promise((resolve) => {
      const listener = (message) => {
        if (message.method !== method) return;
        this.listeners = this.listeners.filter((l) => l !== listener);
        resolve(message.params);
      };
      this.listeners.push(listener);
    });
  }

  // The value of a JavaScript expression in the page (awaited when it is a promise); a
  // throw in the page throws here with its message.
  async evaluate(expression) {
    const result = await this.page('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true });
    if (result.exceptionDetails) {
      const d = result.exceptionDetails;
      throw new Error(d.exception?.description ?? d.text);
    }
    return result.result.value;
  }

  // Polls the expression once per animation frame (a hidden page, which has none, every
  // 16 ms) until it is true; throws after `frames` polls with `what` in the message.
  // Counting frames, not seconds, keeps a slow machine from failing the test.
  async waitFor(expression, what, frames = 3600) {
    const ok = await this.evaluate(`new Promise((resolve) => {
      let left = ${frames};
      const look = () => {
        let value = false;
        try { value = !!(${expression}); } catch { value = false; }
        if (value) resolve(true);
        else if (--left <= 0) resolve(false);
        else if (document.hidden) setTimeout(look, 16);
        else requestAnimationFrame(look);
      };
      look();
    })`);
    if (!ok) throw new Error(`timed out waiting for ${what}`);
  }

  async screenshot() {
    const { data } = await this.page('Page.captureScreenshot', { format: 'png' });
    return Buffer.from(data, 'base64');
  }

  async key(code, key, keyCode) {
    for (const type of ['rawKeyDown', 'keyUp'])
      await this.page('Input.dispatchKeyEvent', { type, code, key, windowsVirtualKeyCode: keyCode });
  }

  async click(x, y) {
    for (const type of ['mouseMoved', 'mousePressed', 'mouseReleased'])
      await this.page('Input.dispatchMouseEvent', { type, x, y, button: 'left', clickCount: 1 });
  }

  async touch(x, y) {
    await this.page('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y }] });
    await this.page('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  }

  // Closes the browser, ends what is left of its process group and removes its profile.
  async close() {
    const ended = this.child.exitCode !== null ? Promise.resolve() : new Promise((r) => this.child.once('exit', r));
    try {
      await Promise.race([this.send('Browser.close'), new Promise((r) => setTimeout(r, 3000))]);
    } catch { /* already gone */ }
    try {
      process.kill(-this.child.pid, 'SIGKILL');
    } catch { /* the group has ended */ }
    await ended;
    rmSync(this.profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  }
}
