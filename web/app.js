// The page's side of a game against Morvane: it wires the game (game.js, a value changed
// only by pure functions), the view drawn from it (view.js, draw.js, board.js), the person's
// input (input.js), the engine in its Web Worker (engine.js) and the list of games kept in
// the browser (saved.js).
//
// The order of events is the same for every change: the game becomes the new value, the page
// is drawn from its view, the game is kept, the change is told, then the next turn starts
// (nextTurn), which asks the engine for its move when it is the engine's turn. A change of
// game (a new game, a FEN, a PGN, a link, a change of side, a game opened from the list, Back
// and Forward) first clears what belonged to the game before (startAfresh): a search under
// way, the promotion dialog, the panes and the messages.
//
// Each tab plays its own game: the tab's history entry names it and the position shown
// ({ game: id, ply }), so a reload, Back and Forward find it in the list; a new tab takes up
// the latest unfinished game that no other tab holds (a Web Lock per game), or starts one.
// A game is one entry of the tab's history, as on the big chess sites: Back leaves it in one
// press and Forward comes back to it with its moves whole; its entry follows it as it is
// played and stepped through (the board's ‹ › and the arrow keys step through its moves).
//
// Nothing is final in one tap: Resign asks first, and a take back can be undone until the
// game changes otherwise. A control that a change disables or removes hands the keyboard
// focus on (focus.js).
import { $ } from './dom.js';
import { dropMoveInput, showArrow, showLook, startBoard, takeMovesWhenSettled, turnBoard } from './board.js';
import {
  announce, copy, download, drawPage, drawStatus, drawStorage, forgetEdits, say, sayBesideMoveBox,
  sayOnBoard, showEngineBoard, showPlayedMove, showSearch, statusOfChange,
} from './draw.js';
import { Engine, placementOfBoardLines } from './engine.js';
import { keepingFocus } from './focus.js';
import {
  asNewGame, chessOf, endOf, entryFollowing, fenAt, flipBoard, gameOfFen, gameOfLinkFragment, gameOfRecord,
  historyEntry, isLive, isWorthKeeping, linkOf, pgnFile, pgnFileOfRecord, pgnOf, playMove, recordOf, resign, showPly,
  shownPly, START_FEN, startGame, takeBack, timeUp, turnAfter, withClock, withHint,
} from './game.js';
import {
  afterMove, clockAsLeft, clockOf, controlOf, drawClocks, started, stoppedNote, stopped, timeLeft,
} from './clock.js';
import { drawHint, hintOf, isHintFor } from './hint.js';
import { chooseGames } from './choosing.js';
import { importPgn, importSentences, textOfFile } from './importing.js';
import { drawReview, review } from './review.js';
import { listenToPerson, onBoardInput } from './input.js';
import { Keeper } from './keeping.js';
import { gameChanged, markCurrent, nameOpenings, openingsArrived, showGames } from './list.js';
import { drawSides } from './material.js';
import { drawOpening, listedOpening, OPENING_PLIES, openingOfGame } from './openings.js';
import {
  gameKey, gameOfLink, keepSetting, listGames, migrateOlder, readGame, readItem, readStored, removeItem, restoreItem,
  scopeOf, setting, unkeptGames, versionOf,
} from './saved.js';
import { pageState } from './state.js';
import { offerLooks } from './themes.js';
import { lastEngineMove, shownMoveText, viewOf } from './view.js';

// The button that event (a click) came from, as selector picks it out, or null.
const buttonAt = (event, selector) => /** @type {HTMLButtonElement | null} */ (event.target.closest(selector));
const colourName = (colour) => (colour === 'w' ? 'White' : 'Black');
const scope = scopeOf(location.pathname);
const TITLE = document.title;

/** @type {import('./state.js').PageState} */
const state = pageState(startGame(START_FEN).game);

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
// person's move when they may move. A control the drawing disables or hides hands the focus on.
function draw() {
  return keepingFocus(() => {
    const shown = view();
    drawPage(shown, state.game.person);
    drawBeside(shown.mayMove);
    $('undo-take-back').hidden = !(state.takenBack.length > 0 && isLive(state.game));
    takeMovesAsAllowed();
    return shown;
  }, nextFocus);
}

