// The client-only module, morvane.client.mjs: the engine of 'morvane' in a browser, started
// from a morvane.worker.js that the page serves itself (worker is required), so that a page
// whose Content-Security-Policy refuses blob: workers downloads the engine once.
import type { Engine, StartOptions } from './morvane.d.mts';

export type { BestMove, Engine, ReadOptions, StartOptions } from './morvane.d.mts';

/**
 * Starts an engine in a Web Worker of its own, from the address of morvane.worker.js;
 * resolves once it runs, and rejects with a sentence that says why when it cannot start.
 */
export function start(options: StartOptions & { worker: string | { readonly href: string } }): Promise<Engine>;

declare const morvane: { start: typeof start };
export default morvane;
