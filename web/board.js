// The board on the page (cm-chessboard): it shows a view's position with its marks, turns to
// the colour asked for, marks where a picked-up piece can go, takes the person's moves once
// its pieces have settled, and asks which piece a pawn on the last rank becomes.
import { BORDER_TYPE, Chessboard, INPUT_EVENT_TYPE } from './vendor/cm-chessboard/src/Chessboard.js';
import { Markers } from './vendor/cm-chessboard/src/extensions/markers/Markers.js';
import { PromotionDialog } from './vendor/cm-chessboard/src/extensions/promotion-dialog/PromotionDialog.js';
import { Accessibility } from './vendor/cm-chessboard/src/extensions/accessibility/Accessibility.js';
import { ARROW_TYPE, Arrows } from './vendor/cm-chessboard/src/extensions/arrows/Arrows.js';
import { drawBoardTable, startBoardTable } from './board_table.js';
import { START_FEN } from './game.js';
import { piecesFile, savedLook } from './themes.js';

export { INPUT_EVENT_TYPE };

// Squares marked on the board: the last move, a king in check (or mated), and where the
// piece the person has picked up can go.
const MARK = {
  lastMove: { class: 'marker-last-move', slice: 'markerSquare' },
  check: { class: 'marker-check', slice: 'markerCircleFilled' },
  mate: { class: 'marker-mate', slice: 'markerSquare' },
  picked: { class: 'marker-picked', slice: 'markerSquare' },
  target: { class: 'marker-target', slice: 'markerDot' },
  capture: { class: 'marker-capture', slice: 'markerCircle' },
};

const ASSETS = 'vendor/cm-chessboard/assets/';
/** @type {HTMLElement} the page's #board, which holds the board */
let element;
/** @type {Chessboard} */
let board;

// Builds the board in the page's #board, in the look the person chose last (themes.js), with
// its position for screen readers beside it (board_table.js, drawn by the page, not by the board
// library, which would make its whole table again at every move), its drawing scaled to its box
// and its promotion dialog placed over its square. The page calls it once, before anything else here.
export function startBoard() {
  element = document.getElementById('board');
  const look = savedLook();
  board = new Chessboard(element, {
    position: START_FEN,
    assetsUrl: ASSETS,
    // The coordinates stand in a frame around the squares: they grow with the squares and
    // never cover a piece.
    style: {
      cssClass: look.board, pieces: { file: piecesFile(look.pieces) }, animationDuration: 150, borderType: BORDER_TYPE.frame,
    },
    extensions: [
      { class: Markers, props: { autoMarkers: null } },
      { class: PromotionDialog, props: { language: 'en' } },
      { class: Arrows },
      {
        class: Accessibility,
        props: {
          language: 'en', keyboardMoveInput: true, movePieceForm: false, boardAsTable: false,
          piecesAsList: false, brailleNotationInAlt: false,
        },
      },
    ],
  });
  element.dataset.pieces = look.pieces;
  startBoardTable(element);
  drawBoardTable(START_FEN, board.getOrientation());
  scaleAlways(element.querySelector('svg'));
  placeDialogAlways(element.querySelector('.promotion-dialog-group'));
}

// Gives the board the look { board, pieces } (themes.js): its colours at once, its pieces once
// their sprite has come (the board library keeps one sprite for the page, which is replaced).
export async function showLook({ board: colours, pieces }) {
  const svg = board.view.svg;
  svg.classList.remove(board.props.style.cssClass);
  svg.classList.add(colours);
  board.props.style.cssClass = colours;
  const file = piecesFile(pieces);
  if (board.props.style.pieces.file === file) return;
  board.props.style.pieces.file = file;
  const text = await (await fetch(`${ASSETS}${file}`)).text();
  if (board.props.style.pieces.file !== file) return;  // another set was chosen meanwhile
  const sprite = new DOMParser().parseFromString(text, 'image/svg+xml').documentElement;
  document.getElementById('cm-chessboard-sprite').replaceChildren(document.importNode(sprite, true));
  board.view.redrawPieces();
  element.dataset.pieces = pieces;
}

// The board is drawn in pixels of its size on the screen; a viewBox of the same size lets it
// scale to any other box, as on paper, where no script runs to draw it again.
function scaleAlways(drawing) {
  const frameToBox = () => {
    const frame = drawing.querySelector('.board rect.border');
    if (frame) drawing.setAttribute('viewBox', `0 0 ${frame.getAttribute('width')} ${frame.getAttribute('height')}`);
  };
  new MutationObserver(frameToBox).observe(drawing.querySelector('.board'), { childList: true });
  frameToBox();
}

// The promotion dialog stands over the square its pawn goes to (the library draws it from the
// square's middle), and is a dialog for screen readers only while it asks.
const DIALOG_ROLE = { role: 'dialog', 'aria-modal': 'true', 'aria-label': 'Choose the piece for your pawn' };
let askedSquare = null;
function placeDialogAlways(dialog) {
  const placeDialog = () => {
    const asking = dialog.childElementCount > 0;
    for (const [name, value] of Object.entries(DIALOG_ROLE)) {
      if (asking) dialog.setAttribute(name, value);
      else dialog.removeAttribute(name);
    }
    dialog.removeAttribute('transform');
    const drawn = dialog.querySelector('rect.promotion-dialog');
    const square = element.querySelector(`rect[data-square="${askedSquare}"]`);
    if (!drawn || !square) return;
    const at = (rect) => Object.fromEntries(['x', 'y', 'width', 'height'].map((name) => [name, Number(rect.getAttribute(name))]));
    const [box, target] = [at(drawn), at(square)];
    const up = box.y < target.y;  // drawn upwards from the square, towards the board's middle
    const dy = up ? target.y + target.height - (box.y + box.height) : target.y - box.y;
    dialog.setAttribute('transform', `translate(${target.x - box.x} ${dy})`);
  };
  new MutationObserver(placeDialog).observe(dialog, { childList: true });
  placeDialog();
}

