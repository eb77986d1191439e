// Morvane in its Web Worker (morvane.js), as the page uses it: one search at a time, for a
// position given as a start FEN and the moves played since. The worker answers a position
// command with its twelve board lines, and "go" with an "info currmove" line for each root
// move it looks at, then "bestmove".

export class Engine {
  constructor(url = 'morvane.js') {
    this.worker = new Worker(url);
    this.worker.onmessage = (event) => this.receive(event.data);
    this.worker.onerror = (event) => this.fail(event.message || 'the engine stopped');
    this.search = null; // the search under way: its resolve, reject and what it has collected
  }

  // Searches the position and resolves to { boardLines, currmoves, bestmove, milliseconds }.
  think(startFen, moves) {
    if (this.search) return Promise.reject(new Error('a search is already under way'));
    const position = `position fen ${startFen}${moves.length ? ` moves ${moves.join(' ')}` : ''}`;
    return new Promise((resolve, reject) => {
      this.search = { resolve, reject, boardLines: [], currmoves: [], started: performance.now() };
      this.worker.postMessage(`${position}\ngo\n`);
    });
  }

  receive(line) {
    const search = this.search;
    if (!search) return;
    if (line.startsWith('info string')) {
      search.boardLines.push(line);
    } else if (line.startsWith('info currmove ')) {
      search.currmoves.push(line.slice('info currmove '.length));
    } else if (line.startsWith('bestmove ')) {
      this.search = null;
      search.resolve({
        boardLines: search.boardLines,
        currmoves: search.currmoves,
        bestmove: line.slice('bestmove '.length),
        milliseconds: performance.now() - search.started,
      });
    }
  }

  fail(message) {
    const search = this.search;
    this.search = null;
    if (search) search.reject(new Error(message));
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
