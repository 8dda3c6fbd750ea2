#!/usr/bin/env node
// The web game played in a real Chromium emulating a phone (390 x 844 CSS pixels at a pixel
// ratio of 3, touch only), with trusted touches through the DevTools protocol, as a player
// would: it waits for the start-up scene and the menu, taps a song's play control, drags to
// steer, dies, skips the revive offer, and checks what a player would see at each stage
// (the game's state is read through the page's probe; every move is a touch). Then the
// progress after a reload, a browser that refuses storage, and the game with the network off.
//
//   node tests/web/e2e.mjs BUILD_DIR SHOTS_DIR
import { chromium } from 'playwright-core';
import { spawn } from 'node:child_process';
import { existsSync, mkdirSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const build = resolve(process.argv[2] || join(here, '../../build/web/web'));
const shots = resolve(process.argv[3] || join(build, '../e2e-screenshots'));
mkdirSync(shots, { recursive: true });

function findBrowser() {
  if (process.env.HOP_CHROMIUM) return process.env.HOP_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
      if (existsSync(join(dir, name))) return join(dir, name);
    }
  }
  throw new Error('no chromium on PATH (Debian package chromium), nor HOP_CHROMIUM');
}

const failures = [];
const steerGain = Number(process.env.HOP_STEER_GAIN || 2.0);  // the ball moves about half as far as the finger
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
}

// --- the page, served as a phone would fetch it ----------------------------------------------
const port = 18000 + (process.pid % 1000);
const server = spawn(process.execPath, [join(here, '../../scripts/serve-web.mjs'), build, '--port', String(port)],
                     { stdio: ['ignore', 'pipe', 'inherit'] });
await new Promise((ok) => server.stdout.once('data', ok));
const address = `http://127.0.0.1:${port}/?seed=7`;

const browser = await chromium.launch({
  executablePath: findBrowser(),
  args: ['--disable-background-networking', '--disable-component-update', '--no-first-run', '--disable-sync',
         '--disable-quic', '--autoplay-policy=user-gesture-required', '--use-angle=swiftshader',
         '--enable-unsafe-swiftshader'],
});
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

async function openPhone(options = {}) {
  const context = await browser.newContext({ ...phone, ...options });
  const page = await context.newPage();
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(e.message));
  const cdp = await context.newCDPSession(page);
  return { context, page, cdp, errors };
}

const state = (page) => page.evaluate(() => Module.hopState());
const where = (page, path) => page.evaluate((p) => Module.hopWhere(p), path);
async function waitFor(page, test, what, seconds) {
  const until = Date.now() + seconds * 1000;
  for (;;) {
    const s = await state(page).catch(() => null);
    if (s && test(s)) return s;
    if (Date.now() > until) throw new Error(`waited ${seconds} s for ${what}; last state ${JSON.stringify(s)}`);
    await page.waitForTimeout(100);
  }
}
async function waitStarted(page) {
  await page.waitForFunction(() => typeof Module !== 'undefined' && Module.hopState &&
                                   document.getElementById('loading').style.display === 'none', null, { timeout: 20000 });
}

// Trusted touches: a finger down, moves, up, each through the DevTools protocol.
const touch = (cdp, type, x, y) =>
  cdp.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1 }] });
async function tap(page, cdp, x, y) {
  await touch(cdp, 'touchStart', x, y);
  await page.waitForTimeout(60);
  await touch(cdp, 'touchEnd', x, y);
  await page.waitForTimeout(60);
}
async function tapOn(page, cdp, path) {
  const r = await where(page, path);
  if (!r || !r.active) throw new Error(`${path} is not on screen: ${JSON.stringify(r)}`);
  await tap(page, cdp, r.x + r.width / 2, r.y + r.height / 2);
}
const shot = (page, name) => page.screenshot({ path: join(shots, name + '.png') });

// The song list's first free song on the page shown: its play control.
async function songPlayControl(page) {
  for (let song = 0; song < 38; ++song) {
    const path = `Canvas/MainMenuPanel/Lists/All/${song}/LevelPlayButton`;
    const r = await where(page, path);
    if (r && r.active && r.y > 0 && r.y + r.height < phone.viewport.height) return path;
  }
  throw new Error('no song with a play control on the list');
}

