// The npm package in a browser, as app developers use it, in Debian's headless Chromium.
// The package is installed with npm into an app made of the guide's browser example
// (doc/javascript.md: src/index.js and index.html), which is then built with Vite (vite build,
// and its dev server), webpack 5 (production mode) and esbuild (--bundle --format=esm), each
// with its default settings; each result is served and must show the native engine's answer.
// The guide's plain page imports the module from a second origin, as from a CDN. Pages under
// Content-Security-Policies: the guide's policy works, and start() says what a stricter one
// lacks. The engine's contract in a browser (replies, bestMove, AbortSignal, several engines,
// exit) matches the native engine. No page may log an error or fail a request. Prints the
// time from start() to "uciok".
//
// Usage: node npm_browser.mjs NPM_FOLDER NATIVE_ENGINE
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launch, serve } from '../support/browser.mjs';
import { examples } from '../support/examples.mjs';
import { nativeLines } from '../support/native.mjs';
import { appWithPackage } from '../support/npm_package.mjs';

const [npmFolder, nativeEngine] = process.argv.slice(2);
const here = path.dirname(fileURLToPath(import.meta.url));
const guideFile = path.join(here, '../../../doc/javascript.md');
const guide = Object.fromEntries(examples(guideFile).map(({ file, code }) => [file, code]));
const tool = (name) => path.join(here, '../node_modules', '.bin', name);  // as npx finds it

const native = (input) => nativeLines(nativeEngine, input);
const expectedMove = native('position startpos moves e2e4\ngo\n').at(-1).split(' ')[1];

