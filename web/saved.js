// The player's games, kept in the browser (localStorage) so that a reload, a browser restart
// or an update of the page finds them again, and the game a link carries.
//
// Each game is one item, `morvane:<folder>:game:<id>`, written only by the tab that plays it,
// so that two tabs never overwrite each other's games; <folder> is the page's folder on its
// site, so that two builds served at /stable/ and /beta/ keep their own games. An item
// holds { format, revision, updated, ...record } (game.js's recordOf). revision counts its
// writes: a tab that finds another number than the one it last wrote knows that another tab
// has played the same game meanwhile. An item the page cannot read (damaged, or written by
// a newer version of the page) is left as it is and listed as unreadable; the page deletes
// an item only when the person deletes its game.

export const FORMAT = 2;        // changes when a record's fields change; older ones are migrated
const OLDER_KEY = 'morvane-game';  // the one game that the first format kept
const UCI_MOVE = /^[a-h][1-8][a-h][1-8][qrbn]?$/;
const FULL = 'The browser\'s storage for this page is full, so this game\'s latest moves are not kept. ' +
  'Download your games, then delete old ones in the list below; the game is kept again once there is room.';
const REFUSED = 'This browser does not let the page keep games (some private windows do not), ' +
  'so a reload starts afresh. Download a game to keep it.';

// The items of the page at the folder pathname names.
export const scopeOf = (pathname) => `morvane:${pathname.replace(/[^/]*$/, '')}:`;
const gameKey = (scope, id) => `${scope}game:${id}`;

// Runs use(localStorage): its value, or { refused } with a sentence when the browser refuses.
function stored(use) {
  try {
    return use(globalThis.localStorage);
  } catch (error) {
    const full = error?.name === 'QuotaExceededError' || error?.code === 22;
    return { refused: full ? FULL : REFUSED, full };
  }
}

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

// Every game of the page, the newest change first: { key, record } or { key, unreadable,
// text }, or { refused }.
export function listGames(scope) {
  return stored((storage) => {
    const games = [];
    for (let i = 0; i < storage.length; i++) {
      const key = storage.key(i);
      if (!key?.startsWith(`${scope}game:`)) continue;
      const text = storage.getItem(key);
      games.push({ key, text, ...readItem(text) });
    }
    const when = (game) => game.record?.updated ?? '';
    return games.sort((a, b) => when(b).localeCompare(when(a)) || a.key.localeCompare(b.key));
  });
}

// The game id names: { key, record }, { key, unreadable, text }, null when there is none, or
// { refused }.
export function readGame(scope, id) {
  return stored((storage) => {
    const key = gameKey(scope, id);
    const text = storage.getItem(key);
    return text === null ? null : { key, text, ...readItem(text) };
  });
}

// Writes record as game record.id, whose item the tab last wrote at revision (0: never),
// changed at updated (now by default): { revision } for the item's new revision; { conflict }
// when the item has changed since (another tab played on), nothing written; or { refused }
// with a sentence, and { full } when the browser's storage is full.
export function writeGame(scope, record, revision, updated = new Date().toISOString()) {
  return stored((storage) => {
    const key = gameKey(scope, record.id);
    const text = storage.getItem(key);
    const now = text === null ? 0 : (readItem(text).record?.revision ?? -1);
    if (now !== revision) return { conflict: true };
    const next = revision + 1;
    storage.setItem(key, JSON.stringify({ format: FORMAT, revision: next, updated, ...record }));
    return { revision: next };
  });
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

// A setting of the page (the move sound): its value, or fallback.
export function setting(scope, name, fallback) {
  const value = stored((storage) => storage.getItem(`${scope}${name}`));
  return typeof value === 'string' ? value : fallback;
}

export function keepSetting(scope, name, value) {
  stored((storage) => storage.setItem(`${scope}${name}`, value));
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
