// The page's side of a game against Morvane: the board, the person's moves (checked by
// chess.js and rules.js), and the engine in its Web Worker (engine.js).
//
// The order of events is the same for every move: the move is made in the game, the page
// is drawn (draw), then the next turn starts (nextTurn), which asks the engine for its move
// when it is the engine's turn. Every change of game (a new game, a FEN, a PGN, a link, a
// change of side: changeGame; a take-back: takeBack) clears what belonged to the game before
// (startAfresh): the promotion dialog, the panes, the message and any look back.
//
// Every text that comes from outside (a FEN or PGN typed or linked, the engine's lines)
// reaches the page as text (textContent, value), never as HTML.
import { Chess } from './vendor/chess.js/chess.js';
import { BORDER_TYPE, Chessboard, COLOR, INPUT_EVENT_TYPE } from './vendor/cm-chessboard/src/Chessboard.js';
import { Markers } from './vendor/cm-chessboard/src/extensions/markers/Markers.js';
import { PromotionDialog } from './vendor/cm-chessboard/src/extensions/promotion-dialog/PromotionDialog.js';
import { Accessibility } from './vendor/cm-chessboard/src/extensions/accessibility/Accessibility.js';
import { Engine, placementOfBoardLines } from './engine.js';
import { gameEnd, positionProblem, readTypedMove } from './rules.js';
import { gameOfLink, keepGame, keptGame, linkFragment } from './saved.js';

const START_FEN = 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1';
const $ = (id) => document.getElementById(id);
const colourName = (colour) => (colour === 'w' ? 'White' : 'Black');
const uciOf = (move) => move.from + move.to + (move.promotion ?? '');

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

const game = {
  chess: new Chess(),  // the live game: its start position and every move since
  startFen: START_FEN,
  person: 'w',         // the colour the person plays
  generation: 0,       // changes with every change of game: a reply for an older game is dropped
  thinking: false,     // the engine is searching this game's position
  shown: null,         // the number of moves shown while looking back; null: the live position
  promotion: null,     // the person's move to the last rank, waiting for its piece: { from, to }
  link: '',            // the link the game was started from, if any (saved.js)
  loadedPlies: 0,      // the moves it came with (from a PGN, a link or the kept game)
};

// The engine starts at once; until it has answered "readyok" the page says so and takes no
// move. Its failure, at any time, is said in the status line.
const engine = new Engine('morvane.worker.js');
let engineReady = false;
engine.ready.then(() => {
  engineReady = true;
  performance.mark('morvane-ready');
  draw();
  nextTurn();
}, () => {});
engine.onfailure = (failure) => {
  say(failure.message);
  draw();
};

const board = new Chessboard($('board'), {
  position: START_FEN,
  assetsUrl: 'vendor/cm-chessboard/assets/',
  // The coordinates stand in a frame around the squares: they grow with the squares and
  // never cover a piece.
  style: { pieces: { file: 'pieces/standard.svg' }, animationDuration: 150, borderType: BORDER_TYPE.frame },
  extensions: [
    { class: Markers, props: { autoMarkers: null } },
    { class: PromotionDialog, props: { language: 'en' } },
    {
      class: Accessibility,
      props: {
        language: 'en', keyboardMoveInput: true, movePieceForm: false, boardAsTable: false,
        piecesAsList: false, brailleNotationInAlt: false,
      },
    },
  ],
});

// --- The game -------------------------------------------------------------------------

