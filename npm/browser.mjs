// The browser's door to the engine: import { start } from 'morvane' in a page, with or
// without a bundler. start() runs each engine in a Web Worker of its own, which speaks the
// one worker protocol (wasm_host.js). By default the Worker is made from the engine's
// source that this file carries (WORKER_SOURCE, filled in by make.mjs), so that no second
// file has to be found, copied or served: a bundler takes this file as any other, and a page
// may import it from another origin, since the Worker's script comes from the page itself
// (a blob: URL). A page whose Content-Security-Policy refuses blob: workers names its own
// copy of morvane.worker.js instead (start({ worker })). The engine it gives is the client's
// (client.js, which make.mjs puts before this), as in Node.js.

const WORKER_SOURCE = '';
let workerUrl = null;  // one blob: URL of WORKER_SOURCE serves every engine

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
  const way = url === undefined
    ? 'a Content-Security-Policy must allow blob: workers (worker-src blob:), or the page serves its own copy ' +
      'of morvane.worker.js and names it: start({ worker })'
    : 'it must be there, and a Content-Security-Policy must allow its address (worker-src)';
  return new Error(`Morvane could not start: the browser could not load or run its Worker (${url ?? 'blob:'}); ` +
    `${way}.${reason ? ` (${reason})` : ''}`);
}
function failure(reason, url, { inWorker }) {
  if (REFUSED_WASM.test(reason) && /WebAssembly|wasm|CompileError/i.test(reason)) return wasmRefused(reason);
  if (!inWorker) return workerRefused(reason, url);
  return new Error(`Morvane could not start: ${reason}`);
}

const describe = (error) => [error?.name, error?.message ?? String(error)].filter(Boolean).join(': ');

function newWorker(address) {
  if (address === undefined && WORKER_SOURCE === null) {
    throw new TypeError('This module carries no engine: start() takes worker, the address of morvane.worker.js.');
  }
  if (address === undefined) {
    workerUrl ??= URL.createObjectURL(new Blob([WORKER_SOURCE], { type: 'text/javascript' }));
    return new Worker(workerUrl, { name: 'morvane' });
  }
  if (typeof address != 'string' && typeof address?.href != 'string') {
    throw new TypeError('start() takes worker as the address of morvane.worker.js, a string or a URL.');
  }
  return new Worker(String(address), { name: 'morvane' });
}

/**
 * Starts an engine in a Web Worker of its own; resolves to it once it runs, and rejects
 * with a sentence that says why when it cannot start. Several may run at once.
 */
export function start(options = {}) {
  return new Promise((resolve, reject) => {
    let worker, client;
    try {
      client = morvaneClient({
        send: (bytes) => worker.postMessage(bytes, [bytes.buffer]),
        end: () => worker.postMessage(null),
      }, options?.onLine);
      worker = newWorker(options?.worker);
    } catch (error) {
      reject(error instanceof TypeError ? error : failure(describe(error), options?.worker, { inWorker: false }));
      return;
    }
    let running = false;
    // The worker goes once its engine has ended or failed; its memory goes with it.
    const stop = (code, reason, where) => {
      worker.terminate();
      if (running) client.exit(code);
      else reject(failure(reason, options?.worker, where));
    };
    worker.onmessage = ({ data }) => {
      if (typeof data == 'string') {
        client.hearLine(data);
      } else if (data?.ready) {
        running = true;
        resolve(client.engine);
      } else if (data && 'exit' in data) {
        stop(data.exit);
      } else if (data && 'failed' in data) {
        stop(1, data.failed, { inWorker: true });
      }
    };
    worker.onerror = (event) => {
      event.preventDefault();
      stop(1, event.message ?? '', { inWorker: false });
    };
  });
}

export default { start };