const boardFocus = () => $('board').querySelector('svg[tabindex]');

// Where the focus goes from a control that can no longer hold it: back in the game, the board.
function nextFocus(control) {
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
function drawBeside(mayMove = view().mayMove) {
  keepingFocus(() => {
    const game = state.game, ply = shownPly(game);
    drawSides(fenAt(game, ply), game.orientation, game.person);
    drawClock();
    drawOpening(game.id, (at) => fenAt(game, at), ply, drawNamed);
    const hint = isHintFor(state.hint, game) ? state.hint : null;
    drawHint({ hint, asking: state.hinting, mayAsk: mayMove && !hint }, showArrow);
  }, nextFocus);
}

// --- The clock ------------------------------------------------------------------------------------

// Whether the game's clock runs: it has one, the game goes on, and the clock is started.
const clockRuns = (game) => Boolean(game.clock) && game.clock.since !== null && !endOf(game);

function drawClock() {
  const game = state.game;
  drawClocks(game.clock, turnAfter(game), Date.now(), clockRuns(game));
}

// The game after a move by mover: its clock, if any, charged for the move and passed on.
const timed = (game, mover) => (game.clock ? withClock(game, afterMove(game.clock, mover, Date.now())) : game);

// The game with its clock started again from now (for the side to move), as when it is opened:
// as the page left it when it went away (its note), else from what was kept.
function clockStarted(game) {
  if (!game.clock || endOf(game)) return game;
  const left = clockAsLeft(setting(scope, 'stopped-clock', ''), game.id, game.moves.length, game.clock);
  return withClock(game, started(stopped(left, turnAfter(game), Date.now()), Date.now()));
}

// Each tick the clocks are drawn; the side to move whose time is up has lost (or drawn, when
// the other side cannot mate), and the game ends so, kept.
function tick() {
  const game = state.game;
  if (!clockRuns(game)) return;
  const turn = turnAfter(game);
  if (timeLeft(game.clock, turn, turn, Date.now()) > 0) {
    drawClock();
    return;
  }
  startAfresh();
  const ended = timeUp(withClock(game, stopped(game.clock, turn, Date.now())), turn);
  update(ended, turn === game.person ? 'Your time is up.' : 'Morvane\'s time is up.');
}
setInterval(tick, 100);

// The clock stops while the page is away (closed, reloaded, put aside by the browser), and is
// kept so; it runs again when the page is back.
window.addEventListener('pagehide', () => {
  if (!clockRuns(state.game)) return;
  const game = state.game;
  state.game = withClock(game, stopped(game.clock, turnAfter(game), Date.now()));
  keepSetting(scope, 'stopped-clock', stoppedNote(game.id, game.moves.length, state.game.clock));
  keep();
});
window.addEventListener('pageshow', (event) => {
  if (event.persisted) state.game = clockStarted(state.game);
});

// The time control chosen for new games: a clock, or null for none; a custom one that cannot
// be read is said, and the game has none.
function chosenClock() {
  const choice = $('time-control').value;
  if (!choice) return null;
  const control = controlOf(choice === 'custom' ? $('custom-control').value : choice);
  if ('problem' in control) {
    say(control.problem);
    return null;
  }
  return clockOf(control);
}

// --- The review ----------------------------------------------------------------------------------

// Reviews the game as it stands, in the background: the engine is asked only while the game's
// own search and a hint leave it free; the board takes moves throughout.
async function startReview() {
  stopReview();
  const stop = new AbortController();
  /** @type {import('./state.js').Review} */
  const shown = { stop, rows: [], planned: 0, done: false };
  state.review = shown;
  drawReview(shown);
  try {
    const reviewed = state.game;
    const rows = await review(reviewed, {
      think: (fen, moves) => thinkOnBoard(reviewed, moves.length),
      // A failed engine is "free": its answer is the failure, which ends the review.
      free: () => Boolean(engine.failure) || (state.engineReady && !state.thinking && !state.hinting),
      signal: stop.signal,
      progress(rows, planned) {
        Object.assign(shown, { rows, planned });
        drawReview(shown);
      },
    });
    if (!rows) return;
    shown.done = true;
    drawReview(shown);
    announce(document.getElementById('review-summary').textContent);
  } catch {
    if (state.review === shown) stopReview();  // the engine's failure is said in the status
  }
}

// Stops the review under way, at once: its search is given up, its pane emptied.
function stopReview() {
  if (!state.review) return;
  const { stop, done } = state.review;
  state.review = null;
  stop.abort();
  if (!done && !state.thinking && !state.hinting) engine.giveUp();
  drawReview(null);
}

// "Ask Morvane": the engine's move for the person's position, shown as a hint and noted in the
// game's record. The answer counts only for the position it was asked in: a move played, a
// change of game or a step back meanwhile gives it up or drops it.
async function askMorvane() {
  if (!view().mayMove || state.hinting) return;
  const asked = state.game, generation = state.generation;
  state.hinting = true;
  drawBeside();
  let result = null;
  try {
    result = await thinkOnBoard(asked, asked.moves.length);
  } catch {
    // given up for the game's own search, another board (said), or the engine failed (said in the status)
  }
  if (generation !== state.generation) return;
  state.hinting = false;
  const current = state.game;
  if (result && current.id === asked.id && current.moves.length === asked.moves.length) {
    state.hint = hintOf(asked, result.bestmove);
    if (state.hint) {
      state.game = withHint(current);
      keep();
      announce(`Hint: Morvane would play ${state.hint.san}.`);
    }
  }
  drawBeside();
}

function drawNamed() {
  drawBeside();
  openingsArrived();
}

// The game's record as kept, with the name of the opening it has reached when the table of
// openings is there (else the list finds it from the moves).
function recordToKeep(game) {
  const named = openingOfGame(game.id, (at) => fenAt(game, at), game.moves.length, drawNamed);
  return { ...recordOf(game), ...(named === undefined ? {} : { named }) };
}

function takeMovesAsAllowed() {
  takeMovesWhenSettled(state.game.person, () => view().mayMove, onBoardInput, () => drawStatus(view()));
}

// The game becomes game, drawn, kept (unless it is as kept already) and told (told, then the
// status), then the next turn. A game that ends here is reviewed at once, in the background.
function update(game, told, { kept = false, undoable = false } = {}) {
  const ending = game.id === state.game.id && !endOf(state.game) && Boolean(endOf(game));
  state.game = game;
  if (!undoable) state.takenBack = [];
  followEntry();
  const shown = draw();
  if (!kept) keep();
  announce(`${told} ${shown.status}`);
  nextTurn();
  if (ending) startReview();
}

// What belongs to the game as it was goes: a search under way is given up, and the promotion
// dialog, the messages and the engine's panes go now.
function startAfresh() {
  engine.giveUp();
  sayBesideMoveBox('');
  sayOnBoard('');
  forgetEdits();
  state.generation += 1;
  state.thinking = false;
  state.promotion = null;
  state.hint = null;
  state.hinting = false;
  stopReview();
  dropMoveInput();
  say('');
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
function openGame(opened, told, { entry = 'push', item = null, kept = Boolean(item), ply = Infinity } = {}) {
  startAfresh();
  const game = clockStarted(showPly(opened, ply));
  keeper.opened(game.id, item);
  holdGame(game.id);
  if (entry !== 'none') writeEntry(entry, game);
  turnBoard(game.orientation);
  update(game, `${told}: you play ${colourName(game.person)}.`, { kept });
  showPlayedMove(lastEngineMove(game));
  markCurrent(game.id);
}

// The tab's history entry for game as shown: a new one ('push') or the current one ('replace').
// The address loses any link it came with.
function writeEntry(how, game) {
  clearTimeout(entryTimer);
  const address = location.pathname + location.search;
  if (how === 'push') history.pushState(historyEntry(game), '', address);
  else history.replaceState(historyEntry(game), '', address);
}

// The game's entry follows it: at once, or for a step through its moves (soon) at most every
// tenth of a second, the last step always, since browsers refuse history writes that come as
// fast as a key held down.
let entryTimer = null;
let entryWritten = 0;
function followEntry({ soon = false } = {}) {
  clearTimeout(entryTimer);
  const wait = soon ? entryWritten + 100 - performance.now() : 0;
  if (wait > 0) {
    entryTimer = setTimeout(followEntry, wait);
    return;
  }
  const entry = entryFollowing(history.state, state.game);
  if (!entry) return;
  history.replaceState(entry, '', location.pathname + location.search);
  entryWritten = performance.now();
}

// Starts the game made from the person's input ({ game } or { problem }, game.js): false, with
// the problem said and the game as it was, when there is none.
/** @param {import('./game.js').GameOrProblem} made @param {string} [told] */
function changeGame({ game, problem }, told = 'New game') {
  if (problem) {
    say(`${problem} The game is unchanged.`);
    return false;
  }
  openGame(game, told);
  return true;
}

// The person's move: played in the game, drawn, then the engine's turn.
function personMoves(move) {
  const played = playMove(state.game, move);
  if (!played) return;
  say('');
  sayBesideMoveBox('');
  sayOnBoard('');
  $('move-text').value = '';
  update(timed(played.game, state.game.person), `You played ${played.san}.`);
  moveSound();
}

// After every change and once the engine is ready: the engine's turn, if it is its move in
// a game that goes on.
function nextTurn() {
  const game = state.game;
  if (state.engineReady && !state.thinking && !endOf(game) && turnAfter(game) !== game.person) engineTurn();
}

// Every move Morvane gives is for the board its own board lines show: one for another board than
// the page's is neither played nor shown (a hint, a review's move), and said.
const ANOTHER_BOARD = 'Morvane searched another board than the one shown here, so its move is neither played nor shown.';
const placementAfter = (game, ply) => fenAt(game, ply).split(' ')[0];

// Morvane's search of the position after ply of game's moves: rejects when its board lines
// show another board.
async function thinkOnBoard(game, ply) {
  const result = await engine.think(game.startFen, game.moves.slice(0, ply));
  if (placementOfBoardLines(result.boardLines) !== placementAfter(game, ply)) {
    say(ANOTHER_BOARD);
    throw new Error(ANOTHER_BOARD);
  }
  return result;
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
  if (placementOfBoardLines(result.boardLines) !== placement) {
    say(`${ANOTHER_BOARD} Take back, or start a new game.`);
    draw();
    return;
  }
  const move = result.bestmove;
  const played = move === '0000' ? null : playMove(state.game, move);
  showSearch(result, played?.san);
  if (!played) {
    say(`Morvane answered "${move}", which is no legal move here. Start a new game or take back.`);
    draw();
    return;
  }
  sayOnBoard('');
  update(timed(played.game, turnAfter(state.game)), `Morvane played ${played.san}.`);
  moveSound();
  if (document.hidden) document.title = `Your move · ${TITLE}`;
}

// Shows the position after ply of the game's moves; the latest one is live again.
function show(ply) {
  state.game = showPly(state.game, ply);
  state.promotion = null;
  dropMoveInput();
  followEntry({ soon: true });
  announce(shownMoveText(state.game, draw().status));
}

const step = (delta) => show(shownPly(state.game) + delta);

// --- The list of games --------------------------------------------------------------------------

// Keeps the game in the list, for a reload, a restart or an update (keeping.js). When another
// tab has played the same game meanwhile, this tab's moves become a game of their own; what
// the browser refuses to keep (its storage full) is said until it is kept.
function keep() {
  if (isWorthKeeping(state.game)) keeper.keep(state.game);
}

const keeper = new Keeper(scope, {
  record: recordToKeep,
  say,
  ownMoves(game) {
    if (game.id !== state.game.id) return asNewGame(game);
    state.game = asNewGame(state.game);
    holdGame(state.game.id);
    writeEntry('replace', state.game);
    return state.game;
  },
  changed(id) {
    drawStorage(keeper.unkeptSentence(state.game.id));
    markCurrent(state.game.id);
    gameChanged(gameKey(scope, id));  // its entry alone is drawn again
  },
});

// The opening a kept game reached, for the list's games kept before their records named it:
// from its first moves, so that each game costs the same at any length.
function fenAtOfRecord({ startFen, moves }) {
  const { game } = startGame(startFen, { moves: moves.slice(0, OPENING_PLIES) });
  return game ? (at) => fenAt(game, at) : null;
}
nameOpenings((record) => listedOpening(record, fenAtOfRecord, drawNamed, true));

// The tab holds a Web Lock named after its game, so that a new tab takes up another game.
let held = null;
function holdGame(id) {
  const name = `${scope}${id}`;
  if (held?.name === name || !navigator.locks) return;
  held?.release();
  // Released before the browser grants it, the lock is given back as soon as it is granted.
  const hold = { name, released: false, release() { hold.released = true; } };
  navigator.locks.request(name, () => (hold.released ? null : new Promise((release) => { hold.release = () => release(undefined); })))
    .catch(() => {});
  held = hold;
}

async function heldByOthers() {
  try {
    return new Set((await navigator.locks.query()).held.map((lock) => lock.name));
  } catch {
    return new Set();
  }
}

// Opens the kept game id (from the tab's history entry or the list) at the position after ply
// of its moves: null, or the sentence that says why not (it is not kept, or cannot be read or
// played; the item then stays as it is), for the caller to say once a game is shown.
function openKept(id, told, entry, ply = Infinity) {
  const item = readGame(scope, id);
  if (!item?.record) {
    return item?.unreadable ? 'That game could not be read; it stays in the list as it was.'
      : 'That game is no longer in the list.';
  }
  const opened = gameOfRecord(item.record);
  if (!opened.game) return `That game could not be played again (${opened.problem}); it stays in the list as it was.`;
  openGame(opened.game, told, { entry, item: itemOf(item.record), ply });
  return null;
}

const itemOf = (record) => ({ version: versionOf(record), plies: record.moves.length });

// Opens the tab's own game as it held it when the browser refused to keep it (held: saved.js's
// unkeptGames), at the position after ply of its moves: false when it cannot be played.
function openHeld(held, ply) {
  const { game } = gameOfRecord(held.record);
  if (!game) return false;
  const kept = readGame(scope, game.id)?.record;
  const item = held.last === null ? null : { version: held.last, plies: kept?.moves.length ?? 0 };
  openGame(game, 'Your game is back', { entry: 'replace', item, kept: false, ply });
  return true;
}

// The tab's game when the page loads: a link in the address as a new game, else the tab's
// own game (a reload), else the latest unfinished game no other tab plays, else a new game.
// What could not be had is said once the game is there.
async function resume() {
  const migration = migrateOlder(scope, (older) => {
    const { game } = gameOfRecord({ ...older, loadedPlies: older.moves?.length ?? 0, resigned: null });
    return game ? recordOf(game) : null;
  });
  const listed = listGames(scope);
  showGames(listed.refused ? [] : listed, state.game.id);
  const linked = gameOfLink(location.hash) ? followLink(location.hash, 'replace') : null;
  const held = unkeptGames(scope);
  const { game: own, ply } = history.state ?? {};
  const ownHeld = held.find((game) => game.record.id === own);
  // The tab's own game: as it held it, else as kept, else an untouched new game under its name.
  let unopened = null;
  if (linked !== true && !(ownHeld && openHeld(ownHeld, ply)) && own) {
    unopened = readGame(scope, own) ? openKept(own, 'Your game is back', 'replace', ply) : openNew(own);
  }
  if (linked !== true && (!own || unopened)) {
    const others = await heldByOthers();
    const latest = listed.refused ? null
      : listed.find((item) => item.record?.result === '*' && !others.has(`${scope}${item.record.id}`));
    if (!latest || openKept(latest.record.id, 'Your game is back', 'replace')) openNew();
  }
  keepHeld(held.filter((game) => game !== ownHeld));
  const lost = own && !ownHeld && state.game.id === own ? ply - state.game.moves.length : 0;
  if (typeof linked === 'string') say(linked);
  else if (unopened) say(unopened);
  else if (migration?.refused) {
    say(`${migration.refused}, so the game an earlier version of this page kept is not in the list yet: it stays ` +
      'where it was, and comes into the list at a later visit once there is room.');
  } else if (lost > 0) {
    say(`The last ${lost === 1 ? 'move' : `${lost} moves`} played in this tab before the reload could not be kept ` +
      '(the browser refused them), so this game goes on from its last kept move.');
  } else if (listed.refused) drawStorage(`${listed.refused}.`);
  else if (listed.some((item) => item.unreadable)) say('A kept game could not be read: it stays in the list as it was.');
}

// The other games this tab held when the browser refused them, written again: kept now, or
// said.
function keepHeld(games) {
  for (const { record, last } of games) {
    const { game } = gameOfRecord(record);
    if (!game) continue;
    const kept = readGame(scope, game.id)?.record;
    keeper.opened(game.id, last === null ? null : { version: last, plies: kept?.moves.length ?? 0 });
    keeper.keep(game);
  }
}

// An untouched new game for this tab (under the name id, a new one by default).
function openNew(id = undefined) {
  openGame(startGame(START_FEN, { person: state.game.person, id, clock: chosenClock() }).game, 'New game',
    { entry: 'replace' });
  return null;
}

// A link's game opens as a new game of the list, its entry in the tab's history the link's
// own: true. A link that cannot be opened changes nothing: the sentence that says why.
function followLink(hash, entry) {
  const linked = gameOfLinkFragment(hash);
  history.replaceState(history.state, '', location.pathname + location.search);
  if (linked?.problem) return `That link could not be opened: ${linked.problem} Nothing kept has changed.`;
  openGame(linked.game, 'The linked game', { entry });
  return true;
}

// The game deleted from the list, with an undo beside the list; the room it leaves keeps what
// the browser refused before.
function deleteGame(key) {
  const removed = removeItem(key);
  if (removed.refused) {
    $('games-message').textContent = `${removed.refused}, so the game is not deleted.`;
    return;
  }
  state.deleted = { key, ...(removed.text ? { text: removed.text } : {}) };
  $('games-message').textContent = 'The game is deleted. ';
  $('undo-delete').hidden = false;
  keepingFocus(() => {
    gameChanged(key);
    keeper.retry();
  }, () => [$('undo-delete')]);
}

// Puts the deleted game back; when the browser refuses, the undo stays, and says why.
function undoDelete() {
  if (!state.deleted) return;
  const { key } = state.deleted;
  const restored = restoreItem(state.deleted.key, state.deleted.text);
  if (restored?.refused) {
    $('games-message').textContent = `${restored.refused}, so the deleted game is not back yet. Delete another ` +
      'game to make room, then choose Undo again; until then, a download of all games includes it. ';
    return;
  }
  state.deleted = null;
  $('games-message').textContent = 'The game is back in the list.';
  keepingFocus(() => {
    $('undo-delete').hidden = true;
    gameChanged(key);
  }, () => [$('games').querySelector(`button[data-key="${CSS.escape(key)}"]`), $('download-all')]);
}

const today = () => new Date().toISOString().slice(0, 10);

const pgnOfItem = (item) => pgnFileOfRecord(item.record, engine.name);

function downloadItem(key) {
  const item = readStored(key);
  if (!item || item.refused) return;
  const pgn = item.record && pgnOfItem(item);
  if (pgn) download(pgn, `morvane-${item.record.created.slice(0, 10)}.pgn`, 'application/x-chess-pgn');
  else download(item.text, `morvane-kept-game-${today()}.txt`, 'text/plain');
}

// Every game as one PGN file: those in the list, those the browser refused to keep, and the
// one deleted a moment ago while the browser refuses to put it back.
function downloadAll() {
  const listed = listGames(scope);
  const deleted = state.deleted?.text ? readItem(state.deleted.text) : {};
  const items = [...(listed.refused ? [] : listed), ...(deleted.record ? [deleted] : [])];
  const unkept = keeper.unkeptGames();
  if (items.length === 0 && unkept.length === 0) {
    say('There is no kept game to download yet.');
    return;
  }
  const dates = { engineName: engine.name };
  const pgns = [
    ...unkept.map((game) => pgnFile(game, { ...dates, today: game.created.slice(0, 10).replaceAll('-', '.') })),
    ...items.filter((item) => item.record).map(pgnOfItem).filter(Boolean),
  ];
  download(pgns.join('\n'), `morvane-games-${today()}.pgn`, 'application/x-chess-pgn');
  const unreadable = items.length + unkept.length - pgns.length;
  $('games-message').textContent = `${pgns.length} games saved as one PGN file.` +
    (unreadable ? ` ${unreadable} that could not be read are downloaded one by one from the list.` : '');
  $('undo-delete').hidden = !state.deleted;
}

// The game as a .pgn file, dated today.
function savePgn() {
  const name = `morvane-${today()}.pgn`;
  download(pgnFile(state.game, { today: today().replaceAll('-', '.'), engineName: engine.name }), name,
    'application/x-chess-pgn');
  say(`The game is saved as ${name}.`);
}

// --- PGN in: the games of a text or a file into the list ------------------------------------------

// Keeps the games of a PGN text (text(), which may take a moment, as a file's does) in the
// list, showing how far it has got after a moment: of several, those the person chooses; one
// game alone is opened. empty: what is said when the text holds nothing. One PGN at a time:
// its buttons are busy meanwhile.
async function loadPgn(text, empty) {
  const buttons = [$('load-pgn'), $('open-pgn-file')];
  if (buttons[0].hasAttribute('aria-busy')) return;
  for (const button of buttons) button.setAttribute('aria-busy', 'true');
  try {
    await keepPgn(await text(), empty);
  } finally {
    $('pgn-progress').hidden = true;
    for (const button of buttons) button.removeAttribute('aria-busy');
  }
}

async function keepPgn(text, empty) {
  if (!text.trim()) {
    say(empty);
    return;
  }
  const progress = $('pgn-progress');
  const shownAfter = performance.now() + 300;
  say('Reading the PGN…');
  const outcome = await importPgn(scope, text, {
    onProgress(share) {
      progress.value = share;
      progress.hidden = performance.now() < shownAfter;
    },
    choose: chooseGames,
  });
  const listed = listGames(scope);
  showGames(listed.refused ? [] : listed);
  const only = outcome.read === 1 && !outcome.problems.length ? (outcome.added[0] ?? outcome.already[0]) : null;
  if (only) openKept(only.id, 'The game from the PGN', 'push');
  say(importSentences(outcome));
}

// --- Heard: a short sound for each move, which the person may turn off -------------------------

let audio = null;
function moveSound() {
  if (!$('sound').checked || !audio) return;
  const tone = audio.createOscillator(), gain = audio.createGain();
  tone.frequency.value = 660;
  gain.gain.setValueAtTime(0.15, audio.currentTime);
  gain.gain.exponentialRampToValueAtTime(0.001, audio.currentTime + 0.08);
  tone.connect(gain).connect(audio.destination);
  tone.start();
  tone.stop(audio.currentTime + 0.08);
}
// Browsers start sound only after a gesture of the person's.
for (const type of ['pointerdown', 'keydown']) {
  document.addEventListener(type, () => { audio ??= new AudioContext(); }, { once: true, capture: true });
}
$('sound').checked = setting(scope, 'sound', 'on') === 'on';
$('sound').addEventListener('change', () => {
  const refused = keepSetting(scope, 'sound', $('sound').checked ? 'on' : 'off')?.refused;
  if (refused) say(`${refused}, so the page forgets this choice at a reload.`);
});
document.addEventListener('visibilitychange', () => {
  if (!document.hidden) document.title = TITLE;
});

offerLooks(showLook);

// --- Controls -----------------------------------------------------------------------------------

const newGame = () => changeGame(startGame(START_FEN, { person: $('side').value, clock: chosenClock() }));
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
  startAfresh();
  state.takenBack.push(before);
  update(clockStarted(game), 'Taken back: Undo take back puts the moves back.', { undoable: true });
  showPlayedMove(lastEngineMove(game));
});
$('undo-take-back').addEventListener('click', () => {
  const before = state.takenBack.pop();
  if (!before) return;
  startAfresh();
  update(clockStarted(before), 'The moves taken back are back.', { undoable: true });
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
  startAfresh();
  keepingFocus(() => update(resign(state.game), 'You resigned.'), () => [$('new-game')]);
});
$('flip').addEventListener('click', () => {
  state.game = flipBoard(state.game);
  turnBoard(state.game.orientation);
  drawBeside();
  keep();
});
// The step buttons stay focusable at either end (aria-disabled), so the focus never drops.
$('first').addEventListener('click', () => show(0));
$('back').addEventListener('click', () => step(-1));
$('forward').addEventListener('click', () => step(1));
$('last').addEventListener('click', () => show(Infinity));
$('to-live').addEventListener('click', () => keepingFocus(() => show(Infinity), nextFocus));
$('moves').addEventListener('click', (event) => {
  const button = buttonAt(event, 'button.move');
  if (button) show(Number(button.dataset.ply));
});
$('copy-pgn').addEventListener('click', () => copy(pgnOf(state.game), 'PGN'));
$('save-pgn').addEventListener('click', savePgn);
$('copy-fen').addEventListener('click', () => copy(chessOf(state.game).fen(), 'FEN'));
$('copy-link').addEventListener('click', () => {
  const link = new URL(location.href);
  link.hash = linkOf(state.game);
  copy(link.href, 'Link');
});
for (const box of [$('pgn'), $('fen')]) box.addEventListener('input', () => { box.dataset.edited = 'yes'; });
$('start-fen').addEventListener('click', () => changeGame(gameOfFen($('fen').value)));
$('load-pgn').addEventListener('click', () => loadPgn(() => $('pgn').value, 'The PGN box is empty: paste a game into it first.'));
$('open-pgn-file').addEventListener('click', () => $('pgn-file').click());
$('pgn-file').addEventListener('change', () => {
  const files = [...$('pgn-file').files];
  $('pgn-file').value = '';
  loadPgn(async () => (await Promise.all(files.map(textOfFile))).join('\n\n'), 'That file holds no game.');
});
$('games').addEventListener('click', (event) => {
  const button = buttonAt(event, 'button[data-action]');
  if (!button || button.getAttribute('aria-disabled') === 'true') return;
  const { action, key, id } = button.dataset;
  if (action === 'open') {
    const refused = openKept(id, 'Your game from the list', 'push');
    say(refused ?? '');
    if (!refused) boardFocus()?.focus({ preventScroll: true });  // the game opened: on to its board
  }
  else if (action === 'download') downloadItem(key);
  else if (action === 'delete') deleteGame(key);
});
$('undo-delete').addEventListener('click', undoDelete);
$('hint').addEventListener('click', askMorvane);
$('review').addEventListener('click', startReview);
drawReview(null);
$('download-all').addEventListener('click', downloadAll);
$('storage-download').addEventListener('click', downloadAll);
// The board takes no move while it is not the person's turn: a click on it says why.
$('board').addEventListener('pointerdown', () => {
  const { refusal } = view();
  if (refusal && !state.promotion) sayOnBoard(refusal);
});

