// The npm package in a browser, as app developers use it, in the browser that MORVANE_BROWSER names (support/browser.mjs).
// The package is installed with npm into an app made of the guide's browser example
// (doc/javascript.md: src/index.js and index.html), which is then built with Vite (vite build,
// and its dev server), webpack 5 (production mode), esbuild (--bundle --format=esm), Rollup
// (with the guide's rollup.config.mjs and @rollup/plugin-node-resolve) and Parcel 2 (parcel
// build), each with its default settings, once with the guide's named import and once with the
// default import; each result is served and must show the native engine's answer. The guide's
// plain page imports the module from a second origin, as from a CDN. Pages under
// Content-Security-Policies: the guide's policy works, with the module's own Worker and with
// the page's own morvane.worker.js, and start() says what a stricter one lacks. The engine's
// contract in a browser (replies, bestMove, AbortSignal, several engines, exit) matches the
// native engine, and the client's randomised model test (client_model.mjs) passes in a page
// with the same seeds as in Node.js. No page may log an error or fail a request. Prints the
// time from start() to "uciok" and to the first bestmove.
//
// Usage: node npm_browser.mjs NPM_FOLDER NATIVE_ENGINE
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import { after, before } from 'node:test';
import { fileURLToPath } from 'node:url';
import { launch, serve, test } from '../support/browser.mjs';
import { examples } from '../support/examples.mjs';
import { randomPositions } from '../support/games.mjs';
import { nativeAnswers, nativeLines } from '../support/native.mjs';
import { appWithPackage } from '../support/npm_package.mjs';

const [npmFolder, nativeEngine] = process.argv.slice(2);
const here = path.dirname(fileURLToPath(import.meta.url));
const clients = path.join(here, '..');
const guideFile = path.join(here, '../../../doc/javascript.md');
const guide = Object.fromEntries(examples(guideFile).map(({ file, code }) => [file, code]));
const tool = (name) => path.join(clients, 'node_modules', '.bin', name);  // as npx finds it

const native = (input) => nativeLines(nativeEngine, input);
const expectedMove = native('position startpos moves e2e4\ngo\n').at(-1).split(' ')[1];