// The browser's files: small, no #! line, and nothing that names Node.js, which bundlers
// would try to resolve.
const sizes = {};
for (const file of ['morvane.worker.js', 'morvane.browser.mjs']) {
  const text = fs.readFileSync(path.join(npmFolder, file), 'utf8');
  sizes[file] = Buffer.byteLength(text);
  assert.ok(sizes[file] <= 100000, `${file}: ${sizes[file]} bytes, at most 100,000`);
  assert.ok(!text.startsWith('#!'), `${file}: no #! line`);
  assert.doesNotMatch(text, /require\(|node:|process\.versions|worker_threads|__dirname/, `${file} names no Node.js module`);
}

const app = appWithPackage(npmFolder, { 'src/index.js': guide['src/index.js'], 'index.html': guide['index.html'] },
  { type: 'module' });
const run = (command, ...args) => execFileSync(tool(command), args, { cwd: app, encoding: 'utf8', stdio: 'pipe' });
// Each bundler writes dist/; each result is moved to a folder of its own.
function built(name, page) {
  const folder = path.join(app, `dist-${name}`);
  fs.renameSync(path.join(app, 'dist'), folder);
  if (page) fs.writeFileSync(path.join(folder, 'index.html'), page);
  return folder;
}
const pageWith = (script) => guide['index.html'].replace(/<script[^>]*><\/script>/, script);
const results = {
  vite: (run('vite', 'build'), built('vite')),
  webpack: (run('webpack', '--mode', 'production'),
    built('webpack', pageWith('<script src="main.js"></script>'))),
  esbuild: (run('esbuild', 'src/index.js', '--bundle', '--format=esm', '--outdir=dist'),
    built('esbuild', pageWith('<script type="module" src="index.js"></script>'))),
};
for (const [name, folder] of Object.entries(results)) {
  const files = fs.readdirSync(folder, { recursive: true });
  assert.ok(!files.some((file) => /morvane\.(js|worker\.js|wasm)$/.test(file)), `${name}: no engine file beside the bundle`);
}

const chromium = await launch();

// Opens url in a new tab and waits for #move to show a move; resolves to it, with what went
// wrong on the page.
async function answerOf(url) {
  const page = await chromium.browser.newPage();
  const faults = [];
  // The browser's own look for a favicon, which the guide's page does not name, is no fault.
  const favicon = (url) => url?.endsWith('/favicon.ico');
  page.on('console', (message) => message.type() === 'error' && !favicon(message.location()?.url) &&
    faults.push(`console error: ${message.text()}`));
  page.on('pageerror', (error) => faults.push(`uncaught error: ${error.message}`));
  page.on('response', (response) => response.status() >= 400 && !favicon(response.url()) &&
    faults.push(`${response.status()} for ${response.url()}`));
  await page.goto(url);
  await page.waitForFunction(() => document.querySelector('#move')?.textContent !== '…', { timeout: 60000 });
  const move = await page.$eval('#move', (output) => output.textContent);
  await page.close();
  return { move, faults };
}

const shown = [];
for (const [name, folder] of Object.entries(results)) {
  const site = await serve((url) => path.join(folder, url === '/' ? 'index.html' : url));
  const { move, faults } = await answerOf(`${site.origin}/`);
  site.close();
  assert.deepEqual(faults, [], `${name}: nothing went wrong`);
  assert.equal(move, expectedMove, `${name}: the native engine's move`);
  shown.push(name);
}

// Vite's dev server, which serves the package through its own pre-bundling.
async function freePort() {
  const server = net.createServer();
  await new Promise((listening) => server.listen(0, '127.0.0.1', listening));
  const { port } = server.address();
  await new Promise((closed) => server.close(closed));
  return port;
}
{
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
  assert.deepEqual(faults, [], 'vite dev server: nothing went wrong');
  assert.equal(move, expectedMove, 'vite dev server: the native engine\'s move');
  shown.push('vite dev server');
}

// Without a bundler: the package on a second origin, as a CDN serves it (with CORS).
const installed = path.join(app, 'node_modules', 'morvane');
const cdn = await serve((url) => path.join(installed, url));
cdn.settings.headers = () => ({ 'Access-Control-Allow-Origin': '*' });
const pages = { 'page.html': guide['page.html'].replace('https://cdn.example/npm/morvane@0.2.0', cdn.origin) };
const site = await serve((url) => {
  if (url in pages || url.slice(1) in pages) return path.join(app, 'pages', url);
  if (url.startsWith('/morvane/')) return path.join(installed, url.slice('/morvane/'.length));
  return path.join(here, url);
});
fs.mkdirSync(path.join(app, 'pages'));
fs.writeFileSync(path.join(app, 'pages', 'page.html'), pages['page.html']);
{
  const { move, faults } = await answerOf(`${site.origin}/page.html`);
  assert.deepEqual(faults, [], 'the plain page: nothing went wrong');
  assert.equal(move, expectedMove, 'the plain page imports from another origin');
  shown.push('a plain page importing from another origin');
}

// The engine's contract in a browser, and Content-Security-Policies, on npm_browser_page.html,
// which imports the module from the origin given in its address.
const guidePolicy = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; worker-src blob:";
assert.ok(fs.readFileSync(guideFile, 'utf8').includes(guidePolicy), 'the guide gives the policy tested');
let policy = '';
site.settings.headers = (url) => (url === '/npm_browser_page.html' && policy ? { 'Content-Security-Policy': policy } : {});
const page = await chromium.browser.newPage();
const pageErrors = [];
page.on('pageerror', (error) => pageErrors.push(error.message));
async function onPage(module, action, ...args) {
  await page.goto(`${site.origin}/npm_browser_page.html?module=${encodeURIComponent(module)}`);
  await page.waitForFunction(() => window.checks);
  return page.evaluate((name, values) => window.checks[name](...values), action, args);
}
const ownModule = `${site.origin}/morvane/morvane.browser.mjs`;

// Replies in order, the native engine's, and the exit.
const script = 'uci\nisready\nposition startpos moves e2e4\ngo\nposition fen 8/8/8/4k3/8/8/8/4K2Q w - - 0 1\ngo\nquit\n';
assert.deepEqual(await onPage(ownModule, 'session', script, false), { lines: native(script), code: 0 }, 'a session that quits');
assert.deepEqual(await onPage(ownModule, 'session', 'uci\nisready', true), { lines: native('uci\nisready\n'), code: 0 },
  'a session ended by end()');
const searches = ['position startpos moves e2e4', 'position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1'];
const found = await onPage(ownModule, 'bestMoves', searches);
found.forEach(({ move, lines }, i) => {
  assert.deepEqual(lines, native(`${searches[i]}\ngo\n`), `bestMove: the lines of ${searches[i]}`);
  assert.equal(`bestmove ${move}`, lines.at(-1));
});
assert.deepEqual(await onPage(ownModule, 'abortAndExit'), ['AbortError', 'readyok', 'exited', 0],
  'an aborted read gives way; a read waiting at the exit is refused');
const positions = ['startpos', 'startpos moves e2e4', 'fen 4k3/8/8/8/8/8/8/R3K3 w - - 0 1'];
assert.deepEqual(await onPage(ownModule, 'severalAtOnce', positions),
  positions.map((position) => native(`position ${position}\ngo\n`).at(-1)), 'several engines at once');

// The guide's policy, with the module from the page's origin and from another one.
policy = guidePolicy;
assert.deepEqual(await onPage(ownModule, 'bestMoves', searches.slice(0, 1)), found.slice(0, 1), 'under the guide\'s policy');
policy = `default-src 'self'; script-src 'self' ${cdn.origin} 'wasm-unsafe-eval'; worker-src blob:`;
assert.deepEqual(await onPage(`${cdn.origin}/morvane.browser.mjs`, 'bestMoves', searches.slice(0, 1)), found.slice(0, 1),
  'under a policy that names the other origin');
// Stricter ones: start() rejects with what is missing.
for (const [lacking, strict, cause] of [
  ['worker-src blob:', "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'", /refused its Worker/],
  ['wasm-unsafe-eval', "default-src 'self'; script-src 'self'; worker-src blob:", /CompileError/],
]) {
  policy = strict;
  const refusal = await onPage(ownModule, 'refusal');
  assert.ok(refusal.includes(lacking) && cause.test(refusal), `without ${lacking}: start() says so (${refusal})`);
}
policy = '';

const startups = [];
for (let i = 0; i < 15; i++) startups.push(await onPage(ownModule, 'timeToUciok'));
startups.sort((a, b) => a - b);
assert.deepEqual(pageErrors, [], 'no uncaught error on the test page');
await page.close();
await chromium.close();
site.close();
cdn.close();
console.log(`npm browser: ${Object.entries(sizes).map(([file, size]) => `${file} ${size} bytes`).join(', ')}`);
console.log(`npm browser: the guide's app built with ${Object.keys(results).join(', ')} and run by ` +
  `${shown.join(', ')}: ${expectedMove}, as native; the contract in a browser as native; the guide's ` +
  `policy, and start() names what stricter ones lack; start() to uciok, median of 15: ${startups[7].toFixed(1)} ms`);