// Starts a game from fen with the moves (SAN, UCI or { from, to, promotion }) played since,
// the person playing colour (null: the side to move after the moves) and the PGN tags given;
// false, with a message and the game as it was, when the position cannot start a game or a
// move is not legal there. link: the link it comes from; told: what is announced.
function changeGame(fen, colour, moves = [], tags = {}, { link = '', told = 'New game' } = {}) {
  const problem = positionProblem(fen);
  if (problem) {
    say(`That position cannot start a game: ${problem}. The game is unchanged.`);
    return false;
  }
  const chess = new Chess(fen);
  for (const move of moves) {
    try {
      chess.move(typeof move === 'string' && /^[a-h][1-8][a-h][1-8][qrbn]?$/.test(move)
        ? { from: move.slice(0, 2), to: move.slice(2, 4), promotion: move[4] } : move);
    } catch {
      say(`The move ${typeof move === 'string' ? move : uciOf(move)} is not legal there. The game is unchanged.`);
      return false;
    }
  }
  for (const [name, value] of Object.entries(tags)) {
    if (name !== 'Result' && name !== 'SetUp' && name !== 'FEN') chess.setHeader(name, value);
  }
  chess.setHeader('Result', gameEnd(chess)?.result ?? '*');
  game.chess = chess;
  game.startFen = fen;
  game.person = colour ?? chess.turn();
  game.link = link;
  game.loadedPlies = moves.length;
  startAfresh();
  turnBoard(game.person === 'w' ? COLOR.white : COLOR.black);
  draw();
  keep();
  announce(`${told}: you play ${colourName(game.person)}. ${statusText()}`);
  nextTurn();
  return true;
}

// Keeps the live game in the browser, for a reload, a restart or an update; says once when
// the browser refuses.
let keepingRefused = false;
function keep() {
  const tags = { ...game.chess.getHeaders() };
  for (const name of ['Result', 'SetUp', 'FEN']) delete tags[name];
  const refusal = keepGame({
    startFen: game.startFen, moves: game.chess.history({ verbose: true }).map(uciOf), person: game.person,
    tags, orientation: wantedOrientation, link: game.link,
  });
  if (refusal && !keepingRefused) say(refusal);
  keepingRefused = Boolean(refusal);
}

// The game kept by an earlier visit, as it was left (a link in the address that it did not
// start from comes first); a kept game that cannot be had is set aside with a sentence.
function resumeKeptGame() {
  const url = new URL(location.href);
  const kept = keptGame();
  if (gameOfLink(url.hash) && kept?.game?.link !== url.hash) {
    followLink(url);
  } else if (kept?.game) {
    const { startFen, person, moves, tags, orientation, link } = kept.game;
    if (!changeGame(startFen, person, moves, tags, { link, told: 'Your game is back' })) {
      say('The kept game could not be played again, so a new game starts.');
    } else {
      turnBoard(orientation);
      keep();
    }
  }
  if (kept?.problem) say(kept.problem);
}

// What belongs to the game as it was goes: a search under way is dropped when it answers,
// and the promotion dialog, the message, the engine's panes and any look back go now.
function startAfresh() {
  sayBesideMoveBox('');
  delete $('pgn').dataset.edited;
  delete $('fen').dataset.edited;
  game.generation += 1;
  game.thinking = false;
  game.shown = null;
  cancelPromotion();
  board.cancelMoveInput();
  clearTargets();
  say('');
  showSearch(null);
  showEngineBoard(null);
}

// Back to the person's last move: the engine's reply (if any) and the person's move go.
function takeBack() {
  if (!canTakeBack()) return;
  const chess = game.chess;
  do chess.undo(); while (chess.history().length > 0 && chess.turn() !== game.person);
  chess.setHeader('Result', '*');
  startAfresh();
  draw();
  keep();
  announce(`Taken back. ${statusText()}`);
  nextTurn();
}

function canTakeBack() {
  return game.chess.history({ verbose: true }).some((move) => move.color === game.person);
}

// The person's move: played in the game, drawn, then the engine's turn.
function personMoves(move) {
  const played = tryMove(move);
  if (!played) return false;
  say('');
  sayBesideMoveBox('');
  $('move-text').value = '';
  afterMove(`You played ${played.san}.`);
  return true;
}

// After a move of either side: the game's result once it has ended, the page drawn and
// the move told, then the next turn.
function afterMove(told) {
  const end = gameEnd(game.chess);
  if (end) game.chess.setHeader('Result', end.result);
  draw();
  keep();
  announce(`${told} ${statusText()}`);
  nextTurn();
}

// Plays a move in the game; the move played, or null when it is not legal.
function tryMove(move) {
  try {
    return game.chess.move(move);
  } catch {
    return null;
  }
}

