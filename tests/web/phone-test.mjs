// The browser build on a phone, played with touch:
// - a first launch starts the tutorial; its first move is played with one finger while a second
//   finger comes and goes in the middle of the drag (ignored);
// - the saves reach IndexedDB: after a reload the profile counts the second launch and the saved
//   game is still there; the tutorial starts again, as it does until its closing message is tapped;
// - the whole tutorial is then played and closed, and after another reload the main menu's
//   "continue" brings back the same board from the save;
// - the picture of the continued game is compared with a golden image;
// - the browser's back asks whether to quit, and a second back declines;
// - all along the phone has a notch and a home bar: the page hands their insets to the game in
//   the canvas's pixels, and again after a rotation (with the notch at a side); a phone on its
//   side asks to be turned, a tablet on its side plays with its controls beside the board;
// - the browser's prefers-reduced-motion reaches the game.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { OUT, SITE, SOURCE, TUTORIAL, launch, numberAt, open, phone, serve, tapObject, touchDrag, touchTap,
  until } from './browser.mjs';
import { compareWithGolden } from './golden.mjs';

// A fixed seed and clock, and no banners, so the pictures repeat.
const QUERY = '?seed=7&ads=none&clock=2026-06-01T12:00:00Z';
// A notched phone's insets in CSS pixels (the status bar above, the home bar below).
const INSETS = { top: 47, bottom: 34 };

const settled = (s) => s.board && !s.board.settling && s.board.inputEnabled;
const inTutorialStep = (step) => (s) => s.mode && s.mode.tutorialStep === step && settled(s);
const cells = (s) => s.board.chips.map((c) => [c.x, c.y, c.number ?? c.type]);
const readJson = async (page, name) => {
  const text = await page.evaluate((n) => window.mergeGame.file(n), name);
  return text === null ? null : JSON.parse(text);
};

async function reload(page) {
  await page.evaluate(() => window.mergeGame.flush());
  await page.reload();
  await page.waitForFunction(() => window.mergeGame && window.mergeGame.running, null, { timeout: 60000 });
}

async function startTutorial(page) {
  const start = await until(page, 'the tutorial', inTutorialStep(0), 60);
  assert.equal(numberAt(start, 0, 0), 2);
  assert.equal(numberAt(start, 2, 0), 2);
  // The loading view fades out over the board after start-up; it takes the touches until gone.
  await page.waitForTimeout(2500);
  return start;
}

