// How long the web version takes from opening the page to its first frame, in Debian's headless
// Chromium: from the page's navigation (the download of the wasm and the data file included) to
// the first frame the game draws, with no throttling and through two phone networks that
// DevTools emulates. The median of RUNS page loads each, the browser's cache off.
//
//   node --experimental-websocket bench/web_first_frame.mjs WEB_FOLDER [RUNS]
//   (WEB_FOLDER is scripts/build-web's build-web/web)
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { connect, servePage, startChromium } from '../tests/web/lib/devtools.mjs';

const [webDir, runsArg] = process.argv.slice(2);
if (!webDir || !fs.existsSync(path.join(webDir, 'jewelkin.data'))) {
  console.error('usage: web_first_frame.mjs WEB_FOLDER [RUNS]  (a folder scripts/build-web made)');
  process.exit(2);
}
const runs = Math.max(1, Number(runsArg) || 3);
const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '..');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'jewelkin-firstframe-'));
const children = [];
function finish(code) {
  for (const c of children) if (c.exitCode === null) c.kill('SIGKILL');
  try {
    fs.rmSync(work, { recursive: true, force: true, maxRetries: 5 });
  } catch {}
  process.exit(code);
}
function fail(why) {
  console.error('web_first_frame: ' + why);
  finish(1);
}
const pause = (ms) => new Promise((r) => setTimeout(r, ms));
const url = await servePage(root, webDir, children).catch((e) => fail(e.message));
const { wsUrl } = startChromium('chromium', path.join(work, 'profile'), [], children);
const { send, attachToPage } =
  await connect(await wsUrl.catch((e) => fail(e.message)), (msg) => {
    if (msg.method === 'Runtime.exceptionThrown') {
      fail('the page threw: ' + msg.params.exceptionDetails.exception?.description);
    }
  }).catch((e) => fail(e.message));
if (!await attachToPage()) fail('chromium opened no page');
for (const m of ['Runtime.enable', 'Page.enable', 'Network.enable']) await send(m);
await send('Network.setCacheDisabled', { cacheDisabled: true });
await send('Emulation.setDeviceMetricsOverride',
           { width: 540, height: 960, deviceScaleFactor: 1, mobile: true });
// The page notes its first frame in window.jewelkinFirstFrameMs; the moment it does so, counted
// from the navigation, is kept beside it.
await send('Page.addScriptToEvaluateOnNewDocument', {
  source: `Object.defineProperty(window, 'jewelkinFirstFrameMs', { configurable: true,
    set(v) { window.firstFrameFromNavigation = performance.now(); this.ownMs = v; },
    get() { return this.ownMs; } });`,
});

async function firstFrame() {
  // The page before forgets its frame, so only the new one's can answer.
  await send('Runtime.evaluate', { expression: 'window.firstFrameFromNavigation = undefined' });
  await send('Page.navigate', { url });
  const end = Date.now() + 300000;
  for (;;) {
    const r = await send('Runtime.evaluate',
                         { expression: 'window.firstFrameFromNavigation', returnByValue: true });
    if (typeof r.result.value === 'number') return r.result.value;
    if (Date.now() > end) fail('no first frame within 300 s');
    await pause(20);
  }
}
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const bytes = ['jewelkin.wasm', 'jewelkin.data', 'jewelkin.js']
                  .reduce((n, f) => n + fs.statSync(path.join(webDir, f)).size, 0);
console.log(`${webDir}: wasm + data + js ${(bytes / 1e6).toFixed(1)} MB, ${runs} loads each`);
const networks = [
  { name: 'localhost, no throttling', down: -1, latency: 0 },
  { name: 'phone, 20 Mbit/s, 40 ms', down: 20e6 / 8, latency: 40 },
  { name: 'phone, 5 Mbit/s, 80 ms', down: 5e6 / 8, latency: 80 },
];
for (const n of networks) {
  await send('Network.emulateNetworkConditions', {
    offline: false, latency: n.latency, downloadThroughput: n.down,
    uploadThroughput: n.down < 0 ? -1 : n.down / 4,
  });
  const times = [];
  for (let i = 0; i < runs; ++i) times.push(await firstFrame());
  console.log(`  ${n.name}: first frame ${(median(times) / 1000).toFixed(2)} s after opening` +
              ` (${times.map((t) => (t / 1000).toFixed(2)).join(', ')})`);
}
finish(0);
