// Morvane as the page uses it: the npm package's client (morvane.client.mjs, which
// tools/build-web copies beside the page) driving morvane.worker.js, served by the page
// itself so that its Content-Security-Policy needs no blob: workers. Started once, then one
// search at a time for a position given as a start FEN and the moves played since. What
// the page adds are its own time-outs and sentences: a worker that cannot be loaded or
// started, or that stops answering, ends in a failure with a sentence that says what
// happened and what to do.
import { start } from './morvane.client.mjs';
import { isBoardLine } from './board_lines.mjs';

// The placement that the engine's twelve board lines show: the format is written once, in
// the npm package's board_lines.mjs, which tools/build-web copies beside the page.
export { placementOfBoardLines } from './board_lines.mjs';

const START_TIMEOUT = 20000;   // ms from the worker's creation to its first reply
const SEARCH_TIMEOUT = 30000;  // ms for one search, which takes milliseconds

export class EngineFailure extends Error {}

// Calls fail after milliseconds, unless cancelled (the function it returns). A timer that
// fires far later than it should found the page's own script busy (a long game laid out,
// say): the engine was not the one that was slow, so its time starts again.
function deadline(milliseconds, fail) {
  let due = performance.now() + milliseconds;
  let timer;
  const check = () => {
    if (performance.now() - due < 1000) {
      fail();
      return;
    }
    due = performance.now() + milliseconds;
    timer = setTimeout(check, milliseconds);
  };
  timer = setTimeout(check, milliseconds);
  return () => clearTimeout(timer);
}

export class Engine {
  constructor(url = 'morvane.worker.js') {
    this.url = url;
    this.failure = null;
    this.name = 'Morvane';  // as its "id name" line gives it, with the version
    this.searching = null;  // the AbortController of the search under way
    /** @type {((failure: EngineFailure) => void) | null} */
    this.onfailure = null;  // told of the engine's failure, once
    // Rejects with the failure once there is one: every wait races it.
    this.failing = new Promise((resolve, reject) => { this.rejectFailing = reject; });
    this.failing.catch(() => {});
    this.ready = this.start();
    this.ready.catch(() => {});  // a failure is reported through think() and the page's handler
  }

  async start() {
    const cancel = deadline(START_TIMEOUT,
      () => this.fail('Morvane did not start within 20 seconds. Reload the page to try again.'));
    try {
      this.engine = await Promise.race([start({ worker: this.url }), this.failing]);
      this.engine.send('uci');
      const name = await Promise.race([this.engine.waitFor((line) => line.startsWith('id name ')), this.failing]);
      this.name = name.slice('id name '.length);
    } catch (error) {
      await this.explain(error.message);
      throw this.failure;
    } finally {
      cancel();
    }
    this.engine.exited.then(() => this.fail('Morvane stopped. Reload the page to start it again.'));
  }

  // Searches the position and resolves to { boardLines, currmoves, bestmove, milliseconds }.
  // A search asked for before it is given up: its think() rejects with an AbortError.
  async think(startFen, moves) {
    this.giveUp();
    const searching = this.searching = new AbortController();
    await this.ready;
    const position = `position fen ${startFen}${moves.length ? ` moves ${moves.join(' ')}` : ''}`;
    const started = performance.now();
    const cancel = deadline(SEARCH_TIMEOUT,
      () => this.fail('Morvane stopped answering. Start a new game or reload the page.'));
    try {
      const { move, lines } = await Promise.race([this.engine.bestMove(position, { signal: searching.signal }), this.failing]);
      return {
        boardLines: lines.filter(isBoardLine),
        currmoves: lines.filter((line) => line.startsWith('info currmove ')).map((line) => line.slice('info currmove '.length)),
        bestmove: move,
        milliseconds: performance.now() - started,
      };
    } finally {
      cancel();
    }
  }

  // Gives up the search under way, if any: its think() rejects with an AbortError, and its
  // replies are passed over as they come.
  giveUp() {
    this.searching?.abort();
    this.searching = null;
  }

  // Finds out why the engine could not start: WebAssembly refused by the page's
  // Content-Security-Policy, or the file missing, or something else.
  async explain(message) {
    if (this.failure) return;
    if (/wasm-unsafe-eval|unsafe-eval|Content.Security.Policy|CompileError/i.test(message) && !/could not load/.test(message)) {
      this.fail('This page\'s Content-Security-Policy does not allow WebAssembly, so Morvane ' +
        'cannot start. Whoever serves the page must add \'wasm-unsafe-eval\' to its script-src.');
      return;
    }
    let status;
    try {
      status = (await fetch(this.url, { method: 'HEAD', cache: 'no-store' })).status;
    } catch {
      this.fail(`Morvane's engine (${this.url}) could not be loaded. Check the connection, then reload the page.`);
      return;
    }
    if (status !== 200) {
      this.fail(`Morvane's engine (${this.url}) was not found (HTTP ${status}). It must be served ` +
        'beside this page; reload once it is there.');
      return;
    }
    this.fail(`${message.replace(/\.$/, '')}. Reload the page to try again.`);
  }

  fail(sentence) {
    if (this.failure) return;
    this.failure = new EngineFailure(sentence);
    this.engine?.end();
    this.rejectFailing(this.failure);
    this.onfailure?.(this.failure);
  }
}
