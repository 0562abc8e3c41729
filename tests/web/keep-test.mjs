// What a phone player keeps, in headless Chromium as a phone:
// - the hooks answer (null) before the game runs, and cellToScreen takes only cells;
// - the page is an installable web app (Chromium's own check) and, after one visit, starts and
//   plays with the network gone (a merge buzzes the phone);
// - the files come compressed as the host sends them;
// - a tab closed right after the day-1 bonus is claimed keeps the 20 coins (the quick copy);
// - a tab closed at a merge's lift comes back with a settled board, never the carried chip
//   hanging over its twin;
// - a browser with no IndexedDB, or one that refuses, still plays and says once that nothing is kept;
// - after a finished game the page asks for persistent storage.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import {
  OUT, SITE, cellToScreen, dump, launch, open, persistentPhone, phone, serve, tapObject, touchDrag, until,
} from './browser.mjs';

const QUERY = '?seed=7&ads=none&clock=2026-06-01T12:00:00Z';
const settled = (s) => s.board && !s.board.settling && s.board.inputEnabled;
const readJson = async (page, name) => {
  const text = await page.evaluate((n) => window.mergeGame.file(n), name);
  return text === null ? null : JSON.parse(text);
};
// The quick copy seeded before the first start: a player past the tutorial (and, when given,
// with a profile of their own), so the game opens on the main menu.
function seedQuickCopy(context, profile = null, more = {}) {
  return context.addInitScript(([p, extra]) => {
    if (localStorage.getItem('merge-game/gen')) return;
    const files = { 'settings.json': '{"tutorial_complete": 1}', ...extra };
    if (p) files['profile_save.json'] = JSON.stringify(p);
    for (const [name, text] of Object.entries(files)) localStorage.setItem('merge-game/file/' + name, text);
    localStorage.setItem('merge-game/index', JSON.stringify(Object.keys(files)));
    localStorage.setItem('merge-game/gen', '5');
  }, [profile, more]);
}
const noticeText = (page) => page.evaluate(() => {
  const box = document.getElementById('notice');
  return box && box.classList.contains('shown') ? box.textContent : null;
});

async function hooksAndCompression(browser, server) {
  const { context, page } = await phone(browser);
  let firstResponse = null;
  page.on('response', (r) => {
    if (r.url().endsWith('merge-game.wasm') && !firstResponse) firstResponse = r;
  });
  await page.goto(server.url + QUERY, { waitUntil: 'domcontentloaded' });
  // Before the game runs every hook answers without throwing.
  const early = await page.evaluate(() => ({
    dump: window.mergeGame.dump(), cell: window.mergeGame.cellToScreen(0, 0), layout: window.mergeGame.layout(),
    object: window.mergeGame.objectToScreen('buttonPlay'), ready: window.mergeGame.ready instanceof Promise,
  }));
  assert.deepEqual(early, { dump: null, cell: null, layout: null, object: null, ready: true });
  await page.waitForFunction(() => window.mergeGame.running, null, { timeout: 60000 });
  // `ready` comes when the first screen takes touches: the loading view is gone by then.
  const atReady = await page.evaluate(async () => {
    await window.mergeGame.ready;
    return { state: window.mergeGame.dump(), late: window.mergeGame.readyMs - window.mergeGame.firstFrameMs };
  });
  assert.deepEqual(atReady.state.loading, { startup: false, ad: false });
  assert.ok(atReady.late > 0, 'ready comes after the loading screen\'s first frame');
  // Only cells of the 6 x 8 board have a place on the screen.
  const cells = await page.evaluate(() => [[0, 0], [5, 7], [6, 0], [0, 8], [-1, 2], [1.5, 2], ['1', 2], [null, 0]]
    .map(([x, y]) => window.mergeGame.cellToScreen(x, y) !== null));
  assert.deepEqual(cells, [true, true, false, false, false, false, false, false]);
  // The code came brotli- or gzip-compressed, as typed.
  assert.ok(firstResponse, 'the code was fetched');
  const headers = await firstResponse.allHeaders();
  assert.equal(headers['content-type'], 'application/wasm');
  assert.match(headers['content-encoding'] || '', /^(br|gzip)$/);
  // The loading bar is gone with the first frame.
  assert.equal(await page.evaluate(() => document.getElementById('loader').classList.contains('hidden')), true);
  await context.close();
}

