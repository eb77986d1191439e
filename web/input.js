// The person's input: a piece picked up and put down on the board, the piece a pawn on the
// last rank becomes, a typed move, and the keys that step through the game. Each ends in one
// of the page's actions (app.js), and only in the game it began in: a take-back or a new game
// meanwhile drops it.
import { $ } from './dom.js';
import { askForPiece, clearTargets, INPUT_EVENT_TYPE, isAskingForPiece, markTargets } from './board.js';
import { sayBesideMoveBox } from './draw.js';
import { chessOf } from './game.js';
import { readTypedMove } from './rules.js';


/**
 * The page's state and actions, given by listenToPerson.
 * @typedef {object} PageActions
 * @property {import('./state.js').PageState} state  the page's state
 * @property {() => import('./view.js').View} view  the page's view now
 * @property {() => void} draw  draws the page
 * @property {(move: { from: string, to: string, promotion?: string }) => void} play  plays the person's move
 * @property {(move: { from: string, to: string } | null) => void} waitForPiece  holds a move to the last rank for its piece
 * @property {(ply: number) => void} showPly  shows the position after ply moves
 * @property {(delta: number) => void} step  steps delta moves through the game
 */
/** @type {PageActions} */
let page;

/** @param {PageActions} actions */
export function listenToPerson(actions) {
  page = actions;
  $('typed-move').addEventListener('submit', (event) => {
    event.preventDefault();
    playTyped($('move-text').value);
  });
  document.addEventListener('keydown', keepEnterFromPromotion, true);
  document.addEventListener('keydown', stepByKey);
}

// The board's events while it takes the person's moves.
export function onBoardInput(event) {
  switch (event.type) {
    case INPUT_EVENT_TYPE.moveInputStarted:
      return pickUp(event.squareFrom);
    case INPUT_EVENT_TYPE.validateMoveInput:
      return putDown(event.squareFrom, event.squareTo);
    case INPUT_EVENT_TYPE.moveInputCanceled:
      clearTargets();
      return true;
    default:
      return true;
  }
}

const legalMovesFrom = (square) => chessOf(page.state.game).moves({ square, verbose: true });

// A piece picked up: true when it can move, and its targets marked.
function pickUp(square) {
  const moves = legalMovesFrom(square);
  markTargets(square, moves);
  return moves.length > 0;
}

// A piece put down on square to: true when that is a legal move, which the board then
// finishes on its own; the game follows once the board has taken the move.
function putDown(from, to) {
  clearTargets();
  const moves = legalMovesFrom(from).filter((move) => move.to === to);
  if (moves.length === 0) return false;
  const generation = page.state.generation;
  setTimeout(() => {
    if (generation !== page.state.generation) return;
    if (moves[0].promotion) askForPromotion(from, to);
    else page.play({ from, to });
  });
  return true;
}

// Asks which piece a pawn reaching the last rank becomes, then plays the move; declined,
// the pawn goes back.
function askForPromotion(from, to) {
  const generation = page.state.generation;
  page.waitForPiece({ from, to });
  askForPiece(to, page.state.game.person, (piece) => {
    if (generation !== page.state.generation) return;
    page.waitForPiece(null);
    if (piece) page.play({ from, to, promotion: piece });
    else page.draw();  // declined: the pawn goes back
  });
}

function playTyped(text) {
  if (!text.trim()) return;
  const refusal = page.view().refusal;
  if (refusal) {
    sayBesideMoveBox(refusal);
    return;
  }
  const read = readTypedMove(chessOf(page.state.game), text);
  if (!read) {
    sayBesideMoveBox(`"${text.trim()}" is not a legal move here.`);
  } else if (read.move) {
    page.play(read.move);
  } else {
    $('move-text').value = '';
    askForPromotion(read.from, read.to);
  }
}

// While the promotion dialog waits, Enter in a text box is not its choice of a queen: the
// dialog takes Enter anywhere on the page (before any other handler of the page but this).
function keepEnterFromPromotion(event) {
  if (event.key !== 'Enter' || !isAskingForPiece()) return;
  if (!event.target.closest?.('input, textarea')) return;
  event.preventDefault();
  event.stopImmediatePropagation();
  sayBesideMoveBox('Choose the piece for your pawn first.');
}

// The arrow keys, Home and End step through the game, except where they move a text cursor,
// a selection or the board's keyboard focus.
function stepByKey(event) {
  const steps = { ArrowLeft: -1, ArrowRight: 1 };
  if (event.altKey || event.ctrlKey || event.metaKey) return;
  if (event.target.closest('input, textarea, select, svg, [contenteditable]')) return;
  if (event.key in steps) page.step(steps[event.key]);
  else if (event.key === 'Home') page.showPly(0);
  else if (event.key === 'End') page.showPly(Infinity);
  else return;
  event.preventDefault();
}
