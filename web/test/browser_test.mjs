// The browser build, tested in Debian's Chromium (headless) through puppeteer-core, against
// the built files served on 127.0.0.1 by a small static server of its own.
//
//   node browser_test.mjs --web BUILD_WEB --native BRIMHOLT_BINARY [--only NAME] [--keep DIR]
//
// Each case opens the game in a fresh browser profile (its own storage). The game's state
// is read from the driver's @state lines: the page runs a "monitor" script that only waits
// and prints the state (it never touches), while the cases click, drag and press keys as
// a player does. Prints "ok NAME" or "FAIL NAME: why" per case; exits 1 when any failed.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';

const HERE = path.dirname(fileURLToPath(import.meta.url));
const CHROMIUM = '/usr/bin/chromium';
const W = 1280, H = 720;  // the game's canvas; the viewport is the same, so CSS pixels are canvas units

// ---- arguments ---------------------------------------------------------------------------------
const argv = process.argv.slice(2);
const opt = (name, dflt) => {
  const i = argv.indexOf('--' + name);
  return i >= 0 && i + 1 < argv.length ? argv[i + 1] : dflt;
};
const WEB = path.resolve(opt('web', 'build-web'));
const NATIVE = path.resolve(opt('native', 'build/brimholt'));
const ONLY = opt('only', null);
const KEEP = opt('keep', null);  // where screenshots are kept for a look (default: a temporary dir)
const OUT = KEEP ? path.resolve(KEEP) : fs.mkdtempSync(path.join(os.tmpdir(), 'brimholt-web-'));
fs.mkdirSync(OUT, { recursive: true });

// ---- a static server: the build's files, and this directory's scripts under /test/ ------------
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.mjs': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.png': 'image/png', '.txt': 'text/plain' };
function serve() {
  const scripts = path.join(OUT, 'scripts');
  fs.mkdirSync(scripts, { recursive: true });
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    const [root, rel] = url.pathname.startsWith('/test/')
      ? [scripts, url.pathname.slice('/test/'.length)]
      : [WEB, url.pathname === '/' ? 'index.html' : url.pathname.slice(1)];
    const file = path.resolve(root, decodeURIComponent(rel));
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end('not found');
      return;
    }
    res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
      'Cache-Control': 'no-store' });
    fs.createReadStream(file).pipe(res);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({ server, scripts })));
}

// ---- the game in a page ------------------------------------------------------------------------
// A script that only waits and prints the state, every `every` ms of game time.
function monitorScript(every = 100, count = 1200) {
  let s = '# reads the state while the test plays\n';
  for (let i = 0; i < count; ++i) s += `wait ${every}\nstate\n`;
  return s;
}

