// Figures of the browser build on a phone (not a test; `scripts/test-web.sh --figures`):
// download size gzipped, first frame on localhost and over a 10 Mbit/s line, CPU per frame at
// normal speed and with the CPU slowed down four times, and memory.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

import { SITE, launch, open, phone, serve } from './browser.mjs';

const QUERY = '?seed=7&ads=none&clock=2026-06-01T12:00:00Z';
const FILES = ['index.html', 'merge-game.js', 'merge-game.wasm', 'merge-game.data'];

function sizes() {
  let raw = 0, gzipped = 0;
  const rows = FILES.map((name) => {
    const bytes = fs.readFileSync(path.join(SITE, name));
    const gz = zlib.gzipSync(bytes, { level: 9 }).length;
    raw += bytes.length;
    gzipped += gz;
    return `  ${name.padEnd(16)} ${(bytes.length / 1024).toFixed(0).padStart(6)} KiB  ${(gz / 1024).toFixed(0).padStart(6)} KiB gzipped`;
  });
  rows.push(`  ${'all'.padEnd(16)} ${(raw / 1024).toFixed(0).padStart(6)} KiB  ${(gzipped / 1024).toFixed(0).padStart(6)} KiB gzipped`);
  return rows.join('\n');
}

// Milliseconds from the start of navigation to the first frame drawn, in a fresh phone.
async function firstFrame(browser, url, network) {
  const { context, page, cdp } = await phone(browser);
  await cdp.send('Network.enable');
  await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
  if (network) await cdp.send('Network.emulateNetworkConditions', network);
  await open(page, url);
  const ms = await page.evaluate(() => window.mergeGame.firstFrameMs);
  await context.close();
  return ms;
}

// CPU time per frame over `seconds` of the running tutorial (the hand animates, the board is lit).
async function frameCost(page, cdp, rate, seconds) {
  await cdp.send('Emulation.setCPUThrottlingRate', { rate });
  await page.evaluate(() => window.mergeGame.resetFrameStats());
  await page.waitForTimeout(seconds * 1000);
  const stats = await page.evaluate(() => window.mergeGame.frameStats());
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 1 });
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
    const local = [];
    for (let i = 0; i < 5; i++) local.push(await firstFrame(browser, url, null));
    const slow = [];
    // 10 Mbit/s down, 5 up, 20 ms round trip; the files come gzipped, as from a web host.
    for (let i = 0; i < 3; i++) {
      slow.push(await firstFrame(browser, url, { offline: false, latency: 20, downloadThroughput: 10e6 / 8,
        uploadThroughput: 5e6 / 8 }));
    }
    console.log(`First frame: localhost ${local.map((v) => v.toFixed(0)).join(', ')} ms (median ${median(local).toFixed(0)});` +
      ` 10 Mbit/s ${slow.map((v) => v.toFixed(0)).join(', ')} ms (median ${median(slow).toFixed(0)})`);

    const { page, cdp } = await phone(browser);
    await open(page, url);
    await page.waitForTimeout(6000);
    const normal = await frameCost(page, cdp, 1, 5);
    const slowed = await frameCost(page, cdp, 4, 5);
    console.log(`CPU per frame: normal ${normal.meanMs.toFixed(2)} ms mean, ${normal.maxMs.toFixed(1)} ms worst ` +
      `(${normal.frames} frames); 4x slower CPU ${slowed.meanMs.toFixed(2)} ms mean, ${slowed.maxMs.toFixed(1)} ms worst ` +
      `(${slowed.frames} frames)`);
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
