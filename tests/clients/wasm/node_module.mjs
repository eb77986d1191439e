// The npm package in Node.js, installed as an app installs it: require('morvane'), import
// from 'morvane' (named and default) and bundles of both for Node.js (esbuild, as CommonJS
// and as an ES module) start engines in this process. Checks that replies come in order and
// match the native engine byte for byte; that a line sent during a search is carried out
// after its bestmove; that every answer belongs to its own question (bestMove() gives its
// own search's move and lines, whatever was sent, read or abandoned around it; read() gets
// the replies to send()'s commands; onLine hears every line and its throw is the app's own;
// the randomised model test, client_model.mjs, over several seeds); that what is not a
// command is refused with a sentence; that several engines run at once each on its own
// board; that an ended engine frees its memory (200 started and ended, the process's memory
// does not grow with them); that under worker_threads morvane.js speaks the one worker
// protocol and the module's replies reach the worker, never the process's standard output;
// that the commands morvane and morvane-lf give the native engines' bytes; that the Node.js
// examples of the README and the guides run as written; and that the TypeScript
// declarations type-check a program that uses them, and arethetypeswrong and publint find
// nothing wrong with the package.
//
// Usage: node --expose-gc node_module.mjs NPM_FOLDER NATIVE_ENGINE NATIVE_LF_ENGINE
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';
import { after, test } from 'node:test';
import { fileURLToPath, pathToFileURL } from 'node:url';
import ts from 'typescript';
import { examples } from '../support/examples.mjs';
import { nativeAnswers, nativeLines } from '../support/native.mjs';
import { appWithPackage } from '../support/npm_package.mjs';

const [npmFolder, nativeEngine, nativeLfEngine] = process.argv.slice(2);
const here = path.dirname(fileURLToPath(import.meta.url));
const top = path.join(here, '../../..');
const tool = (name) => path.join(here, '../node_modules/.bin', name);
const nodeExamples = ['README.md', 'doc/javascript.md', 'npm/README.md'].flatMap((page) => examples(path.join(top, page)))
  .filter(({ file }) => /^[\w-]+\.[cm]js$/.test(file) && !file.includes('/'));
// An app as npm init makes it (a CommonJS package), with the guides' Node.js examples.
const root = appWithPackage(npmFolder,
  Object.fromEntries(nodeExamples.map(({ file, code }) => [file, code])), { type: 'commonjs' });
const folder = path.join(root, 'node_modules', 'morvane');
const require = createRequire(path.join(root, 'program.js'));
const { start } = require('morvane');
const native = (input) => nativeLines(nativeEngine, input);
const figures = [];
after(() => console.log(`summary: ${figures.join('; ')}`));

// Every reply line of a session through one engine of the module: read until the engine
// has exited and no line is left.
async function session(starter, input) {
  const engine = await starter();
  const lines = [];
  engine.send(input);
  engine.end();
  for (;;) {
    try {
      lines.push(await engine.read());
    } catch (error) {
      assert.match(error.message, /exited/);
      break;
    }
  }
  assert.equal(await engine.exited, 0);
  return lines;
}

test('require, import and the default import give the native replies', async () => {
  fs.writeFileSync(path.join(root, 'imported.mjs'), "export { start } from 'morvane';\nexport { default } from 'morvane';\n");
  const imported = await import(pathToFileURL(path.join(root, 'imported.mjs')).href);
  const script = 'uci\nisready\nposition startpos moves e2e4\ngo\nposition fen 8/8/8/4k3/8/8/8/4K2Q w - - 0 1\ngo\nquit\n';
  for (const starter of [start, imported.start, imported.default.start, require('morvane').default.start]) {
    assert.deepEqual(await session(starter, script), native(script));
  }
});

test('a line sent during a search waits for its bestmove', async () => {
  const engine = await start();
  engine.send('position startpos\ngo');
  engine.send('isready');
  const lines = [];
  for (let line = ''; line !== 'readyok';) lines.push(line = await engine.read());
  assert.equal(lines.at(-2), 'bestmove e2e4', 'isready is answered after the bestmove');
  engine.end();
  await engine.exited;
});