class Game {
  constructor(page, errors) {
    this.page = page;
    this.errors = errors;  // console errors, page errors, failed requests
    this.lines = [];       // standard output lines, in order
    this.warnings = [];    // standard error lines
    page.on('console', (m) => {
      const text = m.text();
      if (m.type() === 'error') errors.push('console error: ' + text);
      else if (m.type() === 'warning' || m.type() === 'warn') this.warnings.push(text);
      else this.lines.push(text);
    });
    page.on('pageerror', (e) => errors.push('page error: ' + e.message));
    page.on('requestfailed', (r) => errors.push('request failed: ' + r.url()));
  }
  states() { return this.lines.filter((l) => l.startsWith('@state ')).map((l) => JSON.parse(l.slice(7))); }
  last() { const s = this.states(); return s.length ? s[s.length - 1] : null; }
  // Waits until a state line satisfies `pred` (after the ones seen so far when `fresh`).
  async until(what, pred, { timeout = 30000, fresh = true } = {}) {
    const from = fresh ? this.states().length : 0;
    const end = Date.now() + timeout;
    for (;;) {
      const found = this.states().slice(from).find(pred);
      if (found) return found;
      if (Date.now() > end) throw new Error(`timed out waiting for ${what}; last state ${JSON.stringify(this.brief())}`);
      await sleep(50);
    }
  }
  brief() {
    const s = this.last();
    return s && { nerdeyim: s.nerdeyim, clock: s.clock, texts: s.texts, visible: s.visible,
      areyousurepan_acik: s.areyousurepan_acik, saldiri_basladi: s.saldiri_basladi, sesler_acik: s.sesler_acik };
  }
  async tap(x, y) {
    await this.page.mouse.move(x, y);
    await this.page.mouse.down();
    await sleep(40);
    await this.page.mouse.up();
  }
  async drag(x1, y1, x2, y2, steps = 8) {
    await this.page.mouse.move(x1, y1);
    await this.page.mouse.down();
    for (let i = 1; i <= steps; ++i) {
      await this.page.mouse.move(x1 + (x2 - x1) * i / steps, y1 + (y2 - y1) * i / steps);
      await sleep(30);
    }
    await this.page.mouse.up();
  }
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function open(browser, base, query, errors) {
  const context = await browser.createBrowserContext();  // its own storage: a fresh profile
  const page = await context.newPage();
  await page.setViewport({ width: W, height: H, deviceScaleFactor: 1 });
  const game = new Game(page, errors);
  await page.goto(`${base}/index.html?${query}`, { waitUntil: 'load' });
  await page.waitForFunction('window.Module && Module.brimholtRunning === true', { timeout: 60000 });
  return { context, page, game };
}

// ---- pictures ----------------------------------------------------------------------------------
// Compares two PNGs (base64) inside the page: both drawn at 1280 x 720 and averaged over
// 16 x 16 blocks; returns the share of blocks whose colour differs by more than `tol` (of 255)
// in some channel, and the mean brightness of the first.
async function compare(page, aPng, bPng, tol) {
  return page.evaluate(async (a, b, w, h, tol) => {
    const load = (src) => new Promise((ok, bad) => {
      const img = new Image();
      img.onload = () => ok(img);
      img.onerror = () => bad(new Error('cannot decode a picture'));
      img.src = 'data:image/png;base64,' + src;
    });
    const pixels = async (src) => {
      const c = new OffscreenCanvas(w, h);
      const g = c.getContext('2d');
      g.drawImage(await load(src), 0, 0, w, h);
      return g.getImageData(0, 0, w, h).data;
    };
    const pa = await pixels(a), pb = await pixels(b);
    const B = 16;
    let bad = 0, blocks = 0, bright = 0;
    for (let by = 0; by < h; by += B) for (let bx = 0; bx < w; bx += B) {
      const sa = [0, 0, 0], sb = [0, 0, 0];
      for (let y = by; y < by + B; ++y) for (let x = bx; x < bx + B; ++x) {
        const i = 4 * (y * w + x);
        for (let k = 0; k < 3; ++k) { sa[k] += pa[i + k]; sb[k] += pb[i + k]; }
      }
      let worst = 0;
      for (let k = 0; k < 3; ++k) worst = Math.max(worst, Math.abs(sa[k] - sb[k]) / (B * B));
      bright += (sa[0] + sa[1] + sa[2]) / (3 * B * B);
      if (worst > tol) ++bad;
      ++blocks;
    }
    return { bad: bad / blocks, bright: bright / blocks };
  }, aPng, bPng, W, H, tol);
}

function native(args, script) {
  const docs = fs.mkdtempSync(path.join(os.tmpdir(), 'brimholt-web-docs-'));
  try {
    return execFileSync(NATIVE, ['--headless', '--docs', docs, '--lang', 'en', ...args, '--script', '-'],
      { input: script, encoding: 'utf8', env: { ...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy' },
        stdio: ['pipe', 'pipe', 'ignore'] });
  } finally {
    fs.rmSync(docs, { recursive: true, force: true });
  }
}

// ---- the cases -----------------------------------------------------------------------------------
// Village 1 as a player starts it: START, the first village, the tutorial's steps (machine
// gun, diamond, range boost) and START of the first attack. Canvas units.
const MENU_START = [640, 260], VILLAGE_1 = [100, 150], GUN_IN_SHOP = [430, 69], AREA_1 = [480, 430];
const DIAMOND = [1148, 35], RANGE_BOOST = [104, 59], ATTACK_START = [640, 125];
const SOUND_SWITCH = [1230, 50], EXIT_NO = [750, 380];
const MENU_AT_MS = 2500;  // the main menu's frame compared with the native game's
const DOWNLOAD_BUDGET = 20e6;  // bytes, compressed
const HEAVY_FROM_MS = 305000, HEAVY_TO_MS = 325000;  // village 12's heaviest stretch of game time
const MAX_DRAWS = 400;  // WebGL draw calls in any frame of it
const LONG_WAIT_MS = 10000;  // the recording's waits the clock's pace is read over

// @state lines must be equal as they stand. In the other @ lines a computed angle or
// position may differ in its last bits: the browser's C library (musl) rounds atan2 and
// friends differently from glibc in the last place; whole numbers must still be equal.
function sameLine(a, b) {
  if (a === b) return true;
  if (a === undefined || b === undefined || a.startsWith('@state ')) return false;
  const [ta, ja] = [a.slice(0, a.indexOf(' ')), a.slice(a.indexOf(' ') + 1)];
  const [tb, jb] = [b.slice(0, b.indexOf(' ')), b.slice(b.indexOf(' ') + 1)];
  const close = (x, y) => {
    if (typeof x === 'number' && typeof y === 'number')
      return x === y || (!Number.isInteger(x) && Math.abs(x - y) <= 1e-9 * Math.max(1, Math.abs(x)));
    if (Array.isArray(x) && Array.isArray(y)) return x.length === y.length && x.every((v, i) => close(v, y[i]));
    if (x && y && typeof x === 'object' && typeof y === 'object') {
      const k = Object.keys(x);
      return k.length === Object.keys(y).length && k.every((key) => close(x[key], y[key]));
    }
    return x === y;
  };
  return ta === tb && close(JSON.parse(ja), JSON.parse(jb));
}

const cases = {
  async menu({ browser, base, errors, scripts }) {
    fs.writeFileSync(path.join(scripts, 'menu.txt'), `wait ${MENU_AT_MS}\nstate\n` + monitorScript());
    const { context, page, game } = await open(browser, base, 'seed=1&lang=en&script=test/menu.txt', errors);
    const s = await game.until('the menu', (s) => s.clock >= MENU_AT_MS, { fresh: false });
    const shot = await page.screenshot({ clip: { x: 0, y: 0, width: W, height: H }, encoding: 'base64' });
    const nativeShot = path.join(OUT, 'menu-native.png');
    native(['--seed', '1'], `wait ${MENU_AT_MS}\nscreenshot ${nativeShot}\n`);
    fs.writeFileSync(path.join(OUT, 'menu-browser.png'), Buffer.from(shot, 'base64'));
    if (s.nerdeyim !== 1) throw new Error('not the main menu: ' + JSON.stringify(game.brief()));
    if ((await page.title()) !== 'Brimholt') throw new Error('the page is titled ' + (await page.title()));
    const icons = await page.evaluate(() => Promise.all([...document.querySelectorAll('link[rel~=icon]')]
      .map((l) => fetch(l.href).then((r) => r.ok && r.headers.get('content-type') === 'image/png'))));
    if (!icons.length || !icons.every(Boolean)) throw new Error('the page icons do not load: ' + JSON.stringify(icons));
    const same = await compare(page, shot, fs.readFileSync(nativeShot).toString('base64'), 40);
    if (same.bright < 20) throw new Error(`the page is next to black (mean brightness ${same.bright.toFixed(1)})`);
    if (same.bad > 0.02) throw new Error(`${(100 * same.bad).toFixed(1)} % of the menu differs from the native game's (see ${OUT})`);
    const bad = game.warnings.filter((w) => /cannot|fail|error/i.test(w));
    if (bad.length) throw new Error('the game reported: ' + bad.join(' | '));
    await context.close();
    return `${(100 * same.bad).toFixed(1)} % of the picture differs from the native frame`;
  },

  async play({ browser, base, errors, scripts }) {
    fs.writeFileSync(path.join(scripts, 'monitor.txt'), monitorScript());
    const { context, page, game } = await open(browser, base, 'seed=2&lang=en&script=test/monitor.txt', errors);
    await game.until('the main menu', (s) => s.nerdeyim === 1 && s.clock >= 1000, { fresh: false });
    await game.tap(...MENU_START);
    await game.until('village select', (s) => s.nerdeyim === 2);
    await game.tap(...VILLAGE_1);
    const entered = await game.until('village 1', (s) => s.nerdeyim === 3 && s.mapno === 1);
    await sleep(3200);  // the village's opening
    const before = game.last().texts.moneytext2;
    if (before !== entered.texts.moneytext2) throw new Error('money changed by itself');
    await game.drag(...GUN_IN_SHOP, ...AREA_1);
    const bought = await game.until('the machine gun bought', (s) => s.toplam_silah === 1);
    if (bought.texts.moneytext2 === before) throw new Error(`the money text stayed ${before}`);
    await game.tap(...DIAMOND);
    await game.until('the diamond exchanged', (s) => s.tuto_elmasa_dokundu === 1);
    await sleep(1500);
    await game.tap(...RANGE_BOOST);
    await game.until('the range raised', (s) => s.tutorial_tamamlandi === 1);
    await sleep(300);
    await game.tap(...ATTACK_START);
    await game.until('the attack started', (s) => s.saldiri_basladi === 1 && s.texts.attack_text.includes('1/'));
    await context.close();
  },

  async keys({ browser, base, errors, scripts }) {
    fs.writeFileSync(path.join(scripts, 'monitor.txt'), monitorScript());
    const { context, page, game } = await open(browser, base, 'seed=3&lang=en&script=test/monitor.txt', errors);
    await game.until('the main menu', (s) => s.nerdeyim === 1 && s.clock >= 1000, { fresh: false });
    await game.tap(...MENU_START);
    await game.until('village select', (s) => s.nerdeyim === 2);
    await game.tap(...VILLAGE_1);
    await game.until('village 1', (s) => s.nerdeyim === 3);
    await sleep(500);
    await page.keyboard.press('Escape');
    await game.until('the exit panel (Esc)', (s) => s.areyousurepan_acik === 1);
    await game.tap(...EXIT_NO);
    await game.until('the exit panel closed by NO', (s) => s.areyousurepan_acik === 0);
    await page.keyboard.press('Backspace');
    await game.until('the exit panel (Backspace)', (s) => s.areyousurepan_acik === 1);
    await game.tap(...EXIT_NO);
    await game.until('the exit panel closed again', (s) => s.areyousurepan_acik === 0);
    // The browser's back gesture inside a village opens the exit panel; the page stays.
    const url = page.url();
    await sleep(600);  // the page puts its own history entry on top while a village is open
    await page.goBack({ timeout: 2000 }).catch(() => null);
    await game.until('the exit panel (browser back)', (s) => s.areyousurepan_acik === 1);
    if (page.url() !== url) throw new Error('the back gesture left the page for ' + page.url());
    await context.close();
  },

  async phone({ browser, base, errors, scripts }) {
    // A phone held sideways: touches, not a mouse, and a screen that is not 16:9.
    fs.writeFileSync(path.join(scripts, 'monitor.txt'), monitorScript());
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({ width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true });
    const game = new Game(page, errors);
    await page.goto(`${base}/index.html?seed=5&lang=en&script=test/monitor.txt`, { waitUntil: 'load' });
    await page.waitForFunction('window.Module && Module.brimholtRunning === true', { timeout: 60000 });
    const box = await page.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return { x: r.x, y: r.y, w: r.width, h: r.height };
    });
    if (Math.abs(box.w / box.h - 16 / 9) > 0.01 || box.h > 390 || box.w > 844 || Math.abs(box.x - (844 - box.w) / 2) > 1)
      throw new Error('the canvas is not 16:9 and centred: ' + JSON.stringify(box));
    const ctxState = () => page.evaluate('Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : "none"');
    await game.until('the main menu', (s) => s.nerdeyim === 1 && s.clock >= 1000, { fresh: false });
    // Headless Chromium never holds sound back; a browser on a phone does until the first
    // touch. The page is put in that state: its sound suspended, as a phone would keep it.
    await page.evaluate('Module.SDL2.audioContext.suspend()');
    if ((await ctxState()) !== 'suspended') throw new Error('the sound cannot be held back: ' + (await ctxState()));
    const at = (x, y) => [box.x + x * box.w / W, box.y + y * box.h / H];
    await page.touchscreen.tap(...at(...MENU_START));
    await game.until('village select after a touch', (s) => s.nerdeyim === 2);
    await page.waitForFunction('Module.SDL2.audioContext.state === "running"', { timeout: 5000 })
      .catch(async () => { throw new Error('the first touch did not start the sound: ' + (await ctxState())); });
    const music = game.last().music;
    if (!music.playing.includes(music.ana_muzik)) throw new Error('the main menu music is not playing: ' + JSON.stringify(music));
    await page.touchscreen.tap(...at(...VILLAGE_1));
    await game.until('village 1 after a touch', (s) => s.nerdeyim === 3);
    await page.tap('#fullscreen');
    await page.waitForFunction('document.fullscreenElement && document.fullscreenElement.id === "stage"', { timeout: 5000 })
      .catch(() => { throw new Error('the fullscreen button did not go fullscreen'); });
    await page.keyboard.press('F11');
    await page.waitForFunction('!document.fullscreenElement', { timeout: 5000 })
      .catch(() => { throw new Error('F11 did not leave fullscreen'); });
    await context.close();
  },

