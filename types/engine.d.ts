// What the files that npm/make.mjs puts around the engine (npm/node.js, npm/worker.js) find
// beside them once it has: the factory that Emscripten makes, the WebAssembly module and the
// client of npm/client.mjs.

/** Starts one engine, each with a memory of its own; resolves with its runtime once it runs. */
declare function createMorvane(options?: object): Promise<object>;
/** The WebAssembly module, compressed with deflate, in base64. */
declare const MORVANE_WASM: string;
/** The client of npm/client.mjs, which speaks to one engine. */
declare const morvaneClient: typeof import('../npm/client.mjs').morvaneClient;
