// The player's games, kept in the browser (localStorage) so that a reload, a browser restart
// or an update of the page finds them again, and the game a link carries.
//
// Each game is one item, `morvane:<folder>:game:<id>`, written only by the tab that plays it,
// so that two tabs never overwrite each other's games; <folder> is the page's folder on its
// site, so that two builds served at /stable/ and /beta/ keep their own games. An item
// holds { format, revision, stamp, after, updated, ...record } (game.js's recordOf).
// revision counts its writes, and stamp names each write (its revision and a random part):
// a tab that finds another stamp than the one it last wrote or read knows that another tab
// has played the same game meanwhile. after is the stamp a write replaced, so that a tab that
// sees its game's item change (a storage event) can tell whether the writer had seen its own
// last write. An item the page cannot read (damaged, or written by a newer version of the
// page) is left as it is and listed as unreadable; the page deletes an item only when the
// person deletes its game.

export const FORMAT = 2;        // changes when a record's fields change; older ones are migrated
const OLDER_KEY = 'morvane-game';  // the one game that the first format kept
const UCI_MOVE = /^[a-h][1-8][a-h][1-8][qrbn]?$/;
export const FULL = 'The browser\'s storage for this page is full';
export const REFUSED = 'This browser does not let the page keep games (some private windows do not)';

// The items of the page at the folder pathname names.
export const scopeOf = (pathname) => `morvane:${pathname.replace(/[^/]*$/, '')}:`;
export const gameKey = (scope, id) => `${scope}game:${id}`;

// Runs use(storage), localStorage by default: its value, or { refused } with why (FULL or
// REFUSED, a sentence without its full stop) when the browser refuses, and { full } when it
// refuses for want of room.
function stored(use, storage = () => globalThis.localStorage) {
  try {
    return use(storage());
  } catch (error) {
    const full = error?.name === 'QuotaExceededError' || error?.code === 22;
    return { refused: full ? FULL : REFUSED, full };
  }
}

// The stamp of a kept record (readItem's): the name of the write that made it.
export const versionOf = (record) => record.stamp ?? String(record.revision);

// What an item's text holds: { record } for a game, else { unreadable } with why: 'damaged'
// or 'newer' (a format this page does not know).
export function readItem(text) {
  let item;
  try {
    item = JSON.parse(text);
  } catch {
    return { unreadable: 'damaged' };
  }
  if (Number.isInteger(item?.format) && item.format > FORMAT) return { unreadable: 'newer' };
  return item?.format === FORMAT && isRecord(item) ? { record: item } : { unreadable: 'damaged' };
}

const isColour = (value) => value === 'w' || value === 'b';

function isRecord(item) {
  return typeof item.id === 'string' && typeof item.created === 'string' && Number.isInteger(item.revision) &&
    typeof item.startFen === 'string' && Array.isArray(item.moves) && item.moves.every((move) => UCI_MOVE.test(move)) &&
    isColour(item.person) && isColour(item.orientation) && (item.resigned === null || isColour(item.resigned)) &&
    typeof item.link === 'string' && Number.isInteger(item.loadedPlies) && item.loadedPlies >= 0 &&
    typeof item.result === 'string' && typeof item.opening === 'string' &&
    item.tags !== null && typeof item.tags === 'object' && !Array.isArray(item.tags) &&
    Object.values(item.tags).every((value) => typeof value === 'string') && isEnded(item.ended ?? null);
}

// A record's end given by a PGN (game.js): none, or a result with the Termination's words.
const isEnded = (ended) => ended === null ||
  (['1-0', '0-1', '1/2-1/2'].includes(ended?.result) && typeof ended.termination === 'string');

// What the item key holds (readItem): a record is named by its key, whatever id it holds
// (an item copied or edited by hand), so that it opens and is written back where it is.
function itemAt(key, text) {
  const read = readItem(text);
  const id = key.slice(key.indexOf(':game:') + ':game:'.length);
  return { key, text, ...(read.record && read.record.id !== id ? { record: { ...read.record, id } } : read) };
}

// Every game of the page, the newest change first: { key, record } or { key, unreadable,
// text }, or { refused }.
export function listGames(scope) {
  return stored((storage) => {
    const games = [];
    for (let i = 0; i < storage.length; i++) {
      const key = storage.key(i);
      if (!key?.startsWith(`${scope}game:`)) continue;
      games.push(itemAt(key, storage.getItem(key)));
    }
    const when = (game) => game.record?.updated ?? '';
    return games.sort((a, b) => when(b).localeCompare(when(a)) || a.key.localeCompare(b.key));
  });
}

// The game id names: { key, record }, { key, unreadable, text }, null when there is none, or
// { refused }.
export const readGame = (scope, id) => readStored(gameKey(scope, id));

// The item key, as readGame gives it.
export function readStored(key) {
  return stored((storage) => {
    const text = storage.getItem(key);
    return text === null ? null : itemAt(key, text);
  });
}

