// Makes the browser's two files from an Emscripten build for Web Workers alone (the
// factory FACTORY_JS, createMorvane, and its WebAssembly module WASM):
//   morvane.worker.js    a Web Worker's script: new Worker('morvane.worker.js'), one message
//                        per command and one per reply line (wasm_host.js)
//   morvane.browser.mjs  an ES module: import { start } from 'morvane' (web_module.mjs)
// Both carry the module compressed (web_engine.js); neither has a #! line or names a
// Node.js module.
// Usage: node make_web.mjs FACTORY_JS WASM OUTPUT_FOLDER
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const [factoryJs, wasm, output] = process.argv.slice(2);
const here = path.dirname(new URL(import.meta.url).pathname);
const source = (name) => fs.readFileSync(path.join(here, name), 'utf8');

const packed = zlib.deflateSync(fs.readFileSync(wasm), { level: 9 }).toString('base64');
const engine = `${fs.readFileSync(factoryJs, 'utf8').trimEnd()}
var MORVANE_WASM = "${packed}";
${source('web_engine.js')}`;

const placeholder = "const WORKER_SOURCE = '';";
const module = source('web_module.mjs');
if (!module.includes(placeholder)) throw new Error(`web_module.mjs has no line ${placeholder}`);
const workerSource = `${engine}${source('web_module_worker.js')}`;

fs.mkdirSync(output, { recursive: true });
fs.writeFileSync(path.join(output, 'morvane.worker.js'), `${engine}startMorvane();\n`);
fs.writeFileSync(path.join(output, 'morvane.browser.mjs'), `${source('engine_api.js')}
${module.replace(placeholder, () => `const WORKER_SOURCE = ${JSON.stringify(workerSource)};`)}`);
