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

// Why an engine could not start: what the page's Content-Security-Policy lacks, when that is
// the cause. A Worker that a policy refuses fails with no message at all; one whose
// WebAssembly it refuses names the policy.
const POLICY = 'a Content-Security-Policy must allow the worker (worker-src blob:, or ' +
  'the address of morvane.worker.js) and WebAssembly (\'wasm-unsafe-eval\' in script-src)';
function failure(reason, url) {
  if (!reason) {
    return new Error(`Morvane could not start: the browser could not load or run its Worker (${url}); ` +
      `it must be there, and ${POLICY}.`);
  }
  if (/Content.Security.Policy|unsafe-eval/i.test(reason)) {
    return new Error(`Morvane could not start: ${POLICY}. (${reason})`);
  }
  return new Error(`Morvane could not start: ${reason}`);
}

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
      reject(error instanceof TypeError ? error : failure(String(error?.message ?? error), options?.worker));
      return;
    }
    let running = false;
    // The worker goes once its engine has ended or failed; its memory goes with it.
    const stop = (code, reason) => {
      worker.terminate();
      if (running) client.exit(code);
      else reject(failure(reason, options?.worker ?? 'blob:'));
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
        stop(1, data.failed);
      }
    };
    worker.onerror = (event) => {
      event.preventDefault();
      stop(1, event.message ?? '');
    };
  });
}

export default { start };
