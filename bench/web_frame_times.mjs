// Frame times of the web version on an emulated phone (390 x 844 CSS pixels, Chromium's mobile
// emulation, the CPU slowed down 4x as a mid-range phone, or SLOWDOWN times) at densities 1, 2 and 3, with the
// canvas's backing store at the full density (the page's cap raised to 3 through ?ratio=3) and
// at the page's own cap: what the density cap of web/index.html is chosen from (docs/WEB.md).
//
//   node --experimental-websocket bench/web_frame_times.mjs build-web/web [SECONDS [SLOWDOWN]]
//
// For each case the title screen (a full-screen picture, drifting clouds, the sparkles of the
// logo) runs for SECONDS (default 6) after it has settled, and the page reports the time between
// animation frames (what the player sees: 16.7 ms at 60 frames a second) and the time the game's
// frame itself took on the page's thread (its logic, layout and drawing calls), median and 95th
// percentile. WebGL runs on SwiftShader (the GPU emulated on the CPU, in the browser's GPU
// process), so the pixel cost of a larger backing store shows in the time between frames.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { connect, servePage, startChromium } from '../tests/web/lib/devtools.mjs';

const [webDir, secondsArg, slowdownArg] = process.argv.slice(2);
if (!webDir) {
  console.error('usage: web_frame_times.mjs WEB_FOLDER [SECONDS [SLOWDOWN]]');
  process.exit(2);
}
const seconds = Number(secondsArg || 6);
const slowdown = Number(slowdownArg || 4);
const here = path.dirname(new URL(import.meta.url).pathname);
const root = path.resolve(here, '..');
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'jewelkin-frames-'));
const children = [];
const pause = (ms) => new Promise((r) => setTimeout(r, ms));
function done(code) {
  for (const c of children) if (c.exitCode === null) c.kill('SIGKILL');
  try {
    fs.rmSync(work, { recursive: true, force: true, maxRetries: 5 });
  } catch {}
  process.exit(code);
}
setTimeout(() => {
  console.error('the benchmark took over 10 minutes');
  done(1);
}, 10 * 60 * 1000).unref();

const url = await servePage(root, webDir, children);
const { wsUrl } = startChromium(process.env.CHROMIUM || 'chromium', path.join(work, 'profile'), [
  '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
  '--disable-dev-shm-usage', '--use-gl=angle', '--use-angle=swiftshader',
], children);
const { send, attachToPage } = await connect(await wsUrl, () => {});
if (!await attachToPage()) done(1);
await send('Runtime.enable');
await send('Page.enable');
// Every animation frame's callback timed, from before the game's script runs.
await send('Page.addScriptToEvaluateOnNewDocument', {
  source: `(() => {
    const raf = window.requestAnimationFrame.bind(window);
    window.jewelkinFrames = { at: [], cost: [] };
    window.requestAnimationFrame = (f) => raf((t) => {
      const start = performance.now();
      f(t);
      const r = window.jewelkinFrames;
      r.at.push(start);
      r.cost.push(performance.now() - start);
    });
  })();`,
});
const evaluate = async (expression) =>
  (await send('Runtime.evaluate', { expression, returnByValue: true })).result.value;
const quantile = (xs, q) => {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor(q * s.length))];
};

await send('Emulation.setCPUThrottlingRate', { rate: slowdown });
console.log(`${seconds} s of the title per case, CPU slowed ${slowdown}x; milliseconds (median / 95th)`);
console.log('density  ratio  backing store   between frames    game frame');
for (const [dpr, ratio] of [[1, 3], [2, 3], [3, 3], [3, 2]]) {
  await send('Emulation.setDeviceMetricsOverride',
             { width: 390, height: 844, deviceScaleFactor: dpr, mobile: true });
  await send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  await send('Page.navigate', { url: `${url}?ratio=${ratio}` });
  const end = Date.now() + 120000;
  while (!await evaluate('window.Module && Module.calledRun && window.jewelkinFirstFrameMs')) {
    if (Date.now() > end) {
      console.error('the page did not start');
      done(1);
    }
    await pause(200);
  }
  await pause(4000);  // the title's fade and first animations are over
  await evaluate('window.jewelkinFrames.at.length = 0, window.jewelkinFrames.cost.length = 0');
  await pause(seconds * 1000);
  const r = await evaluate(`(() => { const c = document.getElementById('canvas');
    return { w: c.width, h: c.height, at: jewelkinFrames.at, cost: jewelkinFrames.cost }; })()`);
  const gaps = r.at.slice(1).map((t, i) => t - r.at[i]);
  const f = (x) => x.toFixed(1).padStart(5);
  console.log(`${String(dpr).padStart(7)}  ${String(Math.min(dpr, ratio)).padStart(5)}  ` +
              `${`${r.w}x${r.h}`.padStart(13)}   ${f(quantile(gaps, 0.5))} / ${f(quantile(gaps, 0.95))}` +
              `   ${f(quantile(r.cost, 0.5))} / ${f(quantile(r.cost, 0.95))}`);
}
done(0);