listenToPerson({
  state, view, draw, play: personMoves, showPly: show, step,
  waitForPiece(move) {
    state.promotion = move;
    takeMovesAsAllowed();
  },
});

// Links in the address: each opens its game as a new one (above). Back and Forward go to
// the game and position of their history entry (an entry whose moves have since been taken
// back shows the latest position).
window.addEventListener('hashchange', () => {
  if (!gameOfLink(location.hash)) return;
  const refusal = followLink(location.hash, 'replace');
  if (refusal !== true) say(refusal);
});
window.addEventListener('popstate', (event) => {
  const { game: id, ply = Infinity } = event.state ?? {};
  if (!id) return;
  if (id === state.game.id) show(ply);
  else {
    const unopened = openKept(id, 'Back to that game', 'none', ply);
    if (unopened === null) return;
    openGame(startGame(START_FEN, { person: state.game.person, id }).game, 'New game', { entry: 'none' });
    if (readGame(scope, id)) say(unopened);
  }
});
window.addEventListener('pagehide', () => keeper.flush());
// Other tabs' changes to the list show in this one; a write of one of this tab's games made
// without seeing this tab's own is found here (keeping.js).
window.addEventListener('storage', (event) => {
  if (event.storageArea !== localStorage) return;
  if (event.key === null) {
    const listed = listGames(scope);
    showGames(listed.refused ? [] : listed);
  } else if (event.key.startsWith(gameKey(scope, ''))) {
    keeper.changedElsewhere(event.key, event.newValue);
    gameChanged(event.key);
  }
});

if ('serviceWorker' in navigator) {
  navigator.serviceWorker.register('sw.js').catch(() => {});  // the page works without it
}

startBoard();
draw();
resume();
