// The browser's door to the engine: import { start } from 'morvane' in a page, with or
// without a bundler (morvane.browser.mjs). It carries the engine's Worker source
// (WORKER_SOURCE, filled in by make.mjs), so that no second engine file has to be found,
// copied or served: a bundler takes this file as any other, and a page may import it from
// another origin, since the Worker's script comes from the page itself (a blob: URL). The
// rest is the client-only module's (morvane.client.mjs, from browser_client.mjs), which a
// page whose Content-Security-Policy refuses blob: workers imports alone, with its own copy
// of morvane.worker.js: start({ worker }), here or there, downloads no engine twice.
import { start as startWorker } from './morvane.client.mjs';

const WORKER_SOURCE = '';
let workerUrl = null;  // one blob: URL of WORKER_SOURCE serves every engine

/**
 * Starts an engine in a Web Worker of its own, made from the engine this file carries
 * unless options.worker names a morvane.worker.js; resolves to it once it runs, and rejects
 * with a sentence that says why when it cannot start. Several may run at once.
 */
export function start(options = {}) {
  if (options?.worker !== undefined) return startWorker(options);
  try {
    workerUrl ??= URL.createObjectURL(new Blob([WORKER_SOURCE], { type: 'text/javascript' }));
  } catch (error) {
    return Promise.reject(new Error(`Morvane could not start: ${error?.message ?? error}`));
  }
  return startWorker({ ...options, worker: workerUrl });
}

export default { start };
