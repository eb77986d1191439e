// The page's controls and the person's input on the board (input.js), each calling one of the
// game's changes (flow.js) or asking Morvane (asking.js). Nothing is final in one tap: Resign
// asks first, and a take back can be undone until the game changes otherwise.
import { askMorvane, startReview } from './asking.js';
import { turnBoard } from './board.js';
import { $, buttonAt } from './dom.js';
import { copy, sayOnBoard, showPlayedMove } from './draw.js';
import { keepingFocus } from './focus.js';
import { chessOf, endOf, flipBoard, resign, START_FEN, startGame, takeBack } from './game.js';
import { changeGame, personMoves, show, startAfresh, step, update } from './flow.js';
import { keep } from './games.js';
import { listenToPerson } from './input.js';
import { drawReview } from './review.js';
import { gameOfFen, linkOf, pgnOf } from './records.js';
import { keepSetting, setting } from './saved.js';
import { savePgn } from './downloads.js';
import { drawBeside, draw, nextFocus, takeMovesAsAllowed, view } from './screen.js';
import { chosenClock, clockStarted } from './timing.js';
import { lastEngineMove } from './view.js';

/** @typedef {import('./state.js').Page} Page */

/** @param {Page} page */
export function listenToControls(page) {
  const { state, scope } = page;
  const newGame = () => changeGame(page, startGame(START_FEN, { person: $('side').value, clock: chosenClock() }));
  $('new-game').addEventListener('click', newGame);
  $('side').addEventListener('change', newGame);
  // The time control is remembered for the next new games; a change of it starts one.
  $('time-control').value = setting(scope, 'time-control', '');
  $('custom-control').value = setting(scope, 'custom-control', $('custom-control').value);
  $('custom-control').disabled = $('time-control').value !== 'custom';
  for (const id of ['time-control', 'custom-control']) {
    $(id).addEventListener('change', () => {
      keepSetting(scope, id, $(id).value);
      $('custom-control').disabled = $('time-control').value !== 'custom';
      newGame();
    });
  }
  $('take-back').addEventListener('click', () => {
    const before = state.game;
    const game = takeBack(before);
    if (game === before) return;
    startAfresh(page);
    state.takenBack.push(before);
    update(page, clockStarted(page, game), 'Taken back: Undo take back puts the moves back.', { undoable: true });
    showPlayedMove(lastEngineMove(game));
  });
  $('undo-take-back').addEventListener('click', () => {
    const before = state.takenBack.pop();
    if (!before) return;
    startAfresh(page);
    update(page, clockStarted(page, before), 'The moves taken back are back.', { undoable: true });
    showPlayedMove(lastEngineMove(before));
  });
  // Resigning asks first, in a dialog over the page's top, away from the Resign button.
  $('resign').addEventListener('click', () => {
    if (endOf(state.game)) return;
    $('resign-dialog').returnValue = '';
    $('resign-dialog').showModal();
  });
  $('resign-dialog').addEventListener('close', () => {
    if ($('resign-dialog').returnValue !== 'resign' || endOf(state.game)) return;
    startAfresh(page);
    keepingFocus(() => update(page, resign(state.game), 'You resigned.'), () => [$('new-game')]);
  });
  $('flip').addEventListener('click', () => {
    state.game = flipBoard(state.game);
    turnBoard(state.game.orientation);
    drawBeside(page);
    keep(page);
  });
  // The step buttons stay focusable at either end (aria-disabled), so the focus never drops.
  $('first').addEventListener('click', () => show(page, 0));
  $('back').addEventListener('click', () => step(page, -1));
  $('forward').addEventListener('click', () => step(page, 1));
  $('last').addEventListener('click', () => show(page, Infinity));
  $('to-live').addEventListener('click', () => keepingFocus(() => show(page, Infinity), nextFocus));
  $('moves').addEventListener('click', (event) => {
    const button = buttonAt(event, 'button.move');
    if (button) show(page, Number(button.dataset.ply));
  });
  $('copy-pgn').addEventListener('click', () => copy(pgnOf(state.game), 'PGN'));
  $('save-pgn').addEventListener('click', () => savePgn(page));
  $('copy-fen').addEventListener('click', () => copy(chessOf(state.game).fen(), 'FEN'));
  $('copy-link').addEventListener('click', () => {
    const link = new URL(location.href);
    link.hash = linkOf(state.game);
    copy(link.href, 'Link');
  });
  for (const box of [$('pgn'), $('fen')]) box.addEventListener('input', () => { box.dataset.edited = 'yes'; });
  $('start-fen').addEventListener('click', () => changeGame(page, gameOfFen($('fen').value)));
  $('hint').addEventListener('click', () => askMorvane(page));
  $('review').addEventListener('click', () => startReview(page));
  drawReview(null);
  // The board takes no move while it is not the person's turn: a click on it says why.
  $('board').addEventListener('pointerdown', () => {
    const { refusal } = view(page);
    if (refusal && !state.promotion) sayOnBoard(refusal);
  });
  document.addEventListener('visibilitychange', () => {
    if (!document.hidden) document.title = page.title;
  });
  listenToPerson({
    state, view: () => view(page), draw: () => draw(page), play: (move) => personMoves(page, move),
    showPly: (ply) => show(page, ply), step: (delta) => step(page, delta),
    waitForPiece(move) {
      state.promotion = move;
      takeMovesAsAllowed(page);
    },
  });
}