  async size({ browser, base, errors }) {
    // Everything the page fetches, gzip-compressed as a static server sends it, stays under
    // the download budget; each file the page names is there.
    const page = await (await browser.createBrowserContext()).newPage();
    const fetched = new Set();
    page.on('requestfinished', (r) => fetched.add(new URL(r.url()).pathname));
    new Game(page, errors);
    await page.goto(`${base}/index.html?lang=en`, { waitUntil: 'load' });
    await page.waitForFunction('window.Module && Module.brimholtRunning === true', { timeout: 60000 });
    const icons = await page.evaluate(() => [...document.querySelectorAll('link[rel~=icon]')].map((l) => new URL(l.href).pathname));
    icons.forEach((i) => fetched.add(i));
    let total = 0;
    for (const name of fetched) {
      const file = path.join(WEB, name === '/' ? 'index.html' : name.slice(1));
      total += zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length;
    }
    if (!fetched.has('/brimholt.data') || !fetched.has('/brimholt.wasm')) throw new Error('the page fetched ' + [...fetched]);
    if (total > DOWNLOAD_BUDGET) throw new Error(`the download is ${(total / 1e6).toFixed(1)} MB, over ${DOWNLOAD_BUDGET / 1e6} MB`);
    await page.browserContext().close();
    return `${(total / 1e6).toFixed(1)} MB compressed, ${fetched.size} files`;
  },

