// A hint: the move Morvane would play for the person in the position they are to move in,
// asked of the same engine as the game's own moves, shown as an arrow on the board and in
// words. A hint belongs to one position of one game: it is shown only while that position
// is, and an answer that comes after the position has changed is dropped.
import { playMove, shownPly } from './game.js';

// The hint for game at its latest position, from the engine's answer bestmove (UCI): { id,
// ply, move, san } (san in the game's notation), or null when the answer is no legal move there.
/** @param {import('./game.js').Game} game @param {string} bestmove @returns {import('./state.js').Hint | null} */
export function hintOf(game, bestmove) {
  const played = bestmove === '0000' ? null : playMove(game, bestmove);
  return played ? { id: game.id, ply: game.moves.length, move: bestmove, san: played.san } : null;
}

// Whether hint is for the position game shows: its game, at its latest move.
/** @type {(hint: import('./state.js').Hint | null, game: import('./game.js').Game) => boolean} */
export const isHintFor = (hint, game) => Boolean(hint) && hint.id === game.id && game.shown === null &&
  shownPly(game) === hint.ply;

// The hint's words: "Morvane would play Nf3 (g1f3)."
export const hintWords = (hint) => `Morvane would play ${hint.san} (${hint.move}).`;

// Draws the hint beside the board: asking (while the engine is asked), a hint, or nothing,
// with the arrow shown by arrow(move or null).
export function drawHint({ hint, asking, mayAsk }, arrow) {
  const text = document.getElementById('hint-text');
  const words = asking ? 'Morvane is looking…' : hint ? hintWords(hint) : '';
  if (text.textContent !== words) text.textContent = words;
  /** @type {HTMLButtonElement} */ (document.getElementById('hint')).disabled = !mayAsk || asking;
  arrow(hint?.move ?? null);
}
