// The game's flow. The order of events is the same for every change: the game becomes the new
// value, the page is drawn from its view, the game is kept, the change is told, then the next
// turn starts (nextTurn), which asks the engine for its move when it is the engine's turn. A
// change of game (a new game, a FEN, a PGN, a link, a change of side, a game opened from the
// list, Back and Forward) first clears what belonged to the game before (startAfresh): a search
// under way, the promotion dialog, the panes and the messages.
import { startReview, stopReview } from './asking.js';
import { dropMoveInput, turnBoard } from './board.js';
import { $ } from './dom.js';
import {
  announce, forgetEdits, say, sayBesideMoveBox, sayOnBoard, showEngineBoard, showPlayedMove, showSearch, statusOfChange,
} from './draw.js';
import { placementOfBoardLines } from './engine.js';
import { chessOf, endOf, fenAt, playMove, showPly, shownPly, turnAfter } from './game.js';
import { keep } from './games.js';
import { followEntry, writeEntry } from './history.js';
import { markCurrent } from './list.js';
import { draw } from './screen.js';
import { holdGame } from './tabs.js';
import { clockStarted, timed } from './timing.js';
import { lastEngineMove, shownMoveText } from './view.js';

/** @typedef {import('./state.js').Page} Page */
/** @typedef {import('./game.js').Game} Game */

const colourName = (colour) => (colour === 'w' ? 'White' : 'Black');

// The game becomes game, drawn, kept (unless it is as kept already) and told (told, then the
// status), then the next turn. undoable: the change keeps the take-backs' undo. A game that
// ends here is reviewed at once, in the background.
/** @param {Page} page @param {Game} game @param {string} told */
export function update(page, game, told, { kept = false, undoable = false } = {}) {
  const { state } = page;
  const ending = game.id === state.game.id && !endOf(state.game) && Boolean(endOf(game));
  state.game = game;
  if (!undoable) state.takenBack = [];
  followEntry(page);
  const shown = draw(page);
  if (!kept) keep(page);
  announce(`${told} ${shown.status}`);
  nextTurn(page);
  if (ending) startReview(page);
}

// What belongs to the game as it was goes: a search under way is given up, and the promotion
// dialog, the messages and the engine's panes go now. An engine that failed stays said: its
// failure may come before the tab's first game is opened.
/** @param {Page} page */
export function startAfresh(page) {
  const { state } = page;
  page.engine.giveUp();
  sayBesideMoveBox('');
  sayOnBoard('');
  forgetEdits();
  state.generation += 1;
  state.thinking = false;
  state.promotion = null;
  state.hint = null;
  state.hinting = false;
  stopReview(page);
  dropMoveInput();
  say(page.engine.failure?.message ?? '');
  showSearch(null);
  showEngineBoard(null);
  statusOfChange();
  if ($('resign-dialog').open) $('resign-dialog').close('');
}

// The tab plays game from now on, showing the position after ply of its moves (its latest by
// default): its history entry names it (a new entry with 'push', the current one with
// 'replace', none with 'none': Back and Forward have chosen it), and the address loses any
// link it came with. item: its item in the list as read ({ version, plies }, keeping.js;
// null: none), kept: whether the game is as its item holds it.
/** @param {Page} page @param {Game} opened @param {string} told */
export function openGame(page, opened, told, { entry = 'push', item = null, kept = Boolean(item), ply = Infinity } = {}) {
  startAfresh(page);
  const game = clockStarted(page, showPly(opened, ply));
  page.keeper.opened(game.id, item);
  holdGame(page, game.id);
  if (entry !== 'none') writeEntry(page, entry, game);
  turnBoard(game.orientation);
  update(page, game, `${told}: you play ${colourName(game.person)}.`, { kept });
  showPlayedMove(lastEngineMove(game));
  markCurrent(game.id);
}

// Starts the game made from the person's input ({ game } or { problem }, game.js): false, with
// the problem said and the game as it was, when there is none.
/** @param {Page} page @param {import('./game.js').GameOrProblem} made @param {string} [told] */
export function changeGame(page, { game, problem }, told = 'New game') {
  if (problem) {
    say(`${problem} The game is unchanged.`);
    return false;
  }
  openGame(page, game, told);
  return true;
}

// The person's move: played in the game, drawn, then the engine's turn.
/** @param {Page} page @param {{ from: string, to: string, promotion?: string }} move */
export function personMoves(page, move) {
  const { state } = page;
  const played = playMove(state.game, move);
  if (!played) return;
  say('');
  sayBesideMoveBox('');
  sayOnBoard('');
  $('move-text').value = '';
  update(page, timed(played.game, state.game.person), `You played ${played.san}.`);
  page.sound();
}

// After every change and once the engine is ready: the engine's turn, if it is its move in
// a game that goes on.
/** @param {Page} page */
export function nextTurn(page) {
  const { state } = page, game = state.game;
  if (state.engineReady && !state.thinking && !endOf(game) && turnAfter(game) !== game.person) engineTurn(page);
}

// Every move Morvane gives is for the board its own board lines show: one for another board than
// the page's is neither played nor shown (a hint, a review's move), and said.
const ANOTHER_BOARD = 'Morvane searched another board than the one shown here, so its move is neither played nor shown.';
const placementAfter = (game, ply) => fenAt(game, ply).split(' ')[0];

// Morvane's search of the position after ply of game's moves: rejects when its board lines
// show another board.
/** @param {Page} page @param {Game} game @param {number} ply */
export async function thinkOnBoard(page, game, ply) {
  const result = await page.engine.think(game.startFen, game.moves.slice(0, ply));
  if (placementOfBoardLines(result.boardLines) !== placementAfter(game, ply)) {
    say(ANOTHER_BOARD);
    throw new Error(ANOTHER_BOARD);
  }
  return result;
}

/** @param {Page} page */
async function engineTurn(page) {
  const { state } = page;
  const generation = state.generation;
  const { startFen, moves } = state.game;
  const placement = chessOf(state.game).fen().split(' ')[0];
  state.thinking = true;
  draw(page);
  let result;
  try {
    result = await page.engine.think(startFen, moves);
  } catch {
    if (generation === state.generation) state.thinking = false;
    draw(page);  // the engine's failure is said in the status
    return;
  }
  if (generation !== state.generation) return;  // the game has changed meanwhile
  state.thinking = false;
  showEngineBoard(result.boardLines, placement);
  if (placementOfBoardLines(result.boardLines) !== placement) {
    say(`${ANOTHER_BOARD} Take back, or start a new game.`);
    draw(page);
    return;
  }
  const move = result.bestmove;
  const played = move === '0000' ? null : playMove(state.game, move);
  showSearch(result, played?.san);
  if (!played) {
    say(`Morvane answered "${move}", which is no legal move here. Start a new game or take back.`);
    draw(page);
    return;
  }
  sayOnBoard('');
  update(page, timed(played.game, turnAfter(state.game)), `Morvane played ${played.san}.`);
  page.sound();
  if (document.hidden) document.title = `Your move · ${page.title}`;
}

// Shows the position after ply of the game's moves; the latest one is live again.
/** @param {Page} page @param {number} ply */
export function show(page, ply) {
  const { state } = page;
  state.game = showPly(state.game, ply);
  state.promotion = null;
  dropMoveInput();
  followEntry(page, { soon: true });
  announce(shownMoveText(state.game, draw(page).status));
}

/** @type {(page: Page, delta: number) => void} */
export const step = (page, delta) => show(page, shownPly(page.state.game) + delta);
