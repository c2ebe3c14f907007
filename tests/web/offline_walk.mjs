// The web version as an app on a phone, in Debian's headless Chromium over DevTools:
//  - installable: the manifest and its icons with no installability error, the favicon there,
//    and not one request answered with an error over the whole walk;
//  - a first visit with the later packs held back: the title, the name and the narration from
//    the first pack, then the menu waiting under the fade with its download bar until they come;
//  - offline once a whole visit is over: the game starts, plays the tutorial to a battle and
//    keeps its save across a reload;
//  - a new build (a text changed, packed and put together again beside the same game) is what
//    the next visit shows, every file of it and none of the build before, online and offline.
//
//   node --experimental-websocket tests/web/offline_walk.mjs WEB_FOLDER SHOT_FOLDER
//   (WEB_FOLDER is scripts/build-web's build-web/web; build-web/game and build-web/packs beside it)
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { connect, lineFrom, startChromium } from './lib/devtools.mjs';
import { player } from './lib/play.mjs';

const [webDir, shotDir] = process.argv.slice(2);
if (!webDir || !shotDir || !fs.existsSync(path.join(webDir, 'sw.js'))) {
  console.error('usage: offline_walk.mjs WEB_FOLDER SHOT_FOLDER  (a folder scripts/build-web made)');
  process.exit(2);
}
const here = path.dirname(new URL(import.meta.url).pathname);
const root = path.resolve(here, '..', '..');
const buildDir = path.dirname(path.resolve(webDir));
const limitMs = Number(process.env.WEB_TEST_LIMIT_S || 120) * 1000;
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'jewelkin-offline-'));
const site = path.join(work, 'site');  // what the server serves: one build, then the next
const children = [];
fs.mkdirSync(shotDir, { recursive: true });
const started = Date.now();
let stage = 'starting';
let passed = false;
let failing = false;
const pageSaid = [];
function cleanUp() {
  for (const c of children) if (c.exitCode === null) c.kill('SIGKILL');
  try {
    fs.rmSync(work, { recursive: true, force: true, maxRetries: 5 });
  } catch {}
}
async function fail(why) {
  if (failing) return;
  failing = true;
  console.error(`FAIL (${stage}): ${why}`);
  try {
    const { data } = await Promise.race([send('Page.captureScreenshot', { format: 'png' }),
                                         new Promise((r) => setTimeout(r, 5000))]);
    fs.writeFileSync(path.join(shotDir, 'offline-failure.png'), Buffer.from(data, 'base64'));
  } catch {}
  if (pageSaid.length) console.error('the page said:\n' + pageSaid.slice(-25).join('\n'));
  cleanUp();
  process.exit(1);
}
function step(name) {
  stage = name;
  console.log(`[${((Date.now() - started) / 1000).toFixed(1)} s] ${name}`);
}
process.on('unhandledRejection', (e) => fail(String(e && e.stack || e)));
process.on('beforeExit', () => {
  if (!passed) fail('the walk stopped before its end');
});
setTimeout(() => fail('the whole walk took over 10 minutes'), 10 * 60 * 1000).unref();

