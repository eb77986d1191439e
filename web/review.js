// The review of a game: beside each of the person's moves, the move Morvane would have played
// there, and the share of the person's moves that were Morvane's. It asks the same engine as
// the game, one position at a time, in the background: the game's own search and a hint go
// first (a position whose search they gave up is asked again once the engine is free), the
// board takes moves throughout, and the review stops at once when the person leaves the game.
import { chessAt, turnAfter } from './game.js';

// Morvane's answers found so far, by position (start FEN and moves), for a review again.
const answers = new Map();

// The plies of game at which the person moved: each is the number of moves before theirs.
/** @type {(game: import('./game.js').Game) => number[]} */
export const personPlies = (game) => game.moves.map((move, ply) => ply).filter((ply) => turnAfter(game, ply) === game.person);

// The row of the review for the person's move after ply moves of game, Morvane's move there
// being best (UCI): { ply, number, colour, san, best, bestSan, agrees }.
/** @param {import('./game.js').Game} game @param {number} ply @param {string} best */
export function rowOf(game, ply, best) {
  const [, colour, , , , number] = chessAt(game, ply).fen().split(' ');
  const san = (uci) => {
    try {
      return chessAt(game, ply).move({ from: uci.slice(0, 2), to: uci.slice(2, 4), promotion: uci[4] }).san;
    } catch {
      return uci;  // no legal move here: shown as the engine gave it
    }
  };
  return { ply, number: Number(number), colour, san: san(game.moves[ply]), best, bestSan: san(best), agrees: best === game.moves[ply] };
}

// The share of rows where the person's move was Morvane's: { agreed, total, percent }.
export function agreementOf(rows) {
  const agreed = rows.filter((row) => row.agrees).length;
  return { agreed, total: rows.length, percent: rows.length ? Math.round((100 * agreed) / rows.length) : 0 };
}

// The review's words: its summary, and for each row the person's move and Morvane's.
export function summaryText(rows, planned, done) {
  const { agreed, total, percent } = agreementOf(rows);
  if (planned === 0) return 'You have made no move in this game yet.';
  const share = `Morvane would have played ${agreed} of your ${total} moves (${percent}%)`;
  return done ? `${share}.` : `Reviewing: ${total} of ${planned} moves. ${share} so far.`;
}
export const rowText = (row) => `${row.number}.${row.colour === 'w' ? '' : '..'} ${row.san}: ` +
  (row.agrees ? 'Morvane\'s move too' : `Morvane would have played ${row.bestSan}`);

// Resolves once free() holds, looking every 50 ms, or at once when signal is aborted.
function whenFree(free, signal) {
  return new Promise((resolve) => {
    const look = () => (free() || signal.aborted ? resolve() : setTimeout(look, 50));
    look();
  });
}

// Reviews game: for each of the person's moves, Morvane's (think(startFen, moves) resolving to
// { bestmove }, asked only while free() holds), handed to progress(rows, planned) after each;
// resolves to the rows, or to null when signal is aborted first. A search given up (an
// AbortError) is asked again; another failure ends the review with it.
export async function review(game, { think, free, signal, progress }) {
  const plies = personPlies(game), rows = [];
  progress(rows, plies.length);
  for (const ply of plies) {
    const key = `${game.startFen} ${game.moves.slice(0, ply).join(' ')}`;
    while (!answers.has(key)) {
      await whenFree(free, signal);
      if (signal.aborted) return null;
      try {
        answers.set(key, (await think(game.startFen, game.moves.slice(0, ply))).bestmove);
      } catch (error) {
        if (error?.name !== 'AbortError') throw error;
      }
      if (signal.aborted) return null;
    }
    rows.push(rowOf(game, ply, answers.get(key)));
    progress(rows, plies.length);
  }
  return rows;
}

// Draws the review pane: nothing (null), or the rows so far of planned, done or not.
export function drawReview(shown) {
  const summary = document.getElementById('review-summary');
  const bar = /** @type {HTMLProgressElement} */ (document.getElementById('review-progress'));
  const list = document.getElementById('review-moves');
  if (!shown) {
    summary.textContent = 'After a game, or on a game from the list: Morvane\'s move beside each of yours.';
    bar.value = 0;
    bar.dataset.done = 'false';
    list.replaceChildren();
    return;
  }
  const { rows, planned, done } = shown;
  summary.textContent = summaryText(rows, planned, done);
  bar.max = Math.max(1, planned);
  bar.value = done ? bar.max : rows.length;
  bar.dataset.done = String(done);
  for (const row of rows.slice(list.children.length)) {
    const item = document.createElement('li');
    item.className = row.agrees ? 'agrees' : 'differs';
    item.textContent = rowText(row);
    list.append(item);
  }
}