  async foreign_script({ browser, base, errors }) {
    // A script named by the address runs only from this site: another site's is refused and
    // the game starts without it.
    const foreign = encodeURIComponent('http://localhost:9/evil.txt');
    const { context, page, game } = await open(browser, base, `seed=6&lang=en&script=${foreign}`, errors);
    await sleep(1500);
    if (!game.warnings.some((w) => w.includes('a script must come from this site')))
      throw new Error('no word of the refused script: ' + JSON.stringify(game.warnings));
    if (game.lines.some((l) => l.startsWith('@'))) throw new Error('a script ran');
    await context.close();
  },

  async reload({ browser, base, errors, scripts }) {
    fs.writeFileSync(path.join(scripts, 'monitor.txt'), monitorScript());
    const { context, page, game } = await open(browser, base, 'seed=4&lang=en&script=test/monitor.txt', errors);
    const first = await game.until('the main menu', (s) => s.nerdeyim === 1 && s.clock >= 1000, { fresh: false });
    if (first.sesler_acik !== 1) throw new Error('a fresh profile starts with the sound off');
    const stored = await page.evaluate('Module.brimholtStored || 0');
    await game.tap(...SOUND_SWITCH);
    await game.until('the sound switched off', (s) => s.sesler_acik === 0);
    await page.waitForFunction(`(Module.brimholtStored || 0) > ${stored}`, { timeout: 10000 });
    game.lines.length = 0;
    await page.reload({ waitUntil: 'load' });
    await page.waitForFunction('window.Module && Module.brimholtRunning === true', { timeout: 60000 });
    const after = await game.until('the menu after the reload', (s) => s.nerdeyim === 1, { fresh: false });
    if (after.sesler_acik !== 0) throw new Error('the sound switch came back on after a reload');
    await context.close();
  },

