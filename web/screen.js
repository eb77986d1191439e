// The page drawn from its state: the view of the tab's game (view.js) drawn by draw.js, what
// stands beside the board, and the board taking the person's moves when they may move. A
// control the drawing disables or hides hands the focus on (focus.js).
import { takeMovesWhenSettled, showArrow } from './board.js';
import { $ } from './dom.js';
import { drawPage, drawStatus } from './draw.js';
import { keepingFocus } from './focus.js';
import { fenAt, isLive, shownPly } from './game.js';
import { drawHint, isHintFor } from './hint.js';
import { onBoardInput } from './input.js';
import { openingsArrived } from './list.js';
import { drawSides } from './material.js';
import { drawOpening } from './openings.js';
import { drawClock } from './timing.js';
import { viewOf } from './view.js';

/** @typedef {import('./state.js').Page} Page */

/** What the page shows now (view.js). @param {Page} page */
export function view({ state, engine }) {
  return viewOf(state.game, {
    ready: state.engineReady, failure: engine.failure?.message ?? null, thinking: state.thinking,
    promotion: Boolean(state.promotion),
  });
}

// Draws the page from the game's view, which it returns, and lets the board take the
// person's move when they may move.
/** @param {Page} page */
export function draw(page) {
  return keepingFocus(() => {
    const shown = view(page);
    drawPage(shown, page.state.game.person);
    drawBeside(page, shown.mayMove);
    $('undo-take-back').hidden = !(page.state.takenBack.length > 0 && isLive(page.state.game));
    takeMovesAsAllowed(page);
    return shown;
  }, nextFocus);
}

export const boardFocus = () => $('board').querySelector('svg[tabindex]');

// Where the focus goes from a control that can no longer hold it: back in the game, the board.
/** @param {HTMLElement} control */
export function nextFocus(control) {
  const games = $('games');
  const inList = (selector) => games.querySelector(selector);
  const next = {
    resign: ['new-game'], 'take-back': [boardFocus(), 'new-game'], 'to-live': [boardFocus(), 'last'],
    'undo-take-back': ['take-back', boardFocus()], 'undo-delete': [inList('button'), 'download-all'],
  }[control.id];
  if (next) return next.map((one) => (typeof one === 'string' ? $(one) : one));
  const { action, key } = control.dataset ?? {};
  if (action) {  // a button of the list, drawn again: the same one, else the one beside the list
    return action === 'open' ? [boardFocus()]
      : [inList(`button[data-action="${action}"][data-key="${CSS.escape(key)}"]`), $('undo-delete'), $('download-all')];
  }
  return [boardFocus(), $('new-game')];
}

// What stands beside the board for the position shown: the players with what they have
// taken and their clocks, the opening's name (drawn again once the table of openings is
// there), and the hint; mayMove: whether the person may move now (view.js). "Ask Morvane",
// disabled while it asks, hands the focus on to the board.
/** @param {Page} page @param {boolean} [mayMove] */
export function drawBeside(page, mayMove = view(page).mayMove) {
  keepingFocus(() => {
    const { state } = page;
    const game = state.game, ply = shownPly(game);
    drawSides(fenAt(game, ply), game.orientation, game.person);
    drawClock(page);
    drawOpening(game.id, (at) => fenAt(game, at), ply, () => drawNamed(page));
    const hint = isHintFor(state.hint, game) ? state.hint : null;
    drawHint({ hint, asking: state.hinting, mayAsk: mayMove && !hint }, showArrow);
  }, nextFocus);
}

// The table of openings is there: the names beside the board and in the list are drawn.
/** @param {Page} page */
export function drawNamed(page) {
  drawBeside(page);
  openingsArrived();
}

/** @param {Page} page */
export function takeMovesAsAllowed(page) {
  takeMovesWhenSettled(page.state.game.person, () => view(page).mayMove, onBoardInput, () => drawStatus(view(page)));
}
