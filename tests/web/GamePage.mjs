// Where the game is on its page, and waits counted in its frames.

export async function canvasRect(browser) {
  return browser.evaluate(`(() => { const r = document.getElementById('canvas').getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height }; })()`);
}

// The game's 9:16 layout: the largest such rectangle in the middle of the canvas.
export async function gameArea(browser) {
  const canvas = await canvasRect(browser);
  const height = Math.min(canvas.height, canvas.width * 16 / 9);
  const width = height * 9 / 16;
  return { left: canvas.left + (canvas.width - width) / 2, top: canvas.top + (canvas.height - height) / 2, width, height };
}

// The page's point at fractions of the layout (from its left, from its top).
export function pointIn(area, [fx, fy]) {
  return [area.left + fx * area.width, area.top + fy * area.height];
}

// Waits until the game has drawn `count` more frames.
export async function framesLater(browser, count, what) {
  const now = await browser.evaluate('window.droneClimb.frames()');
  await browser.waitFor(`window.droneClimb.frames() >= ${now + count}`, what);
}

// Waits until the program runs: the page's loader fetches it after the page's load event.
export async function programReady(browser) {
  await browser.waitFor('window.droneClimb !== undefined', 'the program to load');
  await browser.evaluate('window.droneClimb.ready');
}
