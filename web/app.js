// The page's side of a game against Morvane: it wires the game (game.js, a value changed
// only by pure functions), the view drawn from it (view.js, draw.js, board.js), the person's
// input (input.js), the engine in its Web Worker (engine.js) and the game kept in the
// browser (saved.js).
//
// The order of events is the same for every change: the game becomes the new value, the page
// is drawn from its view, the game is kept, the change is told, then the next turn starts
// (nextTurn), which asks the engine for its move when it is the engine's turn. A change of
// game (a new game, a FEN, a PGN, a link, a change of side, a take-back) first clears what
// belonged to the game before (startAfresh): a search under way, the promotion dialog, the
// panes and the messages.
import { dropMoveInput, takeMovesWhenSettled, turnBoard } from './board.js';
import {
  announce, copy, download, drawPage, drawStatus, forgetEdits, say, sayBesideMoveBox, showEngineBoard, showSearch,
} from './draw.js';
import { Engine } from './engine.js';
import {
  chessOf, endOf, flipBoard, gameOfFen, gameOfKept, gameOfLinkFragment, gameOfPgn, keptForm, linkOf, pgnFile,
  playMove, showPly, shownPly, START_FEN, startGame, takeBack, turnAfter,
} from './game.js';
import { listenToPerson, onBoardInput } from './input.js';
import { keepGame, keptGame } from './saved.js';
import { shownMoveText, viewOf } from './view.js';

const $ = (id) => document.getElementById(id);
const colourName = (colour) => (colour === 'w' ? 'White' : 'Black');

const state = {
  game: startGame(START_FEN).game,
  generation: 0,     // changes with every change of game: a reply for an older game is dropped
  engineReady: false,
  thinking: false,   // the engine is searching this game's position
  promotion: null,   // the person's move to the last rank, waiting for its piece: { from, to }
};

// The engine starts at once; until it has answered "readyok" the page says so and takes no
// move. Its failure, at any time, is said in the status line.
const engine = new Engine('morvane.worker.js');
engine.ready.then(() => {
  state.engineReady = true;
  performance.mark('morvane-ready');
  draw();
  nextTurn();
}, () => {});
engine.onfailure = (failure) => {
  say(failure.message);
  draw();
};

function view() {
  return viewOf(state.game, {
    ready: state.engineReady, failure: engine.failure?.message ?? null, thinking: state.thinking,
    promotion: Boolean(state.promotion),
  });
}

// Draws the page from the game's view, which it returns, and lets the board take the
// person's move when they may move.
function draw() {
  const shown = view();
  drawPage(shown, state.game.person);
  takeMovesAsAllowed();
  return shown;
}

function takeMovesAsAllowed() {
  takeMovesWhenSettled(state.game.person, () => view().mayMove, onBoardInput, () => drawStatus(view()));
}

// The game becomes game, drawn, kept and told (told, then the status), then the next turn.
function update(game, told) {
  state.game = game;
  const shown = draw();
  keep();
  announce(`${told} ${shown.status}`);
  nextTurn();
}

// Replaces the game by another, { game } or { problem } (game.js): false, with the problem
// said and the game as it was, when there is none.
function changeGame({ game, problem }, told = 'New game') {
  if (problem) {
    say(problem);
    return false;
  }
  startAfresh();
  turnBoard(game.orientation);
  update(game, `${told}: you play ${colourName(game.person)}.`);
  return true;
}

// What belongs to the game as it was goes: a search under way is dropped when it answers,
// and the promotion dialog, the messages and the engine's panes go now.
function startAfresh() {
  sayBesideMoveBox('');
  forgetEdits();
  state.generation += 1;
  state.thinking = false;
  state.promotion = null;
  dropMoveInput();
  say('');
  showSearch(null);
  showEngineBoard(null);
}

// The person's move: played in the game, drawn, then the engine's turn.
function personMoves(move) {
  const played = playMove(state.game, move);
  if (!played) return;
  say('');
  sayBesideMoveBox('');
  $('move-text').value = '';
  update(played.game, `You played ${played.san}.`);
}

// After every change and once the engine is ready: the engine's turn, if it is its move in
// a game that goes on.
function nextTurn() {
  const game = state.game;
  if (state.engineReady && !state.thinking && !endOf(game) && turnAfter(game) !== game.person) engineTurn();
}