test('bestMove(): its own position\'s move and lines; send()\'s replies stay for read()', async () => {
  const engine = await start();
  engine.send('uci\nposition startpos\ngo');  // replies that read() has not taken
  const searches = ['position startpos moves e2e4', 'position fen 8/8/8/4k3/8/8/8/4K2Q w - - 0 1',
    'position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1'];
  const answers = await Promise.all(searches.map((position) => engine.bestMove(position)));
  const expected = nativeAnswers(nativeEngine, searches);
  answers.forEach((answer, i) => assert.deepEqual(answer, expected[searches[i]], searches[i]));
  assert.equal(answers[2].move, '0000', 'no move: 0000');
  const raw = native('uci\nposition startpos\ngo\n');
  for (const line of raw) assert.equal(await engine.read(), line, 'send()\'s replies, in order');
  engine.end();
  await engine.exited;
});

test('a position command that sets up nothing is answered as by a new engine, whatever came before', async () => {
  const engine = await start();
  const unset = ['position fen x', 'position moves e7e5', 'position x', 'position'];
  const expected = Object.fromEntries(unset.map((position) => [position, nativeAnswers(nativeEngine, [position])[position]]));
  engine.bestMove('position startpos moves e2e4', { signal: AbortSignal.abort() }).catch(() => {});
  await engine.bestMove('position startpos moves e2e4 e7e5');
  for (const position of unset) assert.deepEqual(await engine.bestMove(position), expected[position], position);
  engine.end();
  await engine.exited;
});

test('abandoned calls: their lines reach nobody, and the next call gets its own answer', async () => {
  const engine = await start();
  const expected = nativeAnswers(nativeEngine, ['position startpos', 'position startpos moves e2e4']);
  const before = engine.bestMove('position startpos moves e2e4', { signal: AbortSignal.abort() });
  await assert.rejects(before, { name: 'AbortError' }, 'aborted before it sent anything');
  const controller = new AbortController();
  const during = engine.bestMove('position startpos moves e2e4', { signal: controller.signal });
  controller.abort();
  await assert.rejects(during, { name: 'AbortError' }, 'aborted while it waits');
  const timed = engine.bestMove('position startpos moves e2e4', { signal: AbortSignal.timeout(3) });
  await assert.rejects(timed, { name: 'TimeoutError' }, 'aborted during its search');
  const reading = engine.read();  // a read left waiting beside the searches
  assert.deepEqual(await engine.bestMove('position startpos'), expected['position startpos']);
  engine.send('isready');
  assert.equal(await reading, 'readyok', 'the waiting read gets send()\'s reply, no search\'s');

  // An aborted read leaves the queue; the line goes to the next read.
  const aborted = engine.read({ signal: AbortSignal.abort() });
  await assert.rejects(aborted, { name: 'AbortError' });
  const given = new AbortController();
  const waiting = engine.waitFor(() => true, { signal: given.signal });
  given.abort();
  await assert.rejects(waiting, { name: 'AbortError' });
  engine.send('isready');
  assert.equal(await engine.read(), 'readyok', 'the line goes to the next read');

  // A search sent before "quit" is answered; reads waiting when the engine exits are
  // refused, as are searches after "quit" and after the exit.
  const left = engine.waitFor((line) => line === 'never');
  const search = engine.bestMove('position startpos');
  engine.send('quit');
  await assert.rejects(engine.bestMove('position startpos'), /input has ended/);
  assert.equal((await search).move, 'e2e4');
  await assert.rejects(left, /exited/);
  await assert.rejects(engine.bestMove('position startpos'), /exited/);
  assert.equal(await engine.exited, 0);
});