  // The heaviest stretch of play, village 12 late on (the remains of ten attacks, the last
  // one's enemies alive): a recording of the native built-in player replayed in the page
  // at real time, from a profile with every village open. Every frame's WebGL draw calls
  // are counted and the frames timed in the page; the game clock, read from @state lines
  // put at the recording's waits, must keep to real time through the whole replay.
  async heavy({ browser, base, errors, scripts }) {
    const docs = fs.mkdtempSync(path.join(os.tmpdir(), 'brimholt-web-docs-'));
    const profile = ['5', ...Array(12).fill('1'), ...Array(12).fill('0'), '1', '1', '0'].join('\n');
    fs.writeFileSync(path.join(docs, 'profil.txt'), profile);
    const rec = path.join(OUT, 'village12.rec');
    try {
      execFileSync(NATIVE, ['--headless', '--autoplay', '--from', '12', '--until', '12', '--seed', '1', '--lang', 'en',
        '--docs', docs, '--record', rec], { env: { ...process.env, SDL_VIDEODRIVER: 'dummy', SDL_AUDIODRIVER: 'dummy' },
        stdio: ['ignore', 'ignore', 'ignore'] });
    } finally {
      fs.rmSync(docs, { recursive: true, force: true });
    }
    // A state line after every wait: the clock, read as the replay goes (nothing else changes).
    const lines = fs.readFileSync(rec, 'utf8').split('\n').filter((l) => l && !l.startsWith('#'));
    fs.writeFileSync(path.join(scripts, 'village12.txt'),
      lines.flatMap((l) => (l.startsWith('wait ') ? [l, 'state'] : [l])).join('\n') + '\n');

    // The profile first, as the game keeps it, then the replay in a fresh start.
    const { context, page } = await open(browser, base, 'seed=1&lang=en', errors);
    await page.evaluate(async (text) => {
      FS.writeFile('/docs/profil.txt', text);
      await new Promise((resolve, reject) => FS.syncfs(false, (err) => (err ? reject(err) : resolve())));
    }, profile);
    await page.evaluateOnNewDocument(() => {
      window.__frames = [];  // [time of the frame, its draw calls]
      window.__states = [];  // [time, game clock]
      let draws = 0;
      for (const proto of [WebGLRenderingContext.prototype, WebGL2RenderingContext.prototype])
        for (const name of ['drawArrays', 'drawElements']) {
          const real = proto[name];
          proto[name] = function (...a) { ++draws; return real.apply(this, a); };
        }
      const frame = (t) => { window.__frames.push([t, draws]); draws = 0; requestAnimationFrame(frame); };
      requestAnimationFrame(frame);
      const log = console.log;
      console.log = (...a) => {
        const text = String(a[0]);
        if (text.startsWith('@state ')) window.__states.push([performance.now(), JSON.parse(text.slice(7)).clock]);
        log.apply(console, a);
      };
    });
    await page.goto(`${base}/index.html?seed=1&lang=en&script=test/village12.txt`, { waitUntil: 'load' });
    await page.waitForFunction('window.Module && Module.brimholtRunning === true', { timeout: 60000 });
    // The replay lasts as long as its game (about 330 s): looked at every few seconds.
    for (const end = Date.now() + 480000; !(await page.evaluate('Module.brimholtEnded !== undefined'));) {
      if (Date.now() > end) throw new Error('the replay did not end');
      await sleep(2000);
    }
    const { frames, states } = await page.evaluate(() => ({ frames: window.__frames, states: window.__states }));
    await context.close();
    if (states.length < 10) throw new Error(`the replay printed ${states.length} states`);
    // The wall time at which the game clock passed `clock`, between the states around it.
    const wallAt = (clock) => {
      const i = states.findIndex(([, c]) => c >= clock);
      if (i <= 0) throw new Error(`the replay never reached ${clock} ms (last ${states[states.length - 1][1]})`);
      const [[t0, c0], [t1, c1]] = [states[i - 1], states[i]];
      return t0 + ((clock - c0) * (t1 - t0)) / Math.max(1e-9, c1 - c0);
    };
    const [from, to] = [wallAt(HEAVY_FROM_MS), wallAt(HEAVY_TO_MS)];
    const heavy = frames.filter(([t]) => t >= from && t < to);
    const fps = (1000 * heavy.length) / (to - from);
    const most = Math.max(...heavy.map(([, d]) => d));
    // The clock's pace over the long waits (most of the game): a frame the driver spends on
    // a script line moves no time, which the long waits make negligible.
    let clock = 0, wall = 0;
    for (let i = 1; i < states.length; ++i) {
      if (states[i][1] - states[i - 1][1] < LONG_WAIT_MS) continue;
      clock += states[i][1] - states[i - 1][1];
      wall += states[i][0] - states[i - 1][0];
    }
    const pace = clock / wall;
    const said = `${fps.toFixed(1)} fps and at most ${most} draw calls a frame over game time ` +
      `${HEAVY_FROM_MS / 1000}-${HEAVY_TO_MS / 1000} s; the clock ran at ${pace.toFixed(4)} x real time ` +
      `over ${(clock / 1000).toFixed(0)} s of long waits`;
    if (most > MAX_DRAWS) throw new Error(said);
    // The frame rate is the machine's as much as the game's: said, never a failure (speed
    // is measured, not tested). A slow frame must not slow the game: the clock catches up.
    if (Math.abs(pace - 1) > 0.01) throw new Error(said);
    return said;
  },

