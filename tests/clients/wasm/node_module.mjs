// The npm package in Node.js, installed as an app installs it: require('morvane') and
// import from 'morvane' both start engines in this process. Checks that replies come in
// order and match the native engine byte for byte; that a line sent during a search is
// carried out after its bestmove; that bestMove() gives a search's move and lines, read()
// and waitFor() give way to an AbortSignal, and reads end once the engine has exited; that
// several engines run at once each on its own board; that an ended engine frees its memory
// (200 started and ended, the process's memory does not grow with them); that under
// worker_threads the replies reach the worker (both with morvane.js as the worker's script
// and with the module inside a worker) and never the process's standard output; that the
// commands morvane and morvane-lf give the native engines' bytes; that the Node.js examples
// of the README and doc/javascript.md run as written; and that the TypeScript declarations type-check a
// program that uses them.
//
// Usage: node --expose-gc node_module.mjs NPM_FOLDER NATIVE_ENGINE NATIVE_LF_ENGINE
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath, pathToFileURL } from 'node:url';
import ts from 'typescript';
import { examples } from '../support/examples.mjs';
import { nativeLines } from '../support/native.mjs';
import { appWithPackage } from '../support/npm_package.mjs';

const [npmFolder, nativeEngine, nativeLfEngine] = process.argv.slice(2);
const top = path.join(path.dirname(fileURLToPath(import.meta.url)), '../../..');
const nodeExamples = ['README.md', 'doc/javascript.md'].flatMap((page) => examples(path.join(top, page)))
  .filter(({ file }) => /^[\w-]+\.[cm]js$/.test(file) && !file.includes('/'));
// An app as npm init makes it (a CommonJS package), with the guide's Node.js examples.
const root = appWithPackage(npmFolder,
  Object.fromEntries(nodeExamples.map(({ file, code }) => [file, code])), { type: 'commonjs' });
const folder = path.join(root, 'node_modules', 'morvane');
const require = createRequire(path.join(root, 'program.js'));
const figures = [];

const native = (input) => nativeLines(nativeEngine, input);