/// Loads the page (or loads it again) and taps through the start-up scene to the menu.
async function openMenu(page, cdp, again = false) {
  await (again ? page.reload() : page.goto(address));
  await waitStarted(page);
  await tap(page, cdp, 195, 300);
  return waitFor(page, (s) => s.state.scene && s.state.scene.name === 'MainMenu', 'the menu', 12);
}

/// A browser whose `store` (localStorage, indexedDB) refuses the page, as a locked-down one does.
const refuseStorage = (context, store) => context.addInitScript((store) => {
  Object.defineProperty(window, store, { get() { throw new DOMException('refused', 'SecurityError'); } });
}, store);

/// What the page sends to the speakers, tapped before it loads: every node joined to an audio
/// context's output feeds an analyser too.
async function listenToSound(context) {
  await context.addInitScript(() => {
    const join = AudioNode.prototype.connect;
    AudioNode.prototype.connect = function (target, ...rest) {
      if (target instanceof AudioDestinationNode) {
        const audio = target.context;
        if (!audio.hopTap) {
          audio.hopTap = audio.createAnalyser();
          audio.hopTap.fftSize = 2048;
          (window.hopTaps ||= []).push(audio.hopTap);
        }
        join.call(this, audio.hopTap);
      }
      return join.call(this, target, ...rest);
    };
  });
}

/// The loudness (RMS) of the last 2048 samples heard, read `count` times `ms` apart.
const loudness = (page, count, ms) => page.evaluate(async ([count, ms]) => {
  const levels = [], samples = new Float32Array(2048);
  for (let i = 0; i < count; ++i) {
    let sum = 0;
    for (const tap of window.hopTaps || []) {
      tap.getFloatTimeDomainData(samples);
      for (const x of samples) sum += x * x;
    }
    levels.push(Math.sqrt(sum / samples.length));
    await new Promise((ok) => setTimeout(ok, ms));
  }
  return levels;
}, [count, ms]);

/// A sound is heard when at most 3 of its readings fall under 0.01 (a song's quietest moments).
const heard = (levels) => levels.filter((level) => level < 0.01).length <= 3;
const readings = (levels) => `RMS ${levels.map((level) => level.toFixed(3)).join(' ')}`;

/// From the menu into a run, started with a tap on the start control.
async function startRun(page, cdp) {
  await tapOn(page, cdp, await songPlayControl(page));
  await waitFor(page, (s) => s.state.scene && s.state.scene.name === 'Game', 'the game scene', 10);
  await page.waitForTimeout(500);
  await tapOn(page, cdp, 'Canvas/PlayBtn');
  return waitFor(page, (s) => s.state.gameState === 'Playing', 'the run under way', 5);
}

/// Plays until the ball falls; with `steer`, a finger keeps the ball over the tile ahead.
async function playUntilDeath(page, cdp, steer, seconds) {
  const until = Date.now() + seconds * 1000;
  let down = false, fingerX = 0;
  for (;;) {
    const s = await state(page);
    if (s.state.gameState !== 'Playing') break;
    if (Date.now() > until) break;
    if (steer && s.ball && s.nextTile) {
      if (!down) {
        fingerX = 195;
        await touch(cdp, 'touchStart', fingerX, 600);
        down = true;
      }
      // The ball follows the finger's sideways moves: lead it towards the tile's middle.
      const want = Math.max(-40, Math.min(40, (s.nextTile[0] - s.ball[0]) * steerGain));
      fingerX = Math.max(20, Math.min(370, fingerX + want));
      await touch(cdp, 'touchMove', fingerX, 600);
      if (fingerX <= 20 || fingerX >= 370) {  // out of room: lift and grip again
        await touch(cdp, 'touchEnd', fingerX, 600);
        down = false;
      }
    }
    await page.waitForTimeout(16);
  }
  if (down) await touch(cdp, 'touchEnd', fingerX, 600);
  return state(page);
}

