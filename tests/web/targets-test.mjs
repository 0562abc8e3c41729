// A small phone (360 x 800 CSS pixels, touch) through the screens a player meets first: the
// tutorial's game, the pause screen, the main menu with the rating request over it, the menu
// itself and a continued game. On each, every control a finger can press (the dump's `targets`,
// the area a press lands in) takes at least 44 x 44 CSS pixels.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { OUT, SITE, TUTORIAL, launch, open, phone, serve, tapObject, touchDrag, touchTap, until }
  from './browser.mjs';

const QUERY = '?seed=7&ads=none&clock=2026-06-01T12:00:00Z';
const VIEWPORT = { width: 360, height: 800 };
const MIN_TARGET = 44;

const settled = (s) => s.board && !s.board.settling && s.board.inputEnabled;
const inTutorialStep = (step) => (s) => s.mode && s.mode.tutorialStep === step && settled(s);

// Every pressable control of the screen as it stands, measured in CSS pixels; the screen's
// picture goes to the output folder for a person to look at.
async function checkTargets(page, screen, failures) {
  await page.waitForTimeout(1500);  // panels pop in and fade
  const state = await until(page, `the targets of ${screen}`, (s) => Array.isArray(s.targets));
  const layout = await page.evaluate(() => window.mergeGame.layout());
  const cssPerPixel = VIEWPORT.width / layout.screen[0];
  assert.ok(state.targets.length > 0, `${screen}: no controls in the dump`);
  for (const target of state.targets) {
    const [w, h] = [target.rect[2] * cssPerPixel, target.rect[3] * cssPerPixel];
    if (w < MIN_TARGET - 0.5 || h < MIN_TARGET - 0.5) {
      failures.push(`${screen}: ${target.name} is ${w.toFixed(1)} x ${h.toFixed(1)} CSS px`);
    }
  }
  console.log(`  ${screen}: ${state.targets.length} controls measured`);
  fs.writeFileSync(path.join(OUT, `small-${screen}.png`), await page.screenshot({ scale: 'css' }));
}

async function main() {
  assert.ok(SITE && fs.existsSync(path.join(SITE, 'index.html')), `no site at ${SITE}; run make web`);
  const server = await serve(SITE);
  const browser = await launch();
  let failed = false;
  let page = null;
  const failures = [];
  try {
    const opened = await phone(browser, VIEWPORT);
    page = opened.page;
    const { cdp } = opened;
    await open(page, server.url + QUERY);
    await until(page, 'the tutorial', inTutorialStep(0), 60);
    await page.waitForTimeout(2500);  // the loading view fades out over the board
    await checkTargets(page, 'tutorial', failures);

    await tapObject(page, cdp, 'GameplayPanel/buttonPause');
    await until(page, 'the pause screen', (s) => s.panels.includes('PausePanel'));
    await checkTargets(page, 'pause', failures);
    await tapObject(page, cdp, 'PausePanel/closeButton');
    await until(page, 'the pause screen closed', (s) => !s.panels.includes('PausePanel') && settled(s));
    await page.waitForTimeout(800);

    for (const [i, move] of TUTORIAL.entries()) {
      await touchDrag(page, cdp, move.path);
      await until(page, `tutorial move ${i + 1}`, inTutorialStep(i + 1));
    }
    await page.waitForTimeout(500);
    await touchTap(page, cdp, { x: VIEWPORT.width / 2, y: VIEWPORT.height / 2 });
    await until(page, 'the tutorial closed', (s) => !s.panels.includes('TutorialPanel'));
    await until(page, 'a row pushed up', (s) => s.turn && s.turn.id >= 2 && settled(s), 60);
    await checkTargets(page, 'game', failures);

    // The second launch opens the menu with the rating request over it.
    await page.evaluate(() => window.mergeGame.flush());
    await page.reload();
    await page.waitForFunction(() => window.mergeGame && window.mergeGame.running, null, { timeout: 60000 });
    await until(page, 'the rating request', (s) => s.panels.includes('RateUsPanel'), 60);
    await checkTargets(page, 'rating-request', failures);
    await page.waitForTimeout(1500);  // the menu takes no touches while it fades in
    await tapObject(page, cdp, 'RateUsPanel/buttonClose');
    await until(page, 'the rating request closed', (s) => !s.panels.includes('RateUsPanel'));
    await checkTargets(page, 'menu', failures);
    await tapObject(page, cdp, 'MainPanel/buttonPlay');
    await until(page, 'the continued game', (s) => settled(s) && s.panels.includes('GameplayPanel') &&
      !s.panels.includes('MainPanel'), 30);
    await checkTargets(page, 'continued', failures);
    assert.deepEqual(failures, [], `targets under ${MIN_TARGET} x ${MIN_TARGET} CSS px`);
    console.log('test-web: the small phone test passed');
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
