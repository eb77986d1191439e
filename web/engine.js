// Morvane in its Web Worker (morvane.worker.js), as the page uses it: started once, then one
// search at a time for a position given as a start FEN and the moves played since. The
// worker answers a position command with its twelve board lines, and "go" with an "info
// currmove" line for each root move it looks at, then "bestmove". A worker that cannot be
// loaded or started, or that stops answering, ends in a failure with a sentence that says
// what happened and what to do.

const START_TIMEOUT = 20000;   // ms from the worker's creation to "readyok"
const SEARCH_TIMEOUT = 30000;  // ms for one search, which takes milliseconds

export class EngineFailure extends Error {}

export class Engine {
  constructor(url = 'morvane.worker.js') {
    this.url = url;
    this.search = null;  // the search under way: its resolve, reject and what it has collected
    this.queue = Promise.resolve();  // searches run one after another
    this.failure = null;
    this.name = 'Morvane';  // as its "id name" line gives it, with the version
    this.ready = new Promise((resolve, reject) => {
      this.started = { resolve, reject };
    });
    this.ready.catch(() => {});  // a failure is reported through think() and the page's handler
    this.timer = setTimeout(() => this.fail(
      'Morvane did not start within 20 seconds. Reload the page to try again.'), START_TIMEOUT);
    try {
      this.worker = new Worker(url);
    } catch (error) {
      this.explain(error.message);
      return;
    }
    this.worker.onmessage = (event) => this.receive(event.data);
    this.worker.onerror = (event) => {
      event.preventDefault();
      this.explain(event.message ?? '');
    };
    this.worker.postMessage('uci\nisready\n');
  }

  // Searches the position and resolves to { boardLines, currmoves, bestmove, milliseconds },
  // after any search asked for before it.
  think(startFen, moves) {
    const position = `position fen ${startFen}${moves.length ? ` moves ${moves.join(' ')}` : ''}`;
    const run = async () => {
      await this.ready;
      return new Promise((resolve, reject) => {
        this.search = { resolve, reject, boardLines: [], currmoves: [], started: performance.now() };
        this.timer = setTimeout(() => this.fail('Morvane stopped answering. Start a new game ' +
          'or reload the page.'), SEARCH_TIMEOUT);
        this.worker.postMessage(`${position}\ngo\n`);
      });
    };
    const result = this.queue.then(run);
    this.queue = result.catch(() => {});
    return result;
  }

  receive(line) {
    if (line.startsWith('id name ')) this.name = line.slice('id name '.length);
    if (line === 'readyok' && !this.search) {
      clearTimeout(this.timer);
      this.started.resolve();
      return;
    }
    const search = this.search;
    if (!search) return;
    if (line.startsWith('info string')) {
      search.boardLines.push(line);
    } else if (line.startsWith('info currmove ')) {
      search.currmoves.push(line.slice('info currmove '.length));
    } else if (line.startsWith('bestmove ')) {
      clearTimeout(this.timer);
      this.search = null;
      search.resolve({
        boardLines: search.boardLines,
        currmoves: search.currmoves,
        bestmove: line.slice('bestmove '.length),
        milliseconds: performance.now() - search.started,
      });
    }
  }

  // Finds out why the worker failed: WebAssembly refused by the page's
  // Content-Security-Policy, or the file missing, or something else.
  async explain(message) {
    if (this.failure) return;
    if (/wasm-unsafe-eval|unsafe-eval|Content Security Policy/i.test(message)) {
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
    this.fail(`Morvane's engine could not start${message ? ` (${message})` : ''}. Reload the ` +
      'page to try again.');
  }

  fail(sentence) {
    if (this.failure) return;
    this.failure = new EngineFailure(sentence);
    clearTimeout(this.timer);
    this.worker?.terminate();
    this.started.reject(this.failure);
    const search = this.search;
    this.search = null;
    if (search) search.reject(this.failure);
    this.onfailure?.(this.failure);
  }
}

// The placement part of a FEN that the engine's twelve board lines show, or null when the
// lines are not a board. Rank lines read "info string 8   r n b . . . . .   8".
export function placementOfBoardLines(lines) {
  const ranks = [];
  for (const line of lines) {
    const match = /^info string ([1-8]) {3}((?:[.pnbrqkPNBRQK] ){8}) {2}\1$/.exec(line);
    if (!match) continue;
    let rank = '';
    let empty = 0;
    for (const square of match[2].trim().split(' ')) {
      if (square === '.') {
        empty += 1;
        continue;
      }
      if (empty) rank += empty;
      empty = 0;
      rank += square;
    }
    ranks.push(empty ? rank + empty : rank);
  }
  return ranks.length === 8 ? ranks.join('/') : null;
}