// A song made here, as a 16-bit mono WAV: a low hum with a click on every beat at 120 BPM.
function wavSong(seconds, rate = 22050) {
  const frames = Math.round(seconds * rate), wav = Buffer.alloc(44 + frames * 2);
  wav.write('RIFF', 0);
  wav.writeUInt32LE(36 + frames * 2, 4);
  wav.write('WAVEfmt ', 8);
  wav.writeUInt32LE(16, 16);
  wav.writeUInt16LE(1, 20);  // PCM
  wav.writeUInt16LE(1, 22);  // mono
  wav.writeUInt32LE(rate, 24);
  wav.writeUInt32LE(rate * 2, 28);
  wav.writeUInt16LE(2, 32);
  wav.writeUInt16LE(16, 34);
  wav.write('data', 36);
  wav.writeUInt32LE(frames * 2, 40);
  for (let i = 0; i < frames; ++i) {
    const t = i / rate, sinceBeat = t % 0.5;
    const click = sinceBeat < 0.04 ? 0.6 * Math.sin(2 * Math.PI * 1200 * t) * (1 - sinceBeat / 0.04) : 0;
    wav.writeInt16LE(Math.round(32767 * (0.2 * Math.sin(2 * Math.PI * 110 * t) + click)), 44 + i * 2);
  }
  return wav;
}

const kMySongsTab = 'Canvas/MainMenuPanel/Tabs/My songs';
const kAddSong = 'Canvas/MainMenuPanel/AddSongBtn';
const kMyList = 'Canvas/MainMenuPanel/Lists/My songs';

/// Taps Add song and hands the browser's file chooser `name`, a WAV of `seconds`.
async function pickSong(page, cdp, name, seconds) {
  const [chooser] = await Promise.all([page.waitForEvent('filechooser', { timeout: 5000 }), tapOn(page, cdp, kAddSong)]);
  await chooser.setFiles({ name, mimeType: 'audio/wav', buffer: wavSong(seconds) });
}

/// Waits for the note that ends an import: `words` in the toast.
async function waitToast(page, words, seconds) {
  return waitFor(page, (s) => s.state.toast && s.state.toast.includes(words), `the note "${words}"`, seconds);
}

/// From the menu to the My songs list, with the Add song button beside it.
async function openMySongs(page, cdp) {
  await tapOn(page, cdp, kMySongsTab);
  await page.waitForTimeout(300);
  const add = await where(page, kAddSong);
  return add && add.active;
}

/// Song `number` of My songs played: its run starts, and its samples are what the page reads.
async function playMySong(page, cdp, number) {
  await tapOn(page, cdp, `${kMyList}/${number}/LevelPlayButton`);
  await waitFor(page, (s) => s.state.scene && s.state.scene.name === 'Game', 'the game scene', 10);
  await page.waitForTimeout(500);
  await tapOn(page, cdp, 'Canvas/PlayBtn');
  await waitFor(page, (s) => s.state.gameState === 'Playing', 'the run under way', 5);
  const readAt = () => page.evaluate(() => Module.hopSongHeard());
  const before = await readAt();
  const levels = await loudness(page, 30, 50);
  return { before, after: await readAt(), levels };
}

