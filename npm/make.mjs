// Makes the engine's JavaScript files from the two Emscripten builds of the engine, each a
// factory (createMorvane) with its WebAssembly module beside it: NODE (for Node.js and
// worker_threads) and WEB (for Web Workers alone). Each file carries its module compressed
// with deflate, in base64, and every one that drives an engine does so through the one
// client (client.mjs, an ES module, carried in with what it imports):
//   morvane.js           for Node.js: a program (#!), a worker_threads script, and the module
//                        of require('morvane') (node.js)
//   morvane-lf.js        the program with LF alone after each reply (lf.js)
//   morvane.worker.js    a Web Worker's script, speaking the one worker protocol (worker.js)
//   morvane.browser.mjs  the ES module of import { start } from 'morvane' in a browser, with
//                        the worker's source inside it (browser.mjs), which starts it
//                        through the client-only module
//   morvane.client.mjs   the client-only module, start({ worker }) for a page that serves
//                        morvane.worker.js itself, as the page to play does (browser_client.mjs)
// None of the browser's files has a #! line or names a Node.js module.
// Usage: node make.mjs NODE_FACTORY_JS NODE_WASM WEB_FACTORY_JS WEB_WASM OUTPUT_FOLDER
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const [nodeFactory, nodeWasm, webFactory, webWasm, output] = process.argv.slice(2);
const here = path.dirname(new URL(import.meta.url).pathname);
// A file of this folder without the comments that stand on lines of their own, which are
// for whoever reads it here: the package stays small.
const source = (name) => fs.readFileSync(path.join(here, name), 'utf8')
  .replace(/^[ \t]*\/\/.*\n/gm, '').replace(/^[ \t]*\/\*\*[^]*?\*\/[ \t]*\n/gm, '');

// A factory with its module, for the code that follows to instantiate.
function engine(factory, wasm) {
  const packed = zlib.deflateSync(fs.readFileSync(wasm), { level: 9 }).toString('base64');
  return `${fs.readFileSync(factory, 'utf8').trimEnd()}\nvar MORVANE_WASM = "${packed}";\n`;
}

// The ES module name (a file of this folder) with the modules it imports from this folder
// carried in, each once, before the code that uses them: their import lines go, and so does
// the export keyword of their declarations, which become the file's own (and those of name
// itself, unless it stays a module). Only "import { ... } from './file';" is carried; any
// other import, or an export that would be left in a script, is refused, so that nothing is
// spliced in that would not run.
function carried(name, { asModule = false, taken = new Set() } = {}) {
  if (taken.has(name)) return '';
  taken.add(name);
  let before = '';
  let text = source(name).replace(/^import \{[^}]*\} from '\.\/([\w.]+)';\n/gm, (line, dependency) => {
    before += carried(dependency, { taken });
    return '';
  });
  if (!asModule) text = text.replace(/^export (?=(async )?function |const |let |class )/gm, '');
  const left = /^(import|export)\b.*/m.exec(asModule ? text.replace(/^export\b/gm, '') : text);
  if (left) throw new Error(`${name}: make.mjs cannot carry "${left[0]}"`);
  return before + text;
}

const placeholder = "const WORKER_SOURCE = '';";
const door = source('browser.mjs');
if (!door.includes(placeholder)) throw new Error(`browser.mjs has no line ${placeholder}`);
const worker = `${engine(webFactory, webWasm)}${source('worker.js')}`;

// Node.js's file is CommonJS, and a bundler for Node.js may make it part of an ES module,
// where neither require nor __dirname is defined: its engine takes Node.js's own modules from
// process.getBuiltinModule where there is one (Node.js 20.16 and later), and runs as a
// program only when Node.js runs the file itself.
const nodeFile = `#!/usr/bin/env node
var morvane = (function(require, __dirname) {
${engine(nodeFactory, nodeWasm)}${carried('client.mjs')}${source('node.js')}
})(function(name) {
  return typeof process.getBuiltinModule == 'function' ? process.getBuiltinModule(name) : require(name);
}, typeof __dirname == 'string' ? __dirname : '.');
if (typeof module == 'object' && require.main === module) morvane.runProgram();
module.exports = { start: morvane.start, runProgram: morvane.runProgram };
module.exports.default = module.exports;
`;

const files = {
  'morvane.js': nodeFile,
  'morvane-lf.js': `#!/usr/bin/env node\n${source('lf.js')}`,
  'morvane.worker.js': worker,
  'morvane.browser.mjs': door.replace(placeholder, () => `const WORKER_SOURCE = ${JSON.stringify(worker)};`),
  'morvane.client.mjs': carried('browser_client.mjs', { asModule: true }),
};
fs.mkdirSync(output, { recursive: true });
for (const [name, text] of Object.entries(files)) {
  fs.writeFileSync(path.join(output, name), text);
  fs.chmodSync(path.join(output, name), text.startsWith('#!') ? 0o755 : 0o644);  // programs run
}
