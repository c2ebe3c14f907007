// A new player in the web version, in Debian's headless Chromium over the DevTools protocol:
// the title screen, a typed name, the login, the narration held down, the menu with the name in
// its header; then a reload, after which the record read back from the browser's storage still
// holds the name; then the page in landscape. Screenshots go to the folder given.
//
//   node --experimental-websocket tests/web/browser_walk.mjs WEB_FOLDER SHOT_FOLDER
//
// Each step waits until the game says the screen is ready for it (the same questions a script's
// wait-for and wait-clickable ask, through the page), never for a guessed time; the limits only
// stop a test that would otherwise hang.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const [webDir, shotDir] = process.argv.slice(2);
if (!webDir || !shotDir) {
  console.error('usage: browser_walk.mjs WEB_FOLDER SHOT_FOLDER');
  process.exit(2);
}
const here = path.dirname(new URL(import.meta.url).pathname);
const root = path.resolve(here, '..', '..');
const limitMs = Number(process.env.WEB_TEST_LIMIT_S || 300) * 1000;
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'jewelkin-web-'));
const children = [];
let failed = false;

function cleanUp() {
  for (const c of children) if (c.exitCode === null) c.kill('SIGKILL');
  // The browser may still be writing its profile as it dies; what is left goes with /tmp.
  try {
    fs.rmSync(work, { recursive: true, force: true, maxRetries: 5 });
  } catch {}
}
function fail(why) {
  console.error('FAIL: ' + why);
  failed = true;
  cleanUp();
  process.exit(1);
}
const pause = (ms) => new Promise((r) => setTimeout(r, ms));

// A line matching re on a child's stream, within the limit.
function lineFrom(stream, re, what) {
  return new Promise((resolve, reject) => {
    let buf = '';
    const timer = setTimeout(() => reject(new Error(what + ' did not start: ' + buf)), 60000);
    stream.on('data', (d) => {
      buf += d;
      const m = re.exec(buf);
      if (m) {
        clearTimeout(timer);
        resolve(m[1]);
      }
    });
  });
}

const server = spawn('python3', [path.join(root, 'web', 'serve.py'), webDir, '0'],
                     { stdio: ['ignore', 'pipe', 'pipe'] });
children.push(server);
server.stderr.on('data', () => {});
const url = await lineFrom(server.stdout, /^(http:\/\/127\.0\.0\.1:\d+\/)/m, 'the page server');

const chromeArgs = [
  '--headless=new', '--use-gl=swiftshader', '--enable-unsafe-swiftshader',
  '--remote-debugging-port=0', '--remote-debugging-address=127.0.0.1',
  '--user-data-dir=' + path.join(work, 'profile'), '--no-first-run',
  '--no-default-browser-check', '--disable-extensions', '--mute-audio',
  '--window-size=540,960', 'about:blank',
];
if (process.getuid && process.getuid() === 0) chromeArgs.unshift('--no-sandbox');
const chrome = spawn('chromium', chromeArgs, { stdio: ['ignore', 'ignore', 'pipe'] });
children.push(chrome);
const wsUrl = await lineFrom(chrome.stderr, /DevTools listening on (ws:\/\/\S+)/, 'chromium');

const ws = new WebSocket(wsUrl);
await new Promise((r, j) => { ws.onopen = r; ws.onerror = () => j(new Error('no DevTools')); });
let nextId = 1;
const waiting = new Map();
const console_ = [];
ws.onmessage = (m) => {
  const msg = JSON.parse(m.data);
  if (msg.id && waiting.has(msg.id)) {
    const { resolve, reject } = waiting.get(msg.id);
    waiting.delete(msg.id);
    if (msg.error) reject(new Error(JSON.stringify(msg.error)));
    else resolve(msg.result);
  } else if (msg.method === 'Runtime.consoleAPICalled') {
    console_.push(msg.params.args.map((a) => a.value ?? a.description ?? '').join(' '));
  } else if (msg.method === 'Runtime.exceptionThrown') {
    const d = msg.params.exceptionDetails;
    fail('the page threw: ' + (d.exception?.description || d.text));
  }
};
let session;
function send(method, params = {}, withSession = true) {
  const id = nextId++;
  const m = { id, method, params };
  if (withSession && session) m.sessionId = session;
  ws.send(JSON.stringify(m));
  return new Promise((resolve, reject) => waiting.set(id, { resolve, reject }));
}
const { targetInfos } = await send('Target.getTargets', {}, false);
const page = targetInfos.find((t) => t.type === 'page');
if (!page) fail('chromium opened no page');
({ sessionId: session } = await send('Target.attachToTarget',
                                     { targetId: page.targetId, flatten: true }, false));
await send('Runtime.enable');
await send('Page.enable');

