// A new player in the web version, in Debian's headless Chromium over the DevTools protocol, on
// an emulated phone (390 x 844 CSS pixels at density 3, Chromium's mobile emulation) played with
// the finger alone -- no mouse, no keys: sound from the first tap (the title's music heard once
// the name field is tapped), the canvas one pixel per pixel at densities 3, 2 and 1, a name typed
// with the phone's keyboard (its text box: letters, a backspace, an IME's composition) and the
// phone turned while that keyboard is up, the login, the narration held down, the menu, the
// tutorial through the box room (turned with a jewel's dialog open), the collection (turned) and
// the first adventure to the first battle (turned mid-fight, a member sent in). Then the page
// hidden (the record written at once, the sound paused), a reload at density 2 that keeps the
// name, the notch and home indicator kept clear in both orientations, the page as a desktop
// window in landscape worked with the mouse and the keyboard, and the browser's storage missing
// (a private window) and full: told once in both languages, the game plays on. Over the whole
// walk the console must stay free of errors and warnings. Screenshots go to the folder given.
//
//   node --experimental-websocket tests/web/browser_walk.mjs WEB_FOLDER SHOT_FOLDER
//
// Each step waits until the game says the screen is ready for it (the questions a script's
// wait-for and wait-clickable ask, through the page's jewelkin_probe and jewelkin_state), never
// for a guessed time; the limits only stop a test that would otherwise hang. Taps and keys go
// through the browser's own input, so the page, SDL and the game's event system all take part.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { connect, servePage, startChromium } from './lib/devtools.mjs';
import { player } from './lib/play.mjs';

const [webDir, shotDir] = process.argv.slice(2);
if (!webDir || !shotDir) {
  console.error('usage: browser_walk.mjs WEB_FOLDER SHOT_FOLDER');
  process.exit(2);
}
const here = path.dirname(new URL(import.meta.url).pathname);
const root = path.resolve(here, '..', '..');
const limitMs = Number(process.env.WEB_TEST_LIMIT_S || 120) * 1000;
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'jewelkin-web-'));
const children = [];
fs.mkdirSync(shotDir, { recursive: true });
const started = Date.now();

function cleanUp() {
  for (const c of children) if (c.exitCode === null) c.kill('SIGKILL');
  // The browser may still be writing its profile as it dies; what is left goes with /tmp.
  try {
    fs.rmSync(work, { recursive: true, force: true, maxRetries: 5 });
  } catch {}
}
const pageSaid = [];
let stage = 'starting';
let failing = false;
// Reports the stage, the game's state and what the page logged, keeps a screenshot, and stops.
async function fail(why) {
  if (failing) return;
  failing = true;
  console.error(`FAIL (${stage}): ${why}`);
  try {
    console.error('the game: ' + JSON.stringify(await Promise.race([state(), pause(5000)])));
    await Promise.race([shot('failure.png'), pause(5000)]);
    console.error('its screen: ' + path.join(shotDir, 'failure.png'));
  } catch {}
  if (pageSaid.length) console.error('the page said:\n' + pageSaid.slice(-25).join('\n'));
  cleanUp();
  process.exit(1);
}
function step(name) {
  stage = name;
  console.log(`[${((Date.now() - started) / 1000).toFixed(1)} s] ${name}`);
}
const pause = (ms) => new Promise((r) => setTimeout(r, ms));
process.on('unhandledRejection', (e) => fail(String(e && e.stack || e)));
// A walk that stops without reaching its end has failed, whatever stopped it.
let passed = false;
process.on('beforeExit', () => {
  if (!passed) fail('the walk stopped before its end');
});
const watchdog = setTimeout(() => fail('the whole walk took over 15 minutes'), 15 * 60 * 1000);
watchdog.unref();

// The page from a server of its own on 127.0.0.1 at a free port.
const url = await servePage(root, webDir, children);