  async parity({ browser, base, errors, scripts }) {
    // A seeded script of touches, the same in both: a player's first minute of village 1.
    const script = fs.readFileSync(path.join(HERE, 'parity.txt'), 'utf8');
    fs.writeFileSync(path.join(scripts, 'parity.txt'), script);
    const { context, page, game } = await open(browser, base, 'seed=7&lang=en&script=test/parity.txt', errors);
    await page.waitForFunction('Module.brimholtEnded !== undefined', { timeout: 120000 });
    const status = await page.evaluate('Module.brimholtEnded');
    const want = native(['--seed', '7'], script).split('\n').filter((l) => l.startsWith('@'));
    const got = game.lines.filter((l) => l.startsWith('@'));
    if (status !== 0) throw new Error('the script ended with status ' + status);
    if (want.length === 0) throw new Error('the native game printed no @ lines');
    for (let i = 0; i < Math.max(want.length, got.length); ++i) {
      if (!sameLine(want[i], got[i])) {
        fs.writeFileSync(path.join(OUT, 'parity-native.txt'), want.join('\n') + '\n');
        fs.writeFileSync(path.join(OUT, 'parity-browser.txt'), got.join('\n') + '\n');
        throw new Error(`@ line ${i + 1} differs (both in ${OUT}):\n  native  ${want[i]}\n  browser ${got[i]}`);
      }
    }
    await context.close();
  },
};

// ---- run ---------------------------------------------------------------------------------------
const { server, scripts } = await serve();
const base = `http://127.0.0.1:${server.address().port}`;
const browser = await puppeteer.launch({
  executablePath: CHROMIUM,
  headless: true,
  args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--disable-gpu-sandbox',
    '--no-first-run', '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
    '--disable-backgrounding-occluded-windows', `--window-size=${W},${H}`],
});
let failed = 0;
for (const [name, run] of Object.entries(cases)) {
  if (ONLY && ONLY !== name) continue;
  const errors = [];
  const started = Date.now();
  try {
    const note = await run({ browser, base, errors, scripts });
    if (errors.length) throw new Error(errors.join('\n  '));
    console.log(`ok ${name} (${((Date.now() - started) / 1000).toFixed(1)} s${note ? '; ' + note : ''})`);
  } catch (e) {
    ++failed;
    console.log(`FAIL ${name}: ${e.message}${errors.length ? '\n  ' + errors.join('\n  ') : ''}`);
  }
}
await browser.close();
server.close();
if (!KEEP) fs.rmSync(OUT, { recursive: true, force: true });
process.exit(failed ? 1 : 0);