// On a slow network the one bar counts up through every byte, never back, before the game starts.
async function oneLoadingBar(browser, server) {
  const { context, page, cdp } = await phone(browser);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions',
    { offline: false, latency: 40, downloadThroughput: 4e6 / 8, uploadThroughput: 1e6 / 8 });
  await page.goto(server.url + QUERY, { waitUntil: 'commit' });
  const shares = [];
  for (let i = 0; i < 600; i++) {
    const state = await page.evaluate(() => {
      const loader = document.getElementById('loader');
      if (!loader) return null;
      return { hidden: loader.classList.contains('hidden'), width: parseFloat(loader.querySelector('.fill').style.width) || 0 };
    }).catch(() => null);
    if (state && state.hidden) break;
    if (state) shares.push(state.width);
    await page.waitForTimeout(50);
  }
  for (let i = 1; i < shares.length; i++) assert.ok(shares[i] >= shares[i - 1], `the bar went back: ${shares}`);
  assert.ok(new Set(shares.map(Math.floor)).size >= 4, `the bar moved: ${shares}`);
  assert.ok(shares[shares.length - 1] >= 90, `the bar was full before the game: ${shares.slice(-5)}`);
  await context.close();
}

async function installableAndOffline(server) {
  const profileDir = fs.mkdtempSync(path.join(OUT, 'chromium-profile-'));
  const { context, page, cdp } = await persistentPhone(profileDir);
  // The phone's vibration motor, counted.
  await context.addInitScript(() => {
    window.buzzes = [];
    navigator.vibrate = (ms) => { window.buzzes.push(ms); return true; };
  });
  await open(page, server.url + QUERY);
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, [], `installability: ${JSON.stringify(installabilityErrors)}`);
  const manifest = await page.evaluate(async () => (await fetch('manifest.webmanifest')).json());
  assert.ok(['fullscreen', 'standalone'].includes(manifest.display));
  assert.equal(manifest.orientation, 'portrait');
  assert.ok(manifest.icons.some((i) => i.purpose === 'maskable'));
  // The offline copy is in place once the worker has taken the build's files.
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(async () => {
    const names = await caches.keys();
    if (!names.length) return false;
    const cache = await caches.open(names[0]);
    return (await cache.keys()).length >= 10;
  }, null, { timeout: 60000, polling: 250 });
  // The network goes: the server refuses everything and the browser is offline.
  server.setDown(true);
  await context.setOffline(true);
  await page.reload();
  await page.waitForFunction(() => window.mergeGame && window.mergeGame.running, null, { timeout: 60000 });
  await until(page, 'the tutorial board offline', (s) => s.mode && s.mode.tutorialStep === 0 && settled(s), 60);
  await page.waitForTimeout(2500);
  await touchDrag(page, cdp, [[0, 0], [0, 1], [1, 1], [2, 1], [2, 0]]);
  await until(page, 'a merge offline', (s) => s.mode && s.mode.tutorialStep === 1 && settled(s));
  // The merge buzzed the phone, briefly.
  const buzzes = await page.evaluate(() => window.buzzes);
  assert.ok(buzzes.length >= 1 && buzzes.every((ms) => ms > 0 && ms <= 100), `vibrations: ${buzzes}`);
  await context.setOffline(false);
  server.setDown(false);
  await context.close();
  fs.rmSync(profileDir, { recursive: true, force: true });
}

async function closedRightAfterAClaim(browser, server) {
  const { context, page, cdp } = await phone(browser);
  await seedQuickCopy(context);
  await open(page, server.url + QUERY);
  await until(page, 'the main menu', (s) => s.panels.includes('MainPanel'), 60);
  await page.waitForTimeout(2500);
  await tapObject(page, cdp, 'MainPanel/buttonDailyBonus');
  await until(page, 'the daily bonus', (s) => s.panels.includes('DailyRewardPanel'));
  await page.waitForTimeout(1200);
  await tapObject(page, cdp, 'DailyRewardPanel/generalReward0');
  // The moment the profile holds the claim, the tab is closed: no time for IndexedDB.
  await page.waitForFunction(() => {
    const text = window.mergeGame.file('profile_save.json');
    return text !== null && JSON.parse(text).dailyRewardIndex === 1;
  }, null, { timeout: 30000, polling: 'raf' });
  await page.close();
  const again = await context.newPage();
  await open(again, server.url + QUERY);
  const profile = await readJson(again, 'profile_save.json');
  assert.equal(profile.dailyRewardIndex, 1, 'the claim is kept');
  assert.equal(profile.coins, 20, 'and its coins');
  await context.close();
}