const { chrome, wsUrl } = startChromium(process.env.CHROMIUM || 'chromium',
                                        path.join(work, 'profile'), [
  // A page in the background tab of a headless browser must still get its frames.
  '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
  '--disable-dev-shm-usage',
  // Sound may start only from a tap or a key, as on a phone (a headless browser lets it start
  // unasked otherwise).
  '--autoplay-policy=document-user-activation-required',
  // WebGL through ANGLE's SwiftShader, composited as on a GPU: the older SwiftShader path reads
  // every frame back and warns of the stall, which no phone does.
  '--use-gl=angle', '--use-angle=swiftshader',
], children);
chrome.on('exit', (code, signal) => {
  if (!passed) fail(`chromium ended (${signal || code})`);
});

// The console must stay clean over the whole walk: the game's own lines come at their own
// levels (its info is no warning), and the browser has nothing to warn of (a missing file, a
// deprecated interface, a refused sound).
const complaints = [];
const { ws, send, attachToPage } = await connect(await wsUrl, (msg) => {
  if (msg.method === 'Runtime.consoleAPICalled') {
    const line = msg.params.args.map((a) => a.value ?? a.description ?? '').join(' ');
    pageSaid.push(line);
    if (['warning', 'error', 'assert'].includes(msg.params.type))
      complaints.push(`${stage}: console.${msg.params.type}: ${line}`);
  } else if (msg.method === 'Log.entryAdded') {
    const e = msg.params.entry;
    if (e.level === 'warning' || e.level === 'error')
      complaints.push(`${stage}: the browser's ${e.level} (${e.source}): ${e.text} ${e.url || ''}`);
  } else if (msg.method === 'Runtime.exceptionThrown') {
    const d = msg.params.exceptionDetails;
    fail('the page threw: ' + (d.exception?.description || d.text));
  }
});
ws.onclose = () => {
  if (!passed) fail('the DevTools connection closed');
};
if (!await attachToPage()) await fail('chromium opened no page');
await send('Runtime.enable');
await send('Log.enable');
await send('Page.enable');

const {
  evaluate, until, probe, state, record, textOf, found, there, ready, dialogOpen, gameSeconds,
  frames, toPage, useFingers, down, up, tapAt, click, closeDialog, proceed, go, stored, toEncounter,
} = player(send, fail, limitMs);
const activeElement = () => evaluate('document.activeElement && document.activeElement.id');

async function shot(name) {
  const { data } = await send('Page.captureScreenshot', { format: 'png' });
  fs.writeFileSync(path.join(shotDir, name), Buffer.from(data, 'base64'));
}
// The page opened afresh on a phone (touch, mobile emulation) or a desktop window (the mouse)
// of width x height CSS pixels at a density.
let density = 1;
const orientation = (width, height) => width > height ? { type: 'landscapePrimary', angle: 90 }
                                                       : { type: 'portraitPrimary', angle: 0 };
async function metrics(width, height, phone) {
  await send('Emulation.setDeviceMetricsOverride', {
    width, height, deviceScaleFactor: density, mobile: phone,
    screenOrientation: orientation(width, height),
  });
}
async function open(width, height, phone, dpr) {
  useFingers(phone);
  density = dpr;
  await metrics(width, height, phone);
  await send('Emulation.setTouchEmulationEnabled', { enabled: phone, maxTouchPoints: 5 });
  await send('Page.navigate', { url });
  return until('the first frame', () => evaluate('window.jewelkinFirstFrameMs'));
}
// Keys of a real keyboard: each a key down that types its letter and a key up.
async function pressKeys(text) {
  for (const ch of text) {
    const code = 'Key' + ch.toUpperCase();
    const vk = ch.toUpperCase().charCodeAt(0);
    await send('Input.dispatchKeyEvent',
               { type: 'keyDown', key: ch, code, text: ch, windowsVirtualKeyCode: vk });
    await send('Input.dispatchKeyEvent', { type: 'keyUp', key: ch, code, windowsVirtualKeyCode: vk });
    await frames();
  }
}
async function nameIs(text, how) {
  await until(`the name field reading "${text}" after ${how}`,
              async () => (await textOf('InputField_UserName')) === text, 20000);
}

