// The browser build's figures in a headless chromium: the transferred size, the time from
// navigation to the first drawn menu frame, and in play the game's own work per frame with
// the browser's frame rate beside it.
//   node bench/web_bench.mjs PAGE_DIR PAGE_URL [--goals]
// PAGE_DIR holds the built page (build-web/app), PAGE_URL serves it (tools/web/serve.mjs).
// With --goals: tab-separated lines figure, before, now, goal, met|missed.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { Browser } from '../tests/web/Browser.mjs';

const [pageDir, pageUrl, ...flags] = process.argv.slice(2);
if (!pageDir || !pageUrl) {
  console.error('usage: node bench/web_bench.mjs PAGE_DIR PAGE_URL [--goals]');
  process.exit(2);
}
const goals = flags.includes('--goals');
const kLoads = 5;
const kPlayFrames = 600;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// As served: gzip at level 9, as tools/web/serve.mjs sends it.
const files = ['drone-climb.html', 'loader.js', 'drone-climb.js', 'drone-climb.wasm', 'drone-climb.data'];
const sizes = Object.fromEntries(files.map((f) => [f, gzipSync(readFileSync(join(pageDir, f)), { level: 9 }).length]));
const transferredMB = Object.values(sizes).reduce((a, b) => a + b, 0) / 1e6;

const browser = await Browser.launch({ width: 540, height: 960 });
let firstFrameMs = [];
let workPerFrameMs = 0;
let framesPerSecond = 0;
try {
  for (let i = 0; i < kLoads; i++) {
    await browser.navigate(`${pageUrl}?seed=7`);
    await browser.waitFor('window.droneClimb && window.droneClimb.frames() > 0', 'the first drawn frame');
    // Milliseconds since the navigation began (the poll runs once per animation frame).
    firstFrameMs.push(await browser.evaluate('performance.now()'));
  }
  // Into a run: the privacy notice's OK, then Play, by mouse (layout: 720 x 1280, y up from
  // its centre; OK at -200, Play at -60).
  await browser.waitFor('window.droneClimb.frames() > 60', 'the menu');
  // The layout is the largest 9:16 rectangle in the middle of the canvas.
  const canvas = await browser.evaluate(`(() => { const r = document.getElementById('canvas').getBoundingClientRect();
    return { left: r.left, top: r.top, width: r.width, height: r.height }; })()`);
  const height = Math.min(canvas.height, canvas.width * 16 / 9);
  const at = (layoutY) => [canvas.left + canvas.width / 2, canvas.top + canvas.height / 2 - height * layoutY / 1280];
  await browser.click(...at(-200));
  await browser.waitFor('true', 'a frame');
  await browser.click(...at(-60));
  await browser.waitFor(`window.droneClimb.scene() === 'InGameScene'`, 'the run to start');
  const start = await browser.evaluate('({ frames: window.droneClimb.frames(), work: window.droneClimb.workMs(), at: performance.now() })');
  // Hops left and right, a key every eight frames, as a quick player taps.
  for (let n = 0; n < kPlayFrames / 8; n++) {
    await browser.key(n % 2 ? 'ArrowRight' : 'ArrowLeft', n % 2 ? 'ArrowRight' : 'ArrowLeft', n % 2 ? 39 : 37);
    const frames = await browser.evaluate('window.droneClimb.frames()');
    await browser.waitFor(`window.droneClimb.frames() >= ${frames + 8}`, 'frames of play');
  }
  const end = await browser.evaluate('({ frames: window.droneClimb.frames(), work: window.droneClimb.workMs(), at: performance.now() })');
  const scene = await browser.evaluate('window.droneClimb.scene()');
  if (scene !== 'InGameScene') throw new Error(`the play left the game for ${scene}: its frames are not play`);
  workPerFrameMs = (end.work - start.work) / (end.frames - start.frames);
  framesPerSecond = ((end.frames - start.frames) * 1000) / (end.at - start.at);
} finally {
  await browser.close();
}

const loadMs = median(firstFrameMs);
const rows = [
  ['page load to the first drawn menu frame (ms, median of 5)', loadMs.toFixed(0), 1500, loadMs <= 1500],
  ['transferred size, gzip as served (MB)', transferredMB.toFixed(2), 4, transferredMB <= 4],
  [`game's own work per frame in play (ms; the browser ran ${framesPerSecond.toFixed(1)} frames/s)`,
    workPerFrameMs.toFixed(2), 2, workPerFrameMs <= 2],
];
if (goals) {
  // No browser build came before this one: "before" is empty.
  for (const [figure, now, goal, met] of rows) console.log([figure, '-', now, `<= ${goal}`, met ? 'met' : 'missed'].join('\t'));
} else {
  for (const [f, size] of Object.entries(sizes)) console.log(`${f.padEnd(18)} ${(size / 1e6).toFixed(2)} MB as served`);
  console.log(`first drawn frame  ${firstFrameMs.map((v) => v.toFixed(0)).join(', ')} ms`);
  for (const [figure, now, goal, met] of rows) console.log(`${figure}: ${now} (goal ${goal}, ${met ? 'met' : 'missed'})`);
}
