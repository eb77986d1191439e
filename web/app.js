// The page's side of a game against Morvane: the board, the person's moves (checked by
// chess.js, which also decides how a game ends), and the engine in its Web Worker. Every
// text that comes from outside (a FEN or PGN typed or linked, the engine's lines) reaches
// the page as text (textContent, value), never as HTML.
import { Chess, validateFen } from './vendor/chess.js/chess.js';
import { Chessboard, COLOR, INPUT_EVENT_TYPE } from './vendor/cm-chessboard/src/Chessboard.js';
import { Markers, MARKER_TYPE } from './vendor/cm-chessboard/src/extensions/markers/Markers.js';
import { PromotionDialog } from './vendor/cm-chessboard/src/extensions/promotion-dialog/PromotionDialog.js';
import { Engine, placementOfBoardLines } from './engine.js';

const START_FEN = 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1';
const $ = (id) => document.getElementById(id);

const game = {
  chess: new Chess(),
  startFen: START_FEN,
  person: 'w',     // the colour the person plays
  generation: 0,   // changes with every new game and take-back: a search for an older game is dropped
  thinking: false, // a search is under way
  promotion: null, // the person's promotion move waiting for its piece: { from, to }
};

const engine = new Engine('morvane.js');
const board = new Chessboard($('board'), {
  position: START_FEN,
  assetsUrl: 'vendor/cm-chessboard/assets/',
  style: { pieces: { file: 'pieces/standard.svg' }, animationDuration: 150 },
  extensions: [{ class: Markers }, { class: PromotionDialog, props: { language: 'en' } }],
});

const colourName = (colour) => (colour === 'w' ? 'White' : 'Black');
const uciOf = (move) => move.from + move.to + (move.promotion ?? '');

function say(text) {
  $('message').textContent = text;
}

// --- The game -----------------------------------------------------------------------

// Starts a game from fen, with the moves (SAN) played since, and the person playing
// colour; false (and the game as it was) when chess.js does not accept the FEN.
function startGame(fen, colour, moves = []) {
  const check = validateFen(fen);
  if (!check.ok) {
    say(`That FEN was not accepted: ${check.error} The game is unchanged.`);
    return false;
  }
  game.chess = new Chess(fen);
  for (const move of moves) game.chess.move(move);
  game.startFen = game.chess.fen();
  game.person = colour;
  game.generation += 1;
  game.promotion = null;
  say('');
  board.setOrientation(colour === 'w' ? COLOR.white : COLOR.black);
  render();
  return true;
}

// How the game has ended, or null while it goes on.
function ending() {
  const chess = game.chess;
  if (chess.isCheckmate()) {
    const winner = chess.turn() === 'w' ? 'b' : 'w';
    return `Checkmate: ${winner === game.person ? 'you win' : 'Morvane wins'}.`;
  }
  if (chess.isStalemate()) return 'Draw by stalemate.';
  if (chess.isInsufficientMaterial()) return 'Draw: neither side has the material to mate.';
  if (chess.isThreefoldRepetition()) return 'Draw by threefold repetition.';
  if (chess.isDrawByFiftyMoves()) return 'Draw by the fifty-move rule.';
  return null;
}

// Plays a move in the game; false when it is not legal.
function applyMove(move) {
  try {
    game.chess.move(move);
    return true;
  } catch {
    return false;
  }
}

function play(move) {
  if (!applyMove(move)) return false;
  render();
  return true;
}

function takeBack() {
  if (game.chess.history().length === 0) return;
  game.chess.undo();
  // Back to the person's own move: undo the engine's reply and the move before it.
  if (game.chess.turn() !== game.person && game.chess.history().length > 0) game.chess.undo();
  game.generation += 1;
  game.promotion = null;
  render();
}

// --- The engine's turn --------------------------------------------------------------

