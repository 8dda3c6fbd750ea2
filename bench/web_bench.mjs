#!/usr/bin/env node
// Figures of the web game from a cold load on loopback in headless Chromium: what each part
// of the download weighs (gzip -9) and the whole, the time from navigation to the first drawn
// frame (beside a page that only clears, both with nothing cached, in a browser whose GPU
// process is up) and to the menu taking taps, the wasm heap, the main thread's time per frame
// in play (median and worst, as the page measures it) and the worst frame while a song starts.
//
//   node bench/web_bench.mjs BUILD_DIR
import { chromium } from '../tests/web/node_modules/playwright-core/index.mjs';
import { spawn } from 'node:child_process';
import { existsSync, readFileSync, statSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

const here = dirname(fileURLToPath(import.meta.url));
const build = resolve(process.argv[2] || join(here, '../build/web/web'));
const budgetKb = 250;

// --- the download --------------------------------------------------------------------------
let total = 0;
console.log('part                      bytes     gzip -9');
// What a phone downloads: the files the page and its offline worker fetch.
const parts = ['index.html', 'hop.js', 'hop.wasm', 'sw.js', 'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];
for (const name of parts) {
  const file = join(build, name);
  if (!existsSync(file) || !statSync(file).isFile()) continue;
  const bytes = readFileSync(file);
  const zipped = gzipSync(bytes, { level: 9 }).length;
  total += zipped;
  console.log(`${name.padEnd(24)}${String(bytes.length).padStart(8)}  ${String(zipped).padStart(8)}`);
}
console.log(`whole download, gzip -9: ${(total / 1024).toFixed(1)} KB (budget ${budgetKb} KB)`);

// --- the page at work ----------------------------------------------------------------------
function findBrowser() {
  if (process.env.HOP_CHROMIUM) return process.env.HOP_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) if (existsSync(join(dir, name))) return join(dir, name);
  }
  throw new Error('no chromium on PATH (Debian package chromium), nor HOP_CHROMIUM');
}
const port = 19000 + (process.pid % 1000);
const server = spawn(process.execPath, [join(here, '../scripts/serve-web.mjs'), build, '--port', String(port)],
                     { stdio: ['ignore', 'pipe', 'inherit'] });