// Every reply line of a session through one engine of the module: read until the engine
// has exited and no line is left.
async function session(start, input) {
  const engine = await start();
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

const { start } = require('morvane');
fs.writeFileSync(path.join(root, 'imported.mjs'), "export { start } from 'morvane';\n");
const { start: imported } = await import(pathToFileURL(path.join(root, 'imported.mjs')).href);

// The same bytes as the native engine, through require and through import.
const script = 'uci\nisready\nposition startpos moves e2e4\ngo\nposition fen 8/8/8/4k3/8/8/8/4K2Q w - - 0 1\ngo\nquit\n';
assert.deepEqual(await session(start, script), native(script), 'require: the native replies');
assert.deepEqual(await session(imported, script), native(script), 'import: the native replies');

// A line sent during a search waits for its bestmove, as on standard input.
{
  const engine = await start();
  engine.send('position startpos\ngo');
  engine.send('isready');
  const lines = [];
  for (let line = ''; line !== 'readyok';) lines.push(line = await engine.read());
  assert.equal(lines.at(-2), 'bestmove e2e4', 'isready is answered after the bestmove');
  engine.end();
  await engine.exited;
}

// bestMove(): the move and the lines of that search, the native engine's, whatever was left
// unread before it; one search after another; a position command must be one line.
{
  const engine = await start();
  engine.send('uci\nposition startpos\ngo');  // replies nobody reads
  const searches = ['position startpos moves e2e4', 'position fen 8/8/8/4k3/8/8/8/4K2Q w - - 0 1',
    'position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1'];
  const answers = await Promise.all(searches.map((position) => engine.bestMove(position)));
  answers.forEach(({ move, lines }, i) => {
    const expected = native(`${searches[i]}\ngo\n`);
    assert.deepEqual(lines, expected, `bestMove: the lines of ${searches[i]}`);
    assert.equal(`bestmove ${move}`, expected.at(-1));
  });
  assert.equal(answers[2].move, '0000', 'no move: 0000');
  await assert.rejects(engine.bestMove('position startpos\nquit'), TypeError, 'one line only');
  engine.send('isready');
  assert.equal(await engine.read(), 'readyok', 'the refused command was not sent');

  // An aborted read leaves the queue; the line goes to the next read.
  const controller = new AbortController();
  const aborted = engine.read({ signal: controller.signal });
  controller.abort();
  await assert.rejects(aborted, { name: 'AbortError' });
  await assert.rejects(engine.waitFor(() => true, { signal: AbortSignal.abort() }), { name: 'AbortError' });
  engine.send('isready');
  assert.equal(await engine.read(), 'readyok', 'the line goes to the next read');

  // Reads waiting when the engine exits are refused, as are reads after it.
  const waiting = engine.waitFor((line) => line === 'never');
  engine.send('quit');
  await assert.rejects(waiting, /exited/);
  await assert.rejects(engine.bestMove('position startpos'), /exited/);
  assert.equal(await engine.exited, 0);
  const listener = await start({ onLine: () => {} });
  await assert.rejects(listener.read(), /onLine/, 'read() with onLine');
  listener.end();
}

// Several engines at once, each with its own board.
{
  const positions = ['startpos', 'startpos moves e2e4', 'fen 4k3/8/8/8/8/8/8/R3K3 w - - 0 1'];
  const engines = await Promise.all(positions.map(() => start()));
  const answers = engines.map((engine) => engine.waitFor((line) => line.startsWith('bestmove')));
  engines.forEach((engine, i) => engine.send(`position ${positions[i]}\ngo\nquit`));
  const expected = positions.map((position) => native(`position ${position}\ngo\n`).at(-1));
  assert.deepEqual(await Promise.all(answers), expected, 'each engine answers for its own board');
  assert.deepEqual(await Promise.all(engines.map((engine) => engine.exited)), [0, 0, 0]);
}

// An ended engine frees its memory: 200 of them leave the process no bigger than 20 did.
async function startAndEnd(count) {
  for (let i = 0; i < count; i++) {
    const engine = await start();
    engine.send('position startpos\ngo');
    await engine.waitFor((line) => line.startsWith('bestmove'));
    engine.end();
    await engine.exited;
  }
  await new Promise((settle) => setTimeout(settle, 50));
  globalThis.gc();
  return process.memoryUsage();
}
const after20 = await startAndEnd(20), after200 = await startAndEnd(180);
figures.push(`resident ${(after20.rss / 1e6).toFixed(0)} MB after 20 engines, ` +
  `${(after200.rss / 1e6).toFixed(0)} MB after 200`);
assert.ok(after200.rss < after20.rss + 64e6, `memory does not grow with ended engines: ${figures.at(-1)}`);
assert.ok(after200.arrayBuffers < after20.arrayBuffers + 64e6, 'their memories are freed');

// worker_threads: the replies reach the worker, never this process's standard output. Run
// in a child process whose standard output is checked.
const threads = `
  const { Worker } = require('node:worker_threads');
  const lines = [];
  const script = new Worker(${JSON.stringify(path.join(folder, 'morvane.js'))});
  script.on('message', (line) => lines.push(line));
  script.on('exit', (code) => {
    process.stderr.write(JSON.stringify({ script: lines, code }) + '\\n');
    const inside = new Worker(\`
      const { parentPort } = require('node:worker_threads');
      require(${JSON.stringify(folder)}).start().then(async (engine) => {
        engine.send('uci\\\\nposition startpos moves e2e4\\\\ngo');
        parentPort.postMessage(await engine.waitFor((line) => line.startsWith('bestmove')));
        engine.end();
        parentPort.postMessage(await engine.exited);
      });\`, { eval: true });
    const got = [];
    inside.on('message', (message) => got.push(message));
    inside.on('exit', () => process.stderr.write(JSON.stringify({ module: got }) + '\\n'));
  });
  script.postMessage('uci');
  script.postMessage('position startpos moves e2e4\\ngo\\nquit');
`;
const run = spawnSync(process.execPath, ['-e', threads], { encoding: 'utf8' });
assert.equal(run.status, 0, run.stderr);
assert.equal(run.stdout, '', 'nothing reaches the process\'s standard output');
const [scriptReport, moduleReport] = run.stderr.trim().split('\n').map((line) => JSON.parse(line));
assert.deepEqual(scriptReport.script, native('uci\nposition startpos moves e2e4\ngo\n'),
  'morvane.js as a worker\'s script: one message per reply line');
assert.equal(scriptReport.code, 0);
assert.deepEqual(moduleReport.module, ['bestmove e7e5', 0], 'the module inside a worker');

// The package's commands, as npm installs them: morvane and morvane-lf give the native
// engines' bytes.
{
  const input = 'uci\nisready\nposition startpos moves e2e4\ngo\nquit\n';
  for (const [command, engine] of [['morvane', nativeEngine], ['morvane-lf', nativeLfEngine]]) {
    const run = spawnSync(path.join(root, 'node_modules', '.bin', command), [], { input });
    assert.equal(run.status, 0);
    assert.ok(run.stdout.equals(spawnSync(engine, [], { input }).stdout), `${command}: the native bytes`);
  }
}

// The guide's examples, each run as its file, as written.
for (const { file } of nodeExamples) {
  const run = spawnSync(process.execPath, [file], { cwd: root, encoding: 'utf8' });
  assert.equal(run.status, 0, `${file}: ${run.stderr}`);
  assert.match(run.stdout, /e7e5/, `${file} prints the move`);
}
assert.deepEqual(nodeExamples.map(({ file }) => file).sort(), ['best-move.mjs', 'example.cjs', 'example.mjs']);

// The TypeScript declarations: a program that uses the module type-checks, one that misuses
// it does not.
function typeErrors(source) {
  const file = path.join(root, 'program.ts');
  fs.writeFileSync(file, source);
  const program = ts.createProgram([file], {
    strict: true, noEmit: true, module: ts.ModuleKind.NodeNext, moduleResolution: ts.ModuleResolutionKind.NodeNext,
    target: ts.ScriptTarget.ES2022, types: [], lib: ['lib.es2022.d.ts', 'lib.dom.d.ts'],
  });
  return ts.getPreEmitDiagnostics(program).map((d) => ts.flattenDiagnosticMessageText(d.messageText, '\n'));
}
const good = `import { start, type Engine, type BestMove } from 'morvane';
export async function best(fen: string, signal: AbortSignal): Promise<string> {
  const engine: Engine = await start();
  engine.send(\`position fen \${fen}\\ngo\`);
  const line: string = await engine.waitFor((l) => l.startsWith('bestmove'), { signal });
  const found: BestMove = await engine.bestMove(\`position fen \${fen}\`);
  engine.end();
  const code: number = await engine.exited;
  return code === 0 ? line + found.move + found.lines.length : '';
}
`;
assert.deepEqual(typeErrors(good), [], 'the declarations type-check a program that uses them');
assert.ok(typeErrors('import { start } from "morvane";\nstart({ onLine: (n: number) => n });\n').length > 0,
  'and catch one that misuses them');

console.log(`node module: require and import give the native replies; a line during a search ` +
  `waits for its bestmove; bestMove, AbortSignal and reads after exit; 3 engines at once; ${figures.join('; ')}; worker_threads replies ` +
  'reach the worker; morvane and morvane-lf give the native bytes; the guide\'s examples ' +
  `(${nodeExamples.map(({ file }) => file).join(', ')}) run; the declarations type-check`);