async function engineTurn() {
  game.thinking = true;
  const generation = game.generation;
  const placement = game.chess.fen().split(' ')[0];
  const moves = game.chess.history({ verbose: true }).map(uciOf);
  showStatus();
  let result;
  try {
    result = await engine.think(game.startFen, moves);
  } catch (error) {
    game.thinking = false;
    say(`The engine failed: ${error.message}`);
    showStatus();
    return;
  }
  game.thinking = false;
  if (generation !== game.generation) {
    render(); // the game changed meanwhile: the search is for a position that has gone
    return;
  }
  showSearch(result);
  checkEngineBoard(result.boardLines, placement);
  const move = result.bestmove;
  const played = move !== '0000' &&
    play({ from: move.slice(0, 2), to: move.slice(2, 4), promotion: move[4] });
  if (!played) {
    say(`Morvane answered "${move}", which is no legal move here.`);
    showStatus();
  }
}

function showSearch(result) {
  $('search-summary').dataset.bestmove = result.bestmove;
  $('search-summary').textContent = `Chose ${result.bestmove} after looking at ` +
    `${result.currmoves.length} moves, in ${Math.round(result.milliseconds)} ms.`;
  $('currmoves').textContent = result.currmoves.join(' ');
}

// The engine prints its board after each position command: it must show the page's own.
function checkEngineBoard(lines, placement) {
  $('engine-board').textContent = lines.map((line) => line.replace(/^info string ?/, '')).join('\n');
  const shown = placementOfBoardLines(lines);
  const check = $('board-check');
  if (shown === placement) {
    check.textContent = 'Morvane\'s board is the same as this page\'s.';
    check.className = 'agree';
  } else {
    check.textContent = 'Morvane\'s board differs from this page\'s: ' +
      `it shows ${shown ?? 'no board'}, the page has ${placement}.`;
    check.className = 'differ';
  }
}

// --- The page -----------------------------------------------------------------------

// The board's latest change of position, done when its pieces have stopped moving.
let boardMoving = Promise.resolve();

function render() {
  const chess = game.chess;
  boardMoving = board.setPosition(chess.fen(), true);
  board.removeMarkers();
  const last = chess.history({ verbose: true }).at(-1);
  if (last) {
    board.addMarker(MARKER_TYPE.square, last.from);
    board.addMarker(MARKER_TYPE.square, last.to);
  }
  showMoves();
  $('pgn').value = chess.pgn();
  $('fen').value = chess.fen();
  $('side').value = game.person;
  showStatus();
  if (!ending() && chess.turn() !== game.person && !game.thinking) engineTurn();
}

function showMoves() {
  const list = $('moves');
  list.replaceChildren();
  const history = game.chess.history();
  const firstIsBlack = game.startFen.split(' ')[1] === 'b';
  const moves = firstIsBlack ? ['…', ...history] : history;
  for (let i = 0; i < moves.length; i += 2) {
    const item = document.createElement('li');
    item.textContent = moves.slice(i, i + 2).join(' ');
    list.append(item);
  }
  list.start = Number(game.startFen.split(' ')[5]) || 1;
  list.dataset.plies = history.length;
  list.scrollTop = list.scrollHeight;
}

// The status line, and the board's move input: on the person's turn, once the pieces on
// the board have stopped moving (a click during the engine's move would be lost).
function showStatus() {
  const over = ending();
  const yourTurn = !over && !game.thinking && game.chess.turn() === game.person;
  const status = $('status');
  $('take-back').disabled = game.chess.history().length === 0;
  if (!yourTurn) {
    if (board.isMoveInputEnabled()) board.disableMoveInput();
    status.textContent = over ?? (game.thinking ? 'Morvane is thinking…' : 'Morvane is to move.');
    status.dataset.state = over ? 'over' : 'thinking';
    return;
  }
  const moving = boardMoving;
  moving.then(() => {
    if (moving !== boardMoving) return;
    status.textContent = game.chess.inCheck() ? 'Check! Your move.' : 'Your move.';
    status.dataset.state = 'waiting';
    if (!board.isMoveInputEnabled()) board.enableMoveInput(onBoardInput);
  });
}