function serve(folder) {
  fs.rmSync(site, { recursive: true, force: true });
  fs.cpSync(folder, site, { recursive: true });
}
serve(webDir);
// The server, on the same port each time it starts (an origin's service worker and storage are
// its port's): stopped, it is the network gone.
let server = null;
let port = 0;
async function startServer() {
  server = spawn('python3', [path.join(root, 'web', 'serve.py'), site, String(port)],
                 { stdio: ['ignore', 'pipe', 'pipe'] });
  children.push(server);
  server.stderr.on('data', () => {});
  const address = await lineFrom(server.stdout, /^(http:\/\/127\.0\.0\.1:\d+\/)/m, 'the page server');
  port = Number(new URL(address).port);
  return address;
}
const url = await startServer();
const { chrome, wsUrl } = startChromium(process.env.CHROMIUM || 'chromium',
                                        path.join(work, 'profile'), [
  '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
  '--disable-dev-shm-usage',
], children);
chrome.on('exit', (code, signal) => {
  if (!passed) fail(`chromium ended (${signal || code})`);
});
const held = [];        // the later packs' requests, held back until released
let holding = false;
const errors = [];      // requests the server answered with an error
const fetched = [];     // every file asked for since the last visit began
const { send, attachToPage } = await connect(await wsUrl, (msg) => {
  const p = msg.params;
  if (msg.method === 'Runtime.consoleAPICalled') {
    pageSaid.push(p.args.map((a) => a.value ?? a.description ?? '').join(' '));
  } else if (msg.method === 'Runtime.exceptionThrown') {
    fail('the page threw: ' + (p.exceptionDetails.exception?.description || p.exceptionDetails.text));
  } else if (msg.method === 'Network.responseReceived') {
    if (p.response.status >= 400) errors.push(`${p.response.status} ${p.response.url}`);
  } else if (msg.method === 'Network.requestWillBeSent') {
    fetched.push(new URL(p.request.url).pathname.slice(1));
  } else if (msg.method === 'Fetch.requestPaused') {
    if (holding) held.push(p.requestId);
    else send('Fetch.continueRequest', { requestId: p.requestId });
  }
});
if (!await attachToPage()) await fail('chromium opened no page');
for (const m of ['Runtime.enable', 'Page.enable', 'Network.enable']) await send(m);
await send('Emulation.setDeviceMetricsOverride',
           { width: 390, height: 844, deviceScaleFactor: 1, mobile: true });