// After every move and change of game, and once the engine is ready: the engine's turn,
// if it is its move in a game that goes on.
function nextTurn() {
  if (engineReady && !game.thinking && !gameEnd(game.chess) && game.chess.turn() !== game.person) {
    engineTurn();
  }
}

async function engineTurn() {
  const generation = game.generation;
  const placement = game.chess.fen().split(' ')[0];
  const moves = game.chess.history({ verbose: true }).map(uciOf);
  game.thinking = true;
  draw();
  let result;
  try {
    result = await engine.think(game.startFen, moves);
  } catch {
    if (generation === game.generation) game.thinking = false;
    draw();  // the engine's failure is said in the status
    return;
  }
  if (generation !== game.generation) return;  // the game has changed meanwhile
  game.thinking = false;
  showEngineBoard(result.boardLines, placement);
  const move = result.bestmove;
  const played = move !== '0000' &&
    tryMove({ from: move.slice(0, 2), to: move.slice(2, 4), promotion: move[4] });
  showSearch(result, played ? played.san : null);
  if (!played) {
    say(`Morvane answered "${move}", which is no legal move here. Start a new game or take back.`);
    draw();
    return;
  }
  afterMove(`Morvane played ${played.san}.`);
}

// The status line's words for the game as it stands.
function statusText() {
  if (engine.failure) return engine.failure.message;
  const end = gameEnd(game.chess);
  if (end) return endText(end);
  if (!isLive()) return 'You are looking back at the game. Play goes on from its latest move.';
  if (!engineReady) return 'Starting the engine…';
  if (game.chess.turn() === game.person) {
    return game.chess.inCheck() ? 'Check! Your move.' : 'Your move.';
  }
  return game.thinking ? 'Morvane is thinking…' : 'Morvane is to move.';
}

function endText(end) {
  const result = end.result.replace('1/2-1/2', '½–½').replace('-', '–');
  if (end.reason === 'checkmate') {
    // A game that came finished (from a PGN, say) was not played against Morvane here.
    const played = game.chess.history().length > game.loadedPlies;
    const winner = !played ? `${colourName(end.winner)} wins`
      : end.winner === game.person ? 'you win' : 'Morvane wins';
    return `Checkmate: ${winner} (${result}).`;
  }
  return `Draw by ${end.reason} (${result}).`;
}

// --- Drawing --------------------------------------------------------------------------

// The board's latest change of position, done when its pieces have stopped moving.
let boardMoving = Promise.resolve();

function isLive() {
  return game.shown === null;
}

// The moves of the game up to the position shown.
function shownMoves() {
  const history = game.chess.history({ verbose: true });
  return isLive() ? history : history.slice(0, game.shown);
}

// The FEN of the position shown, and a chess.js game standing there.
function shownGame() {
  if (isLive()) return game.chess;
  const chess = new Chess(game.startFen);
  for (const move of shownMoves()) chess.move(move);
  return chess;
}

function draw() {
  const shown = shownGame();
  boardMoving = board.setPosition(shown.fen(), true);
  $('board').dataset.fen = shown.fen();
  drawMarkers(shown);
  drawMoves();
  drawStatus();
  // A box the person is writing in keeps what they wrote until the game changes.
  if (!$('pgn').dataset.edited) $('pgn').value = game.chess.pgn();
  if (!$('fen').dataset.edited) $('fen').value = game.chess.fen();
  $('side').value = game.person;
  $('take-back').disabled = !canTakeBack();
  const plies = game.chess.history().length, at = isLive() ? plies : game.shown;
  $('first').disabled = $('back').disabled = at === 0;
  $('forward').disabled = $('last').disabled = at === plies;
  $('to-live').hidden = isLive();
  enableInputWhenSettled();
}

function drawMarkers(shown) {
  board.removeMarkers(MARK.lastMove);
  board.removeMarkers(MARK.check);
  board.removeMarkers(MARK.mate);
  const last = shownMoves().at(-1);
  if (last) {
    board.addMarker(MARK.lastMove, last.from);
    board.addMarker(MARK.lastMove, last.to);
  }
  if (shown.inCheck()) {
    const king = shown.findPiece({ type: 'k', color: shown.turn() })[0];
    board.addMarker(shown.isCheckmate() ? MARK.mate : MARK.check, king);
  }
}

