// Playing the web version over DevTools as a player would, for a walk: what the game shows
// (jewelkin_probe, jewelkin_state, jewelkin_saved_record) and taps with a finger at the centre of
// what it names. send is a DevTools client's (tests/web/lib/devtools.mjs); fail(why) ends the
// walk; limitMs bounds every wait.
export function player(send, fail, limitMs) {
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
  // A screen kept loaded while hidden (the collection) is there before it is open: it has come
  // once its buttons take taps.
  const ready = (address) => async () => (await probe(address)).clickable;
  async function gameSeconds(seconds) {
    const from = (await state()).time;
    await until(`${seconds} s of the game's time`, async () => (await state()).time >= from + seconds);
  }
  async function frames() {
    const before = (await state())?.frame ?? 0;
    await evaluate('new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)))', true);
    await until('a frame of the game', async () => ((await state())?.frame ?? 1) > before, 10000);
  }
  async function toPage([x, y]) {
    const r = await evaluate(`(() => { const c = document.getElementById('canvas');
      const b = c.getBoundingClientRect(); return [b.left, b.top, b.width / c.width, b.height / c.height]; })()`);
    return [r[0] + x * r[2], r[1] + y * r[3]];
  }
  const down = ([x, y]) =>
    send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 1 }] });
  const up = () => send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  async function tapAt(at) {
    await down(at);
    await frames();
    await up();
    await frames();
  }
  async function click(address) {
    const p = await until(address + ' clickable', async () => {
      const r = await probe(address);
      return r.clickable && r;
    });
    await tapAt(await toPage(p.centre));
  }
  async function closeDialog() {
    const before = JSON.stringify((await state()).dialog);
    await click('Button_Close');
    await until('the dialog closed', async () => JSON.stringify((await state()).dialog) !== before);
  }
  // Dialogs are closed one by one until address can be tapped, then it is.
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
  // A tap on address that must lead to arrived(), made again when a dialog that opened as it
  // landed took it.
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
    }
    await fail(`${what} never followed ${address}`);
  }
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
      await go(route, 'the move', async () => (await state()).lock_count > 0);
    }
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
    pause, evaluate, until, probe, state, record, textOf, found, there, gameSeconds, frames,
    toPage, down, up, tapAt, click, closeDialog, proceed, go, stored, newPlayer, tutorialToBattle,
  };
}