test('what is no command is refused with a sentence', async () => {
  const engine = await start();
  for (const value of [42, undefined, null, { text: 'uci' }, ['uci']]) {
    assert.throws(() => engine.send(value), { name: 'TypeError', message: /send\(\) takes the command lines as a string/ });
  }
  for (const position of ['', 'go', 'isready', 'quit', 'positionx', 'position startpos\ngo', 'position startpos\r', 42]) {
    await assert.rejects(engine.bestMove(position), { name: 'TypeError', message: /bestMove\(\) takes one position command/ });
  }
  await assert.rejects(engine.read({ signal: 'soon' }), { name: 'TypeError', message: /AbortSignal/ });
  await assert.rejects(engine.bestMove('position startpos', { signal: { aborted: false, addEventListener() {} } }),
    { name: 'TypeError', message: /AbortSignal/ });
  await assert.rejects(engine.waitFor('bestmove'), { name: 'TypeError', message: /waitFor\(\) takes a test/ });
  await assert.rejects(start({ onLine: 'print' }), { name: 'TypeError', message: /onLine as a function/ });
  engine.send('isready');
  assert.equal(await engine.read(), 'readyok', 'nothing refused was sent');
  engine.end();
  assert.equal(await engine.exited, 0);
});

// A throw of onLine is raised again as the process's uncaught exception, which this test
// runner takes for a failure: the model test, in a process of its own, throws and counts them.
test('onLine hears every line, and bestMove() answers beside it', async () => {
  const heard = [];
  const engine = await start({ onLine: (line) => heard.push(line) });
  engine.send('uci');
  await assert.rejects(engine.read(), /onLine/, 'read() has nothing with onLine');
  const found = await engine.bestMove('position startpos moves e2e4');
  assert.equal(found.move, 'e7e5');
  engine.end();
  assert.equal(await engine.exited, 0);
  assert.deepEqual(heard, [...native('uci\n'), ...found.lines]);
});

test('the randomised model: every answer its own question\'s, under aborts, waits and throws', () => {
  const seeds = (process.env.MORVANE_SEEDS ?? '1 2 3 4 5').split(' ');
  const run = spawnSync(process.execPath, [path.join(here, 'client_model_node.mjs'), npmFolder, nativeEngine, ...seeds],
    { encoding: 'utf8' });
  assert.equal(run.status, 0, run.stdout + run.stderr);
  console.log(run.stdout.trim());
  figures.push(`the client model passed seeds ${seeds.join(', ')}`);
});

test('several engines at once, each on its own board', async () => {
  const positions = ['startpos', 'startpos moves e2e4', 'fen 4k3/8/8/8/8/8/8/R3K3 w - - 0 1'];
  const engines = await Promise.all(positions.map(() => start()));
  const answers = engines.map((engine) => engine.waitFor((line) => line.startsWith('bestmove')));
  engines.forEach((engine, i) => engine.send(`position ${positions[i]}\ngo\nquit`));
  const expected = positions.map((position) => native(`position ${position}\ngo\n`).at(-1));
  assert.deepEqual(await Promise.all(answers), expected);
  assert.deepEqual(await Promise.all(engines.map((engine) => engine.exited)), [0, 0, 0]);
});

test('an ended engine frees its memory: 200 of them leave the process no bigger than 20 did', async () => {
  async function startAndEnd(count) {
    for (let i = 0; i < count; i++) {
      const engine = await start();
      await engine.bestMove('position startpos');
      engine.end();
      await engine.exited;
    }
    await new Promise((settle) => setTimeout(settle, 50));
    globalThis.gc();
    return process.memoryUsage();
  }
  const after20 = await startAndEnd(20), after200 = await startAndEnd(180);
  const figure = `resident ${(after20.rss / 1e6).toFixed(0)} MB after 20 engines, ${(after200.rss / 1e6).toFixed(0)} MB after 200`;
  figures.push(figure);
  assert.ok(after200.rss < after20.rss + 64e6, `memory does not grow with ended engines: ${figure}`);
  assert.ok(after200.arrayBuffers < after20.arrayBuffers + 64e6, 'their memories are freed');
});