async function engineTurn() {
  const generation = state.generation;
  const { startFen, moves } = state.game;
  const placement = chessOf(state.game).fen().split(' ')[0];
  state.thinking = true;
  draw();
  let result;
  try {
    result = await engine.think(startFen, moves);
  } catch {
    if (generation === state.generation) state.thinking = false;
    draw();  // the engine's failure is said in the status
    return;
  }
  if (generation !== state.generation) return;  // the game has changed meanwhile
  state.thinking = false;
  showEngineBoard(result.boardLines, placement);
  const move = result.bestmove;
  const played = move === '0000' ? null : playMove(state.game, move);
  showSearch(result, played?.san);
  if (!played) {
    say(`Morvane answered "${move}", which is no legal move here. Start a new game or take back.`);
    draw();
    return;
  }
  update(played.game, `Morvane played ${played.san}.`);
}

// Shows the position after ply of the game's moves; the latest one is live again.
function show(ply) {
  state.game = showPly(state.game, ply);
  state.promotion = null;
  dropMoveInput();
  announce(shownMoveText(state.game, draw().status));
}

const step = (delta) => show(shownPly(state.game) + delta);

// Keeps the game in the browser, for a reload, a restart or an update; says once when the
// browser refuses.
let keepingRefused = false;
function keep() {
  const refusal = keepGame(keptForm(state.game));
  if (refusal && !keepingRefused) say(refusal);
  keepingRefused = Boolean(refusal);
}

// The game kept by an earlier visit, as it was left (a link in the address that it did not
// start from comes first); a kept game that cannot be had is set aside with a sentence.
function resumeKeptGame() {
  const url = new URL(location.href);
  const kept = keptGame();
  if (gameOfLinkFragment(url.hash) && kept?.game?.link !== url.hash) {
    followLink(url);
  } else if (kept?.game && !changeGame(gameOfKept(kept.game), 'Your game is back')) {
    say('The kept game could not be played again, so a new game starts.');
  }
  if (kept?.problem) say(kept.problem);
}

// A link may carry a game (game.js); the address without one is the usual start.
function followLink(url) {
  const linked = gameOfLinkFragment(url.hash);
  if (linked) changeGame(linked);
  else if (url.hash === '') changeGame(startGame(START_FEN, { person: state.game.person }));
}

// The game as a .pgn file, dated today.
function savePgn() {
  const today = new Date().toISOString().slice(0, 10);
  const name = `morvane-${today}.pgn`;
  download(pgnFile(state.game, { today: today.replaceAll('-', '.'), engineName: engine.name }), name,
    'application/x-chess-pgn');
  say(`The game is saved as ${name}.`);
}

// --- Controls -----------------------------------------------------------------------------------

const newGame = () => changeGame(startGame(START_FEN, { person: $('side').value }));
$('new-game').addEventListener('click', newGame);
$('side').addEventListener('change', newGame);
$('take-back').addEventListener('click', () => {
  const game = takeBack(state.game);
  if (game === state.game) return;
  startAfresh();
  update(game, 'Taken back.');
});
$('flip').addEventListener('click', () => {
  state.game = flipBoard(state.game);
  turnBoard(state.game.orientation);
  keep();
});
$('first').addEventListener('click', () => show(0));
$('back').addEventListener('click', () => step(-1));
$('forward').addEventListener('click', () => step(1));
$('last').addEventListener('click', () => show(Infinity));
$('to-live').addEventListener('click', () => show(Infinity));
$('moves').addEventListener('click', (event) => {
  const button = event.target.closest('button.move');
  if (button) show(Number(button.dataset.ply));
});
$('copy-pgn').addEventListener('click', () => copy(chessOf(state.game).pgn(), 'PGN'));
$('save-pgn').addEventListener('click', savePgn);
$('copy-fen').addEventListener('click', () => copy(chessOf(state.game).fen(), 'FEN'));
$('copy-link').addEventListener('click', () => {
  const link = new URL(location.href);
  link.hash = linkOf(state.game);
  copy(link.href, 'Link');
});
for (const box of [$('pgn'), $('fen')]) box.addEventListener('input', () => { box.dataset.edited = 'yes'; });
$('start-fen').addEventListener('click', () => changeGame(gameOfFen($('fen').value)));
$('load-pgn').addEventListener('click', () => changeGame(gameOfPgn($('pgn').value)));

listenToPerson({
  state, view, draw, play: personMoves, showPly: show, step,
  waitForPiece(move) {
    state.promotion = move;
    takeMovesAsAllowed();
  },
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
