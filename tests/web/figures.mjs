// Figures of the browser build on a phone (not a test; `scripts/test-web.sh --figures`):
// download size as it is, gzipped and brotli; first frame and first working tap on localhost, at
// 10 Mbit/s and on slow 3G, compressed and not; CPU per frame at
// normal speed and with the CPU slowed down four times, and memory.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import { SITE, launch, open, phone, serve, tapObject, until } from './browser.mjs';

const QUERY = '?seed=7&ads=none&clock=2026-06-01T12:00:00Z';
const FILES = ['index.html', 'merge-game.js', 'merge-game.wasm', 'merge-game.data'];

function sizes() {
  let raw = 0, gzipped = 0, brotli = 0;
  const kib = (n) => (n / 1024).toFixed(0).padStart(6);
  const rows = FILES.map((name) => {
    const bytes = fs.statSync(path.join(SITE, name)).size;
    const gz = fs.statSync(path.join(SITE, name + '.gz')).size;
    const br = fs.statSync(path.join(SITE, name + '.br')).size;
    raw += bytes;
    gzipped += gz;
    brotli += br;
    return `  ${name.padEnd(16)} ${kib(bytes)} KiB  ${kib(gz)} KiB gzipped  ${kib(br)} KiB brotli`;
  });
  rows.push(`  ${'all'.padEnd(16)} ${kib(raw)} KiB  ${kib(gzipped)} KiB gzipped  ${kib(brotli)} KiB brotli`);
  return rows.join('\n');
}

// Counts the page's WebGL draw calls (window.mergeDrawCalls), from before the game starts.
async function countDrawCalls(context) {
  await context.addInitScript(() => {
    window.mergeDrawCalls = 0;
    const kinds = [window.WebGLRenderingContext, window.WebGL2RenderingContext].filter(Boolean);
    for (const kind of kinds) {
      for (const name of ['drawArrays', 'drawElements']) {
        const original = kind.prototype[name];
        kind.prototype[name] = function (...args) {
          window.mergeDrawCalls++;
          return original.apply(this, args);
        };
      }
    }
  });
}

// Milliseconds from the start of navigation to the first frame drawn and to the first screen
// taking touches (`ready`), in a fresh phone.
async function firstFrame(browser, url, network) {
  const { context, page, cdp } = await phone(browser);
  await cdp.send('Network.enable');
  await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
  if (network) await cdp.send('Network.emulateNetworkConditions', network);
  await page.goto(url);
  await page.waitForFunction(() => window.mergeGame && window.mergeGame.running, null, { timeout: 300000 });
  const ms = await page.evaluate(async () => {
    await window.mergeGame.ready;
    return { frame: window.mergeGame.firstFrameMs, ready: window.mergeGame.readyMs };
  });
  await context.close();
  return ms;
}

// CPU time per frame over `seconds` of the running tutorial (the hand animates, the board is lit).
// Two views: the game's own timing around each frame (wall time, so a loaded machine inflates
// it), and the page's main-thread time from a sampling profile divided by the frames run.
async function frameCost(page, cdp, rate, seconds) {
  await cdp.send('Emulation.setCPUThrottlingRate', { rate });
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', { interval: 200 });
  await page.evaluate(() => window.mergeGame.resetFrameStats());
  const calls0 = await page.evaluate(() => window.mergeDrawCalls || 0);
  await cdp.send('Profiler.start');
  await page.waitForTimeout(seconds * 1000);
  const { profile } = await cdp.send('Profiler.stop');
  const stats = await page.evaluate(() => window.mergeGame.frameStats());
  stats.drawCalls = ((await page.evaluate(() => window.mergeDrawCalls || 0)) - calls0) / Math.max(1, stats.frames);
  stats.perSecond = stats.frames / seconds;
  stats.busyMsPerSecond = 0;
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  const idle = new Set(profile.nodes.filter((n) => n.callFrame.functionName === '(idle)').map((n) => n.id));
  let busyUs = 0;
  profile.samples.forEach((id, i) => { if (!idle.has(id)) busyUs += profile.timeDeltas[i] || 0; });
  stats.busyMs = busyUs / 1000 / Math.max(1, stats.frames);
  stats.busyMsPerSecond = busyUs / 1000 / seconds;
  return stats;
}