// ---- What the page shows ----
// The page's density cap (web/index.html, MAX_RATIO): the canvas's backing store is its size on
// the page times min(density, CAP).
const CAP = 2;
async function page() {
  return evaluate(`(() => {
    const c = document.getElementById('canvas'), b = c.getBoundingClientRect();
    const st = getComputedStyle(document.getElementById('stage'));
    const a = window.Module && Module.SDL2 && Module.SDL2.audioContext;
    return { w: c.width, h: c.height, left: b.left, top: b.top, cssW: b.width, cssH: b.height,
             vw: innerWidth, vh: innerHeight, dpr: devicePixelRatio,
             insets: [st.top, st.right, st.bottom, st.left].map(parseFloat),
             audio: a ? a.state : 'none', hidden: document.visibilityState === 'hidden' };
  })()`);
}
const sameSize = (a, b) => Array.isArray(a) && a[0] === b[0] && a[1] === b[1];
// The canvas covers the page less its safe-area insets, its backing store is that size times
// min(density, CAP), and the game lays out and draws its frame at exactly the backing size.
async function pixelsRight() {
  const p = await page();
  const s = await state();
  if (!p || !s) return false;
  const [top, right, bottom, left] = p.insets;
  const ratio = Math.min(p.dpr, CAP);
  const cssW = p.vw - left - right, cssH = p.vh - top - bottom;
  return Math.abs(p.cssW - cssW) <= 1 && Math.abs(p.cssH - cssH) <= 1 &&
         Math.abs(p.left - left) <= 1 && Math.abs(p.top - top) <= 1 &&
         p.w === Math.round(p.cssW * ratio) && p.h === Math.round(p.cssH * ratio) &&
         sameSize(s.drawn, [p.w, p.h]) && sameSize(s.output, [p.w, p.h]) && { p, s };
}
async function checkPixels(what) {
  const { p, s } = await until(`${what}: one pixel of the game per pixel of the canvas`,
                               pixelsRight, 20000);
  console.log(`  ${what}: ${p.cssW}x${p.cssH} CSS px at density ${p.dpr}: canvas ${p.w}x${p.h}, ` +
              `the game drawn at ${s.drawn.join('x')}`);
}
// How much of the viewport's short side the laid-out game takes (its reference area on the
// screen, within the canvas).
async function shortSideShare() {
  const p = await page();
  const s = await state();
  if (!p || !s || !s.reference) return 0;
  const k = p.w / p.cssW;  // game pixels per CSS pixel
  const [x0, y0, x1, y1] = s.reference;
  const across = p.vw <= p.vh ? (Math.min(x1, p.w) - Math.max(x0, 0)) / k
                              : (Math.min(y1, p.h) - Math.max(y0, 0)) / k;
  return across / Math.min(p.vw, p.vh);
}
// The phone turned: the game takes the new size in its next frame and lays the screen out again
// as the desktop window does; it must then fill 90 % of the viewport's short side.
async function turn(width, height, what) {
  await metrics(width, height, true);
  await checkPixels(what);
  // Laid out again: the reference area has the screen's shape (its long side the screen's).
  const share = await until(`${what}: the game laid out again for the turned screen`, async () => {
    const r = (await state()).reference;
    if (!r || (r[2] - r[0] > r[3] - r[1]) !== (width > height)) return false;
    const k = await shortSideShare();
    return k >= 0.9 && k;
  });
  console.log(`  ${what}: the game fills ${(share * 100).toFixed(1)} % of the short side`);
  await frames();
}
// The box of the phone's keyboard lies over the name field where the screen shows it now.
async function boxOverField() {
  const f = await probe('InputField_UserName');
  if (!f.centre) return false;
  const [x, y] = await toPage(f.centre);
  const b = await evaluate(`(() => { const r = document.getElementById('keys').getBoundingClientRect();
    return [r.left, r.top, r.right, r.bottom]; })()`);
  return x >= b[0] && x <= b[2] && y >= b[1] && y <= b[3];
}
const sounds = async () => JSON.parse(await evaluate(`Module.ccall('jewelkin_sounds', 'string', [], [])`));
// The word about the storage hides nothing the player needs: no control and no text of the
// header lies under it (their centres stay clear of it by at least 20 CSS px, half a button),
// and it stays inside the safe area.
async function noticeClear(what, addresses) {
  const box = await evaluate(`(() => { const n = document.getElementById('notice');
    const r = n.getBoundingClientRect();
    return [r.left, r.top, r.right, r.bottom, innerHeight, getComputedStyle(n).display]; })()`);
  if (box[5] === 'none' || box[3] - box[1] < 10)
    await fail(`${what}: the word about the storage went before it could be checked`);
  for (const address of addresses) {
    const r = await probe(address);
    if (!r.found) await fail(`${what}: ${address} is not on the screen to be checked`);
    const [x, y] = await toPage(r.centre);
    if (x >= box[0] && x <= box[2] && y >= box[1] - 20 && y <= box[3] + 20)
      await fail(`${what}: the word about the storage (${box.slice(0, 4).map(Math.round)}) covers ` +
                 `${address} at ${Math.round(x)},${Math.round(y)}`);
  }
  if (box[3] > box[4]) await fail(`${what}: the word about the storage runs off the screen`);
}
const notices = () => evaluate('Module.jewelkinNoticesShown ? Module.jewelkinNoticesShown() : -1');
const savesDone = () => evaluate('Module.jewelkinSaves || 0');