function drawStatus() {
  const status = $('status');
  const end = gameEnd(game.chess);
  let state = 'waiting';
  if (engine.failure) state = 'error';
  else if (end) state = 'over';
  else if (!isLive()) state = 'looking-back';
  else if (!engineReady) state = 'starting';
  else if (game.chess.turn() !== game.person) state = 'thinking';
  status.dataset.state = state;
  // "Your move." only once the board takes a move: until its pieces have settled, what was
  // said stays, since a click before then would be lost.
  if (state === 'waiting' && !$('board').dataset.accepting && $('status-text').textContent) return;
  $('status-text').textContent = statusText();
}

// The move list: numbered rows of two moves, each a button that shows its position, the
// result after the last, and always the move shown in view.
function drawMoves() {
  const list = $('moves');
  const history = game.chess.history();
  const firstIsBlack = game.startFen.split(' ')[1] === 'b';
  const firstNumber = Number(game.startFen.split(' ')[5]) || 1;
  const current = isLive() ? history.length : game.shown;
  list.replaceChildren();
  const cells = firstIsBlack ? [null, ...history] : [...history];
  for (let i = 0; i < cells.length; i += 2) {
    const row = document.createElement('li');
    const number = document.createElement('span');
    number.className = 'number';
    number.textContent = `${firstNumber + i / 2}.`;
    row.append(number);
    for (const [j, san] of cells.slice(i, i + 2).entries()) {
      const ply = i + j + (firstIsBlack ? 0 : 1);  // moves played up to and with this one
      if (san === null) {
        const gap = document.createElement('span');
        gap.textContent = '…';
        row.append(gap);
        continue;
      }
      const button = document.createElement('button');
      button.type = 'button';
      button.className = 'move';
      button.textContent = san;
      button.dataset.ply = ply;
      if (ply === current) button.setAttribute('aria-current', 'step');
      row.append(button);
    }
    list.append(row);
  }
  const end = gameEnd(game.chess);
  if (end) {
    const row = document.createElement('li');
    row.className = 'result';
    row.textContent = end.result;
    list.append(row);
  }
  list.dataset.plies = history.length;
  // The latest move, or the result after it, stays in view; a move looked back at too.
  const target = (isLive() && end ? list.lastElementChild : list.querySelector('[aria-current]')) ??
    list.lastElementChild;
  if (target) keepInView(list, target.closest('li'));
}

// Scrolls list (only the list, not the page) so that item is within it.
function keepInView(list, item) {
  const top = item.getBoundingClientRect().top - list.getBoundingClientRect().top + list.scrollTop;
  const bottom = top + item.offsetHeight;
  if (bottom > list.scrollTop + list.clientHeight) {
    list.scrollTop = Math.max(0, bottom - list.clientHeight);
  } else if (top < list.scrollTop) {
    list.scrollTop = top;
  }
}

// The board takes the person's moves only on the live position, on the person's turn,
// and once its pieces have stopped moving (a click during the engine's move would be lost).
function enableInputWhenSettled() {
  const moving = boardMoving;
  const open = () => engineReady && !engine.failure && isLive() && !game.promotion &&
    !gameEnd(game.chess) && game.chess.turn() === game.person;
  if (board.isMoveInputEnabled()) board.disableMoveInput();
  delete $('board').dataset.accepting;
  if (!open()) return;
  Promise.all([moving, turning]).then(() => {
    if (moving !== boardMoving || !open() || board.isMoveInputEnabled()) return;
    board.enableMoveInput(onBoardInput, game.person === 'w' ? COLOR.white : COLOR.black);
    $('board').dataset.accepting = game.person;
    drawStatus();
  });
}

// Only the newest of several quick changes of orientation counts; each waits for the one
// before, since the board drops a turn asked for while it is turning.
let wantedOrientation = COLOR.white;
let turning = Promise.resolve();
function turnBoard(orientation) {
  wantedOrientation = orientation;
  turning = turning.then(async () => {
    if (board.getOrientation() !== wantedOrientation) await board.setOrientation(wantedOrientation);
  });
}

// --- The person's moves on the board ----------------------------------------------------