async function main() {
  assert.ok(SITE && fs.existsSync(path.join(SITE, 'index.html')), `no site at ${SITE}; run make web`);
  const server = await serve(SITE);
  const browser = await launch();
  let failed = false;
  let page = null;
  try {
    const opened = await phone(browser);
    page = opened.page;
    const cdp = opened.cdp;
    await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: INSETS });
    await open(page, server.url + QUERY);
    // The insets reach the game in the canvas's pixels (scale 3) from the start.
    // The interface fills the band between them: 1080 wide, (2532 - 141 - 102) / (1170 / 1080) tall.
    // (The loading screen has no camera of the game's yet: wait for the game's own.)
    await page.waitForFunction(() => window.mergeGame.layout() !== null, null, { timeout: 30000 });
    const upright = await page.evaluate(() => window.mergeGame.layout());
    assert.deepEqual([upright.screen, upright.safeTop, upright.safeBottom], [[1170, 2532], 141, 102]);
    assert.equal(upright.canvas[0], 1080);
    assert.ok(Math.abs(upright.canvas[1] - 2112.9) < 0.5, `canvas ${upright.canvas}`);

    // The page does not scroll, zoom or select: the canvas fills the screen and takes the touches.
    const layout = await page.evaluate(() => {
      const box = document.getElementById('canvas').getBoundingClientRect();
      const style = getComputedStyle(document.body);
      return { w: box.width, h: box.height, touchAction: style.touchAction, userSelect: style.userSelect,
        scrollable: document.scrollingElement.scrollHeight > innerHeight };
    });
    assert.deepEqual(layout, { w: 390, h: 844, touchAction: 'none', userSelect: 'none', scrollable: false });

    const start = await startTutorial(page);
    const first = TUTORIAL[0];
    await touchDrag(page, cdp, first.path, { x: 40, y: 120 });
    const moved = await until(page, 'the first tutorial merge', (s) => inTutorialStep(1)(s) && numberAt(s, 2, 0) === 3);
    assert.equal(numberAt(moved, 0, 0), null);
    assert.equal(moved.board.chips.length, start.board.chips.length - 1);
    await page.evaluate(() => window.mergeGame.flush());
    const saved = await readJson(page, 'table_save.json');
    assert.ok(saved && saved.isValid, 'the tutorial game is saved after its first move');
    assert.equal((await readJson(page, 'profile_save.json')).appLaunchCount, 1);
    assert.equal(await page.evaluate(() => window.mergeGame.file('../etc/passwd')), null);

    // Reloaded: the files come back from IndexedDB; the unfinished tutorial starts again.
    await reload(page);
    await startTutorial(page);
    assert.equal((await readJson(page, 'profile_save.json')).appLaunchCount, 2);
    assert.equal((await readJson(page, 'profile_save.json')).tutorialComplete, false);

    // The whole tutorial, then its closing message, tapped.
    for (const [i, move] of TUTORIAL.entries()) {
      await touchDrag(page, cdp, move.path);
      await until(page, `tutorial move ${i + 1}`, (s) => inTutorialStep(i + 1)(s) &&
        (move.at ? numberAt(s, ...move.at) === move.number : s.board.chips.some((c) => c.number === move.number)));
    }
    await page.waitForTimeout(500);
    await touchTap(page, cdp, { x: 195, y: 422 });
    await until(page, 'the tutorial closed', (s) => !s.panels.includes('TutorialPanel'));
    // An easy game goes on: with no pair left the turn ends and a row comes up, and is saved.
    const playing = await until(page, 'a row pushed up', (s) => s.turn && s.turn.id >= 2 && settled(s), 60);
    await page.evaluate(() => window.mergeGame.flush());
    assert.equal((await readJson(page, 'profile_save.json')).tutorialComplete, true);
    const beforeReload = await until(page, 'the saved board', (s) => settled(s));
    assert.equal(beforeReload.turn.id, playing.turn.id);
    const savedGame = await readJson(page, 'table_save.json');
    assert.equal(savedGame.isValid, true);

    // Reloaded again: the main menu, and "continue" brings the same game back.
    await reload(page);
    await until(page, 'the main menu', (s) => s.panels.includes('MainPanel'), 60);
    await page.waitForTimeout(1500);
    // From the second launch on, with the tutorial done, the menu opens with the rating request.
    const menu = await until(page, 'the rating request', (s) => s.panels.includes('RateUsPanel'));
    assert.ok(menu.panels.includes('RateUsPanel'));
    await page.waitForTimeout(1500);  // it pops in first
    await tapObject(page, cdp, 'RateUsPanel/buttonClose');
    await until(page, 'the rating request closed', (s) => !s.panels.includes('RateUsPanel'));
    await page.waitForTimeout(800);
    // For a person to look at: the menu on the notched phone.
    fs.writeFileSync(path.join(OUT, 'phone-menu.png'), await page.screenshot({ scale: 'css' }));
    // The saved game is offered as the play button's "Continue" (the selector's entry stays
    // hidden while it is the choice).
    await tapObject(page, cdp, 'MainPanel/buttonPlay');
    const continued = await until(page, 'the continued game', (s) => settled(s) && s.board.chips.length > 0 &&
      s.panels.includes('GameplayPanel') && !s.panels.includes('MainPanel'), 30);
    assert.deepEqual(cells(continued), cells(beforeReload));
    assert.equal(continued.tableData.score, beforeReload.tableData.score);

    // The picture, once the board's entrance has settled.
    await page.waitForTimeout(2000);
    const shot = await page.screenshot({ scale: 'css' });
    fs.writeFileSync(path.join(OUT, 'phone-continued.png'), shot);
    const result = await compareWithGolden(browser, shot, path.join(SOURCE, 'tests/data/golden/web-phone-continued.png'),
      path.join(OUT, 'phone-continued-diff.png'));
    console.log(`  picture: ${result.message}`);
    assert.ok(result.ok, result.message);

    // The browser's back is the game's back key: it asks whether to quit, and again declines.
    await page.goBack();
    await until(page, 'the quit question', (s) => s.panels.includes('QuitConfirmationPanel'), 10);
    await page.waitForTimeout(800);
    await page.goBack();
    await until(page, 'the quit question declined', (s) => !s.panels.includes('QuitConfirmationPanel'), 10);
    assert.equal(new URL(page.url()).pathname, '/', 'the page stays');

    // The browser's "reduce motion" reaches the game (no shakes or bursts), and back.
    assert.equal(await page.evaluate(() => window.mergeGame.reducedMotion()), false);
    await page.emulateMedia({ reducedMotion: 'reduce' });
    await page.waitForFunction(() => window.mergeGame.reducedMotion() === true, null, { timeout: 10000 });
    await page.emulateMedia({ reducedMotion: 'no-preference' });
    await page.waitForFunction(() => window.mergeGame.reducedMotion() === false, null, { timeout: 10000 });

    // Turned to landscape: the game takes the new size, and the insets read again, the notch on
    // the left and the rounded corner on the right too.
    await page.setViewportSize({ width: 844, height: 390 });
    await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: 0, bottom: 21, left: 47, right: 47 } });
    await page.evaluate(() => window.dispatchEvent(new Event('orientationchange')));
    await page.waitForFunction(() => {
      const l = window.mergeGame.layout();
      return l && l.screen[0] === 2532 && l.screen[1] === 1170 && l.safeTop === 0 && l.safeBottom === 63 &&
        l.safeLeft === 141 && l.safeRight === 141;
    }, null, { timeout: 10000 });
    // Landscape keeps the 1920-high reference and gets wider (the band inside the side insets).
    const turned = await page.evaluate(() => window.mergeGame.layout());
    assert.equal(turned.canvas[1], 1920);
    assert.ok(Math.abs(turned.canvas[0] - (2532 - 282) * 1920 / (1170 - 63)) < 1, `canvas ${turned.canvas}`);
    // Too short for 44-pixel targets (369 CSS pixels between the insets): the page asks to turn
    // the phone, and the game waits meanwhile.
    await page.waitForTimeout(500);
    assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('turn')).display), 'flex');
    fs.writeFileSync(path.join(OUT, 'phone-landscape.png'), await page.screenshot({ scale: 'css' }));

    // A tablet on its side, tall enough to play, with insets on both sides: the board and the
    // controls stay inside them and beside the board, every target at least 44 CSS pixels.
    await page.setViewportSize({ width: 1180, height: 820 });
    await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { top: 24, bottom: 20, left: 40, right: 30 } });
    await page.evaluate(() => window.dispatchEvent(new Event('orientationchange')));
    await page.waitForFunction(() => {
      const l = window.mergeGame.layout();
      return l && l.screen[0] === 3540 && l.safeLeft === 120 && l.safeRight === 90;
    }, null, { timeout: 10000 });
    await page.waitForTimeout(500);
    assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('turn')).display), 'none');
    const wide = await page.evaluate(() => ({
      pause: window.mergeGame.objectToScreen('GameplayPanel/buttonPause'),
      coins: window.mergeGame.objectToScreen('GameplayPanel/coinsPanel'),
      left: window.mergeGame.cellToScreen(0, 0),
      right: window.mergeGame.cellToScreen(5, 0),
      layout: window.mergeGame.layout(),
    }));
    const cssPerCanvas = (820 - 24 - 20) / 1920;
    const cell = (wide.right.x - wide.left.x) / 5;
    assert.ok(cell >= 44, `cells ${cell} CSS px`);
    assert.ok(120 * cssPerCanvas >= 44, 'the pause button stays 44 CSS px');
    assert.ok(wide.pause.x - 60 * cssPerCanvas >= 40, `pause at ${wide.pause.x} under the left inset`);
    // Beside the board, not at the window's far edges: within a cell or two of the board's sides.
    assert.ok(wide.left.x - wide.pause.x < 3 * cell, `pause ${wide.pause.x}, board from ${wide.left.x}`);
    assert.ok(wide.coins.x - wide.right.x < 3 * cell, `coins ${wide.coins.x}, board to ${wide.right.x}`);
    assert.ok(wide.coins.x < 1180 - 30, 'the coins clear of the right inset');
    fs.writeFileSync(path.join(OUT, 'tablet-landscape.png'), await page.screenshot({ scale: 'css' }));
    console.log('test-web: the phone test passed');
  } catch (error) {
    failed = true;
    console.error(`test-web: FAILED: ${error.stack || error}`);
    if (page) {
      await page.screenshot({ path: path.join(OUT, 'failure.png'), scale: 'css' }).catch(() => {});
      console.error(`  the page at the failure: ${path.join(OUT, 'failure.png')}`);
    }
  } finally {
    await browser.close();
    server.close();
  }
  process.exit(failed ? 1 : 0);
}

main();
