// The game's clock on the page: drawn each tick, charged for each move, stopped while the page
// is away and started again when it is back; a side whose time is up has lost (clock.js).
import {
  afterMove, clockAsLeft, clockOf, controlOf, drawClocks, started, stoppedNote, stopped, timeLeft,
} from './clock.js';
import { $ } from './dom.js';
import { say } from './draw.js';
import { endOf, timeUp, turnAfter, withClock } from './game.js';
import { startAfresh, update } from './flow.js';
import { keep } from './games.js';
import { keepSetting, setting } from './saved.js';

/** @typedef {import('./state.js').Page} Page */
/** @typedef {import('./game.js').Game} Game */

// Whether the game's clock runs: it has one, the game goes on, and the clock is started.
/** @param {Game} game */
const clockRuns = (game) => Boolean(game.clock) && game.clock.since !== null && !endOf(game);

/** @param {Page} page */
export function drawClock({ state }) {
  const game = state.game;
  drawClocks(game.clock, turnAfter(game), Date.now(), clockRuns(game));
}

// The game after a move by mover: its clock, if any, charged for the move and passed on.
/** @type {(game: Game, mover: import('./game.js').Colour) => Game} */
export const timed = (game, mover) => (game.clock ? withClock(game, afterMove(game.clock, mover, Date.now())) : game);

// The game with its clock started again from now (for the side to move), as when it is opened:
// as the page left it when it went away (its note), else from what was kept.
/** @param {Page} page @param {Game} game @returns {Game} */
export function clockStarted({ scope }, game) {
  if (!game.clock || endOf(game)) return game;
  const left = clockAsLeft(setting(scope, 'stopped-clock', ''), game.id, game.moves.length, game.clock);
  return withClock(game, started(stopped(left, turnAfter(game), Date.now()), Date.now()));
}

// Each tick the clocks are drawn; the side to move whose time is up has lost (or drawn, when
// the other side cannot mate), and the game ends so, kept.
/** @param {Page} page */
function tick(page) {
  const game = page.state.game;
  if (!clockRuns(game)) return;
  const turn = turnAfter(game);
  if (timeLeft(game.clock, turn, turn, Date.now()) > 0) {
    drawClock(page);
    return;
  }
  startAfresh(page);
  const ended = timeUp(withClock(game, stopped(game.clock, turn, Date.now())), turn);
  update(page, ended, turn === game.person ? 'Your time is up.' : 'Morvane\'s time is up.');
}

// Starts the clocks' ticks. The clock stops while the page is away (closed, reloaded, put
// aside by the browser), and is kept so; it runs again when the page is back.
/** @param {Page} page */
export function startClock(page) {
  const { state, scope } = page;
  setInterval(() => tick(page), 100);
  window.addEventListener('pagehide', () => {
    if (!clockRuns(state.game)) return;
    const game = state.game;
    state.game = withClock(game, stopped(game.clock, turnAfter(game), Date.now()));
    keepSetting(scope, 'stopped-clock', stoppedNote(game.id, game.moves.length, state.game.clock));
    keep(page);
  });
  window.addEventListener('pageshow', (event) => {
    if (event.persisted) state.game = clockStarted(page, state.game);
  });
}

// The time control chosen for new games: a clock, or null for none; a custom one that cannot
// be read is said, and the game has none.
export function chosenClock() {
  const choice = $('time-control').value;
  if (!choice) return null;
  const control = controlOf(choice === 'custom' ? $('custom-control').value : choice);
  if ('problem' in control) {
    say(control.problem);
    return null;
  }
  return clockOf(control);
}
