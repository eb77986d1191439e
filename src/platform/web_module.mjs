// The browser's door to the engine: import { start } from 'morvane' in a page, with or
// without a bundler. start() runs each engine in a Web Worker of its own, made from the
// engine's source that this file carries (WORKER_SOURCE, filled in by make_web.mjs), so
// that no second file has to be found, copied or served: a bundler takes this file as any
// other, and a page may import it from another origin, since the Worker's script comes
// from the page itself (a blob: URL). The engine it gives is the one of morvaneEngine
// (engine_api.js, which make_web.mjs puts before this), as in Node.js.

const WORKER_SOURCE = '';
let workerUrl = null;  // one blob: URL of WORKER_SOURCE serves every engine

// A Worker that a Content-Security-Policy refuses fails with no message at all; one whose
// WebAssembly it refuses names the policy.
function failure(reason) {
  const policy = 'a Content-Security-Policy must allow blob: workers (worker-src blob:) and ' +
    'WebAssembly (\'wasm-unsafe-eval\' in script-src)';
  if (!reason) return new Error(`Morvane could not start: the browser refused its Worker; ${policy}.`);
  if (/Content.Security.Policy|unsafe-eval/i.test(reason)) {
    return new Error(`Morvane could not start: ${policy}. (${reason})`);
  }
  return new Error(`Morvane could not start: ${reason}`);
}

/**
 * Starts an engine in a Web Worker of its own; resolves to it once it runs, and rejects
 * with a sentence that says why when it cannot start. Several may run at once.
 */
export function start(options = {}) {
  return new Promise((resolve, reject) => {
    let worker;
    try {
      workerUrl ??= URL.createObjectURL(new Blob([WORKER_SOURCE], { type: 'text/javascript' }));
      worker = new Worker(workerUrl, { name: 'morvane' });
    } catch (error) {
      reject(failure(String(error?.message ?? error)));
      return;
    }
    let running = false;
    const driven = morvaneEngine({
      send: (bytes) => worker.postMessage(bytes, [bytes.buffer]),
      end: () => worker.postMessage(null),
    }, options.onLine);
    // The worker goes once its engine has ended or failed; its memory goes with it.
    const stop = (code, reason) => {
      worker.terminate();
      if (running) driven.exit(code);
      else reject(failure(reason));
    };
    worker.onmessage = ({ data }) => {
      if (data instanceof Uint8Array) {
        driven.hear(data);
      } else if (data.ready) {
        running = true;
        resolve(driven.engine);
      } else if ('exit' in data) {
        stop(data.exit);
      } else if ('failed' in data) {
        stop(1, data.failed);
      }
    };
    worker.onerror = (event) => {
      event.preventDefault();
      stop(1, event.message ?? '');
    };
  });
}
