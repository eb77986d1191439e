// The page's side of a game against Morvane: it makes the page (its state, state.js; the
// engine in its Web Worker, engine.js; the keeper of its games, keeping.js) and hands it to
// the modules that act for it:
// - the game's flow (flow.js): each change of the game, drawn, kept and told, then the next
//   turn, which asks the engine for its move when it is the engine's turn;
// - the page drawn from the game's view (screen.js, with view.js, draw.js and board.js);
// - the controls and the person's input on the board (controls.js, input.js);
// - what the person asks Morvane beside the game: a hint and a review (asking.js);
// - the clock (timing.js), the move sound (sound.js);
// - the tab's history (history.js) and which game the tab plays (tabs.js);
// - the list of games kept in the browser (games.js, list.js), the games as PGN files
//   (downloads.js) and PGN read into the list (pgn_in.js).
// No module does anything when it is imported; this one, the page's script, starts the page.
import { showLook, startBoard } from './board.js';
import { listenToControls } from './controls.js';
import { say } from './draw.js';
import { Engine } from './engine.js';
import { nextTurn } from './flow.js';
import { START_FEN, startGame } from './game.js';
import { keeperOf, listenToList } from './games.js';
import { listenToHistory } from './history.js';
import { listenToPgnIn } from './pgn_in.js';
import { scopeOf } from './saved.js';
import { draw } from './screen.js';
import { soundOf } from './sound.js';
import { pageState } from './state.js';
import { resume } from './tabs.js';
import { offerLooks } from './themes.js';
import { startClock } from './timing.js';

// Starts the page: the board, the engine (until it has answered "readyok" the page says so and
// takes no move; its failure, at any time, is said in the status line), the controls, and the
// tab's game (tabs.js's resume).
export function startPage() {
  startBoard();
  const scope = scopeOf(location.pathname);
  /** @type {import('./state.js').Page} */
  const page = {
    state: pageState(startGame(START_FEN).game), engine: new Engine('morvane.worker.js'), keeper: null, scope,
    title: document.title, sound: soundOf(scope),
  };
  page.keeper = keeperOf(page);
  page.engine.ready.then(() => {
    page.state.engineReady = true;
    performance.mark('morvane-ready');
    draw(page);
    nextTurn(page);
  }, () => {});
  page.engine.onfailure = (failure) => {
    say(failure.message);
    draw(page);
  };
  startClock(page);
  offerLooks(showLook);
  listenToControls(page);
  listenToPgnIn(page);
  listenToList(page);
  listenToHistory(page);
  if ('serviceWorker' in navigator) {
    navigator.serviceWorker.register('sw.js').catch(() => {});  // the page works without it
  }
  draw(page);
  resume(page);
}

startPage();
