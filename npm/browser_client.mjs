// The browser's client-only module (morvane.client.mjs): start({ worker }) runs each engine
// in a Web Worker of its own, made from the address of a morvane.worker.js, which speaks the
// one worker protocol (wasm_host.js). It carries no engine: a page whose
// Content-Security-Policy refuses blob: workers serves morvane.worker.js itself and imports
// this alone, as the page to play does, and so downloads the engine once; morvane.browser.mjs
// (browser.mjs) imports it and gives it a blob: URL of the engine it carries. The engine it
// gives is the client's (client.mjs, which make.mjs carries into this file), as in Node.js.
import { morvaneClient } from './client.mjs';

// Why an engine could not start, naming what is missing and only that. WebAssembly that a
// Content-Security-Policy refuses is told by a message that names the policy (a CompileError
// "blocked by CSP" in Firefox, "'unsafe-eval' ... Content Security Policy" elsewhere); a
// Worker that the browser refuses fails in any other way: an error thrown by new Worker
// (WebKit's SecurityError among them), or an error event with or without a message.
const REFUSED_WASM = /Content.Security.Policy|\bCSP\b|unsafe-eval/i;
function wasmRefused(reason) {
  return new Error('Morvane could not start: the page\'s Content-Security-Policy must allow WebAssembly ' +
    `('wasm-unsafe-eval' in script-src). (${reason})`);
}
function workerRefused(reason, url) {
  const way = String(url).startsWith('blob:')
    ? 'a Content-Security-Policy must allow blob: workers (worker-src blob:), or the page serves its own copy ' +
      'of morvane.worker.js and names it: start({ worker })'
    : 'it must be there, and a Content-Security-Policy must allow its address (worker-src)';
  return new Error(`Morvane could not start: the browser could not load or run its Worker (${url}); ` +
    `${way}.${reason ? ` (${reason})` : ''}`);
}
function failure(reason, url, { inWorker }) {
  if (REFUSED_WASM.test(reason) && /WebAssembly|wasm|CompileError/i.test(reason)) return wasmRefused(reason);
  if (!reason || !inWorker) return workerRefused(reason, url);
  return new Error(`Morvane could not start: ${reason}`);
}

const describe = (error) => [error?.name, error?.message ?? String(error)].filter(Boolean).join(': ');

// A Worker named with a name of its own ("morvane" and a random id) takes a Web Lock of that
// name before its engine starts (worker.js), and holds it while it lives: its release says
// that the worker has gone, however it went, even without an error event (self.close()
// inside it). Browsers give Web Locks to secure contexts alone (https:, localhost); elsewhere
// the name is "morvane" and nothing is watched.
function workerName() {
  return globalThis.navigator?.locks && typeof crypto.randomUUID == 'function' ? `morvane ${crypto.randomUUID()}` : 'morvane';
}

function newWorker(address, name) {
  if (address === undefined) {
    throw new TypeError('This module carries no engine: start() takes worker, the address of morvane.worker.js.');
  }
  if (typeof address != 'string' && typeof address?.href != 'string') {
    throw new TypeError('start() takes worker as the address of morvane.worker.js, a string or a URL.');
  }
  return new Worker(String(address), { name });
}

// Calls gone() once the worker has let its lock go, if it took one; signal gives up the watch.
// Resolves once the watch is set, which start() waits for: asked later, the browser could find
// the lock free because the worker had already gone (told to by a call made in between), and
// the watch would take that for a worker that holds no lock and never call gone().
async function watchLock(name, signal, gone) {
  const locks = globalThis.navigator?.locks;
  if (!locks || name === 'morvane') return;
  // Taken at once: the worker holds no lock (a morvane.worker.js that takes none, say).
  const held = await locks.request(name, { ifAvailable: true }, (lock) => lock === null);
  if (held) locks.request(name, { signal }, gone).catch(() => {});
}

/**
 * Starts an engine in a Web Worker of its own, from the address of morvane.worker.js
 * (options.worker); resolves to it once it runs, and rejects with a sentence that says why
 * when it cannot start. Several may run at once.
 */
export function start(options = {}) {
  return new Promise((resolve, reject) => {
    let worker, client;
    const name = workerName();
    try {
      client = morvaneClient({
        send: (bytes) => worker.postMessage(bytes, [bytes.buffer]),
        end: () => worker.postMessage(null),
      }, options?.onLine);
      worker = newWorker(options?.worker, name);
    } catch (error) {
      reject(error instanceof TypeError ? error : failure(describe(error), options?.worker, { inWorker: false }));
      return;
    }
    let running = false;
    const watch = new AbortController();
    // The worker goes once its engine has ended or failed; its memory goes with it.
    const stop = (code, reason, where = { inWorker: true }) => {
      watch.abort();
      worker.terminate();
      if (running) client.exit(code);
      else reject(failure(reason, options?.worker, where));
    };
    worker.onmessage = ({ data }) => {
      if (typeof data == 'string') {
        client.hearLine(data);
      } else if (data?.ready) {
        running = true;
        watchLock(name, watch.signal, () => stop(1)).catch(() => {}).then(() => resolve(client.engine));
      } else if (data && 'exit' in data) {
        stop(data.exit);
      } else if (data && 'failed' in data) {
        stop(1, data.failed);
      }
    };
    worker.onerror = (event) => {
      event.preventDefault();
      stop(1, event.message ?? '', { inWorker: false });
    };
  });
}

export default { start };
