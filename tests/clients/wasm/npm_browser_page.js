// The checks that npm_browser.mjs runs in a page, on the module whose address the page's
// own address gives (?module=...), as window.checks.
import { runModel } from './client_model.mjs';

const { start } = await import(new URLSearchParams(location.search).get('module'));

// Every reply line until the engine has exited, after its input ended by end() or by quit.
async function session(input, ended) {
  const engine = await start();
  engine.send(input);
  if (ended) engine.end();
  const lines = [];
  for (;;) {
    try {
      lines.push(await engine.read());
    } catch {
      return { lines, code: await engine.exited };
    }
  }
}

async function bestMoves(positions, worker) {
  const engine = await start(worker ? { worker } : {});
  const found = await Promise.all(positions.map((position) => engine.bestMove(position)));
  engine.end();
  await engine.exited;
  return found;
}

// An aborted read, the line that comes next, and a read waiting when the engine quits.
async function abortAndExit() {
  const engine = await start();
  const controller = new AbortController();
  const aborted = engine.read({ signal: controller.signal }).catch((error) => error.name);
  controller.abort();
  engine.send('isready');
  const next = await engine.read();
  const waiting = engine.waitFor(() => false).catch((error) => (/exited/.test(error.message) ? 'exited' : error.message));
  engine.send('quit');
  return [await aborted, next, await waiting, await engine.exited];
}

async function severalAtOnce(positions) {
  const engines = await Promise.all(positions.map(() => start()));
  const moves = engines.map((engine) => engine.waitFor((line) => line.startsWith('bestmove')));
  engines.forEach((engine, i) => engine.send(`position ${positions[i]}\ngo\nquit`));
  return Promise.all(moves);
}

async function refusal() {
  try {
    await start();
    return 'started';
  } catch (error) {
    return error.message;
  }
}

// A worker that goes away without an error event (vanishing_worker.js closes itself): the
// call that waits is refused, and the engine exits with 1; how long that took from "vanish".
async function workerGone() {
  const engine = await start({ worker: '/vanishing_worker.js' });
  engine.send('isready');
  await engine.read();
  const began = performance.now();
  engine.send('vanish');
  const waiting = await engine.bestMove('position startpos').then(() => 'answered', (error) => error.message);
  const code = await engine.exited;
  return { waiting, code, milliseconds: performance.now() - began };
}

// Milliseconds from start() to "uciok", and to the first bestmove after it.
async function startupTimes() {
  const begun = performance.now();
  const engine = await start();
  engine.send('uci');
  await engine.waitFor((line) => line === 'uciok');
  const uciok = performance.now() - begun;
  await engine.bestMove('position startpos');
  const bestmove = performance.now() - begun;
  engine.end();
  return { uciok, bestmove };
}

// The client's model test for one seed; a throw of onLine reaches the page as an error event,
// which is counted and kept from the console.
async function model(seed, table) {
  let thrown = 0;
  const count = (event) => {
    if (!/onLine's own error/.test(event.message)) return;
    thrown += 1;
    event.preventDefault();
  };
  window.addEventListener('error', count);
  try {
    return await runModel(start, seed, table, () => thrown);
  } catch (error) {
    return { failed: error.message };
  } finally {
    window.removeEventListener('error', count);
  }
}

window.checks = { session, bestMoves, abortAndExit, severalAtOnce, refusal, workerGone, startupTimes, model };