// Writes record as game record.id, changed at updated (now by default), whose item the tab
// last wrote or read as the stamp last (versionOf; null: there was none): { version, text },
// the new stamp and the item's text; { conflict } when the item has changed since (another tab
// played on, or deleted it: then { deleted } too), nothing written; or { refused }, and { full }
// when the browser's storage is full, nothing written.
export function writeGame(scope, record, last, updated = new Date().toISOString()) {
  return stored((storage) => {
    const key = gameKey(scope, record.id);
    const text = storage.getItem(key);
    const kept = text === null ? null : readItem(text).record;
    const now = text === null ? null : (kept ? versionOf(kept) : 'unreadable');
    if (now !== last) return { conflict: true, ...(text === null ? { deleted: true } : {}) };
    const revision = (kept?.revision ?? 0) + 1;
    const version = `${revision}-${Math.random().toString(36).slice(2, 10)}`;
    const written = JSON.stringify({
      format: FORMAT, revision, stamp: version, after: now, updated, ...record,
    });
    storage.setItem(key, written);
    return { version, text: written };
  });
}

// Whether the item text, written by another tab over the tab's own write last (a stamp), was
// written without that tab having seen it: the tab's last write is then in no item.
export function overwrote(text, last) {
  const { record } = readItem(text);
  return Boolean(record) && versionOf(record) !== last && record.after !== last;
}

// Deletes the item key (the person's choice), giving its text back for an undo; or { refused }.
export function removeItem(key) {
  return stored((storage) => {
    const text = storage.getItem(key);
    storage.removeItem(key);
    return { text };
  });
}

// Puts back an item deleted a moment ago: null, or { refused }.
export function restoreItem(key, text) {
  return stored((storage) => {
    storage.setItem(key, text);
    return null;
  });
}

// The one game that the page's first format kept, moved into the list as a record of this
// format (migrate(older) makes it, or gives null for a game it cannot play), or, when it
// cannot be read, set aside into the list as it was. Returns null, or { refused }.
export function migrateOlder(scope, migrate) {
  return stored((storage) => {
    const text = storage.getItem(OLDER_KEY);
    if (text === null) return null;
    let older = null;
    try {
      older = JSON.parse(text);
    } catch {
      // set aside below
    }
    const record = older?.format === 1 ? migrate(older) : null;
    const key = gameKey(scope, record?.id ?? `older-${Date.now().toString(36)}`);
    storage.setItem(key, record
      ? JSON.stringify({ format: FORMAT, revision: 1, updated: new Date().toISOString(), ...record })
      : text);
    storage.removeItem(OLDER_KEY);  // only once its copy is in the list
    return null;
  });
}

// The tab's own copy of a game that the browser's storage refused (in sessionStorage, which
// a reload keeps and the tab's closing drops), beside the stamp of its item as the tab last
// wrote or read it (null: none): null once written, or { refused }.
const unkeptKey = (scope, id) => `${scope}unkept:${id}`;
const session = () => globalThis.sessionStorage;
export function holdUnkept(scope, record, last) {
  return stored((storage) => {
    storage.setItem(unkeptKey(scope, record.id), JSON.stringify({ format: FORMAT, revision: 0, ...record, last }));
    return null;
  }, session);
}

export function dropUnkept(scope, id) {
  stored((storage) => storage.removeItem(unkeptKey(scope, id)), session);
}

// The games the tab holds for want of room, each { record, last }; none when it cannot tell.
export function unkeptGames(scope) {
  const held = stored((storage) => {
    const games = [];
    for (let i = 0; i < storage.length; i++) {
      const key = storage.key(i);
      if (!key?.startsWith(`${scope}unkept:`)) continue;
      const text = storage.getItem(key);
      const { record } = readItem(text);
      if (record && (record.last === null || typeof record.last === 'string')) games.push({ record, last: record.last });
    }
    return games;
  }, session);
  return Array.isArray(held) ? held : [];
}

// A setting of the page (the move sound): its value, or fallback.
export function setting(scope, name, fallback) {
  const value = stored((storage) => storage.getItem(`${scope}${name}`));
  return typeof value === 'string' ? value : fallback;
}

// Keeps a setting: null, or { refused }.
export function keepSetting(scope, name, value) {
  return stored((storage) => {
    storage.setItem(`${scope}${name}`, value);
    return null;
  });
}

// A link's fragment for a game: #fen=<FEN>, and &moves=<move>,<move>... when there are any.
export function linkFragment(startFen, moves) {
  return `#fen=${encodeURIComponent(startFen)}${moves.length ? `&moves=${moves.join(',')}` : ''}`;
}

// The game a link's fragment carries, { fen, moves }, { tooLong } with its count of moves when
// it holds more than most moves, or null when it carries none. Moves that are not UCI moves
// are kept, for the page to refuse.
export function gameOfLink(hash, most = Infinity) {
  const match = /^#fen=([^&]*)(?:&moves=(.*))?$/s.exec(hash);
  if (!match) return null;
  const text = match[2] ?? '';
  // Counted before it is split, so that a link of a million moves costs no more than a glance.
  if (text.length > (most + 1) * 6) return { tooLong: Math.floor(text.length / 6) };
  const moves = text ? text.split(',') : [];
  if (moves.length > most) return { tooLong: moves.length };
  let fen = match[1];
  try {
    fen = decodeURIComponent(fen);
  } catch {
    // taken as it stands
  }
  return { fen, moves };
}
