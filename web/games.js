// The tab's games in the list kept in the browser: each change of the tab's game kept
// (keeping.js), a game deleted with an undo, the list's buttons, and other tabs' changes to the
// list shown in this one.
import { $, buttonAt } from './dom.js';
import { drawStorage, say } from './draw.js';
import { keepingFocus } from './focus.js';
import { asNewGame, fenAt, isWorthKeeping, startGame } from './game.js';
import { downloadAll, downloadItem } from './downloads.js';
import { writeEntry } from './history.js';
import { Keeper } from './keeping.js';
import { gameChanged, listenToFinding, markCurrent, nameOpenings, showGames } from './list.js';
import { listedOpening, OPENING_PLIES, openingOfGame } from './openings.js';
import { recordOf } from './records.js';
import { gameKey, listGames, removeItem, restoreItem } from './saved.js';
import { boardFocus, drawNamed } from './screen.js';
import { holdGame, openKept } from './tabs.js';

/** @typedef {import('./state.js').Page} Page */

// Keeps the game in the list, for a reload, a restart or an update (keeping.js). When another
// tab has played the same game meanwhile, this tab's moves become a game of their own; what
// the browser refuses to keep (its storage full) is said until it is kept.
/** @param {Page} page */
export function keep({ state, keeper }) {
  if (isWorthKeeping(state.game)) keeper.keep(state.game);
}

// The game's record as kept, with the name of the opening it has reached when the table of
// openings is there (else the list finds it from the moves).
/** @param {Page} page @param {import('./game.js').Game} game */
function recordToKeep(page, game) {
  const named = openingOfGame(game.id, (at) => fenAt(game, at), game.moves.length, () => drawNamed(page));
  return { ...recordOf(game), ...(named === undefined ? {} : { named }) };
}

// The keeper of the page's games.
/** @param {Page} page @returns {Keeper} */
export function keeperOf(page) {
  const { state, scope } = page;
  const keeper = new Keeper(scope, {
    record: (game) => recordToKeep(page, game),
    say,
    ownMoves(game) {
      if (game.id !== state.game.id) return asNewGame(game);
      state.game = asNewGame(state.game);
      holdGame(page, state.game.id);
      writeEntry(page, 'replace', state.game);
      return state.game;
    },
    changed(id) {
      drawStorage(keeper.unkeptSentence(state.game.id));
      markCurrent(state.game.id);
      gameChanged(gameKey(scope, id));  // its entry alone is drawn again
    },
  });
  return keeper;
}

// The opening a kept game reached, for the list's games kept before their records named it:
// from its first moves, so that each game costs the same at any length.
function fenAtOfRecord({ startFen, moves }) {
  const { game } = startGame(startFen, { moves: moves.slice(0, OPENING_PLIES) });
  return game ? (at) => fenAt(game, at) : null;
}

// The game deleted from the list, with an undo beside the list; the room it leaves keeps what
// the browser refused before.
/** @param {Page} page @param {string} key */
function deleteGame({ state, keeper }, key) {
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
/** @param {Page} page */
function undoDelete({ state }) {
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

// The list's buttons (open, download, delete, undo, download all), its search, filters and
// order, its names of openings, and other tabs' changes: those to the list show in this one; a write of one of
// this tab's games made without seeing this tab's own is found here (keeping.js).
/** @param {Page} page */
export function listenToList(page) {
  const { scope, keeper } = page;
  nameOpenings((record) => listedOpening(record, fenAtOfRecord, () => drawNamed(page), true));
  listenToFinding();
  $('games').addEventListener('click', (event) => {
    const button = buttonAt(event, 'button[data-action]');
    if (!button || button.getAttribute('aria-disabled') === 'true') return;
    const { action, key, id } = button.dataset;
    if (action === 'open') {
      const refused = openKept(page, id, 'Your game from the list', 'push');
      say(refused ?? '');
      if (!refused) boardFocus()?.focus({ preventScroll: true });  // the game opened: on to its board
    }
    else if (action === 'download') downloadItem(page, key);
    else if (action === 'delete') deleteGame(page, key);
  });
  $('undo-delete').addEventListener('click', () => undoDelete(page));
  $('download-all').addEventListener('click', () => downloadAll(page));
  $('storage-download').addEventListener('click', () => downloadAll(page));
  window.addEventListener('pagehide', () => keeper.flush());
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
}
