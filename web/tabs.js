// Which game a tab plays. Each tab plays its own game: a reload finds it again (the tab's
// history entry names it), and a new tab takes up the latest unfinished game that no other
// tab holds (a Web Lock per game), or starts one. What the browser refused to keep of a tab's
// games is held in its session (saved.js) and written again when the page loads.
import { drawStorage, say } from './draw.js';
import { START_FEN, startGame } from './game.js';
import { openGame } from './flow.js';
import { followLink } from './history.js';
import { showGames } from './list.js';
import { gameOfRecord, recordOf } from './records.js';
import { gameOfLink, listGames, migrateOlder, readGame, unkeptGames, versionOf } from './saved.js';
import { chosenClock } from './timing.js';

/** @typedef {import('./state.js').Page} Page */

// The tab holds a Web Lock named after its game, so that a new tab takes up another game.
/** @param {Page} page @param {string} id */
export function holdGame({ state, scope }, id) {
  const name = `${scope}${id}`;
  if (state.held?.name === name || !navigator.locks) return;
  state.held?.release();
  // Released before the browser grants it, the lock is given back as soon as it is granted.
  const hold = { name, released: false, release() { hold.released = true; } };
  navigator.locks.request(name, () => (hold.released ? null : new Promise((release) => { hold.release = () => release(undefined); })))
    .catch(() => {});
  state.held = hold;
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
/** @param {Page} page @param {string} id @param {string} told @param {string} entry */
export function openKept(page, id, told, entry, ply = Infinity) {
  const item = readGame(page.scope, id);
  if (!item?.record) {
    return item?.unreadable ? 'That game could not be read; it stays in the list as it was.'
      : 'That game is no longer in the list.';
  }
  const opened = gameOfRecord(item.record);
  if (!opened.game) return `That game could not be played again (${opened.problem}); it stays in the list as it was.`;
  openGame(page, opened.game, told, { entry, item: itemOf(item.record), ply });
  return null;
}

const itemOf = (record) => ({ version: versionOf(record), plies: record.moves.length });

// Opens the tab's own game as it held it when the browser refused to keep it (held: saved.js's
// unkeptGames), at the position after ply of its moves: false when it cannot be played.
/** @param {Page} page */
function openHeld(page, held, ply) {
  const { game } = gameOfRecord(held.record);
  if (!game) return false;
  const kept = readGame(page.scope, game.id)?.record;
  const item = held.last === null ? null : { version: held.last, plies: kept?.moves.length ?? 0 };
  openGame(page, game, 'Your game is back', { entry: 'replace', item, kept: false, ply });
  return true;
}

// The tab's game when the page loads: a link in the address as a new game, else the tab's
// own game (a reload), else the latest unfinished game no other tab plays, else a new game.
// What could not be had is said once the game is there.
/** @param {Page} page */
export async function resume(page) {
  const { state, scope } = page;
  const migration = migrateOlder(scope, (older) => {
    const { game } = gameOfRecord({ ...older, loadedPlies: older.moves?.length ?? 0, resigned: null });
    return game ? recordOf(game) : null;
  });
  const listed = listGames(scope);
  showGames(listed.refused ? [] : listed, state.game.id);
  const linked = gameOfLink(location.hash) ? followLink(page, location.hash, 'replace') : null;
  const held = unkeptGames(scope);
  const { game: own, ply } = history.state ?? {};
  const ownHeld = held.find((game) => game.record.id === own);
  // The tab's own game: as it held it, else as kept, else an untouched new game under its name.
  let unopened = null;
  if (linked !== true && !(ownHeld && openHeld(page, ownHeld, ply)) && own) {
    unopened = readGame(scope, own) ? openKept(page, own, 'Your game is back', 'replace', ply) : openNew(page, own);
  }
  if (linked !== true && (!own || unopened)) {
    const others = await heldByOthers();
    const latest = listed.refused ? null
      : listed.find((item) => item.record?.result === '*' && !others.has(`${scope}${item.record.id}`));
    if (!latest || openKept(page, latest.record.id, 'Your game is back', 'replace')) openNew(page);
  }
  keepHeld(page, held.filter((game) => game !== ownHeld));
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
/** @param {Page} page */
function keepHeld({ scope, keeper }, games) {
  for (const { record, last } of games) {
    const { game } = gameOfRecord(record);
    if (!game) continue;
    const kept = readGame(scope, game.id)?.record;
    keeper.opened(game.id, last === null ? null : { version: last, plies: kept?.moves.length ?? 0 });
    keeper.keep(game);
  }
}

// An untouched new game for this tab (under the name id, a new one by default).
/** @param {Page} page @param {string} [id] */
export function openNew(page, id = undefined) {
  openGame(page, startGame(START_FEN, { person: page.state.game.person, id, clock: chosenClock() }).game, 'New game',
    { entry: 'replace' });
  return null;
}