// The board's latest change of position, done when its pieces have stopped moving; and its
// latest turn, done when it faces the colour last asked for.
let moving = Promise.resolve();
let turning = Promise.resolve();
/** @type {import('./game.js').Colour} */
let wantedOrientation = 'w';

// Shows view's position, with its last move and a king in check (or mated) marked.
export function showPosition(view) {
  moving = board.setPosition(view.fen, true);
  element.dataset.fen = view.fen;
  drawBoardTable(view.fen, board.getOrientation());
  markLastMove(view.lastMove);
  markCheck(view.check);
}

// The last move and the king in check as marked now (view.js's lastMove and check): the board
// draws all its marks again at each mark added or taken away, so a mark that stays is left alone.
/** @type {{ lastMove: { from: string, to: string } | null, check: { square: string, mate: boolean } | null }} */
const marked = { lastMove: null, check: null };
const same = (one, other) => JSON.stringify(one) === JSON.stringify(other);

function markLastMove(move) {
  if (same(move, marked.lastMove)) return;
  if (marked.lastMove) board.removeMarkers(MARK.lastMove);
  if (move) {
    board.addMarker(MARK.lastMove, move.from);
    board.addMarker(MARK.lastMove, move.to);
  }
  marked.lastMove = move;
}

function markCheck(check) {
  if (same(check, marked.check)) return;
  if (marked.check) board.removeMarkers(marked.check.mate ? MARK.mate : MARK.check);
  if (check) board.addMarker(check.mate ? MARK.mate : MARK.check, check.square);
  marked.check = check;
}

// Turns the board so that orientation ('w' or 'b') is at its foot. Only the newest of several
// quick turns counts; each waits for the one before, since the board drops a turn asked for
// while it is turning.
export function turnBoard(orientation) {
  wantedOrientation = orientation;
  turning = turning.then(async () => {
    if (board.getOrientation() !== wantedOrientation) await board.setOrientation(wantedOrientation);
    drawBoardTable(element.dataset.fen ?? START_FEN, board.getOrientation());
  });
}

// Stops taking moves at once; then, while mayMove() still holds once the pieces have settled
// (a click while they move would be lost), takes the moves of colour's pieces, handing each
// input event to onInput, and calls accepting().
export function takeMovesWhenSettled(colour, mayMove, onInput, accepting) {
  const asked = moving;
  if (board.isMoveInputEnabled()) board.disableMoveInput();
  delete element.dataset.accepting;
  if (!mayMove()) return;
  Promise.all([asked, turning]).then(() => {
    if (asked !== moving || !mayMove() || board.isMoveInputEnabled()) return;
    board.enableMoveInput(onInput, colour);
    element.dataset.accepting = colour;
    accepting();
  });
}

// Shows move (UCI) as an arrow on the board, or no arrow for null; the arrow shown is named in
// the board's data-arrow.
export function showArrow(move) {
  if ((element.dataset.arrow ?? null) === move) return;
  board.removeArrows();
  if (move) {
    board.addArrow(ARROW_TYPE.info, move.slice(0, 2), move.slice(2, 4));
    element.dataset.arrow = move;
  } else {
    delete element.dataset.arrow;
  }
}

export const isTakingMoves = () => Boolean(element.dataset.accepting);

// Marks square as picked up, and the targets of its moves (chess.js's verbose moves).
export function markTargets(square, moves) {
  clearTargets();
  if (moves.length > 0) board.addMarker(MARK.picked, square);
  for (const move of moves) board.addMarker(move.captured ? MARK.capture : MARK.target, move.to);
}

export function clearTargets() {
  for (const mark of [MARK.picked, MARK.target, MARK.capture]) board.removeMarkers(mark);
}

// Asks which piece colour's pawn on square becomes: chosen(letter) with 'q', 'r', 'b' or 'n',
// or chosen(null) when the person declines.
export function askForPiece(square, colour, chosen) {
  // The dialog gives the focus back to where it was once it closes; from a control below the
  // fold on a phone that would scroll the page under the person's tap. The board itself takes
  // the focus first, without scrolling, so the focus comes back to the board.
  const svg = /** @type {SVGSVGElement | null} */ (element.querySelector('svg[tabindex]'));
  if (svg && !element.contains(document.activeElement)) svg.focus({ preventScroll: true });
  askedSquare = square;
  board.showPromotionDialog(square, colour, (result) => chosen(result?.piece ? result.piece.charAt(1) : null));
}

export const isAskingForPiece = () => board.isPromotionDialogShown();

// Drops a move half made: a picked-up piece and the promotion dialog.
export function dropMoveInput() {
  // The dialog has no public way to close; hidden is its closed state.
  if (board.isPromotionDialogShown()) board.getExtension(PromotionDialog).setDisplayState('hidden');
  board.cancelMoveInput();
  clearTargets();
}
