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
const SOURCE_WEB = path.resolve(opt('source', path.join(HERE, '..')));  // the repository's web/
const ONLY = opt('only', null);
const KEEP = opt('keep', null);  // where screenshots are kept for a look (default: a temporary dir)
const OUT = KEEP ? path.resolve(KEEP) : fs.mkdtempSync(path.join(os.tmpdir(), 'brimholt-web-'));
fs.mkdirSync(OUT, { recursive: true });

// ---- a static server: the site's files, and this directory's scripts under /test/ -------------
// `site.root` is the site served (a test may switch it to another version); `site.faults`
// maps a file's pattern to what goes wrong with it: 'reset' (the connection dropped, no
// answer), '404', 'cut' (the whole length announced, half of it sent), 'damaged' (the right
// length, a changed byte) or 'slow' (sent whole, after a pause); `site.down` drops every
// connection but the test scripts' (the game's site is offline); `site.log` lists the paths
// asked for.
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.mjs': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.png': 'image/png', '.txt': 'text/plain',
  '.webmanifest': 'application/manifest+json', '.jpg': 'image/jpeg', '.ogg': 'audio/ogg' };
const site = { root: path.join(WEB, 'www'), faults: [], down: false, log: [] };
function serve() {
  const scripts = path.join(OUT, 'scripts');
  fs.mkdirSync(scripts, { recursive: true });
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    site.log.push(url.pathname);
    if (site.down && !url.pathname.startsWith('/test/')) {  // the test's own scripts still come
      req.socket.destroy();
      return;
    }
    const [root, rel] = url.pathname.startsWith('/test/')
      ? [scripts, url.pathname.slice('/test/'.length)]
      : [site.root, url.pathname === '/' ? 'index.html' : url.pathname.slice(1)];
    const file = path.resolve(root, decodeURIComponent(rel));
    const fault = site.faults.find((f) => f.pattern.test(url.pathname));
    if (fault && fault.kind === 'reset') {
      req.socket.destroy();
      return;
    }
    if ((fault && fault.kind === '404') || !file.startsWith(root + path.sep) || !fs.existsSync(file) ||
        !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end('not found');
      return;
    }
    let body = fs.readFileSync(file);
    const headers = { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
      'Content-Length': body.length, 'Cache-Control': 'no-store' };
    if (fault && fault.kind === 'damaged') {
      body = Buffer.from(body);
      body[body.length >> 1] ^= 0xff;
    }
    res.writeHead(200, headers);
    if (fault && fault.kind === 'cut') {
      res.write(body.subarray(0, body.length >> 1), () => setTimeout(() => req.socket.destroy(), 50));
      return;
    }
    if (fault && fault.kind === 'slow') {
      setTimeout(() => res.end(body), fault.ms || 2000);
      return;
    }
    res.end(body);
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
    page.on('requestfailed', (r) => errors.push('request failed: ' + r.url() + ' (' + (r.failure() && r.failure().errorText) + ')'));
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

// A fresh browser context (its own storage). Chromium now and then refuses the first
// attempt right after another context with a service worker closed ("Session with given id
// not found"): asked again once.
async function freshContext(browser) {
  try {
    return await browser.createBrowserContext();
  } catch (e) {
    if (!/Session with given id not found/.test(e.message)) throw e;
    await sleep(500);
    return browser.createBrowserContext();
  }
}

// A page of the game in `context` (default: a fresh one, its own storage); waits until the
// game runs unless `running` is false.
async function open(browser, base, query, errors, { context = null, viewport = null, running = true } = {}) {
  context = context || await freshContext(browser);
  const page = await context.newPage();
  await page.setViewport(viewport || { width: W, height: H, deviceScaleFactor: 1 });
  const game = new Game(page, errors);
  await page.goto(`${base}/index.html?${query}`, { waitUntil: 'load' });
  if (running) await page.waitForFunction('window.Module && Module.brimholtRunning === true', { timeout: 60000 });
  return { context, page, game };
}

// The loading line's text and whether its retry button shows.
const loadingLine = (page) => page.evaluate(() => ({
  shown: !document.getElementById('loading').hidden,
  text: document.getElementById('progress').textContent,
  retry: !document.getElementById('retry').hidden ? document.getElementById('retry').textContent : null,
}));
async function lineSays(page, what, pred, timeout = 20000) {
  const end = Date.now() + timeout;
  for (;;) {
    const l = await loadingLine(page);
    if (pred(l)) return l;
    if (Date.now() > end) throw new Error(`the loading line never said ${what}: ${JSON.stringify(l)}`);
    await sleep(50);
  }
}
const TEXT = {
  en: { failed: 'The download failed. Check the connection and try again.', cut: 'The download was cut off. Try again.',
    damaged: 'A downloaded file is damaged. Try again.', retry: 'Try again', otherTab: 'Brimholt is open in another tab.',
    movedAway: 'Brimholt is now playing in another tab.', playHere: 'Play here', rotate: 'Turn your phone sideways to play.',
    loading: 'Loading', village: 'Loading the village' },
  tr: { failed: 'İndirme olmadı. Bağlantıyı denetleyip yeniden deneyin.', cut: 'İndirme yarıda kesildi. Yeniden deneyin.',
    damaged: 'İndirilen bir dosya bozuk. Yeniden deneyin.', retry: 'Yeniden dene', otherTab: 'Brimholt başka bir sekmede açık.',
    movedAway: 'Brimholt artık başka bir sekmede oynanıyor.', playHere: 'Burada oyna', rotate: 'Oynamak için telefonu yan çevirin.',
    loading: 'Yükleniyor', village: 'Kasaba yükleniyor' },
};
const notice = (page) => page.evaluate(() => document.getElementById('notice').hidden ? null : {
  text: document.getElementById('notice-text').textContent, button: document.getElementById('notice-button').textContent });
const siteBuild = (root) => JSON.parse(/var BRIMHOLT_BUILD = (\{.*?\});<\/script>/.exec(fs.readFileSync(path.join(root, 'index.html'), 'utf8'))[1]);
// Every file of a version but the page and the worker.
const buildFiles = (b) => [b.program.js, b.program.wasm, b.program.data, b.manifest, ...Object.values(b.icons),
  ...Object.values(b.villages).flat()].map((e) => e.url);
// Waits until the site's service worker runs `version` with its cache filled.
async function workerReady(page, version, timeout = 30000) {
  await page.waitForFunction(async (v) => {
    const reg = await navigator.serviceWorker.getRegistration();
    return !!(reg && reg.active && !reg.installing && !reg.waiting && (await caches.has('brimholt-' + v)));
  }, { timeout, polling: 200 }, version).catch(() => { throw new Error('the service worker of ' + version + ' never took over'); });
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
const DOWNLOAD_BUDGET = 20e6;  // bytes, compressed: the whole site
const FIRST_FRAME_BUDGET = 4e6;  // bytes, compressed: what the main menu needs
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
    const context = await freshContext(browser);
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
    // The backing store: the device's pixels, but no more than 1280 x 720 times 1.5.
    const store = await page.evaluate(() => [canvas.width, canvas.height]);
    if (store[0] > 1920 || store[1] > 1080 || store[0] < box.w * 2)
      throw new Error(`the backing store is ${store.join(' x ')} for a canvas of ${box.w} x ${box.h} at 3 device pixels a pixel`);
    // A touch drags a machine gun onto an area: no tooltip then, nor after.
    await sleep(3200);  // the village's opening
    const from = at(...GUN_IN_SHOP), to = at(...AREA_1);
    await page.touchscreen.touchStart(...from);
    for (let i = 1; i <= 8; ++i) {
      await page.touchscreen.touchMove(from[0] + (to[0] - from[0]) * i / 8, from[1] + (to[1] - from[1]) * i / 8);
      await sleep(30);
    }
    await page.touchscreen.touchEnd();
    await game.until('the machine gun placed by a touch', (s) => s.toplam_silah === 1);
    await sleep(1500);  // three times the rest a tooltip waits for
    const tips = game.states().filter((s) => s.tooltip);
    if (tips.length) throw new Error('a tooltip after a touch: ' + JSON.stringify(tips[tips.length - 1].tooltip));
    // The fullscreen button lies on the bottom edge in a village, clear of the HUD's controls
    // (the shop along the top, the corners' buttons).
    await page.waitForFunction('document.getElementById("fullscreen").classList.contains("village")', { timeout: 3000 });
    const fs_ = await page.evaluate(() => {
      const r = document.getElementById('fullscreen').getBoundingClientRect();
      return { x: r.x, y: r.y, w: r.width, h: r.height };
    });
    const cx = (fs_.x + fs_.w / 2 - box.x) * W / box.w, top = (fs_.y - box.y) * H / box.h;
    if (top < H - 60 || cx < 200 || cx > W - 200) throw new Error('the fullscreen button is at ' + JSON.stringify(fs_));
    await page.tap('#fullscreen');
    await page.waitForFunction('document.fullscreenElement && document.fullscreenElement.id === "stage"', { timeout: 5000 })
      .catch(() => { throw new Error('the fullscreen button did not go fullscreen'); });
    await page.keyboard.press('F11');
    await page.waitForFunction('!document.fullscreenElement', { timeout: 5000 })
      .catch(() => { throw new Error('F11 did not leave fullscreen'); });
    // Held upright: the hint to turn the phone, in the player's language, over the game.
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: false });
    const hint = await page.evaluate(() => {
      const r = document.getElementById('rotate');
      return { shown: getComputedStyle(r).display !== 'none', text: r.textContent.trim(), w: r.getBoundingClientRect().width };
    });
    if (!hint.shown || hint.text !== TEXT.en.rotate || hint.w < 390) throw new Error('upright, the hint: ' + JSON.stringify(hint));
    await context.close();
  },

  async desktop_hint({ browser, base, errors }) {
    // A desktop window taller than wide gets no rotate hint: a mouse, not a phone.
    const { context, page } = await open(browser, base, 'seed=17&lang=tr', errors,
      { viewport: { width: 600, height: 900, deviceScaleFactor: 1 } });
    const shown = await page.evaluate(() => getComputedStyle(document.getElementById('rotate')).display !== 'none');
    if (shown) throw new Error('a desktop window shows the rotate hint');
    await context.close();
  },

  async size({ browser, base, errors, scripts }) {
    // The first frame (the main menu) needs only the page, the program and the menu's assets:
    // at most FIRST_FRAME_BUDGET gzip-compressed, as a static server sends them; no village's
    // background or music is fetched before the village select screen. Then the village
    // select screen fetches the open villages' (village 1 for a fresh profile) and the whole
    // site stays under the download budget.
    site.log.length = 0;
    fs.writeFileSync(path.join(scripts, 'monitor.txt'), monitorScript());
    const { context, page, game } = await open(browser, base, 'seed=8&lang=en&villages=later&script=test/monitor.txt', errors);
    const first = [...new Set(site.log)].filter((p) => !p.startsWith('/test/'));
    const gz = (name) => zlib.gzipSync(fs.readFileSync(path.join(site.root, name === '/' ? 'index.html' : name.slice(1))), { level: 9 }).length;
    const bytes = first.reduce((sum, name) => sum + gz(name), 0);
    if (first.some((p) => p.startsWith('/villages/'))) throw new Error('a village was fetched for the menu: ' + first);
    if (!first.some((p) => /^\/brimholt\.[0-9a-f]+\.wasm$/.test(p))) throw new Error('the page fetched ' + first);
    if (bytes > FIRST_FRAME_BUDGET) throw new Error(`the first frame needs ${(bytes / 1e6).toFixed(2)} MB, over ${FIRST_FRAME_BUDGET / 1e6} MB`);
    await game.until('the main menu', (s) => s.nerdeyim === 1 && s.clock >= 1000, { fresh: false });
    await game.tap(...MENU_START);
    await game.until('village select', (s) => s.nerdeyim === 2);
    await page.waitForFunction('Module.brimholtVillageHere(1) === 1', { timeout: 20000 });
    const later = [...new Set(site.log)].filter((p) => p.startsWith('/villages/'));
    if (later.length !== 2 || !later.every((p) => /^\/villages\/map1(muzik)?\./.test(p)))
      throw new Error('the village select screen of a fresh profile fetched ' + later);
    let total = 0;
    for (const f of fs.readdirSync(site.root, { recursive: true }))
      if (fs.statSync(path.join(site.root, f)).isFile()) total += gz('/' + f);
    if (total > DOWNLOAD_BUDGET) throw new Error(`the site is ${(total / 1e6).toFixed(1)} MB, over ${DOWNLOAD_BUDGET / 1e6} MB`);
    await context.close();
    return `${(bytes / 1e6).toFixed(2)} MB compressed to the menu in ${first.length} files, ${(total / 1e6).toFixed(1)} MB in all`;
  },

  async lazy_village({ browser, base, errors, scripts }) {
    // A village whose files are still on their way: the tap waits with a progress line (in
    // the player's language) and enters the village when they come.
    fs.writeFileSync(path.join(scripts, 'monitor.txt'), monitorScript());
    site.faults = [{ pattern: /^\/villages\/map1\./, kind: 'slow', ms: 2500 }];
    try {
      const { context, page, game } = await open(browser, base, 'seed=9&lang=tr&villages=later&script=test/monitor.txt', errors);
      await game.until('the main menu', (s) => s.nerdeyim === 1 && s.clock >= 1000, { fresh: false });
      await game.tap(...MENU_START);
      await game.until('village select', (s) => s.nerdeyim === 2);
      await game.tap(...VILLAGE_1);
      const l = await lineSays(page, 'the village\'s progress', (l) => l.shown && l.text.startsWith(TEXT.tr.village));
      if (game.last().nerdeyim !== 2) throw new Error('the village was entered before its files came');
      await game.until('village 1 once its files came', (s) => s.nerdeyim === 3 && s.mapno === 1, { timeout: 20000 });
      const after = await loadingLine(page);
      if (after.shown) throw new Error('the progress line stayed: ' + JSON.stringify(after));
      await context.close();
      return `"${l.text}"`;
    } finally {
      site.faults = [];
    }
  },

  async failures({ browser, base, scripts }) {
    // Each file the page downloads, reset, 404'd, cut or damaged by the server: one line in
    // the player's language with a retry button, which starts the game once the file is
    // served right again. Then a village's file, when the player taps the village.
    const b = siteBuild(site.root);
    const files = { js: b.program.js.url, wasm: b.program.wasm.url, data: b.program.data.url };
    const kinds = { reset: 'failed', 404: 'failed', cut: 'cut', damaged: 'damaged' };
    const seen = [];
    let i = 0;
    try {
      await programFaults();
      await villageFault();
    } finally {
      site.faults = [];
    }
    return seen.length + ' program faults and a village\'s';

    async function programFaults() {
      for (const [name, url] of Object.entries(files)) {
        for (const [kind, says] of Object.entries(kinds)) {
          const lang = ++i % 2 ? 'en' : 'tr';
          site.faults = [{ pattern: new RegExp('^/' + url.replace(/\./g, '\\.') + '$'), kind }];
          const { context, page } = await open(browser, base, `seed=10&lang=${lang}`, [], { running: false });
          const l = await lineSays(page, `a ${kind} ${name}`, (l) => l.retry !== null);
          if (l.text !== TEXT[lang][says] || l.retry !== TEXT[lang].retry)
            throw new Error(`a ${kind} ${name} says ${JSON.stringify(l)}, not "${TEXT[lang][says]}"`);
          site.faults = [];
          await page.click('#retry');
          await page.waitForFunction('Module.brimholtRunning === true', { timeout: 60000 })
            .catch(() => { throw new Error(`the retry after a ${kind} ${name} did not start the game`); });
          seen.push(`${name} ${kind}`);
          await context.close();
        }
      }
    }

    async function villageFault() {
      // A village's music cut off: the player taps village 1 and gets the line and its button.
      fs.writeFileSync(path.join(scripts, 'monitor.txt'), monitorScript());
      site.faults = [{ pattern: /^\/villages\/map1muzik\./, kind: 'cut' }];
      const { context, page, game } = await open(browser, base, 'seed=11&lang=en&villages=later&script=test/monitor.txt', []);
      await game.until('the main menu', (s) => s.nerdeyim === 1 && s.clock >= 1000, { fresh: false });
      await game.tap(...MENU_START);
      await game.until('village select', (s) => s.nerdeyim === 2);
      await sleep(500);
      await game.tap(...VILLAGE_1);
      const l = await lineSays(page, 'a cut village file', (l) => l.retry !== null);
      if (l.text !== TEXT.en.cut) throw new Error('a cut village file says ' + JSON.stringify(l));
      if (game.last().nerdeyim !== 2) throw new Error('a village without its music was entered');
      site.faults = [];
      await page.click('#retry');
      await game.until('village 1 after the retry', (s) => s.nerdeyim === 3 && s.mapno === 1, { timeout: 20000 });
      await context.close();
    }
  },

  async tabs({ browser, base, errors, scripts }) {
    // Two tabs of one browser: the second says the game is open in the first and offers to
    // play there; taking it stops the first (which says so and writes nothing more) and the
    // second reads what the first wrote. Then the first takes it back.
    fs.writeFileSync(path.join(scripts, 'monitor.txt'), monitorScript());
    const a = await open(browser, base, 'seed=12&lang=en&script=test/monitor.txt', errors);
    await a.game.until('the main menu in the first tab', (s) => s.nerdeyim === 1 && s.clock >= 1000, { fresh: false });
    await a.game.tap(...SOUND_SWITCH);
    await a.game.until('the sound switched off in the first tab', (s) => s.sesler_acik === 0);
    const b = await open(browser, base, 'seed=12&lang=tr&script=test/monitor.txt', errors, { context: a.context, running: false });
    await b.page.waitForFunction('!document.getElementById("notice").hidden', { timeout: 20000 });
    const said = await notice(b.page);
    if (said.text !== TEXT.tr.otherTab || said.button !== TEXT.tr.playHere) throw new Error('the second tab says ' + JSON.stringify(said));
    if (await b.page.evaluate('!!(window.Module && Module.wasmBinary)')) throw new Error('the second tab downloaded the game');
    await b.page.bringToFront();
    await b.page.click('#notice-button');
    await b.page.waitForFunction('Module.brimholtRunning === true', { timeout: 60000 });
    const moved = await notice(a.page);
    if (!moved || moved.text !== TEXT.en.movedAway) throw new Error('the first tab says ' + JSON.stringify(moved));
    const first = await b.game.until('the main menu in the second tab', (s) => s.nerdeyim === 1, { fresh: false });
    if (first.sesler_acik !== 0) throw new Error('the second tab did not read what the first wrote');
    // The first tab has stopped: its clock stands, and a touch there changes nothing.
    const stood = a.game.states().length, stored = await a.page.evaluate('Module.brimholtStored || 0');
    await a.game.tap(...SOUND_SWITCH);
    await sleep(1000);
    if (a.game.states().length > stood + 1) throw new Error('the first tab plays on after the second took the game');
    if ((await a.page.evaluate('Module.brimholtStored || 0')) !== stored) throw new Error('the stopped tab wrote');
    await b.game.tap(...SOUND_SWITCH);
    await b.game.until('the sound back on in the second tab', (s) => s.sesler_acik === 1);
    // "Play here" in the first tab: it starts again with the second tab's progress.
    a.game.lines.length = 0;
    await a.page.bringToFront();
    await Promise.all([a.page.waitForNavigation({ waitUntil: 'load' }), a.page.click('#notice-button')]);
    await a.page.waitForFunction('window.Module && Module.brimholtRunning === true', { timeout: 60000 });
    const back = await a.game.until('the menu in the first tab again', (s) => s.nerdeyim === 1, { fresh: false });
    if (back.sesler_acik !== 1) throw new Error('the first tab did not read what the second wrote');
    await b.page.waitForFunction('!document.getElementById("notice").hidden', { timeout: 10000 })
      .catch(() => { throw new Error('the second tab did not stop'); });
    await a.context.close();
  },

  async install({ browser, base, errors, scripts }) {
    // Chromium finds the site installable (a manifest with 192 and 512 pixel icons, landscape,
    // fullscreen; a service worker); the browser is asked to keep the storage at the first
    // write of the progress, not before.
    fs.writeFileSync(path.join(scripts, 'monitor.txt'), monitorScript());
    // Not a fresh context: Chromium installs nothing from one (it counts as incognito).
    const context = browser.defaultBrowserContext();
    const page = await context.newPage();
    await page.evaluateOnNewDocument(() => {
      window.__persistAsked = 0;
      const ask = navigator.storage.persist.bind(navigator.storage);
      navigator.storage.persist = () => { ++window.__persistAsked; return ask(); };
    });
    const game = new Game(page, errors);
    await page.setViewport({ width: W, height: H, deviceScaleFactor: 1 });
    await page.goto(`${base}/index.html?seed=13&lang=en&script=test/monitor.txt`, { waitUntil: 'load' });
    await page.waitForFunction('window.Module && Module.brimholtRunning === true', { timeout: 60000 });
    const b = siteBuild(site.root);
    await workerReady(page, b.version);
    const cdp = await page.createCDPSession();
    const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
    if (installabilityErrors.length) throw new Error('not installable: ' + JSON.stringify(installabilityErrors));
    const { url, data } = await cdp.send('Page.getAppManifest');
    const m = JSON.parse(data);
    if (!url.includes('manifest.') || m.display !== 'fullscreen' || m.orientation !== 'landscape' || !m.theme_color ||
        !m.background_color || m.name !== 'Brimholt')
      throw new Error('the manifest: ' + data);
    for (const size of [192, 512]) {
      const icon = m.icons.find((i) => i.sizes === `${size}x${size}`);
      const png = icon && fs.readFileSync(path.join(site.root, icon.src));
      if (!png || png.readUInt32BE(16) !== size || png.readUInt32BE(20) !== size) throw new Error(`no ${size} pixel icon`);
    }
    // A fresh profile writes at its first start (the first-run marker): storage is asked
    // for then, once, and not again at later writes.
    await game.until('the main menu', (s) => s.nerdeyim === 1 && s.clock >= 1000, { fresh: false });
    await page.waitForFunction('Module.brimholtPersisted !== undefined', { timeout: 10000 })
      .catch(() => { throw new Error('persistent storage was not asked for at the first write'); });
    const stored = await page.evaluate('Module.brimholtStored || 0');
    await game.tap(...SOUND_SWITCH);
    await game.until('the sound switched off', (s) => s.sesler_acik === 0);
    await page.waitForFunction(`(Module.brimholtStored || 0) > ${stored}`, { timeout: 10000 });
    if ((await page.evaluate('__persistAsked')) !== 1) throw new Error('persistent storage asked for more than once');
    await page.close();
  },

  async offline({ browser, base, errors, scripts }) {
    // Once the service worker has the version, the game reloads and plays with the server
    // gone: the menu, and village 1 (fetched at the first start).
    fs.writeFileSync(path.join(scripts, 'monitor.txt'), monitorScript());
    const { context, page, game } = await open(browser, base, 'seed=14&lang=en&script=test/monitor.txt', errors);
    await workerReady(page, siteBuild(site.root).version);
    site.down = true;
    try {
      game.lines.length = 0;
      const offlineErrors = [];
      page.removeAllListeners('requestfailed');
      page.on('requestfailed', (r) => offlineErrors.push(r.url()));
      await page.reload({ waitUntil: 'load' });
      await page.waitForFunction('window.Module && Module.brimholtRunning === true', { timeout: 60000 });
      await game.until('the main menu offline', (s) => s.nerdeyim === 1 && s.clock >= 1000, { fresh: false });
      await game.tap(...MENU_START);
      await game.until('village select offline', (s) => s.nerdeyim === 2);
      await game.tap(...VILLAGE_1);
      await game.until('village 1 offline', (s) => s.nerdeyim === 3 && s.mapno === 1);
      const game_files = offlineErrors.filter((u) => !u.includes('/test/'));
      if (game_files.length) throw new Error('offline, these failed: ' + game_files.join(' '));
    } finally {
      site.down = false;
    }
    await context.close();
  },

  async update({ browser, base, errors, scripts }) {
    // A new version on the server: the start right after it still runs the old one whole
    // (the worker fills the new one's cache meanwhile); the next start runs the new one
    // whole, and the old one's cache is gone.
    const v1 = siteBuild(site.root);
    const two = path.join(OUT, 'site-two');
    execFileSync('/usr/bin/python3', [path.join(HERE, 'stage.py'), WEB, SOURCE_WEB, two, '--stamp', 'two'], { stdio: 'ignore' });
    const v2 = siteBuild(two);
    fs.writeFileSync(path.join(scripts, 'monitor.txt'), monitorScript());
    const { context, page } = await open(browser, base, 'seed=15&lang=en&script=test/monitor.txt', errors);
    await workerReady(page, v1.version);
    const versionOf = () => page.evaluate('BRIMHOLT_BUILD.version');
    const oneVersion = (log, b) => {
      const other = log.filter((p) => /\.[0-9a-f]{12}\./.test(p) && !buildFiles(b).includes(p.slice(1)));
      if (other.length) throw new Error(`version ${b.version} fetched files of another: ${other}`);
    };
    const old = site.root;
    site.root = two;
    try {
      site.log.length = 0;
      await page.reload({ waitUntil: 'load' });
      await page.waitForFunction('window.Module && Module.brimholtRunning === true', { timeout: 60000 });
      if ((await versionOf()) !== v1.version) throw new Error('the start right after the update is not the old version whole');
      await workerReady(page, v2.version, 60000);
      site.log.length = 0;
      await page.reload({ waitUntil: 'load' });
      await page.waitForFunction('window.Module && Module.brimholtRunning === true', { timeout: 60000 });
      if ((await versionOf()) !== v2.version || (await page.evaluate('BRIMHOLT_BUILD.stamp')) !== 'two')
        throw new Error('the next start did not take the new version: ' + (await versionOf()));
      oneVersion(site.log, v2);
      const js = await page.evaluate(async (u) => (await (await fetch(u)).text()).includes('version mark: two'), v2.program.js.url);
      if (!js) throw new Error('the program is not the new version\'s');
      await page.waitForFunction((v) => caches.keys().then((k) => !k.includes('brimholt-' + v)), { timeout: 10000 }, v1.version)
        .catch(() => { throw new Error('the old version\'s cache stayed'); });
    } finally {
      site.root = old;
    }
    await context.close();
    return `${v1.version} -> ${v2.version}`;
  },

  async script_frames({ browser, base, errors, scripts }) {
    // The page's driver runs every line up to the next wait in one frame: 200 state lines
    // between two waits come out within a frame or two (one a frame would take 200).
    let script = 'wait 500\n';
    for (let i = 0; i < 200; ++i) script += 'state\n';
    script += 'wait 100\nstate\n';
    fs.writeFileSync(path.join(scripts, 'frames.txt'), script);
    const context = await freshContext(browser);
    const page = await context.newPage();
    await page.evaluateOnNewDocument(() => {
      window.__frames = 0;
      const tick = () => { ++window.__frames; requestAnimationFrame(tick); };
      requestAnimationFrame(tick);
      window.__stateFrames = [];
      const log = console.log;
      console.log = function (line) {
        if (String(line).startsWith('@state ')) window.__stateFrames.push(window.__frames);
        return log.apply(console, arguments);
      };
    });
    const game = new Game(page, errors);
    await page.goto(`${base}/index.html?seed=16&lang=en&script=test/frames.txt`, { waitUntil: 'load' });
    await page.waitForFunction('Module.brimholtEnded !== undefined', { timeout: 60000 });
    const frames = await page.evaluate('__stateFrames');
    const clocks = game.states().map((s) => s.clock);
    if (frames.length !== 201 || clocks.length !== 201) throw new Error(`${frames.length} state lines`);
    const spread = frames[199] - frames[0];
    if (spread > 2) throw new Error(`200 lines between two waits took ${spread} frames`);
    if (!clocks.slice(0, 200).every((c) => c === 500) || clocks[200] !== 600) throw new Error('the clock: ' + clocks.slice(-3));
    await context.close();
    return `${spread} frames`;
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
