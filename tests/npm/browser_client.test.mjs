// The browser's client-only module (npm/browser_client.mjs, morvane.client.mjs) in Node.js,
// with a scripted Worker in place of the browser's, and the Web Locks that tell it that a
// worker has gone: start() and the worker protocol's messages, a worker that goes without a
// word (self.close() inside it), one that takes no lock, and what it refuses. Chromium runs
// the real worker (tests/clients/wasm/npm_browser.mjs).
import assert from 'node:assert/strict';
import { afterEach, beforeEach, test } from 'node:test';
import { start } from '../../npm/browser_client.mjs';

// Web Locks as browsers grant them: one holder a name, the others waiting in turn;
// ifAvailable gives the callback null at once when the name is held.
function webLocks() {
  const queues = new Map();  // name -> [grant, ...], the holder first
  const next = (name) => {
    const queue = queues.get(name);
    queue.shift();
    if (queue.length > 0) queue[0]();
    else queues.delete(name);
  };
  return {
    request(name, options, callback) {
      if (typeof options == 'function') [options, callback] = [{}, options];
      return new Promise((resolve, reject) => {
        if (options.ifAvailable && queues.has(name)) {
          Promise.resolve(callback(null)).then(resolve, reject);
          return;
        }
        const grant = () => Promise.resolve().then(() => callback({ name })).then(resolve, reject).finally(() => next(name));
        const queue = queues.get(name) ?? [];
        queues.set(name, queue);
        queue.push(grant);
        if (queue.length === 1) grant();
        options.signal?.addEventListener('abort', () => {
          const at = queue.indexOf(grant);
          if (at > 0) {
            queue.splice(at, 1);
            reject(options.signal.reason);
          }
        });
      });
    },
  };
}

// A Worker that speaks the worker protocol as morvane.worker.js does: it takes the lock of
// its name (unless takesLock is false), then posts { ready: true }; each line posted to it
// is answered from replies (command line -> reply lines). vanish() ends it as self.close()
// does: no message, no error event, only its lock let go.
class ScriptedWorker {
  static made = [];
  static takesLock = true;
  static replies = { isready: ['readyok'] };

  constructor(url, { name }) {
    Object.assign(this, { url, name, posted: [], terminated: false, onmessage: null, onerror: null });
    ScriptedWorker.made.push(this);
    this.gone = new Promise((resolve) => { this.letGo = resolve; });
    const ready = () => setImmediate(() => this.post({ ready: true }));
    if (ScriptedWorker.takesLock && /^morvane [0-9a-f-]{36}$/.test(name)) {
      navigator.locks.request(name, () => (ready(), this.gone));
    } else {
      ready();
    }
  }

  post(data) {
    if (!this.terminated) this.onmessage?.({ data });
  }

  postMessage(data) {
    if (this.terminated) return;
    this.posted.push(data);
    if (data === null) {
      setImmediate(() => this.post({ exit: 0 }));
      return;
    }
    for (const line of new TextDecoder().decode(data).split('\n').slice(0, -1)) {
      for (const reply of ScriptedWorker.replies[line] ?? []) setImmediate(() => this.post(reply));
    }
  }

  vanish() {
    this.terminated = true;
    this.letGo();
  }

  terminate() {
    this.vanish();
  }
}

beforeEach(() => {
  globalThis.Worker = ScriptedWorker;
  globalThis.navigator = { locks: webLocks() };
  ScriptedWorker.made = [];
  ScriptedWorker.takesLock = true;
});
afterEach(() => {
  delete globalThis.Worker;
  delete globalThis.navigator;
});

test('start() resolves once the worker is ready; lines go out as bytes and come back as messages; end() ends it', async () => {
  const engine = await start({ worker: '/engine/morvane.worker.js' });
  const [worker] = ScriptedWorker.made;
  assert.equal(worker.url, '/engine/morvane.worker.js');
  engine.send('isready');
  assert.equal(await engine.read(), 'readyok');
  assert.ok(worker.posted[0] instanceof Uint8Array);
  engine.end();
  assert.equal(await engine.exited, 0);
  assert.equal(worker.posted.at(-1), null, 'end() posts null');
  assert.ok(worker.terminated, 'an ended engine\'s worker is terminated');
});

test('a worker that goes without a word ends the engine with code 1 within a second: waiting calls are refused', async () => {
  const engine = await start({ worker: new URL('https://example.org/morvane.worker.js') });
  const [worker] = ScriptedWorker.made;
  const searching = engine.bestMove('position startpos');
  const reading = engine.read();
  const began = performance.now();
  worker.vanish();
  await assert.rejects(searching, /exited/);
  await assert.rejects(reading, /exited/);
  assert.equal(await engine.exited, 1);
  assert.ok(performance.now() - began < 1000, 'within a second');
});