// ---- A phone in portrait, played with the finger alone ----
step('the title on a phone at density 3');
const firstFrame = await open(390, 844, true, 3);
console.log(`first frame after ${Math.round(firstFrame)} ms`);
await found('InputField_UserName');
if ((await probe('Button_Login')).clickable) await fail('the login works before a name is typed');
await checkPixels('portrait at density 3');
const before = (await page()).audio;
if (before !== 'suspended') await fail(`the sound is "${before}" before any tap (a browser holds it)`);
await gameSeconds(1.5);
await shot('web-title-portrait.png');

step('sound from the first tap');
await click('InputField_UserName');
await until('the sound running after the first tap', async () => (await page()).audio === 'running',
            10000);
// The title's music sounds: the mixer moves its loop's fade only while the browser plays it.
const heard = await until("the title's music heard", async () => {
  const now = await sounds();
  const loop = now.loops.find((l) => l.name === 'MenuLoop');
  return now.music === 'MenuLoop' && loop && loop.gain > 0 && !loop.falling && now;
}, 20000);
console.log(`  the sound runs; the game plays ${JSON.stringify(heard.loops)}`);

step("the name typed with the phone's keyboard");
await until('the keyboard for the field', async () => (await state()).keyboard);
await until('the hidden text box focused (the phone keyboard opens)',
            async () => (await activeElement()) === 'keys');
if (!await boxOverField()) await fail("the keyboard's box is not over the name field");
await send('Input.insertText', { text: 'Winx' });
await nameIs('Winx', 'the phone keyboard');
await evaluate(`document.execCommand('delete')`);
await nameIs('Win', "the phone keyboard's backspace");

step('the phone turned with the keyboard up');
await turn(844, 390, 'landscape with the keyboard up');
if (!(await state()).keyboard || (await activeElement()) !== 'keys')
  await fail('the keyboard closed when the phone turned');
await until("the keyboard's box over the field where the turned screen shows it", boxOverField,
            20000);
// An IME's composition shows in the field but is no part of the name until it is committed.
await send('Input.imeSetComposition', { text: 'ど', selectionStart: 1, selectionEnd: 1 });
await until('the composition in the field',
            async () => (await textOf('InputField_UserName/Text_UserName')).endsWith('ど'), 20000);
if ((await textOf('InputField_UserName')) !== 'Win') await fail('the composition went into the name');
await send('Input.insertText', { text: 'd' });
await nameIs('Wind', 'the committed composition');
if ((await textOf('InputField_UserName/Text_UserName')) !== 'Wind') await fail('the composition stayed on show');
await gameSeconds(1);
await shot('web-title-keyboard-landscape.png');
await turn(390, 844, 'portrait again with the keyboard up');
await until("the keyboard's box back over the field", boxOverField, 20000);

step('login and the narration');
await click('Button_Login');
await until('the keyboard closed', async () => !(await state()).keyboard);
if ((await activeElement()) === 'keys') await fail('the hidden text box kept the focus');
// Held down, the narration hurries to its end.
const narration = await until('the narration', async () => {
  const r = await probe('Panel_NarrationTouch');
  return r.found && r.centre && r;
});
const at = await toPage(narration.centre);
await down(at);
await found('Button_ToBoxRoom');
await up();
await until('the name in the menu header',
            async () => (await textOf('Text_UserName')).includes('Wind'));