try {
  // --- a first visit: start-up, menu, a run without steering ------------------------------
  {
    const { context, page, cdp, errors } = await openPhone();
    await listenToSound(context);
    const navigated = Date.now();
    await page.goto(address);
    await waitStarted(page);
    console.log(`first frame drawn ${Date.now() - navigated} ms after navigation`);
    const startup = await state(page);
    check(startup.state.scene && startup.state.scene.index === 0, 'the start-up scene is drawn first');
    check(startup.state.toast === 'Tap to start', 'the start-up scene asks for a tap while the page may not sound');
    await shot(page, '1_startup');
    await tap(page, cdp, 195, 300);  // the first tap lets the page make sound
    const audio = await page.evaluate(() => Module.hopAudioStates());
    check(audio.length > 0 && audio.every((a) => a === 'running'), `the audio context runs after the first tap (${audio})`);
    const menu = await waitFor(page, (s) => s.state.scene && s.state.scene.name === 'MainMenu', 'the menu', 12);
    check(Date.now() - navigated >= 7000, 'the menu arrives after the start-up wait');
    check(menu.state.toast === null, 'the tap took the note away');
    await page.waitForTimeout(1500);  // its banner, its decorations
    await shot(page, '2_menu');

    await startRun(page, cdp);
    await shot(page, '3_run');
    // The song is heard from the run's start, without a break.
    const levels = await loudness(page, 30, 40);
    check(heard(levels), `the song is heard through the run's first second (${readings(levels)})`);
    // The phone's home button and back again: the page hears it as the browser tells it.
    const showPage = (hidden) => page.evaluate((hidden) => {
      Object.defineProperty(document, 'hidden', { value: hidden, configurable: true });
      Object.defineProperty(document, 'visibilityState', { value: hidden ? 'hidden' : 'visible', configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    }, hidden);
    await showPage(true);
    await page.waitForTimeout(300);
    const away = await loudness(page, 5, 40);
    check(away.every((level) => level < 0.001), `the page hidden, it is silent (${readings(away)})`);
    await showPage(false);
    await page.waitForTimeout(300);
    const back = await loudness(page, 30, 40);
    check(heard(back), `shown again, the song goes on (${readings(back)})`);
    const unsteered = await playUntilDeath(page, cdp, false, 120);
    console.log(`without steering the run ends at ${unsteered.state.score}`);
    check(unsteered.state.gameState === 'Revive' || unsteered.state.gameState === 'Playing', 'the run without steering ran');
    await context.close();
    check(errors.length === 0, `no console error on the first visit ${JSON.stringify(errors)}`);
    globalThis.unsteeredScore = unsteered.state.score;
  }

  // --- the same tracks again, steered: death, revive offer, game over ----------------------
  {
    const { context, page, cdp, errors } = await openPhone();
    // The phone's share sheet, standing in: what it is handed is kept for the test to read.
    await context.addInitScript(() => {
      navigator.canShare = (data) => !!data;
      navigator.share = async (data) => {
        const file = data.files && data.files[0];
        const picture = file ? await createImageBitmap(file) : null;
        window.hopShared = { title: data.title, text: data.text, type: file ? file.type : null,
                             size: picture ? [picture.width, picture.height] : null };
      };
    });
    await openMenu(page, cdp);
    await page.waitForTimeout(500);
    await startRun(page, cdp);
    const steered = await playUntilDeath(page, cdp, true, 40);
    console.log(`steered, the score reaches ${steered.state.score}`);
    check(steered.state.score > globalThis.unsteeredScore,
          `a drag steers the ball: ${steered.state.score} beats ${globalThis.unsteeredScore} without steering`);
    await shot(page, '4_steered');
    // Then let go: the ball falls, the revive offer comes.
    await waitFor(page, (s) => s.state.gameState === 'Revive', 'a death', 60);
    await page.waitForTimeout(800);
    const revive = await where(page, 'Canvas/Revive');
    check(revive && revive.active, 'a death shows the revive screen');
    await shot(page, '5_revive');
    await tapOn(page, cdp, 'Canvas/Revive/SkipBtn');
    const over = await waitFor(page, (s) => s.screenshot !== null, 'the game-over screen', 5);
    check(over.state.gameState === 'GameOver', 'skipping ends the run');
    check(over.screenshot[0] > 0 && over.screenshot[1] > 0, `the game-over screen shows the death's picture ${over.screenshot}`);
    await shot(page, '6_game_over');
    await tapOn(page, cdp, 'Canvas/GameOver/ShareBtn');
    await page.waitForFunction(() => window.hopShared, null, { timeout: 5000 });
    const shared = await page.evaluate(() => window.hopShared);
    check(shared.type === 'image/png' && shared.size && shared.size[0] === over.screenshot[0] &&
          shared.size[1] === over.screenshot[1] && shared.text,
          `the share sheet gets the words and the death's picture as a PNG (${JSON.stringify(shared)})`);
    const kept = { best: over.state.bestScore, coins: over.state.coins };

    // --- the page reloaded keeps the progress --------------------------------------------
    await page.reload();
    await waitStarted(page);
    const again = await state(page);
    check(again.state.bestScore === kept.best || again.state.bestScore === null, 'the reload starts afresh');
    await tap(page, cdp, 195, 300);
    const back = await waitFor(page, (s) => s.state.scene && s.state.scene.name === 'MainMenu', 'the menu', 12);
    check(back.state.coins === kept.coins, `coins are kept across a reload (${back.state.coins} of ${kept.coins})`);
    await tapOn(page, cdp, await songPlayControl(page));
    await waitFor(page, (s) => s.state.scene && s.state.scene.name === 'Game' && s.state.gameState === 'Prepare',
                  'the run screens', 10);
    await page.waitForTimeout(300);  // the run screens have read the stored figures
    const run = await state(page);
    check(run.state.bestScore === kept.best, `the best score is kept across a reload (${run.state.bestScore} of ${kept.best})`);

    // --- offline, after this first visit ----------------------------------------------
    await context.setOffline(true);
    await openMenu(page, cdp, true);
    await startRun(page, cdp);
    check(true, 'offline, the page loads and a run starts');
    await shot(page, '7_offline_run');
    await context.setOffline(false);
    check(errors.length === 0, `no console error while playing ${JSON.stringify(errors)}`);
    await context.close();
  }

  // --- the player's own song through the file picker, kept for the next visit --------------
  {
    const { context, page, cdp, errors } = await openPhone();
    await listenToSound(context);
    await openMenu(page, cdp);
    await page.waitForTimeout(500);
    check(await openMySongs(page, cdp), 'the My songs list shows its Add song button');
    await shot(page, '9_my_songs_empty');

    // A song of three minutes: its import measured frame by frame against the menu at rest.
    const minutes = 3;
    await page.evaluate(() => Module.hopFrameTimes());
    await page.waitForTimeout(3000);
    const rest = await page.evaluate(() => Module.hopFrameTimes());
    await pickSong(page, cdp, 'Click Track.wav', minutes * 60);
    const picked = Date.now();  // the file is the page's from here
    const reading = await page.waitForFunction(() => {
      const card = Module.hopWhere('MySongs/ProgressCanvas/ImportCard');
      return card && card.active;
    }, null, { timeout: 10000, polling: 10 }).then(() => true, () => false);
    check(reading, 'the progress bar shows while the song is read');
    const decoded = Date.now() - picked;
    await waitToast(page, 'Added to My songs: Click Track', 60);
    const took = Date.now() - picked;
    const frames = await page.evaluate(() => Module.hopFrameTimes());
    const restMs = rest.totalMs / rest.frames;
    const heap = await page.evaluate(() => Module.HEAP8.length);
    console.log(`menu at rest: ${rest.frames} frames, median ${rest.medianMs.toFixed(1)} ms, worst ${rest.worstMs.toFixed(1)} ms`);
    console.log(`a ${minutes} min song: decoded ${decoded} ms after the page has it, joins after ${took} ms; while read ` +
                `${frames.frames} frames, median ${frames.medianMs.toFixed(1)} ms, worst ${frames.worstMs.toFixed(1)} ms; ` +
                `the reading costs the main thread ${((frames.totalMs - restMs * frames.frames) / minutes).toFixed(0)} ms ` +
                `a minute of audio; the wasm heap is ${(heap / 1048576).toFixed(1)} MB after it`);
    const entry = await where(page, `${kMyList}/1000`);
    check(entry && entry.active, 'the song joins the My songs list');
    await page.waitForTimeout(500);
    await shot(page, '11_my_song_added');

    // A file too short to play to is turned away, and says why.
    await openMySongs(page, cdp);
    await pickSong(page, cdp, 'Short.wav', 5);
    const short = await waitToast(page, 'Short.wav is', 20);
    check(short.state.toast === 'Short.wav is too short: a song needs 20 s at least', `a 5 s file is refused (${short.state.toast})`);
    check(!(await where(page, `${kMyList}/1001`)), 'the refused file adds nothing');
    await shot(page, '12_refused');

    const played = await playMySong(page, cdp, 1000);
    check(played.after > played.before, 'the run plays the imported song from the samples the browser decoded');
    check(heard(played.levels), `the imported song is heard (${readings(played.levels)})`);
    await shot(page, '13_my_song_run');

    // The next visit: the song comes back from the browser's storage and plays again.
    await openMenu(page, cdp, true);
    await page.waitForTimeout(500);
    await openMySongs(page, cdp);
    const back = await where(page, `${kMyList}/1000`);
    check(back && back.active, 'the song is in My songs at the next visit');
    const again = await playMySong(page, cdp, 1000);
    check(again.after > again.before, 'at the next visit the song is read back from storage and plays');

    // A stored copy gone bad: the song stays in the list, says it cannot be read back, and the
    // run goes on in silence.
    await page.evaluate(() => new Promise((done) => {
      const open = indexedDB.open('hop', 1);
      open.onsuccess = () => {
        const t = open.result.transaction('songs', 'readwrite'), store = t.objectStore('songs'), keys = store.getAllKeys();
        keys.onsuccess = () => { for (const k of keys.result) if (k.endsWith('.wav')) store.put(new Blob(['no song']), k); };
        t.oncomplete = () => { open.result.close(); done(); };
      };
    }));
    await openMenu(page, cdp, true);
    await page.waitForTimeout(500);
    await openMySongs(page, cdp);
    await tapOn(page, cdp, `${kMyList}/1000/LevelPlayButton`);
    const spoilt = await waitToast(page, 'could not be read back', 20);
    check(spoilt.state.toast === 'Click Track could not be read back from this browser: it stays silent',
          `a stored copy gone bad says so (${spoilt.state.toast})`);
    await waitFor(page, (s) => s.state.scene && s.state.scene.name === 'Game', 'the game scene', 10);
    check(true, 'with its copy gone bad the song still opens a run');
    check(errors.length === 0, `no console error with the player's own songs ${JSON.stringify(errors)}`);
    await context.close();
  }

  // --- a browser whose storage keeps no songs: the song plays this visit, and says so -------
  {
    const { context, page, cdp, errors } = await openPhone();
    await refuseStorage(context, 'indexedDB');
    await openMenu(page, cdp);
    await page.waitForTimeout(500);
    await openMySongs(page, cdp);
    await pickSong(page, cdp, 'Kept Nowhere.wav', 30);
    await page.waitForFunction(() => {
      const card = Module.hopWhere('MySongs/ProgressCanvas/ImportCard');
      return card && card.active;
    }, null, { timeout: 10000, polling: 10 });
    await shot(page, '10_importing');
    const told = await waitToast(page, 'this visit only', 30);
    check(told.state.toast === 'This browser keeps no songs: yours plays this visit only', `the player is told the song is not kept (${told.state.toast})`);
    const entry = await where(page, `${kMyList}/1000`);
    check(entry && entry.active, 'without storage the song still joins My songs');
    await shot(page, '14_songs_not_kept');
    const played = await playMySong(page, cdp, 1000);
    check(played.after > played.before, 'without storage the song plays this visit');
    check(errors.length === 0, `no console error without song storage ${JSON.stringify(errors)}`);
    await context.close();
  }

  // --- a browser that refuses storage: the game plays and says so ------------------------
  {
    const { context, page, cdp, errors } = await openPhone();
    await refuseStorage(context, 'localStorage');
    await page.goto(address);
    await waitStarted(page);
    const said = await waitFor(page, (s) => s.state.toast !== 'Tap to start', 'the storage notice', 5);
    check(said.state.toast === 'Progress will not be kept on this device', `the player is told progress is not kept (${said.state.toast})`);
    await shot(page, '8_no_storage');
    await tap(page, cdp, 195, 300);
    await waitFor(page, (s) => s.state.scene && s.state.scene.name === 'MainMenu', 'the menu', 12);
    await startRun(page, cdp);
    check(true, 'without storage a run starts');
    check(errors.length === 0, `no console error without storage ${JSON.stringify(errors)}`);
    await context.close();
  }
} catch (e) {
  failures.push(String(e && e.stack || e));
  console.log('FAIL', e && e.stack || e);
} finally {
  await browser.close();
  server.kill();
}
console.log(failures.length ? `${failures.length} failed` : 'every check passed');
console.log(`pictures in ${shots}`);
process.exit(failures.length ? 1 : 0);