test('a worker that takes no lock (an older morvane.worker.js) is not taken for gone', async () => {
  ScriptedWorker.takesLock = false;
  const engine = await start({ worker: 'morvane.worker.js' });
  await new Promise((resolve) => setTimeout(resolve, 20));
  engine.send('isready');
  assert.equal(await engine.read(), 'readyok');
  engine.end();
  assert.equal(await engine.exited, 0);
});

test('without Web Locks (a page that is no secure context) the worker is named "morvane" and the engine runs', async () => {
  delete globalThis.navigator;
  const engine = await start({ worker: 'morvane.worker.js' });
  assert.equal(ScriptedWorker.made[0].name, 'morvane');
  engine.send('isready');
  assert.equal(await engine.read(), 'readyok');
  engine.end();
  assert.equal(await engine.exited, 0);
});

test('start() refuses with a sentence: no worker address, a worker that fails or cannot be loaded', async () => {
  await assert.rejects(start(), { name: 'TypeError', message: /carries no engine: start\(\) takes worker/ });
  await assert.rejects(start({ worker: 42 }), { name: 'TypeError', message: /address of morvane.worker.js/ });
  await assert.rejects(start({ worker: 'x.js', onLine: 'no' }), { name: 'TypeError', message: /onLine/ });
  const failing = start({ worker: 'morvane.worker.js' });
  ScriptedWorker.made.at(-1).onerror({ message: '', preventDefault() {} });
  await assert.rejects(failing, /Morvane could not start: .*could not load or run its Worker \(morvane.worker.js\)/);
  const refused = start({ worker: 'morvane.worker.js' });
  const worker = ScriptedWorker.made.at(-1);
  worker.onmessage({ data: { failed: 'CompileError: WebAssembly.instantiate(): Refused to compile or instantiate WebAssembly ' +
    'module because \'unsafe-eval\' is not an allowed source of script' } });
  await assert.rejects(refused, /Morvane could not start: .*'wasm-unsafe-eval'/);
  assert.ok(worker.terminated, 'a worker that failed is terminated');
});

// Each browser refuses in words of its own (as they said under the policies of
// npm_browser.mjs): the sentence names what is missing, and only that.
test('start() names what a refusal lacks, and nothing else, in every browser\'s words', async () => {
  const policy = 'the following Content Security Policy directive: "script-src \'self\'"';
  for (const [browser, how, said, names, namesNot] of [
    ['WebKit', 'throws', new DOMException('The operation is insecure.', 'SecurityError'),
      /Worker \(blob:x\); .*\(worker-src blob:\).*start\(\{ worker \}\)\. \(SecurityError: The operation is insecure\.\)$/, 'wasm'],
    ['Chromium', 'error event', '', /could not load or run its Worker \(blob:x\); .*worker-src blob:/, 'wasm'],
    ['Firefox', 'error event', 'Content-Security-Policy: The page\'s settings blocked a worker script (worker-src) at blob:x',
      /could not load or run its Worker \(blob:x\); .*worker-src blob:/, 'wasm-unsafe-eval'],
    ['Firefox', 'failed', 'CompileError: call to WebAssembly.instantiate() blocked by CSP', /must allow WebAssembly \('wasm-unsafe-eval'/, 'worker'],
    ['Chromium', 'failed', `CompileError: WebAssembly.instantiate(): Refused to compile or instantiate WebAssembly module because 'unsafe-eval' is not an allowed source of script in ${policy}`,
      /must allow WebAssembly \('wasm-unsafe-eval'/, 'worker'],
    ['WebKit', 'failed', `Refused to create a WebAssembly object because 'unsafe-eval' or 'wasm-unsafe-eval' is not an allowed source of script in ${policy}`,
      /must allow WebAssembly \('wasm-unsafe-eval'/, 'worker'],
    ['any', 'failed', 'RuntimeError: unreachable', /^Morvane could not start: RuntimeError: unreachable$/, 'Content-Security-Policy'],
  ]) {
    let refusal;
    if (how === 'throws') {
      globalThis.Worker = class { constructor() { throw said; } };
      refusal = await start({ worker: 'blob:x' }).catch((error) => error.message);
      globalThis.Worker = ScriptedWorker;
    } else {
      const starting = start({ worker: 'blob:x' });
      const worker = ScriptedWorker.made.at(-1);
      if (how === 'failed') worker.onmessage({ data: { failed: said } });
      else worker.onerror({ message: said, preventDefault() {} });
      refusal = await starting.catch((error) => error.message);
    }
    assert.match(refusal, names, `${browser}, ${how}: ${refusal}`);
    const sentence = refusal.replace(String(said.message ?? said), '');  // without the browser's own words
    assert.ok(!sentence.includes(namesNot), `${browser}, ${how}: names nothing else (${refusal})`);
  }
});