await send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
const play = player(send, fail, limitMs);
const { evaluate, until, probe, found, textOf, record, stored } = play;
async function shot(name) {
  const { data } = await send('Page.captureScreenshot', { format: 'png' });
  fs.writeFileSync(path.join(shotDir, name), Buffer.from(data, 'base64'));
}
async function visit() {
  fetched.length = 0;
  await send('Page.navigate', { url });
  await found('InputField_UserName');
}
// Offline as a phone is: the page's network cut (DevTools) and the server gone, so that the
// service worker's own requests fail too.
async function offline(cut) {
  await send('Network.emulateNetworkConditions',
             { offline: cut, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  if (cut && server) {
    server.kill('SIGKILL');
    await new Promise((r) => (server.exitCode !== null || server.signalCode ? r() : server.on('exit', r)));
    server = null;
  } else if (!cut && !server) {
    await startServer();
  }
}
// Every file of the build has landed and the service worker is in charge with its copy of them
// (no newer one still installing): the names of the offline copies.
// The caches are read before the workers: a new build's worker opens its cache as its install
// begins, so a cache seen with no worker installing or waiting after it is an active worker's.
const whole = () => until('every pack in and the offline copy made', () => evaluate(`
  new Promise(function (resolve) {
    if (!window.Module || !Module.jewelkinPacksDone || !navigator.serviceWorker.controller)
      return resolve(false);
    caches.keys().then(function (keys) {
      navigator.serviceWorker.getRegistration().then(function (r) {
        if (!r || r.installing || r.waiting || !r.active || r.active.state !== 'activated')
          return resolve(false);
        resolve(keys.join(' '));
      });
    });
  })`, true));
const buildOf = (folder) => /const BUILD = "([0-9a-f]+)"/.exec(
  fs.readFileSync(path.join(folder, 'sw.js'), 'utf8'))[1];

// ---- A first visit, the later packs held back ----
step('the title, installable');
holding = true;
await send('Fetch.enable', { patterns: [{ urlPattern: '*/fonts.*.data' },
                                        { urlPattern: '*/more.*.data' }] });
await visit();
const { installabilityErrors } = await send('Page.getInstallabilityErrors');
if (installabilityErrors.length)
  await fail('not installable: ' + JSON.stringify(installabilityErrors));
const manifest = await send('Page.getAppManifest');
if (manifest.errors?.length) await fail('manifest errors: ' + JSON.stringify(manifest.errors));
await until('the favicon asked for', async () => fetched.some((f) => f.startsWith('favicon')));

step('the name and the narration from the first pack alone');
await until('the later packs asked for and held', async () => held.length >= 1);
await play.newPlayer('Ami');
await until('the menu waiting for its files', async () => (await probe('Panel_Loading')).found);
await play.up();
if (!/%/.test(await textOf('Text_Loading'))) await fail('the wait shows no share of the download');
if ((await probe('Button_ToBoxRoom')).found) await fail('the menu opened without its files');
// The fonts' first cut held every character shown so far (the game logs one it lacks).
const lacking = pageSaid.filter((line) => line.includes('font has no glyph'));
if (lacking.length) await fail('the first cut of the fonts lacks: ' + lacking.join('; '));
await play.gameSeconds(1);
await shot('web-loading-portrait.png');

step('the packs come: the menu opens');
holding = false;
for (const requestId of held.splice(0)) await send('Fetch.continueRequest', { requestId });
await found('Button_ToBoxRoom');
if ((await probe('Panel_Loading')).found) await fail('the download bar stayed on');
await send('Fetch.disable');
const cachesFirst = await whole();
console.log('offline copy: ' + cachesFirst);
await stored();

// ---- Offline ----
step('offline: the game starts and plays to a battle');
await offline(true);
await visit();
if ((await textOf('InputField_UserName')) !== 'Ami') await fail('offline, the title lost the name');
await play.click('Button_Login');
await play.tutorialToBattle();
await stored();
await shot('web-offline-battle-portrait.png');
const boxes = (await record()).bx[2];

step('offline: a reload keeps the save');
await visit();
if ((await textOf('InputField_UserName')) !== 'Ami') await fail('the reload lost the name');
const after = await record();
if (!after || after.bx[2] !== boxes || after.tf < 2)
  await fail('the reload lost what was played offline: ' + JSON.stringify(after)?.slice(0, 200));

// ---- A new build ----
step('a new build: a text changed');
await offline(false);
const first = buildOf(webDir);
const assets = path.join(work, 'assets');
fs.cpSync(path.join(root, 'assets'), assets, { recursive: true });
const login = path.join(assets, 'Scenes', 'Login.json');
const before = fs.readFileSync(login, 'utf8');
const changed = before.replace('"Login / ログイン"', '"Log in! / ログイン"');
if (changed === before) await fail('the title\'s login text is not where this walk looks for it');
fs.writeFileSync(login, changed);
const packs2 = path.join(work, 'packs'), web2 = path.join(work, 'web');
// The compressed twins of the files the two builds share are not made again.
if (fs.existsSync(path.join(buildDir, 'web.compressed')))
  fs.cpSync(path.join(buildDir, 'web.compressed'), web2 + '.compressed', { recursive: true });
const quiet = { stdio: ['ignore', 'ignore', 'inherit'] };
execFileSync(path.join(root, 'tools/web/pack-assets'), [packs2, assets,
  path.join(buildDir, 'game', 'assets'), '--from', `start:Fonts=${path.join(buildDir, 'fonts-start-pack')}`], quiet);
execFileSync(path.join(root, 'tools/web/assemble-page'), [path.join(buildDir, 'game'), packs2, web2], quiet);
const second = buildOf(web2);
if (second === first) await fail('the changed text made no new build');
serve(web2);
const oldNames = fs.readdirSync(webDir).filter((f) => /\.[0-9a-f]{12}\./.test(f));
const newNames = fs.readdirSync(web2).filter((f) => /\.[0-9a-f]{12}\./.test(f) && !/\.(br|gz)$/.test(f));

step('the next visit is the new build, whole');
await visit();
await until('the new text on the title',
            async () => (await textOf('Text_Login')).startsWith('Log in!'));
const pageFiles = await evaluate(`performance.getEntriesByType('resource')
  .map(function (e) { return new URL(e.name).pathname.slice(1); })`);
const mixed = pageFiles.filter((f) => oldNames.includes(f) && !newNames.includes(f));
if (mixed.length) await fail('the new build\'s page used files of the old one: ' + mixed.join(', '));
const caches2 = await until('the new build\'s worker in charge', async () => {
  const keys = await whole();
  return keys.includes('jewelkin-' + second) && keys;
});
console.log('offline copies now: ' + caches2);

step('offline again: still the new build');
await offline(true);
await visit();
if (!(await textOf('Text_Login')).startsWith('Log in!')) await fail('offline, the old build came back');
if ((await textOf('InputField_UserName')) !== 'Ami') await fail('the new build lost the save');
await play.gameSeconds(1.5);  // the title's fade and light burst are over
await shot('web-offline-title-portrait.png');
await offline(false);

if (errors.length) await fail('requests answered with an error: ' + errors.join(', '));
passed = true;
console.log(`PASS in ${((Date.now() - started) / 1000).toFixed(1)} s`);
cleanUp();
process.exit(0);