// A saved game whose row 0 is 5 7 2 1 9 3 with a 1 on the 2 at (2, 1); score 20.
const LIFT_BOARD = JSON.stringify({
  isValid: true, mode: 'easy', currentTurn: 3, data: { averageNumber: 8, mode: 'easy', score: 20 }, chipIdCounter: 40,
  chips: [[0, 0, 5], [1, 0, 7], [2, 0, 2], [2, 1, 1], [3, 0, 1], [4, 0, 9], [5, 0, 3]].map(([x, y, n], i) => (
    { id: 10 + i, gridIndex: { x, y }, chipType: 'number', payload: JSON.stringify({ number: n }) })),
  groups: [],
});
// What is wrong with a saved board that has not settled: a chip over a hole or on its own number.
function unsettled(save) {
  const at = new Map(save.chips.map((c) => [`${c.gridIndex.x},${c.gridIndex.y}`, JSON.parse(c.payload).number]));
  for (const c of save.chips) {
    const { x, y } = c.gridIndex;
    if (y === 0) continue;
    const below = at.get(`${x},${y - 1}`);
    if (below === undefined) return `a chip over the hole at (${x}, ${y - 1})`;
    if (below === at.get(`${x},${y}`)) return `two ${below}s stacked at (${x}, ${y - 1})/(${x}, ${y})`;
  }
  return null;
}

// The 1 at (2, 1) carried over to column 3 (the column it left settles while it is held) and
// lifted over the 1 at (3, 0); the tab is closed at the lift. It comes back with the board before
// the carry or the merged one.
async function closedAtAMergesLift(browser, server) {
  const { context, page, cdp } = await phone(browser);
  await seedQuickCopy(context, { tutorialComplete: true, coins: 100 }, { 'table_save.json': LIFT_BOARD });
  await open(page, server.url + QUERY);
  await until(page, 'the main menu', (s) => s.panels.includes('MainPanel'), 60);
  await page.waitForTimeout(2500);
  await tapObject(page, cdp, 'MainPanel/buttonPlay');  // continues the saved game
  await until(page, 'the saved board', (s) => settled(s) && s.board.chips.length === 7, 30);
  await page.waitForTimeout(4000);  // the board's entrance
  await touchDrag(page, cdp, [[5, 0], [5, 0]]);  // "Touch a chip to go on"
  await page.waitForTimeout(1000);
  const from = await cellToScreen(page, 2, 1);
  const to = await cellToScreen(page, 3, 1);
  const finger = (p) => ({ x: p.x, y: p.y, id: 1, radiusX: 6, radiusY: 6, force: 1 });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [finger(from)] });
  for (let s = 1; s <= 8; s++) {
    const p = { x: from.x + ((to.x - from.x) * s) / 8, y: from.y + ((to.y - from.y) * s) / 8 };
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [finger(p)] });
    await page.waitForTimeout(30);
  }
  await page.waitForTimeout(1000);  // held over column 3 while column 2 settles
  const held = await dump(page);
  assert.ok(held.board.chips.some((c) => c.x === 3 && c.y === 1), `the chip is held over column 3: ${JSON.stringify(held.board.chips)}`);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await page.close();
  const again = await context.newPage();
  await open(again, server.url + QUERY);
  const save = await readJson(again, 'table_save.json');
  assert.equal(unsettled(save), null, `the board saved at the lift: ${JSON.stringify(save.chips)}`);
  const merged = save.chips.some((c) => c.gridIndex.x === 3 && c.gridIndex.y === 0 && JSON.parse(c.payload).number === 2);
  assert.equal(save.data.score, merged ? 21 : 20, 'the score is the board\'s');
  await context.close();
}

async function withoutStorage(browser, server, how, init) {
  const { context, page, cdp } = await phone(browser);
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error' && /browser storage cannot keep/.test(m.text())) errors.push(m.text()); });
  await context.addInitScript(init);
  await open(page, server.url + QUERY);
  const start = await until(page, `the tutorial ${how}`, (s) => s.mode && s.mode.tutorialStep === 0 && settled(s), 60);
  assert.ok(start.board.chips.length > 0);
  const said = await noticeText(page);
  assert.match(said || '', /not keeping saved games/, `the player is told (${how})`);
  fs.writeFileSync(path.join(OUT, `phone-no-storage-${how}.png`), await page.screenshot({ scale: 'css' }));
  await page.waitForTimeout(2500);
  await touchDrag(page, cdp, [[0, 0], [0, 1], [1, 1], [2, 1], [2, 0]]);
  await until(page, `a merge ${how}`, (s) => s.mode && s.mode.tutorialStep === 1 && settled(s));
  assert.equal(errors.length, 1, `said once (${how}): ${errors.join(' | ')}`);
  await context.close();
}