// The person's moves on the board, by drag or by click.
function onBoardInput(event) {
  const chess = game.chess;
  switch (event.type) {
    case INPUT_EVENT_TYPE.moveInputStarted:
      return chess.moves({ square: event.squareFrom }).length > 0;
    case INPUT_EVENT_TYPE.validateMoveInput: {
      const moves = chess.moves({ square: event.squareFrom, verbose: true })
        .filter((move) => move.to === event.squareTo);
      if (moves.length === 0) return false;
      // The board finishes the move first; the page follows when it has (below).
      if (moves[0].promotion) game.promotion = { from: event.squareFrom, to: event.squareTo };
      else applyMove({ from: event.squareFrom, to: event.squareTo });
      return true;
    }
    case INPUT_EVENT_TYPE.moveInputFinished:
      // Also shows castling's rook and removes a pawn taken en passant.
      if (game.promotion) askForPromotion();
      else render();
      return true;
    default:
      return true;
  }
}

function askForPromotion() {
  const { from, to } = game.promotion;
  board.showPromotionDialog(to, game.person === 'w' ? COLOR.white : COLOR.black, (result) => {
    game.promotion = null;
    if (result && result.piece) play({ from, to, promotion: result.piece.charAt(1) });
    else render();
  });
}

function playTyped(text) {
  const move = text.trim();
  if (!move) return;
  if (ending() || game.thinking || game.chess.turn() !== game.person) {
    say('It is not your move.');
    return;
  }
  const coordinates = /^([a-h][1-8])([a-h][1-8])([qrbn])?$/.exec(move);
  const played = coordinates
    ? play({ from: coordinates[1], to: coordinates[2], promotion: coordinates[3] })
    : play(move);
  if (played) {
    say('');
    $('move-text').value = '';
  } else {
    say(`"${move}" is not a legal move here.`);
  }
}

async function copy(text, what) {
  try {
    await navigator.clipboard.writeText(text);
    say(`${what} copied.`);
  } catch {
    say(`${what} could not be copied; select it and copy it by hand.`);
  }
}

// A link may carry a starting position: #fen=<FEN>.
function fenFromLink() {
  const match = /^#fen=(.*)$/.exec(location.hash);
  if (!match) return null;
  try {
    return decodeURIComponent(match[1]);
  } catch {
    return match[1];
  }
}

function startFromLink() {
  const fen = fenFromLink();
  if (fen === null) return;
  const turn = fen.trim().split(/\s+/)[1];
  startGame(fen.trim(), turn === 'b' ? 'b' : 'w');
}

$('new-game').addEventListener('click', () => startGame(START_FEN, $('side').value));
$('side').addEventListener('change', () => startGame(START_FEN, $('side').value));
$('take-back').addEventListener('click', takeBack);
$('flip').addEventListener('click', () => {
  board.setOrientation(board.getOrientation() === COLOR.white ? COLOR.black : COLOR.white);
});
$('typed-move').addEventListener('submit', (event) => {
  event.preventDefault();
  playTyped($('move-text').value);
});
$('copy-pgn').addEventListener('click', () => copy(game.chess.pgn(), 'PGN'));
$('copy-fen').addEventListener('click', () => copy(game.chess.fen(), 'FEN'));
$('copy-link').addEventListener('click', () => {
  const link = new URL(location.href);
  link.hash = `fen=${encodeURIComponent(game.chess.fen())}`;
  copy(link.href, 'Link');
});
$('start-fen').addEventListener('click', () => {
  const fen = $('fen').value.trim();
  const turn = fen.split(/\s+/)[1];
  startGame(fen, turn === 'b' ? 'b' : 'w');
});
$('load-pgn').addEventListener('click', () => {
  const chess = new Chess();
  try {
    chess.loadPgn($('pgn').value);
  } catch (error) {
    say(`That PGN was not accepted: ${error.message} The game is unchanged.`);
    return;
  }
  const moves = chess.history({ verbose: true });
  const start = moves.length ? moves[0].before : chess.fen();
  if (!startGame(start, chess.turn(), moves.map((move) => move.san))) return;
  // The game keeps the PGN's tags (its comments and variations are not kept).
  for (const [name, value] of Object.entries(chess.getHeaders())) game.chess.setHeader(name, value);
  $('pgn').value = game.chess.pgn();
});
window.addEventListener('hashchange', startFromLink);

render();
startFromLink();