await stored();
if ((await record())?.un !== 'Wind') await fail('the stored record lacks the name');

// ---- The menu's tutorial, as a new player plays it, to the first battle ----
step('the box room: bronze boxes until three kinds of jewel');
await go('Button_ToBoxRoom', 'the box room', there('Button_BronzeBox'));
for (let box = 1; ; ++box) {
  if (box > 12) await fail('twelve boxes brought no three kinds');
  // Opened, the box is counted in the record (a tap lost under the last box's dialogs is not).
  await go('Button_BronzeBox', 'the box opened',
           async () => ((await record())?.bx?.[2] ?? 0) >= box);
  if (box === 1) {
    await until("the box's jewel shown", dialogOpen);
    await gameSeconds(2.5);  // the jewel's flash is over
    await shot('web-boxroom-portrait.png');
    step("the phone turned with the jewel's dialog open");
    await turn(844, 390, 'landscape with a dialog open');
    await gameSeconds(0.5);
    await shot('web-boxroom-dialog-landscape.png');
    // The dialog's close button, where the turned screen shows it, closes it.
    await closeDialog();
    await turn(390, 844, 'portrait again in the box room');
    step('the box room: bronze boxes until three kinds of jewel');
  }
  const kinds = (await record()).ml.filter((level) => level > 0).length;
  if (kinds >= 3) break;
}
await go('Button_Back', 'the menu', there('Button_ToCollection'));
await until('the tutorial step after the boxes', async () => (await record())?.tf >= 1);

step('the collection, turned');
await go('Button_ToCollection', 'the collection', ready('Button_CloseCollection'));
await turn(844, 390, 'landscape in the collection');
await gameSeconds(0.5);
await shot('web-collection-landscape.png');
await go('Button_CloseCollection', 'the tutorial step after the collection',
         async () => (await record())?.tf >= 2);
await turn(390, 844, 'portrait again in the menu');

step('the first adventure');
await toEncounter();

step('the first battle');
await proceed('Button_Recommend');
await gameSeconds(0.5);
await go('Button_StartBattle', 'the question before the battle', there('Button_OK'));
await go('Button_OK', 'the battle field', there('Panel_BattleField'));
await gameSeconds(3);
await shot('web-battle-portrait.png');
const member = await until('a member of the party on the field', async () => {
  for (let i = 0; i < 100; ++i) {
    const r = await probe(`BattlePanel_${i}`);
    if (r.found) return `BattlePanel_${i}`;
  }
  return false;
});
console.log(`in battle, ${member} on the field`);

step('the phone turned mid-fight');
await turn(844, 390, 'landscape in the battle');
// The battle asks for a member (its tips show until one fights); the member's panel, tapped
// where the turned screen shows it, sends it in.
await found('Panel_BattleTips');
await go(member, 'the member sent in', async () => !(await probe('Panel_BattleTips')).found);
await gameSeconds(1.5);
await shot('web-battle-landscape.png');
await stored();

// ---- Hidden: a phone may end a background tab unasked ----
// The window minimised and brought back: the page is hidden, then shown.
async function hidden(whileHidden) {
  const { windowId } = await send('Browser.getWindowForTarget', {});
  await send('Browser.setWindowBounds', { windowId, bounds: { windowState: 'minimized' } });
  await until('the page hidden', async () => (await page()).hidden, 10000);
  await whileHidden();
  await send('Browser.setWindowBounds', { windowId, bounds: { windowState: 'normal' } });
  await until('the page shown again', async () => !(await page()).hidden, 10000);
}
step('the page hidden');
await until('the saves before it stored', async () => !(await evaluate('Module.jewelkinSavePending()')));
const savedBefore = await savesDone();
await hidden(async () => {
  // Written at once, with no frame of the game to run it: the page's own event wrote it.
  const frame = (await state()).frame;
  await until('the record written while the page is hidden', async () =>
    await savesDone() > savedBefore && !(await evaluate('Module.jewelkinSavePending()')));
  if ((await state()).frame !== frame) await fail('the hidden page still ran frames of the game');
  const p = await page();
  if (p.audio !== 'suspended') await fail(`the sound is "${p.audio}" while hidden`);
});
await until('the sound back once the page shows', async () => (await page()).audio === 'running',
            10000);
