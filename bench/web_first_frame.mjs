// How long the web version takes on a phone from opening the page to a title that takes taps,
// in Debian's headless Chromium emulating one (390 x 844 CSS px at a density of 3, touch, the
// CPU slowed down 4 times): a first visit (nothing stored: no cache, no service worker) through
// two phone networks DevTools emulates and none, with the bytes that came before the title took
// taps, and a second visit (the service worker's copy, the network at 5 Mbit/s). The median of
// RUNS page loads each. The title takes taps when the game's name field can be tapped
// (jewelkin_probe, as the browser walk asks); its first frame comes a little before.
//
//   node --experimental-websocket bench/web_first_frame.mjs WEB_FOLDER [RUNS] [--second]
//                                                       [--profile OUT.cpuprofile]
//   (WEB_FOLDER is scripts/build-web's build-web/web; RUNS defaults to 3). --second times only
// the second visit. --profile also records the page's thread (DevTools' Profiler) over one more
// second visit, from the navigation to the tappable title, writes the profile (Chromium's
// DevTools open it) and prints where the time went: the functions with the most time of their
// own and the game's own functions with the most time inside them (names need a build linked
// with --profiling-funcs, JEWELKIN_WEB_PROFILING=1 scripts/build-web).
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { connect, servePage, startChromium } from '../tests/web/lib/devtools.mjs';

