// A new player in the web version, in Debian's headless Chromium over the DevTools protocol, as
// on a phone in portrait: the title, a name typed with a real keyboard's keys and with the
// phone's on-screen keyboard (the page's hidden text box) -- letters, a backspace, an IME's
// composition --, the login, the narration held down, the menu with the name in its header, then
// the menu's tutorial played on through the box room, the collection and the first adventure to
// the first battle. Then a reload: the title shows the stored name again and the record read back
// from the browser's storage holds it. Last the page as a desktop window in landscape, worked with
// the mouse, from the title to the menu. Screenshots go to the folder given.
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
], children);
chrome.on('exit', (code, signal) => {
  if (!passed) fail(`chromium ended (${signal || code})`);
});

const { ws, send, attachToPage } = await connect(await wsUrl, (msg) => {
  if (msg.method === 'Runtime.consoleAPICalled') {
    pageSaid.push(msg.params.args.map((a) => a.value ?? a.description ?? '').join(' '));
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
await send('Page.enable');

async function evaluate(expression) {
  const r = await send('Runtime.evaluate', { expression, returnByValue: true });
  if (r.exceptionDetails) return undefined;
  return r.result.value;
}
async function until(what, test, limit = limitMs) {
  const end = Date.now() + limit;
  for (;;) {
    const v = await test();
    if (v) return v;
    if (Date.now() > end) await fail(what + ' never happened');
    await pause(50);
  }
}
const running = 'window.Module && Module.calledRun';
async function probe(address) {
  const text = await evaluate(`${running} ? Module.ccall('jewelkin_probe', 'string', ['string'], [${
    JSON.stringify(address)}]) : ''`);
  return text ? JSON.parse(text) : { found: false, why: 'the game is not running yet' };
}
async function state() {
  const text = await evaluate(`${running} ? Module.ccall('jewelkin_state', 'string', [], []) : ''`);
  return text ? JSON.parse(text) : null;
}
async function record() {
  const text = await evaluate(`${running} ? Module.ccall('jewelkin_saved_record', 'string', [], []) : ''`);
  return text && text[0] === '{' ? JSON.parse(text) : null;
}
const textOf = async (address) => (await probe(address)).text ?? '';
const found = (address) => until(address + ' on screen', async () => (await probe(address)).found);
// The game's clock has moved on by seconds (screens finish their animations before a shot).
async function gameSeconds(seconds) {
  const from = (await state()).time;
  await until(`${seconds} s of the game's time`, async () => (await state()).time >= from + seconds);
}
// Two frames of the page go by, and the game stepped at least once in them.
async function frames() {
  const before = (await state())?.frame ?? 0;
  await send('Runtime.evaluate', {
    expression: 'new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)))',
    awaitPromise: true,
  });
  await until('a frame of the game', async () => ((await state())?.frame ?? 1) > before, 10000);
}

// Page coordinates of a point on the game's screen.
async function toPage([x, y]) {
  const r = await evaluate(`(() => { const c = document.getElementById('canvas');
    const b = c.getBoundingClientRect(); return [b.left, b.top, b.width / c.width, b.height / c.height]; })()`);
  return [r[0] + x * r[2], r[1] + y * r[3]];
}
// A finger on a phone, the mouse on a desktop: down in one frame, up in a later one, as the
// game's event system sees a tap. A mouse press follows a move there (SDL places the button
// event where the last motion left the pointer).
let fingers = true;
async function down(at) {
  const [x, y] = at;
  if (fingers) {
    await send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 1 }] });
  } else {
    await send('Input.dispatchMouseEvent', { type: 'mouseMoved', x, y });
    await send('Input.dispatchMouseEvent',
               { type: 'mousePressed', x, y, button: 'left', buttons: 1, clickCount: 1 });
  }
}
async function up([x, y]) {
  if (fingers) await send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  else
    await send('Input.dispatchMouseEvent',
               { type: 'mouseReleased', x, y, button: 'left', buttons: 0, clickCount: 1 });
}
async function tapAt(at) {
  await down(at);
  await frames();
  await up(at);
  await frames();
}
async function clickable(address) {
  return until(address + ' clickable', async () => {
    const r = await probe(address);
    return r.clickable && r;
  });
}
async function click(address) {
  const p = await clickable(address);
  await tapAt(await toPage(p.centre));
}
// The dialog on top closed: the queue's state changes once it is gone.
async function closeDialog() {
  const before = JSON.stringify((await state()).dialog);
  await click('Button_Close');
  await until('the dialog closed', async () => JSON.stringify((await state()).dialog) !== before);
}
// Dialogs are closed one by one until address can be clicked, then it is.
async function proceed(address) {
  const end = Date.now() + limitMs;
  for (;;) {
    const r = await probe(address);
    if (r.clickable) return tapAt(await toPage(r.centre));
    const s = await state();
    if (s && s.dialog && s.dialog.open && (await probe('Button_Close')).clickable) {
      await closeDialog();
      continue;
    }
    if (Date.now() > end) await fail(`${address} never became clickable: ${r.why || ''}`);
    await pause(50);
  }
}
const dialogOpen = async () => (await state()).dialog?.open === true;
// A tap on address that must lead to arrived(): a tap lost under a dialog that opened just as it
// landed is made again once the dialog is closed (when, four seconds of the game's time on,
// nothing has come of it and the control or a dialog's close button can be tapped).
async function go(address, what, arrived) {
  for (let attempt = 1; attempt <= 4; ++attempt) {
    await proceed(address);
    const from = (await state()).time;
    const outcome = await until(`${what} after ${address}`, async () => {
      if (await arrived()) return 'arrived';
      const s = await state();
      if (s.time < from + 4) return false;
      const back = (await probe(address)).clickable ||
                   (s.dialog?.open && (await probe('Button_Close')).clickable);
      return back ? 'again' : false;
    });
    if (outcome === 'arrived') return;
    console.log(`  ${address} again: ${what} did not follow`);
  }
  await fail(`${what} never followed ${address}`);
}
const there = (address) => async () => (await probe(address)).found;
const activeElement = () => evaluate('document.activeElement && document.activeElement.id');