async function evaluate(expression) {
  const r = await send('Runtime.evaluate', { expression, returnByValue: true });
  if (r.exceptionDetails) return undefined;
  return r.result.value;
}
async function until(what, test) {
  const end = Date.now() + limitMs;
  for (;;) {
    const v = await test();
    if (v) return v;
    if (Date.now() > end) fail(what + ' never happened; page said:\n' + console_.slice(-20).join('\n'));
    await pause(100);
  }
}
async function probe(address) {
  const text = await evaluate(
    `window.Module && Module.calledRun ? Module.ccall('jewelkin_probe', 'string', ['string'], [${
      JSON.stringify(address)}]) : ''`);
  return text ? JSON.parse(text) : { found: false, why: 'the game is not running yet' };
}
// Page coordinates of a point on the game's screen.
async function toPage([x, y]) {
  const r = await evaluate(`(() => { const c = document.getElementById('canvas');
    const b = c.getBoundingClientRect(); return [b.left, b.top, b.width / c.width, b.height / c.height]; })()`);
  return [r[0] + x * r[2], r[1] + y * r[3]];
}
// Two frames of the page go by (the game sees a press and its release in different frames, as a
// finger makes them).
async function frames() {
  await send('Runtime.evaluate', {
    expression: 'new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)))',
    awaitPromise: true,
  });
}
// A press comes after the pointer moved there, as with a real mouse (SDL places a button event
// where the last motion left the pointer).
async function mouse(type, [x, y]) {
  if (type === 'mousePressed') await send('Input.dispatchMouseEvent', { type: 'mouseMoved', x, y });
  await send('Input.dispatchMouseEvent',
             { type, x, y, button: 'left', buttons: type === 'mouseReleased' ? 0 : 1, clickCount: 1 });
}
// A finger: the page is a phone's in portrait.
async function touch(type, [x, y]) {
  await send('Input.dispatchTouchEvent',
             { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1 }] });
}
async function click(address) {
  const p = await until(address + ' clickable', async () => {
    const r = await probe(address);
    return r.clickable && r;
  });
  const at = await toPage(p.centre);
  await mouse('mousePressed', at);
  await frames();
  await mouse('mouseReleased', at);
  await frames();
}
async function typeText(text) {
  for (const ch of text) {
    const code = 'Key' + ch.toUpperCase();
    const vk = ch.toUpperCase().charCodeAt(0);
    await send('Input.dispatchKeyEvent',
               { type: 'keyDown', key: ch, code, text: ch, windowsVirtualKeyCode: vk });
    await frames();
    await send('Input.dispatchKeyEvent', { type: 'keyUp', key: ch, code, windowsVirtualKeyCode: vk });
    await frames();
  }
}
async function shot(name) {
  const { data } = await send('Page.captureScreenshot', { format: 'png' });
  fs.writeFileSync(path.join(shotDir, name), Buffer.from(data, 'base64'));
}
async function open(width, height) {
  await send('Emulation.setDeviceMetricsOverride',
             { width, height, deviceScaleFactor: 1, mobile: width < height });
  await send('Page.navigate', { url });
  return until('the first frame', () => evaluate('window.jewelkinFirstFrameMs'));
}
const found = (address) => until(address + ' on screen', async () => (await probe(address)).found);

fs.mkdirSync(shotDir, { recursive: true });
const firstFrame = await open(540, 960);
console.log(`first frame after ${Math.round(firstFrame)} ms`);
await found('InputField_UserName');
await shot('web-title-portrait.png');
await click('InputField_UserName');
await typeText('Wind');
await click('Button_Login');
// Held down, the narration hurries to its end.
const narration = await until('the narration', async () => {
  const r = await probe('Panel_NarrationTouch');
  return r.found && r.centre && r;
});
const at = await toPage(narration.centre);
await touch('touchStart', at);
await found('Button_ToBoxRoom');
await touch('touchEnd', at);
await until('the name in the menu header',
            async () => ((await probe('Text_UserName')).text || '').includes('Wind'));
await until('the record written to the browser storage', async () =>
  (await evaluate('Module.jewelkinSaves || 0')) > 0 &&
  (await evaluate(`Module.ccall('jewelkin_saved_record', 'string', [], [])`)).includes('"un":"Wind"'));
await shot('web-menu-portrait.png');

// A reload starts the game afresh: what it knows of the player comes from the browser's storage.
await open(540, 960);
const record = await until('the record read back after the reload', async () => {
  const r = await evaluate(`Module.calledRun && Module.ccall('jewelkin_saved_record', 'string', [], [])`);
  return r && r;
});
if (!record.includes('"un":"Wind"')) fail('after the reload the record is ' + record.slice(0, 200));
console.log('the name survived the reload');

// Landscape: a desktop window.
await open(1280, 720);
await until('a screen in landscape', async () =>
  (await probe('Button_ToBoxRoom')).found || (await probe('InputField_UserName')).found ||
  (await probe('Panel_NarrationTouch')).found || (await probe('Button_Login')).found);
await shot('web-landscape.png');
console.log('PASS');
cleanUp();
process.exit(failed ? 1 : 0);