await new Promise((ok) => server.stdout.once('data', ok));
const browser = await chromium.launch({
  executablePath: findBrowser(),
  args: ['--disable-background-networking', '--disable-component-update', '--no-first-run', '--disable-sync',
         '--disable-quic', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
});
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
// The floor: a page that only makes a WebGL 2 context at the screen's size and clears it.
const floorPage = `<!doctype html><meta name="viewport" content="width=device-width,initial-scale=1">
<body style="margin:0"><canvas id="c" style="display:block;width:100vw;height:100vh"></canvas><div id="loading"></div>
<script>
  const c = document.getElementById('c');
  c.width = Math.round(innerWidth * devicePixelRatio); c.height = Math.round(innerHeight * devicePixelRatio);
  const gl = c.getContext('webgl2', { alpha: false, antialias: false });
  requestAnimationFrame(() => {
    gl.clearColor(0.07, 0.05, 0.16, 1); gl.clear(gl.COLOR_BUFFER_BIT);
    requestAnimationFrame(() => { document.getElementById('loading').style.display = 'none'; });
  });
</script>`;
// Navigation to the first frame drawn, from a fresh context: nothing cached.
async function firstFrameOf(url, route) {
  const context = await browser.newContext(phone);
  if (route) await context.route(url, (r) => r.fulfill({ contentType: 'text/html', body: route }));
  const page = await context.newPage();
  const started = Date.now();
  await page.goto(url);
  await page.waitForFunction(() => document.getElementById('loading').style.display === 'none', null,
                             { timeout: 20000, polling: 5 });
  const ms = Date.now() - started;
  await context.close();
  return ms;
}
try {
  // The browser's GPU process starts with its first WebGL context (half a second with
  // SwiftShader). A phone's browser has it running already: it is started before timing.
  await firstFrameOf(`http://127.0.0.1:${port}/floor.html`, floorPage);
  const floor = await firstFrameOf(`http://127.0.0.1:${port}/floor.html`, floorPage);
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  const tap = async (x, y) => {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 1 }] });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  };
  const state = () => page.evaluate(() => Module.hopState());
  const waitScene = async (name) => {
    for (;;) {
      const s = await state().catch(() => null);
      if (s && s.state.scene && s.state.scene.name === name) return;
      await page.waitForTimeout(20);
    }
  };
  const started = Date.now();
  await page.goto(`http://127.0.0.1:${port}/?seed=7`);
  await page.waitForFunction(() => document.getElementById('loading').style.display === 'none', null,
                             { timeout: 20000, polling: 5 });
  const firstFrame = Date.now() - started;
  await tap(195, 300);
  await waitScene('MainMenu');
  const menu = Date.now() - started;
  const heap = await page.evaluate(() => Module.HEAP8.length);
  console.log(`first frame drawn: ${firstFrame} ms after navigation (target 500 ms; a page that only clears: ${floor} ms)`);
  console.log(`menu taking taps: ${menu} ms after navigation (the start-up scene waits 7 s)`);
  console.log(`wasm heap: ${(heap / 1048576).toFixed(1)} MB`);

  // A song preview starts streaming: the worst frame of the next two seconds.
  await page.waitForTimeout(1000);
  await page.evaluate(() => Module.hopFrameTimes());
  const preview = await page.evaluate(() => {
    for (let song = 0; song < 38; ++song) {
      const r = Module.hopWhere(`Canvas/MainMenuPanel/Lists/All/${song}/PlayButton`);
      if (r && r.active && r.y > 0 && r.y + r.height < innerHeight) return r;
    }
    return null;
  });
  if (preview) await tap(preview.x + preview.width / 2, preview.y + preview.height / 2);
  await page.waitForTimeout(2000);
  const songStart = await page.evaluate(() => Module.hopFrameTimes());
  console.log(`while a song starts: worst frame ${songStart.worstMs.toFixed(1)} ms over ${songStart.frames} frames (target 20 ms)`);

  // Ten seconds of play.
  const play = await page.evaluate(() => {
    for (let song = 0; song < 38; ++song) {
      const r = Module.hopWhere(`Canvas/MainMenuPanel/Lists/All/${song}/LevelPlayButton`);
      if (r && r.active && r.y > 0 && r.y + r.height < innerHeight) return r;
    }
    return null;
  });
  await tap(play.x + play.width / 2, play.y + play.height / 2);
  await waitScene('Game');
  await page.waitForTimeout(500);
  const start = await page.evaluate(() => Module.hopWhere('Canvas/PlayBtn'));
  await tap(start.x + start.width / 2, start.y + start.height / 2);
  await page.waitForTimeout(500);
  await page.evaluate(() => Module.hopFrameTimes());
  await page.waitForTimeout(10000);
  const frames = await page.evaluate(() => Module.hopFrameTimes());
  const diedInPlay = (await state()).state.gameState !== 'Playing';
  console.log(`in play: median frame ${frames.medianMs.toFixed(2)} ms, worst ${frames.worstMs.toFixed(2)} ms over ${frames.frames} frames` +
              (diedInPlay ? ' (the unsteered ball died: the worst is the death\'s frame)' : ''));

  // A death: the ball dragged off the track, then the worst frame of the next two seconds
  // (the frame of the miss reads the screen back for the game-over picture).
  const drag = async (fromX, toX, y) => {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: fromX, y, id: 1 }] });
    for (let i = 1; i <= 8; ++i) {
      const x = fromX + ((toX - fromX) * i) / 8;
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x, y, id: 1 }] });
      await page.waitForTimeout(16);
    }
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  };
  if (!diedInPlay) {
    await page.evaluate(() => Module.hopFrameTimes());
    for (let i = 0; i < 6 && (await state()).state.gameState === 'Playing'; ++i) {
      await drag(330, 10, 500);
      await page.waitForTimeout(300);
    }
    await page.waitForTimeout(1500);
    const death = await page.evaluate(() => Module.hopFrameTimes());
    const after = (await state()).state.gameState;
    console.log(`a death (dragged off the track, now ${after}): worst frame ${death.worstMs.toFixed(1)} ms ` +
                `over ${death.frames} frames, median ${death.medianMs.toFixed(2)} ms`);
  }
  await context.close();
} finally {
  await browser.close();
  server.kill();
}