const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function main() {
  const server = await serve(SITE);
  const browser = await launch();
  try {
    console.log('Download:');
    console.log(sizes());
    const url = server.url + QUERY;
    const plain = await serve(SITE, { compress: false });
    const show = (runs) => `first frame ${median(runs.map((r) => r.frame)).toFixed(0)} ms, first working tap ` +
      `${median(runs.map((r) => r.ready)).toFixed(0)} ms (${runs.length} run${runs.length > 1 ? 's' : ''})`;
    const runs = async (count, address, network) => {
      const out = [];
      for (let i = 0; i < count; i++) out.push(await firstFrame(browser, address, network));
      return out;
    };
    // 10 Mbit/s down, 5 up, 20 ms round trip; and the browser's "slow 3G" (400 kbit/s down and up,
    // 400 ms round trip). Compressed as make serve-web sends the files, and as they are.
    const fast = { offline: false, latency: 20, downloadThroughput: 10e6 / 8, uploadThroughput: 5e6 / 8 };
    const slow3g = { offline: false, latency: 400, downloadThroughput: 400e3 / 8, uploadThroughput: 400e3 / 8 };
    console.log(`Localhost: ${show(await runs(3, url, null))}`);
    console.log(`10 Mbit/s, compressed: ${show(await runs(3, url, fast))}`);
    console.log(`10 Mbit/s, uncompressed: ${show(await runs(1, plain.url + QUERY, fast))}`);
    console.log(`Slow 3G, compressed: ${show(await runs(1, url, slow3g))}`);
    console.log(`Slow 3G, uncompressed: ${show(await runs(1, plain.url + QUERY, slow3g))}`);
    plain.close();

    const { context, page, cdp } = await phone(browser);
    await countDrawCalls(context);
    await open(page, url);
    await page.waitForTimeout(6000);
    const normal = await frameCost(page, cdp, 1, 5);
    const slowed = await frameCost(page, cdp, 4, 5);
    const line = (s) => `${s.meanMs.toFixed(2)} ms mean, ${s.maxMs.toFixed(1)} ms worst in the frame function; ` +
      `${s.busyMs.toFixed(2)} ms of main-thread time per frame (${s.frames} frames, ` +
      `${s.drawCalls.toFixed(0)} draw calls a frame)`;
    console.log(`CPU per frame, the tutorial, normal: ${line(normal)}`);
    console.log(`CPU per frame, the tutorial, 4x slower CPU: ${line(slowed)}`);

    // The player who has done the tutorial: the main menu standing still, then a game in which
    // only the turn's bar moves.
    await page.evaluate(() => {
      const name = '/data/settings.json';
      let settings = {};
      try { settings = JSON.parse(FS.readFile(name, { encoding: 'utf8' })); } catch (e) { settings = {}; }
      settings.tutorial_complete = 1;
      // The tutorial's own game and profile go, so the menu's Play starts a new game at once.
      for (const file of FS.readdir('/data')) {
        if (file !== '.' && file !== '..' && FS.isFile(FS.stat('/data/' + file).mode)) FS.unlink('/data/' + file);
      }
      FS.writeFile(name, JSON.stringify(settings));
    });
    await page.evaluate(() => window.mergeGame.flush());
    await page.reload();
    await page.waitForFunction(() => window.mergeGame && window.mergeGame.running, null, { timeout: 60000 });
    await until(page, 'the main menu', (s) => s.panels && s.panels.includes('MainPanel'), 60);
    await page.waitForTimeout(4000);
    const menu = await frameCost(page, cdp, 1, 5);
    console.log(`The still main menu: ${menu.perSecond.toFixed(1)} frames a second, ` +
      `${menu.busyMsPerSecond.toFixed(1)} ms of main-thread time a second`);
    let state = await page.evaluate(() => window.mergeGame.dump());
    if (state.panels.includes('RateUsPanel')) {
      await tapObject(page, cdp, 'RateUsPanel/buttonClose');
      await until(page, 'the rating request closed', (s) => !s.panels.includes('RateUsPanel'));
      await page.waitForTimeout(800);
    }
    await tapObject(page, cdp, 'MainPanel/buttonPlay');
    state = await until(page, 'a game or the level choice', (s) => s.panels.includes('LevelSelectPanel') ||
      (s.board && s.board.chips.length > 0 && !s.panels.includes('MainPanel')), 30);
    if (state.panels.includes('LevelSelectPanel')) {
      await page.waitForTimeout(800);
      await tapObject(page, cdp, 'LevelSelectPanel/button_easy');
    }
    const dealt = await until(page, 'a game in play', (s) => s.board && s.board.chips.length > 0 &&
      !s.board.settling && s.board.inputEnabled && !s.panels.includes('MainPanel'), 60);
    // A new game waits on "Touch a chip to go on"; the turn's clock starts with that touch (held
    // long enough for the game to see the chip taken).
    await page.waitForTimeout(3000);  // the board's entrance
    const cell = await page.evaluate(() => window.mergeGame.cellToScreen(1, 1));
    const finger = { x: cell.x, y: cell.y, id: 1, radiusX: 6, radiusY: 6, force: 1 };
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [finger] });
    await page.waitForTimeout(500);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await until(page, "the turn's clock running", (s) => s.turn && s.turn.timeCurrent > 0.5 && s.board &&
      !s.board.settling, 30);
    const play = await frameCost(page, cdp, 1, 5);
    const playSlowed = await frameCost(page, cdp, 4, 5);
    console.log(`CPU per frame, a game with the turn's timer running, normal: ${line(play)}`);
    console.log(`CPU per frame, a game with the turn's timer running, 4x slower CPU: ${line(playSlowed)}`);
    await cdp.send('Performance.enable');
    const metrics = Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
    const wasm = await page.evaluate(() => window.mergeGame.memory());
    console.log(`Memory: WebAssembly heap ${(wasm / 1048576).toFixed(1)} MiB, JavaScript heap ` +
      `${(metrics.JSHeapUsedSize / 1048576).toFixed(1)} MiB used of ${(metrics.JSHeapTotalSize / 1048576).toFixed(1)} MiB`);
  } finally {
    await browser.close();
    server.close();
  }
}

main();
