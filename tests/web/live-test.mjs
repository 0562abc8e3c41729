// The live services in the page, against a local operator server on another origin (as a real
// one would be): the remote configuration through the page's fetch, checked and cached in the
// data folder as on the desktop, and the analytics batches by fetch while the page lives and by
// navigator.sendBeacon as it goes away.
// - a first launch takes the signed document (no If-None-Match yet) and caches it; leaving the
//   page sends the events still waiting in a beacon;
// - a document changed on the server reaches the next launch (If-None-Match of the old ETag);
// - an unchanged one costs a 304 and the cache is used;
// - a broken document (not JSON, a bad signature, too large) is refused whole and the cache kept;
// - a server that does not answer in time lets the game start on the cache;
// - while the page lives the events arrive by fetch, in order, with the device id the consent
//   allows.
import assert from 'node:assert/strict';
import crypto from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

import { SITE, launch, open, phone, serve } from './browser.mjs';

const QUERY = '?seed=7&ads=none&clock=2026-06-01T12:00:00Z';

// The operator: a signing key, the configuration at /config and the event store at /events,
// on its own port (another origin than the page: the page's requests are cross-origin).
function operator() {
  const { publicKey, privateKey } = crypto.generateKeyPairSync('ed25519');
  const publicHex = Buffer.from(publicKey.export({ format: 'jwk' }).x, 'base64url').toString('hex');
  const state = {
    config: null,          // { body, etag, signature?, type?, delayMs? }
    configRequests: [],    // { ifNoneMatch }
    batches: [],           // { mode, rows }
  };
  const sign = (body) => crypto.sign(null, Buffer.from(body), privateKey).toString('base64');
  const cors = {
    'Access-Control-Allow-Origin': '*',
    'Access-Control-Expose-Headers': 'ETag, X-Config-Signature',
  };
  const server = http.createServer((request, response) => {
    const name = new URL(request.url, 'http://x').pathname;
    if (request.method === 'OPTIONS') {
      response.writeHead(204, { ...cors, 'Access-Control-Allow-Methods': 'GET, POST',
        'Access-Control-Allow-Headers': 'If-None-Match, Accept, Content-Type', 'Access-Control-Max-Age': '0' }).end();
      return;
    }
    if (name === '/config' && request.method === 'GET') {
      const config = state.config;
      state.configRequests.push({ ifNoneMatch: request.headers['if-none-match'] || null });
      const answer = () => {
        if (request.headers['if-none-match'] === config.etag) {
          response.writeHead(304, { ...cors, ETag: config.etag }).end();
          return;
        }
        response.writeHead(200, { ...cors, 'Content-Type': config.type || 'application/json', ETag: config.etag,
          'X-Config-Signature': config.signature ?? sign(config.body), 'Cache-Control': 'no-cache' });
        response.end(config.body);
      };
      if (config.delayMs) setTimeout(answer, config.delayMs); else answer();
      return;
    }
    if (name === '/events' && request.method === 'POST') {
      const chunks = [];
      request.on('data', (c) => chunks.push(c));
      request.on('end', () => {
        const body = Buffer.concat(chunks);
        const rows = body.toString('utf8').split('\n').filter((l) => l).map((l) => JSON.parse(l));
        state.batches.push({ mode: request.headers['sec-fetch-mode'] || '', type: request.headers['content-type'] || '', rows, bytes: body.length });
        response.writeHead(200, cors).end();
      });
      return;
    }
    response.writeHead(404, cors).end();
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => {
    const base = `http://127.0.0.1:${server.address().port}/`;
    resolve({ state, publicHex, base, sign, close: () => server.close() });
  }));
}

// One launch of the game in a page of `context`; resolves to the page and its log lines.
async function launchOnce(context, url) {
  const page = await context.newPage();
  const lines = [];
  page.on('console', (m) => lines.push(m.text()));
  page.on('pageerror', (e) => lines.push('page error: ' + e.message));
  await open(page, url);
  return { page, lines };
}

