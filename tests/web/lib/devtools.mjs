// What the browser walk (tests/web/browser_walk.mjs) and the first-frame benchmark
// (bench/web_first_frame.mjs) both need to drive the web version in Debian's headless Chromium:
// the page served from 127.0.0.1, the browser started with its DevTools port open, and a small
// client for the DevTools protocol over Node's WebSocket (node --experimental-websocket).
import { spawn } from 'node:child_process';
import path from 'node:path';

// A line matching re on a child's stream, within a minute; the first group of the match.
export function lineFrom(stream, re, what) {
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

// The page from a server of its own (web/serve.py under root) on 127.0.0.1 at a free port.
// The server joins children; its address comes back.
export async function servePage(root, webDir, children) {
  const server = spawn('python3', [path.join(root, 'web', 'serve.py'), webDir, '0'],
                       { stdio: ['ignore', 'pipe', 'pipe'] });
  children.push(server);
  server.stderr.on('data', () => {});
  return lineFrom(server.stdout, /^(http:\/\/127\.0\.0\.1:\d+\/)/m, 'the page server');
}

// Headless Chromium (program) with a profile of its own and a 540x960 window on about:blank;
// extraArgs go before the window's size. It joins children; the browser and the address of its
// DevTools come back.
export function startChromium(program, profileDir, extraArgs, children) {
  const args = [
    '--headless=new', '--use-gl=swiftshader', '--enable-unsafe-swiftshader',
    '--remote-debugging-port=0', '--remote-debugging-address=127.0.0.1',
    '--user-data-dir=' + profileDir, '--no-first-run', '--no-default-browser-check',
    '--disable-extensions', '--mute-audio', ...extraArgs, '--window-size=540,960', 'about:blank',
  ];
  if (process.getuid && process.getuid() === 0) args.unshift('--no-sandbox');
  const chrome = spawn(program, args, { stdio: ['ignore', 'ignore', 'pipe'] });
  children.push(chrome);
  const wsUrl = lineFrom(chrome.stderr, /DevTools listening on (ws:\/\/\S+)/, 'chromium');
  return { chrome, wsUrl };
}

// Connects to the browser's DevTools. Replies settle the promise of the command they answer;
// every other message (the events) goes to onEvent. send(method, params, withSession) speaks to
// the page once attachToPage has attached to it (withSession false speaks to the browser).
export async function connect(wsUrl, onEvent) {
  const ws = new WebSocket(wsUrl);
  await new Promise((r, j) => { ws.onopen = r; ws.onerror = () => j(new Error('no DevTools')); });
  let nextId = 1;
  let session;
  const waiting = new Map();
  ws.onmessage = (m) => {
    const msg = JSON.parse(m.data);
    if (msg.id && waiting.has(msg.id)) {
      const { resolve, reject } = waiting.get(msg.id);
      waiting.delete(msg.id);
      if (msg.error) reject(new Error(JSON.stringify(msg.error)));
      else resolve(msg.result);
    } else {
      onEvent(msg);
    }
  };
  function send(method, params = {}, withSession = true) {
    const id = nextId++;
    const m = { id, method, params };
    if (withSession && session) m.sessionId = session;
    ws.send(JSON.stringify(m));
    return new Promise((resolve, reject) => waiting.set(id, { resolve, reject }));
  }
  // Attaches to the browser's first page; false when it has none.
  async function attachToPage() {
    const { targetInfos } = await send('Target.getTargets', {}, false);
    const page = targetInfos.find((t) => t.type === 'page');
    if (!page) return false;
    ({ sessionId: session } = await send('Target.attachToTarget',
                                         { targetId: page.targetId, flatten: true }, false));
    return true;
  }
  return { ws, send, attachToPage };
}