const args = process.argv.slice(2);
const option = (name) => {
  const at = args.indexOf(name);
  if (at < 0) return undefined;
  const [, value] = args.splice(at, 2);
  return value ?? '';
};
const onlySecond = args.includes('--second');
if (onlySecond) args.splice(args.indexOf('--second'), 1);
const profileOut = option('--profile');
const [webDir, runsArg] = args;
if (!webDir || !fs.existsSync(path.join(webDir, 'index.html')) || args.length > 2 ||
    profileOut === '') {
  console.error('usage: web_first_frame.mjs WEB_FOLDER [RUNS] [--second] [--profile OUT]' +
                '  (a folder scripts/build-web made)');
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
const origin = new URL(url).origin;
const { wsUrl } = startChromium('chromium', path.join(work, 'profile'), [], children);
const { send, attachToPage } =
  await connect(await wsUrl.catch((e) => fail(e.message)), (msg) => {
    if (msg.method === 'Runtime.exceptionThrown') {
      fail('the page threw: ' + msg.params.exceptionDetails.exception?.description);
    }
  }).catch((e) => fail(e.message));
if (!await attachToPage()) fail('chromium opened no page');
for (const m of ['Runtime.enable', 'Page.enable', 'Network.enable']) await send(m);
await send('Emulation.setDeviceMetricsOverride',
           { width: 390, height: 844, deviceScaleFactor: 3, mobile: true });
await send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
await send('Emulation.setCPUThrottlingRate', { rate: 4 });
// The page notes, counted from its navigation, its first frame and the first frame in which the
// name field takes a tap, with the bytes every finished request brought until then.
await send('Page.addScriptToEvaluateOnNewDocument', {
  source: `(function () {
    var firstFrame;
    function bytes() {
      return performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource'))
          .reduce(function (n, e) { return n + (e.transferSize || 0); }, 0);
    }
    function look() {
      try {
        if (window.Module && Module.calledRun) {
          if (firstFrame === undefined) firstFrame = performance.now();
          var r = JSON.parse(Module.ccall('jewelkin_probe', 'string', ['string'], ['InputField_UserName']));
          if (r.clickable) {
            window.jewelkinBench = { firstFrame: firstFrame, tappable: performance.now(), bytes: bytes() };
            return;
          }
        }
      } catch (e) {}
      requestAnimationFrame(look);
    }
    requestAnimationFrame(look);
  })();`,
});

async function evaluate(expression) {
  const r = await send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
  return r.result.value;
}
async function visit() {
  // The page before forgets its figures, so only the new one's can answer.
  await send('Runtime.evaluate', { expression: 'window.jewelkinBench = undefined' });
  await send('Page.navigate', { url });
  const end = Date.now() + 300000;
  for (;;) {
    const v = await evaluate('window.jewelkinBench');
    if (v) return v;
    if (Date.now() > end) fail('no tappable title within 300 s');
    await pause(50);
  }
}
async function network(down, latency) {
  await send('Network.emulateNetworkConditions', {
    offline: false, latency, downloadThroughput: down, uploadThroughput: down < 0 ? -1 : down / 4,
  });
}
async function forget() {  // a first visit: nothing of an earlier one is kept
  await send('Page.navigate', { url: 'about:blank' });
  await send('Storage.clearDataForOrigin', { origin, storageTypes: 'all' });
  await send('Network.clearBrowserCache');
}
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const s = (ms) => (ms / 1000).toFixed(2);

const files = fs.readdirSync(webDir);
const size = (re) => files.filter((f) => re.test(f))
                         .reduce((n, f) => n + fs.statSync(path.join(webDir, f)).size, 0);
console.log(`${webDir}: wasm ${(size(/\.wasm$/) / 1e6).toFixed(2)} MB ` +
            `(${(size(/\.wasm\.br$/) / 1e6).toFixed(2)} MB Brotli), packs ` +
            `${(size(/\.data$/) / 1e6).toFixed(2)} MB (${(size(/\.data\.br$/) / 1e6).toFixed(2)} MB ` +
            `Brotli), js ${(size(/\.js$/) / 1e6).toFixed(2)} MB; ${runs} loads each, ` +
            'a 390x844 phone at density 3, CPU slowed 4x');
const networks = [
  { name: 'no throttling', down: -1, latency: 0 },
  { name: '20 Mbit/s, 40 ms', down: 20e6 / 8, latency: 40 },
  { name: '5 Mbit/s, 80 ms', down: 5e6 / 8, latency: 80 },
];
await send('Network.setCacheDisabled', { cacheDisabled: true });
for (const n of onlySecond ? [] : networks) {
  await network(n.down, n.latency);
  const seen = [];
  for (let i = 0; i < runs; ++i) {
    await forget();
    seen.push(await visit());
  }
  const t = seen.map((v) => v.tappable);
  console.log(`  first visit, ${n.name}: tappable title ${s(median(t))} s (${t.map(s).join(', ')}),` +
              ` first frame ${s(median(seen.map((v) => v.firstFrame)))} s,` +
              ` ${(median(seen.map((v) => v.bytes)) / 1e6).toFixed(2)} MB before it`);
}

// A second visit: one whole visit first (every pack in, the service worker's copy made).
if (!fs.existsSync(path.join(webDir, 'sw.js'))) {
  console.log('  (no service worker in this build: no second visit)');
  finish(0);
}
await send('Network.setCacheDisabled', { cacheDisabled: false });
await network(-1, 0);
await forget();
await visit();
const ready = await evaluate(`new Promise(function (resolve) {
  var end = Date.now() + 120000;
  (function wait() {
    if (window.Module && Module.jewelkinPacksDone && navigator.serviceWorker.controller) {
      navigator.serviceWorker.ready.then(function () { resolve(true); });
    } else if (Date.now() > end) resolve(false);
    else setTimeout(wait, 100);
  })();
})`);
if (!ready) fail('the first visit never had every file and the service worker');
await network(5e6 / 8, 80);
const again = [];
for (let i = 0; i < runs; ++i) again.push(await visit());
const t = again.map((v) => v.tappable);
console.log(`  second visit, 5 Mbit/s, 80 ms: tappable title ${s(median(t))} s ` +
            `(${t.map(s).join(', ')}), ${(median(again.map((v) => v.bytes)) / 1e6).toFixed(2)} MB ` +
            'from the network before it');
if (profileOut) await profileSecondVisit();
finish(0);

// Self time per function, and the time inside each of the game's own functions (a recursive
// one counted once per sample), from the profile's samples.
async function profileSecondVisit() {
  await send('Profiler.enable');
  await send('Profiler.setSamplingInterval', { interval: 200 });
  await send('Profiler.start');
  const v = await visit();
  const { profile } = await send('Profiler.stop');
  // When the page and the files before the title came (ms from the navigation).
  const arrivals = await evaluate(`performance.getEntriesByType('navigation')
      .concat(performance.getEntriesByType('resource'))
      .filter(function (e) { return e.entryType === 'navigation' || /[.](js|wasm|data)$/.test(e.name); })
      .map(function (e) {
        return (e.entryType === 'navigation' ? 'the page (worker ' + Math.round(e.workerStart) +
                ', first byte ' + Math.round(e.responseStart) + ')' : e.name.replace(/^.*[/]/, '')) +
            ' ' + Math.round(e.startTime) + '-' + Math.round(e.responseEnd) + ' ms';
      }).join(', ')`);
  fs.writeFileSync(profileOut, JSON.stringify(profile));
  const byId = new Map(profile.nodes.map((n) => [n.id, n]));
  const parent = new Map();
  for (const n of profile.nodes) for (const c of n.children || []) parent.set(c, n.id);
  const own = new Map(), inside = new Map();
  let total = 0;
  const times = profile.timeDeltas;
  profile.samples.forEach((id, i) => {
    const dt = (times[i + 1] ?? times[i] ?? 0) / 1000;
    const leaf = byId.get(id).callFrame.functionName || '(anonymous)';
    if (leaf === '(idle)') return;
    total += dt;
    own.set(leaf, (own.get(leaf) || 0) + dt);
    const seen = new Set();
    for (let n = id; n !== undefined; n = parent.get(n)) {
      const name = byId.get(n).callFrame.functionName;
      if (!name || seen.has(name)) continue;
      seen.add(name);
      inside.set(name, (inside.get(name) || 0) + dt);
    }
  });
  const top = (m, k, keep) => [...m].filter(keep).sort((a, b) => b[1] - a[1]).slice(0, k)
                                    .map(([n, ms]) => `    ${ms.toFixed(0).padStart(6)} ms  ${n}`);
  console.log(`  profile of one more second visit (${s(v.tappable)} s to the tappable title): ` +
              `${total.toFixed(0)} ms busy, written to ${profileOut}\n  came: ${arrivals}; first ` +
              `frame at ${v.firstFrame.toFixed(0)} ms\n  most time of their own:`);
  console.log(top(own, 15, () => true).join('\n'));
  console.log('  most time inside, the game\'s own functions:');
  console.log(top(inside, 25, ([n]) => /^(jewelkin|engine)::/.test(n)).join('\n'));
}