function onBoardInput(event) {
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

// A piece picked up: true when it can move, and its targets marked.
function pickUp(square) {
  const moves = game.chess.moves({ square, verbose: true });
  clearTargets();
  if (moves.length > 0) board.addMarker(MARK.picked, square);
  for (const move of moves) {
    board.addMarker(move.captured ? MARK.capture : MARK.target, move.to);
  }
  return moves.length > 0;
}

function clearTargets() {
  board.removeMarkers(MARK.picked);
  board.removeMarkers(MARK.target);
  board.removeMarkers(MARK.capture);
}

// A piece put down on square to: true when that is a legal move, which the board then
// finishes on its own; the game follows once the board has taken the move.
function putDown(from, to) {
  clearTargets();
  const moves = game.chess.moves({ square: from, verbose: true }).filter((m) => m.to === to);
  if (moves.length === 0) return false;
  const generation = game.generation;
  setTimeout(() => {
    if (generation !== game.generation) return;
    if (moves[0].promotion) askForPromotion(from, to);
    else personMoves({ from, to });
  });
  return true;
}

// Asks which piece a pawn reaching the last rank becomes; the move is played only in the
// game it was made in (a take-back or a new game closes the dialog).
function askForPromotion(from, to) {
  const generation = game.generation;
  game.promotion = { from, to };
  enableInputWhenSettled();
  board.showPromotionDialog(to, game.person === 'w' ? COLOR.white : COLOR.black, (result) => {
    if (generation !== game.generation) return;
    game.promotion = null;
    if (result && result.piece) personMoves({ from, to, promotion: result.piece.charAt(1) });
    else draw();  // declined: the pawn goes back
  });
}

function cancelPromotion() {
  game.promotion = null;
  const dialog = board.getExtension(PromotionDialog);
  // The dialog has no public way to close; hidden is its closed state.
  if (board.isPromotionDialogShown()) dialog.setDisplayState('hidden');
}

// --- Typed moves ------------------------------------------------------------------------------

function playTyped(text) {
  if (!text.trim()) return;
  const refusal = whyNoMove();
  if (refusal) {
    sayBesideMoveBox(refusal);
    return;
  }
  const read = readTypedMove(game.chess, text);
  if (!read) {
    sayBesideMoveBox(`"${text.trim()}" is not a legal move here.`);
  } else if (read.move) {
    personMoves(read.move);
  } else {
    $('move-text').value = '';
    askForPromotion(read.from, read.to);
  }
}

// Why the person cannot move now, or null when they can.
function whyNoMove() {
  if (engine.failure) return engine.failure.message;
  if (!engineReady) return 'Morvane is still starting; your move can follow in a moment.';
  if (gameEnd(game.chess)) return 'The game is over: start a new game, or take back your last move.';
  if (!isLive()) return 'You are looking back at the game: press End (or ») to play on from its latest move.';
  if (game.promotion) return 'Choose the piece for your pawn first.';
  if (game.thinking || game.chess.turn() !== game.person) return 'Morvane is thinking: your move comes after its move.';
  return null;
}

// --- Looking back through the game ------------------------------------------------------------

function showPly(ply) {
  const plies = game.chess.history().length;
  const target = Math.max(0, Math.min(plies, ply));
  game.shown = target === plies ? null : target;
  cancelPromotion();
  clearTargets();
  board.cancelMoveInput();
  draw();
  announce(shownMoveText(target, plies));
}

// The words for the position shown after target of the game's plies moves.
function shownMoveText(target, plies) {
  if (target === 0) return 'The start position.';
  const move = game.chess.history({ verbose: true })[target - 1];
  const latest = target === plies ? ` The latest move. ${statusText()}` : '';
  return `After ${colourName(move.color)}'s ${move.san}, move ${target} of ${plies}.${latest}`;
}

function step(delta) {
  showPly((isLive() ? game.chess.history().length : game.shown) + delta);
}

// --- The panes -------------------------------------------------------------------------------

function say(text) {
  $('message').textContent = text;
}

// What a typed move met, beside the box it was typed in (on a phone, far from the message),
// scrolled into view.
function sayBesideMoveBox(text) {
  $('move-message').textContent = text;
  if (text) $('move-message').scrollIntoView({ block: 'nearest' });
}

// Tells screen readers what happened, and the status line.
function announce(text) {
  $('announcer').textContent = text;
}

// The engine's last search, summed up for a player (its move in SAN, when it is one); its
// root moves folded away.
function showSearch(result, san = null) {
  const summary = $('search-summary');
  if (!result) {
    delete summary.dataset.bestmove;
    summary.textContent = 'No move yet in this game.';
    $('currmoves').textContent = '';
    $('search-details').hidden = true;
    return;
  }
  summary.dataset.bestmove = result.bestmove;
  const time = Math.max(1, Math.round(result.milliseconds));
  const count = result.currmoves.length;
  summary.textContent = san
    ? `Morvane played ${san} (${result.bestmove}), chosen in ${time} ms from the ${count} moves it looked at.`
    : `Morvane answered ${result.bestmove} after ${time} ms, from the ${count} moves it looked at.`;
  $('currmoves').textContent = result.currmoves.join(' ');
  $('search-details').hidden = false;
}

// The engine prints its board after each position command: it must show the page's own.
function showEngineBoard(lines, placement) {
  const check = $('board-check');
  if (!lines) {
    $('engine-board').textContent = '';
    check.textContent = 'Morvane has not been asked for a move in this game yet.';
    check.className = '';
    return;
  }
  $('engine-board').textContent = lines.map((line) => line.replace(/^info string ?/, '')).join('\n');
  const shown = placementOfBoardLines(lines);
  if (shown === placement) {
    check.textContent = 'Before its move, Morvane\'s board was the same as this page\'s.';
    check.className = 'agree';
  } else {
    check.textContent = 'Before its move, Morvane\'s board differed from this page\'s: ' +
      `it showed ${shown ?? 'no board'}, the page had ${placement}.`;
    check.className = 'differ';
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

// The game as a .pgn file, with its date, players and result: the person ("Player") and
// Morvane, unless a loaded PGN named them.
function savePgn() {
  const chess = new Chess();
  chess.loadPgn(game.chess.pgn());
  const today = new Date().toISOString().slice(0, 10);
  const headers = chess.getHeaders();
  const named = (value) => value && value !== '?';
  if (!/^\d{4}\.\d\d\.\d\d$/.test(headers.Date ?? '')) chess.setHeader('Date', today.replaceAll('-', '.'));
  if (!named(headers.White)) chess.setHeader('White', game.person === 'w' ? 'Player' : engine.name);
  if (!named(headers.Black)) chess.setHeader('Black', game.person === 'b' ? 'Player' : engine.name);
  chess.setHeader('Result', gameEnd(game.chess)?.result ?? '*');
  const url = URL.createObjectURL(new Blob([`${chess.pgn()}\n`], { type: 'application/x-chess-pgn' }));
  const link = document.createElement('a');
  link.href = url;
  link.download = `morvane-${today}.pgn`;
  link.click();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
  say(`The game is saved as ${link.download}.`);
}

// --- Loading games ------------------------------------------------------------------------------

function startFromFen(text) {
  const fen = text.trim().split(/\s+/).join(' ');
  if (!fen) {
    say('The FEN box is empty. The game is unchanged.');
    return;
  }
  changeGame(fen, fen.split(' ')[1] === 'b' ? 'b' : 'w');
}

// A PGN's game: its start position (a FEN tag or the usual one) and moves, with its tags;
// the person plays the side to move. Its result tag is dropped while play goes on.
function loadPgn(text) {
  if (!text.trim()) {
    say('The PGN box is empty: paste a game into it first. The game is unchanged.');
    return;
  }
  const chess = new Chess();
  if ((text.match(/^\s*\[Event /gm) ?? []).length > 1) {
    say('That text holds more than one game: paste one game at a time. The game is unchanged.');
    return;
  }
  try {
    chess.loadPgn(text);
  } catch (error) {
    const reason = error.message.replace(/([^.!?])$/, '$1.');
    say(`That PGN could not be read: ${reason} The game is unchanged.`);
    return;
  }
  const history = chess.history({ verbose: true });
  const start = history.length ? history[0].before : chess.fen();
  changeGame(start, chess.turn(), history.map(uciOf), chess.getHeaders());
}

// A link may carry a game: #fen=<FEN>, and &moves=<move>,... (saved.js); it opens at its
// latest move, the person playing the side to move. The address without it is the usual
// start.
function followLink(url) {
  const linked = gameOfLink(url.hash);
  if (!linked) {
    if (url.hash === '') changeGame(START_FEN, game.person);
    return;
  }
  const fen = linked.fen.trim().split(/\s+/).join(' ');
  if (!fen) say('The link holds no position. The game is unchanged.');
  else changeGame(fen, null, linked.moves, {}, { link: url.hash });
}

// --- Controls -----------------------------------------------------------------------------------

$('new-game').addEventListener('click', () => changeGame(START_FEN, $('side').value));
$('side').addEventListener('change', () => changeGame(START_FEN, $('side').value));
$('take-back').addEventListener('click', takeBack);
$('flip').addEventListener('click', () => {
  turnBoard(wantedOrientation === COLOR.white ? COLOR.black : COLOR.white);
  keep();
});
$('first').addEventListener('click', () => showPly(0));
$('back').addEventListener('click', () => step(-1));
$('forward').addEventListener('click', () => step(1));
$('last').addEventListener('click', () => showPly(Infinity));
$('to-live').addEventListener('click', () => showPly(Infinity));
$('moves').addEventListener('click', (event) => {
  const button = event.target.closest('button.move');
  if (button) showPly(Number(button.dataset.ply));
});
$('typed-move').addEventListener('submit', (event) => {
  event.preventDefault();
  playTyped($('move-text').value);
});
$('copy-pgn').addEventListener('click', () => copy(game.chess.pgn(), 'PGN'));
$('save-pgn').addEventListener('click', savePgn);
$('copy-fen').addEventListener('click', () => copy(game.chess.fen(), 'FEN'));
$('copy-link').addEventListener('click', () => {
  const link = new URL(location.href);
  link.hash = linkFragment(game.startFen, game.chess.history({ verbose: true }).map(uciOf));
  copy(link.href, 'Link');
});
for (const box of [$('pgn'), $('fen')]) box.addEventListener('input', () => { box.dataset.edited = 'yes'; });
$('start-fen').addEventListener('click', () => startFromFen($('fen').value));
$('load-pgn').addEventListener('click', () => loadPgn($('pgn').value));

// While the promotion dialog waits, Enter in a text box is not its choice of a queen: the
// dialog takes Enter anywhere on the page (before any other handler of the page but this).
document.addEventListener('keydown', (event) => {
  if (event.key !== 'Enter' || !board.isPromotionDialogShown()) return;
  if (!event.target.closest?.('input, textarea')) return;
  event.preventDefault();
  event.stopImmediatePropagation();
  sayBesideMoveBox('Choose the piece for your pawn first.');
}, true);

// The arrow keys, Home and End step through the game, except where they move a text cursor,
// a selection or the board's keyboard focus.
document.addEventListener('keydown', (event) => {
  const steps = { ArrowLeft: -1, ArrowRight: 1 };
  if (event.altKey || event.ctrlKey || event.metaKey) return;
  if (event.target.closest('input, textarea, select, svg, [contenteditable]')) return;
  if (event.key in steps) step(steps[event.key]);
  else if (event.key === 'Home') showPly(0);
  else if (event.key === 'End') showPly(Infinity);
  else return;
  event.preventDefault();
});

// Links: every navigation to #fen=... starts from its position, also the one already in the
// address, and going back to the address without one starts the usual game.
if ('navigation' in window) {
  navigation.addEventListener('navigate', (event) => {
    if (!event.canIntercept || !event.destination.sameDocument || event.downloadRequest !== null) return;
    const url = new URL(event.destination.url);
    event.intercept({ handler: async () => followLink(url) });
  });
} else {
  window.addEventListener('hashchange', () => followLink(new URL(location.href)));
}

if ('serviceWorker' in navigator) {
  navigator.serviceWorker.register('sw.js').catch(() => {});  // the page works without it
}

draw();
resumeKeptGame();