async function shot(name) {
  const { data } = await send('Page.captureScreenshot', { format: 'png' });
  fs.writeFileSync(path.join(shotDir, name), Buffer.from(data, 'base64'));
}
async function open(width, height, phone) {
  fingers = phone;
  await send('Emulation.setDeviceMetricsOverride',
             { width, height, deviceScaleFactor: 1, mobile: phone });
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
// Everything the game stored has reached the browser's storage.
const stored = () => until('the save written to the browser storage',
                           () => evaluate('Module.jewelkinSaves > 0 && !Module.jewelkinSavePending()'));

// ---- A phone in portrait ----
step('the title on a phone');
const firstFrame = await open(540, 960, true);
console.log(`first frame after ${Math.round(firstFrame)} ms`);
await found('InputField_UserName');
if ((await probe('Button_Login')).clickable) await fail('the login works before a name is typed');
await gameSeconds(1.5);
await shot('web-title-portrait.png');

step('the name typed');
await click('InputField_UserName');
await until('the keyboard for the field', async () => (await state()).keyboard);
await until('the hidden text box focused (the phone keyboard opens)',
            async () => (await activeElement()) === 'keys');
// A real keyboard's keys come as SDL's own key and text events.
await pressKeys('Wi');
await nameIs('Wi', 'two keys');
// The phone's keyboard types into the text box: letters, then its backspace.
await send('Input.insertText', { text: 'nx' });
await nameIs('Winx', 'the phone keyboard');
await evaluate(`document.execCommand('delete')`);
await nameIs('Win', "the phone keyboard's backspace");
// An IME's composition shows in the field but is no part of the name until it is committed.
await send('Input.imeSetComposition', { text: 'ど', selectionStart: 1, selectionEnd: 1 });
await until('the composition in the field',
            async () => (await textOf('InputField_UserName/Text_UserName')).endsWith('ど'), 20000);
if ((await textOf('InputField_UserName')) !== 'Win') await fail('the composition went into the name');
await send('Input.insertText', { text: 'd' });
await nameIs('Wind', 'the committed composition');
if ((await textOf('InputField_UserName/Text_UserName')) !== 'Wind') await fail('the composition stayed on show');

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
await up(at);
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
  }
  const kinds = (await record()).ml.filter((level) => level > 0).length;
  if (kinds >= 3) break;
}
await go('Button_Back', 'the menu', there('Button_ToCollection'));
await until('the tutorial step after the boxes', async () => (await record())?.tf >= 1);

step('the collection');
await go('Button_ToCollection', 'the collection', there('Button_CloseCollection'));
await go('Button_CloseCollection', 'the tutorial step after the collection',
         async () => (await record())?.tf >= 2);

step('the first adventure');
await go('Button_ToAdventure', 'the map', there('Panel_AdventureUI'));
// On along the open routes (straight on first), closing what is found on the way, until the
// first encounter asks for a party.
for (let moves = 0; ; ) {
  if ((await probe('Button_Recommend')).clickable) break;
  const s = await state();
  if (s.dialog?.open && (await probe('Button_Close')).clickable) {
    await closeDialog();
    continue;
  }
  let route = null;
  for (const name of ['Button_Straight', 'Button_TurnRight', 'Button_TurnLeft'])
    if ((await probe(name)).clickable) {
      route = name;
      break;
    }
  if (!route) {
    await pause(50);
    continue;
  }
  if (++moves > 30) await fail('thirty moves on the map and no encounter');
  // A move locks the input until it is over.
  await go(route, 'the move', async () => (await state()).lock_count > 0);
}

step('the first battle');
await proceed('Button_Recommend');
await gameSeconds(0.5);
await go('Button_StartBattle', 'the question before the battle', there('Button_OK'));
await go('Button_OK', 'the battle field', there('Panel_BattleField'));
await gameSeconds(3);
await shot('web-battle-portrait.png');
const panels = await until('a member of the party on the field', async () => {
  for (let i = 0; i < 100; ++i) {
    const r = await probe(`BattlePanel_${i}`);
    if (r.found) return `BattlePanel_${i}`;
  }
  return false;
});
console.log(`in battle, ${panels} on the field`);
await stored();

// ---- A reload: the game starts afresh from the browser's storage ----
step('the reload');
await open(540, 960, true);
await found('InputField_UserName');
await nameIs('Wind', 'the reload');
if ((await record())?.un !== 'Wind') await fail('after the reload the stored record lacks the name');
console.log('the name survived the reload');

// ---- A desktop window in landscape, with the mouse ----
step('landscape');
await open(960, 540, false);
await found('InputField_UserName');
await nameIs('Wind', 'opening in landscape');
await gameSeconds(1.5);
await shot('web-title-landscape.png');
await click('Button_Login');
await found('Button_ToBoxRoom');
await until('the name in the menu header',
            async () => (await textOf('Text_UserName')).includes('Wind'));
// The tutorial's word on the menu, closed with the mouse.
await gameSeconds(2);
while (await dialogOpen()) await closeDialog();
await gameSeconds(1.5);
await shot('web-menu-landscape.png');

passed = true;
console.log(`PASS in ${((Date.now() - started) / 1000).toFixed(1)} s`);
cleanUp();
process.exit(0);