test('the browser\'s files are small, with no #! line, and name no Node.js module', () => {
  for (const file of ['morvane.worker.js', 'morvane.browser.mjs', 'morvane.client.mjs']) {
    const text = fs.readFileSync(path.join(npmFolder, file), 'utf8');
    figures.push(`${file} ${Buffer.byteLength(text)} bytes`);
    assert.ok(Buffer.byteLength(text) <= 100000, `${file}: ${Buffer.byteLength(text)} bytes, at most 100,000`);
    assert.ok(!text.startsWith('#!'), `${file}: no #! line`);
    assert.doesNotMatch(text, /require\(|node:|process\.versions|worker_threads|__dirname/, `${file} names no Node.js module`);
  }
});

// The guide's app, and the same with the default import; Rollup's plugin comes from the
// tests' own packages, as an app would install it.
const defaultImport = guide['src/index.js'].replace("import { start } from 'morvane';",
  "import morvane from 'morvane';\n\nconst { start } = morvane;");
assert.notEqual(defaultImport, guide['src/index.js'], 'the guide\'s app imports start by name');
const app = appWithPackage(npmFolder, {
  'src/index.js': guide['src/index.js'], 'index.html': guide['index.html'], 'rollup.config.mjs': guide['rollup.config.mjs'],
}, { type: 'module', main: undefined });  // as npm create vite writes it (Parcel takes a main for a library's)
fs.mkdirSync(path.join(app, 'node_modules', '@rollup'), { recursive: true });
fs.symlinkSync(path.join(clients, 'node_modules', '@rollup', 'plugin-node-resolve'),
  path.join(app, 'node_modules', '@rollup', 'plugin-node-resolve'));
const run = (command, ...args) => execFileSync(tool(command), args, { cwd: app, encoding: 'utf8', stdio: 'pipe' });
const pageWith = (script) => guide['index.html'].replace(/<script[^>]*><\/script>/, script);
// Each bundler's build, and the page that the guide says to write for its result, if any.
const bundlers = {
  vite: () => run('vite', 'build'),
  webpack: () => (run('webpack', '--mode', 'production'), pageWith('<script src="main.js"></script>')),
  esbuild: () => (run('esbuild', 'src/index.js', '--bundle', '--format=esm', '--outdir=dist'),
    pageWith('<script type="module" src="index.js"></script>')),
  rollup: () => (run('rollup', '-c'), pageWith('<script type="module" src="index.js"></script>')),
  parcel: () => run('parcel', 'build', 'index.html', '--no-cache'),
};
// Each bundler writes dist/; each result is moved to a folder of its own.
const results = {};
for (const [variant, code] of [['named import', guide['src/index.js']], ['default import', defaultImport]]) {
  fs.writeFileSync(path.join(app, 'src/index.js'), code);
  for (const [name, build] of Object.entries(bundlers)) {
    const page = build();
    const folder = path.join(app, `dist-${name}-${variant.replace(' ', '-')}`);
    fs.renameSync(path.join(app, 'dist'), folder);
    if (page.startsWith('<!doctype')) fs.writeFileSync(path.join(folder, 'index.html'), page);
    results[`${name}, ${variant}`] = folder;
  }
}
fs.writeFileSync(path.join(app, 'src/index.js'), guide['src/index.js']);

let session;
const figures = [];
before(async () => {
  session = await launch();
});
after(async () => {
  await session.close();
  console.log(`summary: ${figures.join('; ')}`);
});

// Opens url in a new tab and waits for #move to show a move; resolves to it, with what went
// wrong on the page.
async function answerOf(url) {
  const page = await session.browser.newPage();
  const faults = [];
  // The browser's own look for a favicon, which the guide's page does not name, is no fault.
  const favicon = (url) => url?.endsWith('/favicon.ico');
  page.on('console', (message) => message.type() === 'error' && !favicon(message.location()?.url) &&
    faults.push(`console error: ${message.text()}`));
  page.on('pageerror', (error) => faults.push(`uncaught error: ${error.message}`));
  page.on('response', (response) => response.status() >= 400 && !favicon(response.url()) &&
    faults.push(`${response.status()} for ${response.url()}`));
  await page.goto(url);
  await page.waitForFunction(() => document.querySelector('#move') && document.querySelector('#move').textContent !== '…',
    { timeout: 60000 });
  const move = await page.$eval('#move', (output) => output.textContent);
  await page.close();
  return { move, faults };
}

test('the guide\'s app, built by each bundler at its defaults, plays the native engine\'s move', async () => {
  for (const [name, folder] of Object.entries(results)) {
    const files = fs.readdirSync(folder, { recursive: true });
    assert.ok(!files.some((file) => /morvane\.(js|worker\.js|wasm)$/.test(file)), `${name}: no engine file beside the bundle`);
    const site = await serve((url) => path.join(folder, url === '/' ? 'index.html' : url));
    const { move, faults } = await answerOf(`${site.origin}/`).finally(() => site.close());
    assert.deepEqual(faults, [], `${name}: nothing went wrong`);
    assert.equal(move, expectedMove, `${name}: the native engine's move`);
  }
  figures.push(`the guide's app built by ${Object.keys(bundlers).join(', ')}, with both imports, plays ${expectedMove}`);
});

// Vite's dev server, which serves the package through its own pre-bundling.
async function freePort() {
  const server = net.createServer();
  await new Promise((listening) => server.listen(0, '127.0.0.1', listening));
  const { port } = server.address();
  await new Promise((closed) => server.close(closed));
  return port;
}
test('Vite\'s dev server serves the guide\'s app, which plays the native engine\'s move', async () => {
  const port = await freePort();
  const dev = spawn(tool('vite'), ['--host', '127.0.0.1', '--port', port, '--strictPort'],
    { cwd: app, stdio: ['ignore', 'ignore', 'inherit'] });
  process.on('exit', () => dev.kill());
  // Ready once it answers (what it prints is coloured when CI is set).
  let exited = false;
  dev.on('exit', () => { exited = true; });
  for (let tries = 0; ; tries++) {
    assert.ok(!exited && tries < 600, 'vite\'s dev server starts within a minute');
    if (await fetch(`http://127.0.0.1:${port}/`).then((response) => response.ok, () => false)) break;
    await new Promise((wait) => setTimeout(wait, 100));
  }
  const { move, faults } = await answerOf(`http://127.0.0.1:${port}/`);
  dev.kill();
  assert.deepEqual(faults, []);
  assert.equal(move, expectedMove);
});

// Without a bundler: the package on a second origin, as a CDN serves it (with CORS); the
// site serves the guide's page and the test page, with the policy that a test sets.
const installed = path.join(app, 'node_modules', 'morvane');
const guidePolicy = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; worker-src blob:";
let cdn, site, policy = '';
const served = [];  // what the site was asked for, in order
before(async () => {
  cdn = await serve((url) => path.join(installed, url));
  cdn.settings.headers = () => ({ 'Access-Control-Allow-Origin': '*' });
  fs.mkdirSync(path.join(app, 'pages'));
  fs.writeFileSync(path.join(app, 'pages', 'page.html'), guide['page.html']);
  fs.writeFileSync(path.join(app, 'pages', 'page.js'), guide['page.js'].replace('https://cdn.example/npm/morvane@0.2.0', cdn.origin));
  site = await serve((url) => {
    served.push(url);
    if (url === '/page.html' || url === '/page.js') return path.join(app, 'pages', url);
    if (url.startsWith('/morvane/')) return path.join(installed, url.slice('/morvane/'.length));
    if (url.startsWith('/support/')) return path.join(clients, url);
    return path.join(here, url);
  });
  site.settings.headers = (url) => (url.endsWith('.html') && policy ? { 'Content-Security-Policy': policy } : {});
});
after(() => {
  site.close();
  cdn.close();
});

test('the guide\'s plain page imports the module from another origin, also under the guide\'s policy', async () => {
  assert.ok(fs.readFileSync(guideFile, 'utf8').includes(guidePolicy), 'the guide gives the policy tested');
  for (policy of ['', `default-src 'self'; script-src 'self' ${cdn.origin} 'wasm-unsafe-eval'; worker-src blob:`]) {
    const { move, faults } = await answerOf(`${site.origin}/page.html`);
    assert.deepEqual(faults, [], `policy "${policy}": nothing went wrong`);
    assert.equal(move, expectedMove);
  }
  policy = '';
});

// The engine's contract in a browser, and Content-Security-Policies, on npm_browser_page.html,
// which imports the module from the origin given in its address.
const ownModule = () => `${site.origin}/morvane/morvane.browser.mjs`;
const clientModule = () => `${site.origin}/morvane/morvane.client.mjs`;
async function onPage(module, action, ...args) {
  const page = await session.browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(`${site.origin}/npm_browser_page.html?module=${encodeURIComponent(module)}`);
  await page.waitForFunction(() => window.checks);
  const result = await page.evaluate((name, values) => window.checks[name](...values), action, args);
  await page.close();
  // Firefox reports what a policy refuses as an error of the page's; a refusal is awaited there.
  const refused = (message) => action === 'refusal' && /Content.Security.Policy/i.test(message);
  assert.deepEqual(errors.filter((message) => !/onLine's own error/.test(message) && !refused(message)), [],
    `${action}: no uncaught error`);
  return result;
}

test('the engine\'s contract in a page: the native replies, bestMove(), aborts, several engines, the exit', async () => {
  const script = 'uci\nisready\nposition startpos moves e2e4\ngo\nposition fen 8/8/8/4k3/8/8/8/4K2Q w - - 0 1\ngo\nquit\n';
  assert.deepEqual(await onPage(ownModule(), 'session', script, false), { lines: native(script), code: 0 }, 'a session that quits');
  assert.deepEqual(await onPage(ownModule(), 'session', 'uci\nisready', true), { lines: native('uci\nisready\n'), code: 0 },
    'a session ended by end()');
  const searches = ['position startpos moves e2e4', 'position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1'];
  const expected = nativeAnswers(nativeEngine, searches);
  assert.deepEqual(await onPage(ownModule(), 'bestMoves', searches), searches.map((position) => expected[position]));
  assert.deepEqual(await onPage(ownModule(), 'abortAndExit'), ['AbortError', 'readyok', 'exited', 0],
    'an aborted read gives way; a read waiting at the exit is refused');
  const positions = ['startpos', 'startpos moves e2e4', 'fen 4k3/8/8/8/8/8/8/R3K3 w - - 0 1'];
  assert.deepEqual(await onPage(ownModule(), 'severalAtOnce', positions),
    positions.map((position) => native(`position ${position}\ngo\n`).at(-1)), 'several engines at once');
});

test('the client\'s randomised model in a page, with the seeds of Node.js', async () => {
  const table = nativeAnswers(nativeEngine, [...randomPositions(7, 40), 'position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1']);
  const seeds = (process.env.MORVANE_SEEDS ?? '1 2 3 4 5').split(' ').map(Number);
  for (const seed of seeds) {
    const outcome = await onPage(ownModule(), 'model', seed, table);
    assert.ok(!outcome.failed, outcome.failed);
    console.log(`client model in a page, seed ${seed}: ${JSON.stringify(outcome)}`);
  }
  figures.push(`the client model passed seeds ${seeds.join(', ')} in a page`);
});

test('Content-Security-Policies: the guide\'s works, so does the page\'s own worker; start() says what stricter ones lack', async () => {
  const bestMove = [nativeAnswers(nativeEngine, ['position startpos moves e2e4'])['position startpos moves e2e4']];
  try {
    policy = guidePolicy;
    assert.deepEqual(await onPage(ownModule(), 'bestMoves', ['position startpos moves e2e4']), bestMove);
    policy = `default-src 'self'; script-src 'self' ${cdn.origin} 'wasm-unsafe-eval'; worker-src blob:`;
    assert.deepEqual(await onPage(`${cdn.origin}/morvane.browser.mjs`, 'bestMoves', ['position startpos moves e2e4']), bestMove,
      'under a policy that names the other origin');
    policy = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'";
    assert.deepEqual(await onPage(ownModule(), 'bestMoves', ['position startpos moves e2e4'], '/morvane/morvane.worker.js'),
      bestMove, 'no blob: worker: the page\'s own morvane.worker.js');
    served.length = 0;
    assert.deepEqual(await onPage(clientModule(), 'bestMoves', ['position startpos moves e2e4'], '/morvane/morvane.worker.js'),
      bestMove, 'the client-only module with the page\'s own morvane.worker.js');
    assert.deepEqual(served.filter((url) => url.startsWith('/morvane/')), ['/morvane/morvane.client.mjs', '/morvane/morvane.worker.js'],
      'the client-only module and the worker, and so the engine once');
    // Each browser refuses in its own way (WebKit throws a SecurityError from new Worker, Firefox's
    // CompileError says "blocked by CSP"): the sentence names what is missing, and only that.
    for (const [lacking, strict, cause, present] of [
      ['worker-src blob:', "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'", /could not load or run its Worker.*start\(\{ worker \}\)/,
        'wasm-unsafe-eval'],
      ["'wasm-unsafe-eval' in script-src", "default-src 'self'; script-src 'self'; worker-src blob:", /must allow WebAssembly/, 'worker-src'],
    ]) {
      policy = strict;
      const refusal = await onPage(ownModule(), 'refusal');
      assert.ok(refusal.includes(lacking) && cause.test(refusal), `without ${lacking}: start() says so (${refusal})`);
      assert.ok(!refusal.includes(present), `and names nothing else (${refusal})`);
    }
  } finally {
    policy = '';
  }
});

test('a worker that goes away without an error event: the waiting call is refused within a second, the exit code is 1', async () => {
  const gone = await onPage(clientModule(), 'workerGone');
  assert.match(gone.waiting, /exited/, 'the waiting bestMove() is refused');
  assert.equal(gone.code, 1);
  assert.ok(gone.milliseconds < 1000, `within a second: ${gone.milliseconds.toFixed(0)} ms`);
  figures.push(`a worker gone noticed in ${gone.milliseconds.toFixed(0)} ms`);
});

test('start() to uciok and to the first bestmove in a page', async () => {
  const startups = [];
  for (let i = 0; i < 15; i++) startups.push(await onPage(ownModule(), 'startupTimes'));
  const median = (key) => startups.map((times) => times[key]).sort((a, b) => a - b)[7].toFixed(1);
  figures.push(`start() to uciok ${median('uciok')} ms, to the first bestmove ${median('bestmove')} ms (medians of 15)`);
});