async function waitForLine(page, lines, pattern, what, ms = 20000) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    const line = lines.find((l) => pattern.test(l));
    if (line) return line;
    await page.waitForTimeout(100);
  }
  throw new Error(`no log line for ${what}; the remote config's lines: ${lines.filter((l) => /remote config|analytics|liveOps/.test(l)).join(' | ')}`);
}

const cacheOf = async (page) => {
  const text = await page.evaluate(() => window.mergeGame.file('remote_config.cache.json'));
  return text === null ? null : JSON.parse(text);
};

async function main() {
  assert.ok(SITE && fs.existsSync(path.join(SITE, 'index.html')), `no site at ${SITE}; run make web`);
  const site = await serve(SITE);
  const op = await operator();
  const browser = await launch();
  let failed = false;
  try {
    const { context } = await phone(browser);
    // The operator's own page would set this before the game's script; a link cannot.
    await context.addInitScript((live) => { window.mergeLiveOps = live; },
      { remoteConfigUrl: op.base + 'config', remoteConfigPublicKey: op.publicHex, analyticsUrl: op.base + 'events' });
    const url = site.url + QUERY;

    // 1. The first launch: the signed document, cached; the waiting events leave in a beacon.
    const v1 = '{"AD_BREAK_INTERVAL": 5, "START_GAME_DELAY": 1}';
    op.state.config = { body: v1, etag: '"v1"' };
    let run = await launchOnce(context, url);
    await waitForLine(run.page, run.lines, /remote config: \d+ values activated from the server's document \(ETag "v1"\)/, 'the first document');
    assert.equal(op.state.configRequests[0].ifNoneMatch, null, 'a first launch has nothing to revalidate');
    let cache = await cacheOf(run.page);
    assert.equal(cache.document, v1);
    assert.equal(cache.etag, '"v1"');
    // Leave soon after the first screen takes touches: the launch's events wait for their batch.
    await run.page.evaluate(() => window.mergeGame.ready);
    await run.page.waitForTimeout(300);
    const fetchedBefore = op.state.batches.length;
    await run.page.goto('about:blank');  // pagehide
    const beaconEnd = Date.now() + 10000;
    while (!op.state.batches.some((b) => b.mode === 'no-cors') && Date.now() < beaconEnd) await new Promise((r) => setTimeout(r, 100));
    const beacon = op.state.batches.find((b) => b.mode === 'no-cors');
    assert.ok(beacon, `a beacon on pagehide (batches: ${JSON.stringify(op.state.batches.map((b) => b.mode))}; ` +
      `${run.lines.length} lines: ${run.lines.filter((l) => /analytics|liveOps|error|Task/i.test(l)).join(' | ')})`);
    assert.ok(beacon.rows.length > 0 && beacon.rows.every((r) => typeof r.name === 'string' && r.session && r.seq >= 0));
    assert.match(beacon.type, /^text\/plain/);
    console.log(`  first launch: document v1 cached, ${beacon.rows.length} events in the beacon on pagehide ` +
      `(${fetchedBefore} batches by fetch before it): passed`);
    await run.page.close();

    // 2. A change on the server reaches the next launch; events arrive by fetch.
    const v2 = '{"AD_BREAK_INTERVAL": 7, "START_GAME_DELAY": 1}';
    op.state.config = { body: v2, etag: '"v2"' };
    run = await launchOnce(context, url);
    await waitForLine(run.page, run.lines, /values activated from the server's document \(ETag "v2"\)/, 'the changed document');
    assert.equal(op.state.configRequests.at(-1).ifNoneMatch, '"v1"', 'the cached ETag is revalidated');
    assert.equal((await cacheOf(run.page)).document, v2);
    const fetchEnd = Date.now() + 20000;
    while (!op.state.batches.some((b) => b.mode === 'cors') && Date.now() < fetchEnd) await run.page.waitForTimeout(200);
    const fetched = op.state.batches.filter((b) => b.mode === 'cors');
    assert.ok(fetched.length > 0, 'a batch by fetch while the page lives');
    const rows = fetched.flatMap((b) => b.rows);
    assert.ok(rows.some((r) => r.name === 'app_launch' || r.name.length > 0));
    // In order within a session; the device id only with consent (the local consent module asks
    // for no dialog here and consents, as the desktop's live test has it).
    const bySession = {};
    for (const r of rows) (bySession[r.session] ||= []).push(r.seq);
    for (const seqs of Object.values(bySession)) assert.deepEqual(seqs, [...seqs].sort((a, b) => a - b), 'sent in order');
    const deviceId = await run.page.evaluate(() => window.mergeGame.file('attribution_device_id'));
    assert.ok(deviceId && rows.every((r) => r.device_id === deviceId.trim()), 'the device id, with consent');
    // What the beacon carried comes again (at least once): the same session and seq.
    const again = beacon.rows.filter((b) => rows.some((r) => r.session === b.session && r.seq === b.seq)).length;
    const bytes = fetched.reduce((sum, b) => sum + b.bytes, 0);
    console.log(`  a changed document at the next launch, ${rows.length} events by fetch in ${bytes} bytes ` +
      `(${again} of the beacon's again): passed`);
    await run.page.close();

    // 3. Unchanged: a 304, and the cache's values.
    run = await launchOnce(context, url);
    await waitForLine(run.page, run.lines, /values activated from the cached document .*\(the server has no newer one\)/, 'the 304');
    assert.equal(op.state.configRequests.at(-1).ifNoneMatch, '"v2"');
    await run.page.close();
    console.log('  an unchanged document costs a 304: passed');

    // 4. Broken documents are refused whole; the cache stays.
    const broken = [
      ['not JSON', { body: '{"AD_BREAK_INTERVAL": 9', etag: '"b1"' }, /not a JSON object; it is refused/],
      ['a bad signature', { body: '{"AD_BREAK_INTERVAL": 9}', etag: '"b2"', signature: op.sign('{"AD_BREAK_INTERVAL": 1}') },
        /the server's document is refused: the signature does not match/],
      ['unsigned', { body: '{"AD_BREAK_INTERVAL": 9}', etag: '"b3"', signature: '' }, /is not signed/],
      ['of another type', { body: '{"AD_BREAK_INTERVAL": 9}', etag: '"b4"', type: 'text/html' }, /not application\/json/],
      ['too large', { body: JSON.stringify({ AD_BREAK_INTERVAL: 9, padding: 'x'.repeat(300 * 1024) }), etag: '"b5"' }, /larger than \d+ bytes/],
    ];
    for (const [what, config, refusal] of broken) {
      op.state.config = config;
      run = await launchOnce(context, url);
      await waitForLine(run.page, run.lines, refusal, `the refusal of a document ${what}`);
      await waitForLine(run.page, run.lines, /values activated from the cached document/, `the cache after a document ${what}`);
      cache = await cacheOf(run.page);
      assert.equal(cache.document, v2, `the cache is kept after a document ${what}`);
      await run.page.close();
    }
    console.log('  broken documents refused, the cache kept: passed');

    // 5. A server too slow for the start-up: the game starts on the cache within the time-out.
    op.state.config = { body: '{"AD_BREAK_INTERVAL": 3}', etag: '"slow"', delayMs: 15000 };
    run = await launchOnce(context, url);
    const started = Date.now();
    await waitForLine(run.page, run.lines, /values activated from the cached document/, 'the cache after a slow server');
    await run.page.evaluate(() => window.mergeGame.ready);
    assert.ok(Date.now() - started < 12000, 'the start-up did not wait for the slow server');
    await run.page.close();
    console.log('  a slow server: the game starts on the cache: passed');

    await context.close();
    console.log('test-web: the live services test passed');
  } catch (error) {
    failed = true;
    console.error(`test-web: FAILED: ${error.stack || error}`);
  } finally {
    await browser.close();
    site.close();
    op.close();
  }
  process.exit(failed ? 1 : 0);
}

main();
