// What the browser tests share: a static server for the site on 127.0.0.1, Debian's Chromium as
// a phone (390 x 844 CSS pixels, scale 3, touch), touch drags through the DevTools protocol, and
// waiting on the game's own state dump.
import { createRequire } from 'node:module';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';

const require = createRequire(import.meta.url);
const { chromium } = require(process.env.MERGE_PLAYWRIGHT || 'playwright-core');

export const SITE = process.env.MERGE_WEB_SITE;
export const OUT = process.env.MERGE_WEB_OUT || '.';
export const SOURCE = process.env.MERGE_SOURCE_DIR || '.';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// Serves `root` on 127.0.0.1 (a free port) as make serve-web does: a file's precompressed copy
// (.br, .gz) when the browser takes that encoding (unless `compress` is false: every file as it
// is, as a host that compresses nothing). Resolves to { url, close, sent, setDown }:
// `sent` counts the bytes of bodies sent, setDown(true) answers every request with a refusal
// (the network gone).
export function serve(root, { compress = true } = {}) {
  let down = false;
  const stats = { sent: 0 };
  const server = http.createServer((request, response) => {
    if (down) {
      request.socket.destroy();
      return;
    }
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = path.join(root, name === '/' ? 'index.html' : name);
    if (!file.startsWith(path.resolve(root) + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    const accepted = compress ? (request.headers['accept-encoding'] || '').split(',').map((a) => a.split(';')[0].trim()) : [];
    let encoding = null;
    let body = null;
    for (const [name_, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
      if (accepted.includes(name_) && fs.existsSync(file + suffix)) {
        encoding = name_;
        body = fs.readFileSync(file + suffix);
        break;
      }
    }
    if (body === null) {
      if (accepted.includes('gzip') && !/\.(png)$/.test(file)) {
        encoding = 'gzip';
        body = zlib.gzipSync(fs.readFileSync(file), { level: 9 });
      } else {
        body = fs.readFileSync(file);
      }
    }
    stats.sent += body.length;
    response.writeHead(200, {
      'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
      'Content-Length': body.length,
      'Cache-Control': 'no-cache',
      Vary: 'Accept-Encoding',
      ...(encoding ? { 'Content-Encoding': encoding } : {}),
    });
    response.end(body);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      resolve({
        url: `http://127.0.0.1:${server.address().port}/`,
        close: () => server.close(),
        get sent() { return stats.sent; },
        setDown: (value) => { down = value; },
      });
    });
  });
}

export async function launch() {
  return chromium.launch({
    executablePath: process.env.MERGE_CHROMIUM || '/usr/bin/chromium',
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'],
  });
}

const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const CHROMIUM_ARGS = ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist'];

// A phone with a profile folder of its own (not incognito, as an installed web app needs); the
// context is its own browser: close it when done.
export async function persistentPhone(userDataDir) {
  const context = await chromium.launchPersistentContext(userDataDir, {
    executablePath: process.env.MERGE_CHROMIUM || '/usr/bin/chromium', args: CHROMIUM_ARGS, ...PHONE,
  });
  const page = context.pages()[0] || await context.newPage();
  page.on('console', (message) => {
    if (process.env.MERGE_WEB_VERBOSE || message.type() === 'error') console.log(`  page: ${message.text()}`);
  });
  page.on('pageerror', (error) => console.log(`  page error: ${error.message}`));
  const cdp = await context.newCDPSession(page);
  return { context, page, cdp };
}

// `viewport` in CSS pixels (a 390 x 844 phone unless told).
export async function phone(browser, viewport = { width: 390, height: 844 }) {
  const context = await browser.newContext({
    viewport,
    deviceScaleFactor: 3,
    isMobile: true,
    hasTouch: true,
  });
  const page = await context.newPage();
  page.on('console', (message) => {
    if (process.env.MERGE_WEB_VERBOSE || message.type() === 'error') console.log(`  page: ${message.text()}`);
  });
  page.on('pageerror', (error) => console.log(`  page error: ${error.message}`));
  const cdp = await context.newCDPSession(page);
  return { context, page, cdp };
}

// Opens the game and waits for its first frame.
export async function open(page, url) {
  await page.goto(url);
  await page.waitForFunction(() => window.mergeGame && window.mergeGame.running, null, { timeout: 60000 });
}

export const dump = (page) => page.evaluate(() => window.mergeGame.dump());

// Waits until `predicate(dump)` holds; fails with the last dump after `seconds`.
export async function until(page, what, predicate, seconds = 30) {
  const end = Date.now() + seconds * 1000;
  let last = null;
  while (Date.now() < end) {
    last = await dump(page);
    if (last && predicate(last)) return last;
    await page.waitForTimeout(100);
  }
  throw new Error(`timed out waiting for ${what}; last state: ${JSON.stringify(last).slice(0, 2000)}`);
}

export function numberAt(state, x, y) {
  const chip = state.board && state.board.chips.find((c) => c.x === x && c.y === y);
  return chip ? chip.number ?? null : null;
}

export const cellToScreen = (page, x, y) => page.evaluate(([cx, cy]) => window.mergeGame.cellToScreen(cx, cy), [x, y]);

// One finger pressed on the first cell, moved through the others (a few touch moves each) and
// lifted. `extra` is a second finger put down and lifted in the middle of the drag.
export async function touchDrag(page, cdp, cells, extra = null) {
  const points = [];
  for (const [x, y] of cells) points.push(await cellToScreen(page, x, y));
  const finger = (p) => ({ x: p.x, y: p.y, id: 1, radiusX: 6, radiusY: 6, force: 1 });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [finger(points[0])] });
  await page.waitForTimeout(50);
  let at = points[0];
  for (let i = 1; i < points.length; i++) {
    const to = points[i];
    for (let s = 1; s <= 6; s++) {
      const p = { x: at.x + ((to.x - at.x) * s) / 6, y: at.y + ((to.y - at.y) * s) / 6 };
      const touches = [finger(p)];
      if (extra && i === 1 && s === 3) {
        touches.push({ ...finger(extra), id: 2 });
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: touches });
      } else if (extra && i === 1 && s > 3) {
        touches.push({ ...finger(extra), id: 2 });
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: touches });
      } else {
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: touches });
      }
      await page.waitForTimeout(20);
    }
    at = to;
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

// A tap of one finger on a point in CSS pixels.
export async function touchTap(page, cdp, at) {
  const finger = { x: at.x, y: at.y, id: 1, radiusX: 6, radiusY: 6, force: 1 };
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [finger] });
  await page.waitForTimeout(60);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

// Taps the top-most active object of that name (as a script's `tap` names it).
export async function tapObject(page, cdp, name) {
  const at = await page.evaluate((n) => window.mergeGame.objectToScreen(n), name);
  if (!at) throw new Error(`nothing named ${name} to tap`);
  await touchTap(page, cdp, at);
}

// The tutorial's six moves, each with what it makes.
export const TUTORIAL = [
  { path: [[0, 0], [0, 1], [1, 1], [2, 1], [2, 0]], at: [2, 0], number: 3 },
  { path: [[5, 1], [4, 1], [3, 1], [3, 0]], at: [3, 0], number: 4 },
  { path: [[5, 0], [5, 1], [4, 1], [3, 1], [2, 1], [2, 0]], at: [2, 0], number: 4 },
  { path: [[3, 0], [2, 0]], at: [2, 0], number: 5 },
  { path: [[1, 0], [2, 0]], at: [2, 0], number: 6 },
  // The sixth ends the turn: a row pushes the new 7 up from (4, 0).
  { path: [[2, 0], [3, 0], [4, 0]], at: null, number: 7 },
];