console.log('  written while hidden; the sound paused and came back');

// ---- A reload at density 2: the game starts afresh from the browser's storage ----
step('the reload at density 2');
await open(390, 844, true, 2);
await found('InputField_UserName');
await nameIs('Wind', 'the reload');
if ((await record())?.un !== 'Wind') await fail('after the reload the stored record lacks the name');
console.log('  the name survived the reload');
await checkPixels('portrait at density 2');

// ---- The notch and the home indicator ----
step('the safe areas kept clear');
async function insets(top, right, bottom, left) {
  await send('Emulation.setSafeAreaInsetsOverride',
             { insets: { top, topMax: top, right, rightMax: right, bottom, bottomMax: bottom,
                         left, leftMax: left } });
}
for (const [w, h, set, name] of [[390, 844, [47, 0, 34, 0], 'portrait'],
                                 [844, 390, [0, 47, 21, 47], 'landscape']]) {
  await metrics(w, h, true);
  await insets(...set);
  await until(`the ${name} insets seen by the page`,
              async () => JSON.stringify((await page()).insets) === JSON.stringify(set), 10000);
  // The canvas (and every control the game draws on it) keeps inside the safe area.
  await checkPixels(`${name} with a notch and a home indicator`);
  await until(`${name}: the game laid out for the safe area`, async () => await shortSideShare() >= 0.9);
  await gameSeconds(1.2);
  await shot(`web-title-${name}-insets.png`);
}
await insets(0, 0, 0, 0);

// ---- A desktop window in landscape, with the mouse and the keyboard ----
step('a desktop window at density 1');
await open(960, 540, false, 1);
await found('InputField_UserName');
await nameIs('Wind', 'opening in landscape');
await checkPixels('a desktop window at density 1');
await gameSeconds(1.5);
await shot('web-title-landscape.png');
// A real keyboard's keys come as SDL's own key and text events.
await click('InputField_UserName');
await until('the keyboard for the field', async () => (await state()).keyboard);
await pressKeys('er');
await nameIs('Winder', 'two keys');
for (let i = 0; i < 2; ++i) {
  await send('Input.dispatchKeyEvent',
             { type: 'keyDown', key: 'Backspace', code: 'Backspace', windowsVirtualKeyCode: 8 });
  await send('Input.dispatchKeyEvent',
             { type: 'keyUp', key: 'Backspace', code: 'Backspace', windowsVirtualKeyCode: 8 });
  await frames();
}
await nameIs('Wind', 'two backspaces');
await click('Button_Login');
await found('Button_ToBoxRoom');
await until('the name in the menu header',
            async () => (await textOf('Text_UserName')).includes('Wind'));
// The tutorial's word on the menu, closed with the mouse.
await gameSeconds(2);
while (await dialogOpen()) await closeDialog();
await gameSeconds(1.5);
await shot('web-menu-landscape.png');

// ---- The browser's storage missing: a private window, or storage blocked ----
step('no storage on this browser');
const { identifier: noStore } = await send('Page.addScriptToEvaluateOnNewDocument', {
  source: `IDBFactory.prototype.open = function () {
    throw new DOMException('The user denied permission to access the database.', 'SecurityError');
  };`,
});
await open(390, 844, true, 3);
await until('the player told the saves will not last', async () => (await notices()) === 1, 20000);
const told = await evaluate(`document.getElementById('notice').innerText`);
if (!/Saves will not last/.test(told) || !/セーブが残りません/.test(told))
  await fail(`the word about the storage is not in both languages: ${told}`);
await found('Button_Options');
await gameSeconds(1);  // the title has faded in
await noticeClear('the title', ['InputField_UserName', 'Button_Login', 'Button_WebSite',
                                'Button_Reset', 'Button_Options']);