async function persistAfterAFinishedGame(browser, server) {
  const { context, page } = await phone(browser);
  const asked = [];
  page.on('console', (m) => { if (/Persistent storage/.test(m.text())) asked.push(m.text()); });
  // A player with one finished game: the profile written at start asks for it.
  await seedQuickCopy(context, { gamesPlayed: 1, coins: 35, tutorialComplete: true });
  await open(page, server.url + QUERY);
  await page.waitForFunction(() => window.mergeGame.file('profile_save.json') !== null, null, { timeout: 30000 });
  await page.waitForTimeout(1500);
  assert.equal(asked.length, 1, `asked once: ${asked.join(' | ')}`);
  await context.close();
}

// A phone turned on its side (a notch at one side) asks to be turned back, and the turn waits.
async function turnedOnItsSide(browser, server) {
  const { context, page, cdp } = await phone(browser);
  await seedQuickCopy(context);
  await open(page, server.url + QUERY);
  await until(page, 'the main menu', (s) => s.panels.includes('MainPanel'), 60);
  await page.waitForTimeout(2500);
  // With no coins for another level, Play starts an easy game; it waits for a first touch
  // ("Touch a chip to go on").
  await tapObject(page, cdp, 'MainPanel/buttonPlay');
  await until(page, 'the new board', (s) => settled(s) && s.board.chips.length > 0, 30);
  await page.waitForTimeout(4000);  // the board's entrance
  await touchDrag(page, cdp, [[0, 1], [0, 2]]);
  const ticking = await until(page, 'a running turn', (s) => s.turn && s.turn.timeCurrent > 0.5 && settled(s), 30);
  assert.ok(ticking.turn.timeCurrent > 0);
  const hintShown = () => page.evaluate(() => document.getElementById('turn').classList.contains('shown'));
  assert.equal(await hintShown(), false);
  await page.setViewportSize({ width: 844, height: 390 });
  await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { left: 47, right: 0, top: 0, bottom: 21 } });
  await page.evaluate(() => window.dispatchEvent(new Event('orientationchange')));
  await page.waitForTimeout(400);
  assert.equal(await hintShown(), true, 'the hint to turn the phone');
  fs.writeFileSync(path.join(OUT, 'phone-turned.png'), await page.screenshot({ scale: 'css' }));
  const held = (await dump(page)).turn.timeCurrent;
  await page.waitForTimeout(1500);
  assert.ok((await dump(page)).turn.timeCurrent - held < 0.1, 'the turn waits while the phone is on its side');
  await page.setViewportSize({ width: 390, height: 844 });
  await page.evaluate(() => window.dispatchEvent(new Event('orientationchange')));
  await page.waitForTimeout(400);
  assert.equal(await hintShown(), false);
  await context.close();
}

async function main() {
  assert.ok(SITE && fs.existsSync(path.join(SITE, 'index.html')), `no site at ${SITE}; run make web`);
  const server = await serve(SITE);
  const browser = await launch();
  let failed = false;
  try {
    await hooksAndCompression(browser, server);
    console.log('  hooks and compression: passed');
    await oneLoadingBar(browser, server);
    console.log('  one loading bar: passed');
    await installableAndOffline(server);
    console.log('  installable, offline start: passed');
    await closedRightAfterAClaim(browser, server);
    console.log('  a tab closed right after a claim: passed');
    await closedAtAMergesLift(browser, server);
    console.log('  a tab closed at a merge\'s lift: passed');
    await withoutStorage(browser, server, 'missing', () => {
      Object.defineProperty(window, 'indexedDB', { value: undefined, configurable: true });
    });
    await withoutStorage(browser, server, 'refusing', () => {
      IDBFactory.prototype.open = function () {
        const request = { error: new DOMException('The user denied permission', 'UnknownError') };
        setTimeout(() => request.onerror && request.onerror({ preventDefault() {} }), 0);
        return request;
      };
    });
    console.log('  no IndexedDB, a refusing IndexedDB: passed');
    await turnedOnItsSide(browser, server);
    console.log('  a phone on its side: passed');
    await persistAfterAFinishedGame(browser, server);
    console.log('  persistent storage asked after a finished game: passed');
    console.log('test-web: the keeping test passed');
  } catch (error) {
    failed = true;
    console.error(`test-web: FAILED: ${error.stack || error}`);
  } finally {
    await browser.close();
    server.close();
  }
  process.exit(failed ? 1 : 0);
}

main();
