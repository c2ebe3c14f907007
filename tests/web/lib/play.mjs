// Playing the web version over DevTools as a player would, for a walk: what the game shows
// (jewelkin_probe, jewelkin_state, jewelkin_saved_record) and taps at the centre of what it
// names, with a finger (touch events) or, after useFingers(false), the mouse. send is a DevTools
// client's (tests/web/lib/devtools.mjs); fail(why) ends the walk; limitMs bounds every wait;
// log(line) is told of a tap made again.
export function player(send, fail, limitMs, log = console.log) {
  const pause = (ms) => new Promise((r) => setTimeout(r, ms));
  async function evaluate(expression, awaitPromise = false) {
    const r = await send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise });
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
  const there = (address) => async () => (await probe(address)).found;
  const dialogOpen = async () => (await state()).dialog?.open === true;
  // A screen kept loaded while hidden (the collection) is there before it is open: it has come
  // once its buttons take taps.
  const ready = (address) => async () => (await probe(address)).clickable;
  // The game's clock has moved on by seconds (screens finish their animations before a shot).
  async function gameSeconds(seconds) {
    const from = (await state()).time;
    await until(`${seconds} s of the game's time`, async () => (await state()).time >= from + seconds);
  }
  // Two frames of the page go by, and the game stepped at least once in them.
  async function frames() {
    const before = (await state())?.frame ?? 0;
    await evaluate('new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)))', true);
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
  // event where the last motion left the pointer); it is let go where it was pressed.
  let fingers = true;
  let pressed = [0, 0];
  const useFingers = (yes) => { fingers = yes; };
  async function down(at) {
    const [x, y] = at;
    pressed = at;
    if (fingers) {
      await send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 1 }] });
    } else {
      await send('Input.dispatchMouseEvent', { type: 'mouseMoved', x, y });
      await send('Input.dispatchMouseEvent',
                 { type: 'mousePressed', x, y, button: 'left', buttons: 1, clickCount: 1 });
    }
  }
  async function up() {
    const [x, y] = pressed;
    if (fingers) await send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    else
      await send('Input.dispatchMouseEvent',
                 { type: 'mouseReleased', x, y, button: 'left', buttons: 0, clickCount: 1 });
  }
  async function tapAt(at) {
    await down(at);
    await frames();
    await up();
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
  // The dialog on top closed by a tap on its button: the queue's state changes once it is gone
  // (whether its buttons take taps yet is no part of that). A dialog that goes by itself first
  // is gone all the same.
  const dialogKey = (d) => JSON.stringify(d && [d.open, d.title, d.message, d.queued]);
  async function closeDialog() {
    const before = dialogKey((await state()).dialog);
    const changed = async () => dialogKey((await state()).dialog) !== before;
    const button = await until('the dialog\'s button, or the dialog gone', async () => {
      if (await changed()) return 'gone';
      const r = await probe('Button_Close');
      return r.clickable && r;
    });
    if (button === 'gone') return;
    await tapAt(await toPage(button.centre));
    await until('the dialog closed', changed);
  }
  // Dialogs are closed one by one until address can be tapped, then it is (unless done() comes
  // first).
  async function proceed(address, done = null) {
    const end = Date.now() + limitMs;
    for (;;) {
      if (done && (await done())) return 'done';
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
  // A tap on address that must lead to arrived(): a tap lost under a dialog that opened just as
  // it landed is made again once the dialog is closed (when, four seconds of the game's time on,
  // nothing has come of it and the control or a dialog's close button can be tapped).
  async function go(address, what, arrived) {
    for (let attempt = 1; attempt <= 4; ++attempt) {
      // A screen that came behind a dialog is there once the dialog is closed: no second tap.
      if ((await proceed(address, attempt > 1 ? arrived : null)) === 'done') return;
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
      log(`  ${address} again: ${what} did not follow`);
    }
    await fail(`${what} never followed ${address}`);
  }
  // Everything the game stored has reached the browser's storage.
  const stored = () => until('the save written to the browser storage',
                             () => evaluate('Module.jewelkinSaves > 0 && !Module.jewelkinSavePending()'));

  // A new player from the title through the narration (held to hurry it) to the menu.
  async function newPlayer(name) {
    await click('InputField_UserName');
    await until('the keyboard for the field', async () => (await state()).keyboard);
    await send('Input.insertText', { text: name });
    await until(`the name field reading ${name}`,
                async () => (await textOf('InputField_UserName')) === name);
    await click('Button_Login');
    const narration = await until('the narration', async () => {
      const r = await probe('Panel_NarrationTouch');
      return r.found && r.centre && r;
    });
    await down(await toPage(narration.centre));
  }
  // From the menu to the map and on along its open routes (straight on first), closing what is
  // found on the way, until the first encounter asks for a party.
  async function toEncounter() {
    await go('Button_ToAdventure', 'the map', there('Panel_AdventureUI'));
    for (let moves = 0; ;) {
      if ((await probe('Button_Recommend')).clickable) break;
      const s = await state();
      if (s.dialog?.open && (await probe('Button_Close')).clickable) {
        await closeDialog();
        continue;
      }
      const routes = ['Button_Straight', 'Button_TurnRight', 'Button_TurnLeft'];
      let route = null;
      for (const r of routes)
        if ((await probe(r)).clickable) {
          route = r;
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
  }
  // The menu's tutorial to the first battle: bronze boxes until three kinds of jewel, the
  // collection, the map's open routes to the first encounter, the party by recommendation.
  async function tutorialToBattle() {
    await go('Button_ToBoxRoom', 'the box room', there('Button_BronzeBox'));
    for (let box = 1; ; ++box) {
      if (box > 12) await fail('twelve boxes brought no three kinds');
      await go('Button_BronzeBox', 'the box opened',
               async () => ((await record())?.bx?.[2] ?? 0) >= box);
      if ((await record()).ml.filter((level) => level > 0).length >= 3) break;
    }
    await go('Button_Back', 'the menu', there('Button_ToCollection'));
    await until('the tutorial step after the boxes', async () => (await record())?.tf >= 1);
    await go('Button_ToCollection', 'the collection', ready('Button_CloseCollection'));
    await go('Button_CloseCollection', 'the tutorial step after the collection',
             async () => (await record())?.tf >= 2);
    await toEncounter();
    await proceed('Button_Recommend');
    await gameSeconds(0.5);
    await go('Button_StartBattle', 'the question before the battle', there('Button_OK'));
    await go('Button_OK', 'the battle field', there('Panel_BattleField'));
    await until('a member of the party on the field', async () => {
      for (let i = 0; i < 100; ++i) if ((await probe(`BattlePanel_${i}`)).found) return true;
      return false;
    });
  }
  return {
    pause, evaluate, until, probe, state, record, textOf, found, there, ready, dialogOpen,
    gameSeconds, frames, toPage, useFingers, down, up, tapAt, clickable, click, closeDialog,
    proceed, go, stored, newPlayer, toEncounter, tutorialToBattle,
  };
}