// Run in a child process whose standard output is checked.
test('worker_threads: morvane.js speaks the one worker protocol; the module\'s replies reach its worker', () => {
  const threads = `
    const { Worker } = require('node:worker_threads');
    const messages = [];
    const script = new Worker(${JSON.stringify(path.join(folder, 'morvane.js'))});
    script.on('message', (message) => messages.push(message));
    script.on('exit', (code) => {
      process.stderr.write(JSON.stringify({ script: messages, code }) + '\\n');
      const inside = new Worker(\`
        const { parentPort } = require('node:worker_threads');
        require(${JSON.stringify(folder)}).start().then(async (engine) => {
          parentPort.postMessage((await engine.bestMove('position startpos moves e2e4')).move);
          engine.end();
          parentPort.postMessage(await engine.exited);
        });\`, { eval: true });
      const got = [];
      inside.on('message', (message) => got.push(message));
      inside.on('exit', () => process.stderr.write(JSON.stringify({ module: got }) + '\\n'));
    });
    script.postMessage('uci');
    script.postMessage(new TextEncoder().encode('position startpos moves e2e4\\ngo'));
    script.postMessage(null);
  `;
  const run = spawnSync(process.execPath, ['-e', threads], { encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);
  assert.equal(run.stdout, '', 'nothing reaches the process\'s standard output');
  const [scriptReport, moduleReport] = run.stderr.trim().split('\n').map((line) => JSON.parse(line));
  assert.deepEqual(scriptReport.script, [{ ready: true }, ...native('uci\nposition startpos moves e2e4\ngo\n'), { exit: 0 }],
    'ready, a message a reply line, and the exit once null ended the input');
  assert.equal(scriptReport.code, 0);
  assert.deepEqual(moduleReport.module, ['e7e5', 0], 'the module inside a worker');
});

test('an environment that imitates a browser without TextEncoder and TextDecoder (Jest\'s jsdom) gets the engine', () => {
  const program = `delete globalThis.TextEncoder;
    delete globalThis.TextDecoder;
    require(${JSON.stringify(folder)}).start().then(async (engine) => {
      console.log((await engine.bestMove('position startpos moves e2e4')).move);
      engine.end();
    });`;
  const run = spawnSync(process.execPath, ['-e', program], { encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);
  assert.equal(run.stdout, 'e7e5\n');
});

test('the commands morvane and morvane-lf give the native engines\' bytes', () => {
  const input = 'uci\nisready\nposition startpos moves e2e4\ngo\nquit\n';
  for (const [command, engine] of [['morvane', nativeEngine], ['morvane-lf', nativeLfEngine]]) {
    const run = spawnSync(path.join(root, 'node_modules', '.bin', command), [], { input });
    assert.equal(run.status, 0);
    assert.ok(run.stdout.equals(spawnSync(engine, [], { input }).stdout), `${command}: the native bytes`);
  }
});

test('the guides\' examples run as written', () => {
  assert.deepEqual(nodeExamples.map(({ file }) => file).sort(),
    ['best-move.mjs', 'example.cjs', 'example.mjs', 'package-example.cjs', 'package-example.mjs']);
  for (const { file } of nodeExamples) {
    const run = spawnSync(process.execPath, [file], { cwd: root, encoding: 'utf8' });
    assert.equal(run.status, 0, `${file}: ${run.stderr}`);
    assert.match(run.stdout, /e7e5/, `${file} prints the move`);
  }
});

test('bundled for Node.js by esbuild, as CommonJS and as an ES module, the program plays', () => {
  for (const [entry, format] of [['example.cjs', 'cjs'], ['example.mjs', 'esm']]) {
    const out = path.join(root, 'bundled', `${entry}.${format === 'esm' ? 'mjs' : 'cjs'}`);
    execFileSync(tool('esbuild'), [entry, '--bundle', '--platform=node', `--format=${format}`, `--outfile=${out}`,
      '--log-level=error'], { cwd: root });
    const run = spawnSync(process.execPath, [out], { cwd: path.dirname(out), encoding: 'utf8' });
    assert.equal(run.status, 0, `${format}: ${run.stderr}`);
    assert.match(run.stdout, /e7e5/, `${format}: the move`);
  }
});

test('the TypeScript declarations, and the package as arethetypeswrong and publint see it', () => {
  // A .mts program imports the package as an ES module, a .cts one requires it.
  function typeErrors(source, extension) {
    const file = path.join(root, `program${extension}`);
    fs.writeFileSync(file, source);
    const program = ts.createProgram([file], {
      strict: true, noEmit: true, module: ts.ModuleKind.NodeNext, moduleResolution: ts.ModuleResolutionKind.NodeNext,
      target: ts.ScriptTarget.ES2022, types: [], lib: ['lib.es2022.d.ts', 'lib.dom.d.ts'],
    });
    return ts.getPreEmitDiagnostics(program).map((d) => ts.flattenDiagnosticMessageText(d.messageText, '\n'));
  }
  const good = `import morvane, { start, type Engine, type BestMove } from 'morvane';
  export async function best(fen: string, signal: AbortSignal): Promise<string> {
    const engine: Engine = await start({ onLine: (line: string) => void line });
    engine.send(\`position fen \${fen}\\ngo\`);
    const line: string = await engine.waitFor((l) => l.startsWith('bestmove'), { signal });
    const found: BestMove = await (await morvane.start()).bestMove(\`position fen \${fen}\`, { signal });
    engine.end();
    const code: number = await engine.exited;
    return code === 0 ? line + found.move + found.lines.length : '';
  }
  `;
  for (const extension of ['.mts', '.cts']) {
    assert.deepEqual(typeErrors(good, extension), [], `${extension}: the declarations type-check a program that uses them`);
    assert.ok(typeErrors('import { start } from "morvane";\nstart({ onLine: (n: number) => n });\n', extension).length > 0,
      `${extension}: and catch one that misuses them`);
  }
  const client = "import { start } from 'morvane/morvane.client.mjs';\n";
  assert.deepEqual(typeErrors(`${client}export const engine = start({ worker: '/morvane.worker.js' });\n`, '.mts'), [],
    'the client-only module\'s declarations');
  assert.ok(typeErrors(`${client}start({});\n`, '.mts').length > 0, 'which take the worker\'s address');
  const tarball = path.join(root, execFileSync('npm', ['pack', '--silent', '--pack-destination', root, folder],
    { encoding: 'utf8' }).trim());
  // The package's door and the Node.js file for import and require alike; the browser files,
  // ES modules, for import.
  for (const [entrypoints, profile] of [[['.', './morvane.js'], 'strict'],
    [['./morvane.browser.mjs', './morvane.client.mjs'], 'esm-only']]) {
    const attw = spawnSync(tool('attw'), [tarball, '--profile', profile, '--format', 'table-flipped',
      '--entrypoints', ...entrypoints], { encoding: 'utf8' });
    assert.equal(attw.status, 0, `arethetypeswrong: ${attw.stdout}${attw.stderr}`);
  }
  const publint = spawnSync(tool('publint'), ['run', folder, '--strict'],
    { encoding: 'utf8', env: { ...process.env, NO_COLOR: '1', FORCE_COLOR: '0' } });  // coloured in CI otherwise
  assert.equal(publint.status, 0, `publint: ${publint.stdout}${publint.stderr}`);
  // Its one suggestion, to leave out the "browser" field, is not taken: Parcel needs that field.
  assert.doesNotMatch(publint.stdout, /Warnings:/, `publint: ${publint.stdout}`);
  assert.deepEqual(publint.stdout.match(/^\d+\. .*/gm), ['1. pkg.browser with a string value can be refactored to use ' +
    'pkg.exports and the "browser" condition to declare browser-specific exports. e.g. pkg.exports["."].browser: ' +
    '"./morvane.browser.mjs". (This may be a breaking change)'], `publint: ${publint.stdout}`);
  const unpacked = JSON.parse(execFileSync('npm', ['pack', '--dry-run', '--json', folder], { encoding: 'utf8' }))[0].unpackedSize;
  figures.push(`the package ${unpacked} bytes unpacked`);
  assert.ok(unpacked <= 250000, `at most 250 KB unpacked: ${unpacked} bytes`);
});