await shot('web-no-storage.png');
// The game plays on, from memory: a new player (nothing was read), named, through the login.
await found('InputField_UserName');
if ((await textOf('InputField_UserName')) !== '') await fail('a stored name was shown without storage');
await click('InputField_UserName');
await until('the hidden text box focused', async () => (await activeElement()) === 'keys');
await send('Input.insertText', { text: 'Mist' });
await nameIs('Mist', 'the phone keyboard without storage');
await click('Button_Login');
const mist = await until('the narration', async () => {
  const r = await probe('Panel_NarrationTouch');
  return r.found && r.centre && r;
});
const mistAt = await toPage(mist.centre);
await down(mistAt);
await found('Button_ToBoxRoom');
await up();
await until('the name in the menu header', async () => (await textOf('Text_UserName')).includes('Mist'));
if ((await record())?.un !== 'Mist') await fail('the record in memory lacks the name');
if ((await notices()) !== 1) await fail('the word about the storage came more than once');
await send('Page.removeScriptToEvaluateOnNewDocument', { identifier: noStore });

// ---- The browser's storage full ----
step('the storage full');
const origin = new URL(url).origin;
await send('Storage.overrideQuotaForOrigin', { origin, quotaSize: 1024 });
await open(390, 844, true, 3);
await found('InputField_UserName');
// What was stored is read as before; the private window's player never reached the store.
await nameIs('Wind', 'a full storage');
await go('Button_Login', 'the menu', there('Button_ToBoxRoom'));
await until('the player told the progress is not saved', async () => (await notices()) === 1, 20000);
const full = await evaluate(`document.getElementById('notice').innerText`);
if (!/[Ss]torage is full/.test(full) || !/いっぱい/.test(full))
  await fail(`the word about the full storage is not in both languages: ${full}`);
await gameSeconds(1);
await noticeClear('the menu', ['Text_UserName', 'Text_GoldKey', 'Text_TotalAssets', 'Button_ToBoxRoom',
                               'Button_ToBossRush', 'Button_ToLogin', 'Button_Options']);
await shot('web-storage-full.png');
// A tap on it takes it away at once and reaches nothing under it (the banner ad would give a key
// and open its thank-you dialog).
const noticeAt = await evaluate(`(() => { const r = document.getElementById('notice').getBoundingClientRect();
  return [(r.left + r.right) / 2, (r.top + r.bottom) / 2]; })()`);
const keysBefore = JSON.stringify((await record())?.ky);
const dialogBefore = (await state()).dialog;
await tapAt(noticeAt);
await until('the word about the storage gone after a tap',
            () => evaluate(`getComputedStyle(document.getElementById('notice')).display === 'none'`), 10000);
await gameSeconds(0.5);
const dialogAfter = (await state()).dialog;
if (JSON.stringify((await record())?.ky) !== keysBefore || /from Creator/.test(dialogAfter?.title ?? ''))
  await fail('the tap on the word about the storage reached the game under it: ' +
             `${JSON.stringify(dialogBefore)} -> ${JSON.stringify(dialogAfter)}`);
// Played on: the next save fails too (the page hidden writes the record), and the player is
// not told again.
await hidden(async () => {
  await until('the save tried while hidden', async () => !(await evaluate('Module.jewelkinSavePending()')), 10000);
});
await go('Button_ToBoxRoom', 'the box room', there('Button_Back'));
// Back in the menu, which saves: a save that reached memory only is not called saved.
await go('Button_Back', 'the menu', there('Button_ToBoxRoom'));
await until('the header says the save failed', async () => /Save failed/.test(await textOf('EmojiText_Notice')), 20000);
if ((await notices()) !== 1) await fail('the word about the full storage came more than once');
if ((await savesDone()) !== 0) await fail('a save was stored in a full storage');
// Room again: the next save is stored.
await send('Storage.overrideQuotaForOrigin', { origin });
await hidden(async () => {
  await until('a save stored once there is room', async () => (await savesDone()) > 0, 20000);
});

step('the console');
if (complaints.length) await fail(`the console was not clean:\n${complaints.join('\n')}`);
console.log('  no error and no warning in the console');

passed = true;
console.log(`PASS in ${((Date.now() - started) / 1000).toFixed(1)} s`);
cleanUp();
process.exit(0);
