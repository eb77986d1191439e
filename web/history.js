// The tab's history. A game is one entry of it, as on the big chess sites: Back leaves the game
// in one press and Forward comes back to it with its moves whole; its entry ({ game: id, ply })
// follows it as it is played and stepped through, so a reload, Back and Forward find it in the
// list. A link in the address opens its game as a new one of the list.
import { say } from './draw.js';
import { entryFollowing, historyEntry, shownPly, START_FEN, startGame } from './game.js';
import { openGame, show } from './flow.js';
import { gameOfLinkFragment } from './records.js';
import { gameOfLink, readGame } from './saved.js';
import { openKept } from './tabs.js';

/** @typedef {import('./state.js').Page} Page */

const address = () => location.pathname + location.search;

// The tab's history entry for game as shown: a new one ('push') or the current one ('replace').
// The address loses any link it came with.
/** @param {Page} page @param {string} how @param {import('./game.js').Game} game */
export function writeEntry({ state }, how, game) {
  clearTimeout(state.entryTimer);
  state.entryTimer = null;
  if (how === 'push') history.pushState(historyEntry(game), '', address());
  else history.replaceState(historyEntry(game), '', address());
}

// The game's entry follows it: at once, or for a step through its moves (soon) at most every
// tenth of a second, the last step always, since browsers refuse history writes that come as
// fast as a key held down. A step whose entry is left before it is written (Back or Forward
// pressed within that tenth) is kept in state.unwritten, and its entry mended when the game's
// entry is come back to.
/** @param {Page} page */
export function followEntry(page, { soon = false } = {}) {
  const { state } = page;
  clearTimeout(state.entryTimer);
  state.entryTimer = null;
  const wait = soon ? state.entryWritten + 100 - performance.now() : 0;
  if (wait > 0) {
    state.entryTimer = setTimeout(() => followEntry(page), wait);
    return;
  }
  const entry = entryFollowing(history.state, state.game);
  if (!entry) return;
  history.replaceState(entry, '', address());
  state.entryWritten = performance.now();
}

// A link's game opens as a new game of the list, its entry in the tab's history the link's
// own: true. A link that cannot be opened changes nothing: the sentence that says why.
/** @param {Page} page @param {string} hash @param {string} entry */
export function followLink(page, hash, entry) {
  const linked = gameOfLinkFragment(hash);
  history.replaceState(history.state, '', address());
  if (linked?.problem) return `That link could not be opened: ${linked.problem} Nothing kept has changed.`;
  openGame(page, linked.game, 'The linked game', { entry });
  return true;
}

// Links in the address: each opens its game as a new one. Back and Forward go to the game and
// position of their history entry (an entry whose moves have since been taken back shows the
// latest position).
/** @param {Page} page */
export function listenToHistory(page) {
  const { state, scope } = page;
  window.addEventListener('hashchange', () => {
    if (!gameOfLink(location.hash)) return;
    const refusal = followLink(page, location.hash, 'replace');
    if (refusal !== true) say(refusal);
  });
  window.addEventListener('popstate', (event) => {
    const { game: id } = event.state ?? {};
    if (!id) return;
    if (id !== state.game.id && state.entryTimer !== null) {
      clearTimeout(state.entryTimer);
      state.entryTimer = null;
      state.unwritten.set(state.game.id, shownPly(state.game));
    }
    const ply = unwrittenPly(state, id) ?? event.state.ply ?? Infinity;
    if (id === state.game.id) show(page, ply);
    else {
      const unopened = openKept(page, id, 'Back to that game', 'none', ply);
      if (unopened === null) return;
      openGame(page, startGame(START_FEN, { person: state.game.person, id }).game, 'New game', { entry: 'none' });
      if (readGame(scope, id)) say(unopened);
    }
  });
}

// The ply of game id's step that its entry missed (state.unwritten), now written into the
// entry come back to; undefined when it missed none.
/** @param {import('./state.js').PageState} state @param {string} id */
function unwrittenPly(state, id) {
  const ply = state.unwritten.get(id);
  if (ply === undefined) return undefined;
  state.unwritten.delete(id);
  history.replaceState({ game: id, ply }, '', address());
  state.entryWritten = performance.now();
  return ply;
}
