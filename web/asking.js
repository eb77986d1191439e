// What the person asks Morvane beside the game: a hint for their move, and a review of the
// game. Each asks the same engine as the game's own moves, only while the game's own search
// leaves it free, and counts only for the game and position it was asked in.
import { announce } from './draw.js';
import { withHint } from './game.js';
import { thinkOnBoard } from './flow.js';
import { keep } from './games.js';
import { hintOf } from './hint.js';
import { drawReview, review } from './review.js';
import { drawBeside, view } from './screen.js';

/** @typedef {import('./state.js').Page} Page */

// Reviews the game as it stands, in the background: the engine is asked only while the game's
// own search and a hint leave it free; the board takes moves throughout.
/** @param {Page} page */
export async function startReview(page) {
  const { state, engine } = page;
  stopReview(page);
  const stop = new AbortController();
  /** @type {import('./state.js').Review} */
  const shown = { stop, rows: [], planned: 0, done: false };
  state.review = shown;
  drawReview(shown);
  try {
    const reviewed = state.game;
    const rows = await review(reviewed, {
      think: (fen, moves) => thinkOnBoard(page, reviewed, moves.length),
      // A failed engine is "free": its answer is the failure, which ends the review.
      free: () => Boolean(engine.failure) || (state.engineReady && !state.thinking && !state.hinting),
      signal: stop.signal,
      progress(rows, planned) {
        Object.assign(shown, { rows, planned });
        drawReview(shown);
      },
    });
    if (!rows) return;
    shown.done = true;
    drawReview(shown);
    announce(document.getElementById('review-summary').textContent);
  } catch {
    if (state.review === shown) stopReview(page);  // the engine's failure is said in the status
  }
}

// Stops the review under way, at once: its search is given up, its pane emptied.
/** @param {Page} page */
export function stopReview({ state, engine }) {
  if (!state.review) return;
  const { stop, done } = state.review;
  state.review = null;
  stop.abort();
  if (!done && !state.thinking && !state.hinting) engine.giveUp();
  drawReview(null);
}

// "Ask Morvane": the engine's move for the person's position, shown as a hint and noted in the
// game's record. The answer counts only for the position it was asked in: a move played, a
// change of game or a step back meanwhile gives it up or drops it.
/** @param {Page} page */
export async function askMorvane(page) {
  const { state } = page;
  if (!view(page).mayMove || state.hinting) return;
  const asked = state.game, generation = state.generation;
  state.hinting = true;
  drawBeside(page);
  let result = null;
  try {
    result = await thinkOnBoard(page, asked, asked.moves.length);
  } catch {
    // given up for the game's own search, another board (said), or the engine failed (said in the status)
  }
  if (generation !== state.generation) return;
  state.hinting = false;
  const current = state.game;
  if (result && current.id === asked.id && current.moves.length === asked.moves.length) {
    state.hint = hintOf(asked, result.bestmove);
    if (state.hint) {
      state.game = withHint(current);
      keep(page);
      announce(`Hint: Morvane would play ${state.hint.san}.`);
    }
  }
  drawBeside(page);
}
