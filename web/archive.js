// The list of kept games as an archive: each game's entry (its players, date, result and first
// moves, in words and in a mark), and the games that match the player's search and filters, in
// the order chosen. A change of one game changes one entry: it is found and placed again by
// halving, so that keeping a move costs the same with 5 games kept or 5,000.
import { isPersonsGame, namesPlayers } from './game.js';
import { holdsRun, movesOf, parseSearch } from './search.js';

const colourName = (colour) => (colour === 'w' ? 'White' : 'Black');
const scoreOf = (result) => result.replace('1/2-1/2', '½–½').replace('-', '–');
const named = (name) => typeof name === 'string' && !/^[?\s]*$/.test(name);

// The game's date for the list and for ordering by date: a date tag of a game played elsewhere
// ("1999.01.20", "1999.??.??"), else when it began here (now: the time it is). { when: words,
// date: 'YYYY-MM-DD…' }.
const DAY = new Intl.DateTimeFormat('en-GB', { day: 'numeric', month: 'short', year: 'numeric', timeZone: 'UTC' });
const MONTH = new Intl.DateTimeFormat('en-GB', { month: 'short', year: 'numeric', timeZone: 'UTC' });
const SHORT = new Intl.DateTimeFormat('en-GB', { day: 'numeric', month: 'short', hour: '2-digit', minute: '2-digit' });
const CLOCK = new Intl.DateTimeFormat('en-GB', { hour: '2-digit', minute: '2-digit' });
const LOCAL_DAY = new Intl.DateTimeFormat('en-GB', { day: 'numeric', month: 'short', year: 'numeric' });
function dateOf(record, yours, now) {
  const tagged = /^(\d{4})\.(\d\d|\?\?)\.(\d\d|\?\?)$/.exec(record.tags.Date ?? '');
  if (tagged && !yours) {
    const [, year, month, day] = tagged;
    if (month === '??') return { when: year, date: year };
    const date = new Date(Date.UTC(Number(year), Number(month) - 1, day === '??' ? 1 : Number(day)));
    if (Number.isNaN(date.getTime())) return { when: year, date: year };
    return { when: (day === '??' ? MONTH : DAY).format(date), date: `${year}-${month}-${day}` };
  }
  // A game of the player's: its time when it began today or this year, as a mail box dates.
  const date = new Date(record.created);
  if (Number.isNaN(date.getTime())) return { when: 'Some time ago', date: '' };
  const when = date.toDateString() === now.toDateString() ? `Today, ${CLOCK.format(date)}`
    : date.getFullYear() === now.getFullYear() ? SHORT.format(date) : LOCAL_DAY.format(date);
  return { when, date: record.created };
}

// How the game stands for the list: { outcome, mark, word }. A game of the player's is won,
// lost, drawn or playing; one between other players is marked by its score.
function standingOf(record, yours) {
  const { result } = record;
  if (yours) {
    if (result === '*') return { outcome: 'playing', mark: '▶', word: 'Playing' };
    if (result === '1/2-1/2') return { outcome: 'drawn', mark: '½', word: 'Draw' };
    const won = (result === '1-0') === (record.person === 'w');
    return won ? { outcome: 'won', mark: '✓', word: 'Won' } : { outcome: 'lost', mark: '✗', word: 'Lost' };
  }
  if (result === '*') return { outcome: 'playing', mark: '*', word: 'Unfinished' };
  if (result === '1/2-1/2') return { outcome: 'drawn', mark: '½–½', word: 'Draw' };
  return result === '1-0' ? { outcome: 'white', mark: '1–0', word: 'White won' } : { outcome: 'black', mark: '0–1', word: 'Black won' };
}

// A kept item (saved.js's readItem, with its key) as an entry of the list: its key and id,
// its words (players, when, result, first moves, and the opening's name as kept: null when
// its record names none), its mark, and what ordering and searching read (now: the time it
// is, for the date's words).
// An item the page cannot read gets { unreadable } with a sentence instead of words.
export function entryOf(item, now = new Date()) {
  const { key, record } = item;
  if (!record) {
    return {
      key, id: null, record: null, updated: '', date: '', plies: -1,
      unreadable: item.unreadable === 'newer'
        ? 'A game kept by a newer version of this page, kept as it is: download it, or open this page\'s newer version.'
        : 'A kept game that could not be read, kept as it is: download it as text.',
    };
  }
  // A game whose tags name its players is listed under them; it is the player's own (its mark
  // theirs, its date when it began here, its side theirs) unless it came so and was not played on.
  const { White: white, Black: black } = record.tags;
  const others = namesPlayers(record.tags);
  const yours = isPersonsGame(record);
  const players = others ? `${named(white) ? white : '?'} – ${named(black) ? black : '?'}`
    : `You (${colourName(record.person)}) against Morvane`;
  const result = record.resigned ? `${scoreOf(record.result)}, you resigned`
    : record.result === '*' ? 'in progress' : scoreOf(record.result);
  const { when, date } = dateOf(record, yours, now);
  const plies = record.moves.length;
  const moves = Math.ceil((plies + (record.startFen.split(' ')[1] === 'b' ? 1 : 0)) / 2);
  return {
    key, id: record.id, record, yours, players, when, date, result, plies, updated: record.updated ?? '',
    length: moves === 1 ? '1 move' : `${moves} moves`, opening: record.opening || 'No move yet',
    named: typeof record.named === 'string' ? record.named : null,
    ...standingOf(record, yours),
    text: [players, ...Object.values(record.tags), record.named ?? '', record.result, scoreOf(record.result)].join('\n')
      .toLowerCase(),
  };
}

// The orders the list can show, each a comparison of two entries; unreadable items come last,
// and entries alike in what is compared come in the order of their keys.
const later = (a, b) => (a < b ? 1 : a > b ? -1 : 0);
export const ORDERS = {
  played: (a, b) => later(a.updated, b.updated),
  newest: (a, b) => later(a.date, b.date) || later(a.updated, b.updated),
  oldest: (a, b) => later(b.date, a.date) || later(b.updated, a.updated),
  longest: (a, b) => b.plies - a.plies || later(a.updated, b.updated),
  shortest: (a, b) => a.plies - b.plies || later(a.updated, b.updated),
};
const ordered = (compare) => (a, b) => Number(Boolean(a.unreadable)) - Number(Boolean(b.unreadable)) || compare(a, b) ||
  (a.key < b.key ? -1 : a.key > b.key ? 1 : 0);

// The player's choice of games: words and moves to search for, and filters by result
// ('any', 'won', 'lost', 'drawn', 'white': 1-0, 'black': 0-1), by side ('any', 'w', 'b': the
// player's colour, 'others': games between other players) and by state ('any', 'playing',
// 'finished'); and the order.
export const ANY = { search: '', result: 'any', side: 'any', state: 'any', order: 'played' };

const RESULTS = {
  won: (entry) => entry.outcome === 'won',
  lost: (entry) => entry.outcome === 'lost',
  drawn: (entry) => entry.record.result === '1/2-1/2',
  white: (entry) => entry.record.result === '1-0',
  black: (entry) => entry.record.result === '0-1',
};
const SIDES = {
  w: (entry) => entry.yours && entry.record.person === 'w',
  b: (entry) => entry.yours && entry.record.person === 'b',
  others: (entry) => !entry.yours,
};
const STATES = {
  playing: (entry) => entry.record.result === '*',
  finished: (entry) => entry.record.result !== '*',
};

// The move codes of entry's game (search.js), made once, when a search first names a move.
const codes = new WeakMap();
function codesOf(entry) {
  if (!codes.has(entry)) codes.set(entry, movesOf(entry.record.startFen, entry.record.moves));
  return codes.get(entry);
}

// Whether entry is among the games that choice and its search (search.js's parseSearch) pick.
function picks(choice, search, entry) {
  const filtered = choice.result !== 'any' || choice.side !== 'any' || choice.state !== 'any';
  if (entry.unreadable) return !filtered && search.words.length === 0 && search.runs.length === 0;
  if (filtered && !((RESULTS[choice.result]?.(entry) ?? true) && (SIDES[choice.side]?.(entry) ?? true) &&
    (STATES[choice.state]?.(entry) ?? true))) return false;
  if (!search.words.every((word) => entry.text.includes(word))) return false;
  if (search.runs.length === 0) return true;
  const [, side, , , , number] = entry.record.startFen.split(' ');
  return search.runs.every((run) => holdsRun(codesOf(entry), run, Number(number) || 1, side === 'b'));
}

// Halving: where entry goes in list, ordered by compare.
function placeOf(list, entry, compare) {
  let low = 0, high = list.length;
  while (low < high) {
    const middle = (low + high) >> 1;
    if (compare(list[middle], entry) < 0) low = middle + 1;
    else high = middle;
  }
  return low;
}

// The kept games, and those the player's choice picks, in its order.
export class Archive {
  #entries = new Map();
  #search = parseSearch('');
  #compare = ordered(ORDERS.played);
  choice = ANY;
  matching = [];

  get size() { return this.#entries.size; }
  entry(key) { return this.#entries.get(key) ?? null; }
  entries() { return this.#entries.values(); }

  // Every kept item (saved.js's listGames), read once.
  load(items) {
    this.#entries = new Map(items.map((item) => [item.key, entryOf(item)]));
    this.#pick();
  }

  // The choice changes (any of ANY's fields): the games it picks are found again.
  choose(changes) {
    this.choice = { ...this.choice, ...changes };
    this.#search = parseSearch(this.choice.search);
    this.#compare = ordered(ORDERS[this.choice.order] ?? ORDERS.played);
    this.#pick();
  }

  #pick() {
    this.matching = [...this.#entries.values()].filter((entry) => picks(this.choice, this.#search, entry)).sort(this.#compare);
  }

  // The item key holds now (null: none, it was deleted): its entry, or null.
  put(key, item) {
    const before = this.#entries.get(key);
    if (before) {
      const at = placeOf(this.matching, before, this.#compare);
      if (this.matching[at] === before) this.matching.splice(at, 1);
      this.#entries.delete(key);
    }
    if (!item) return null;
    const entry = entryOf({ ...item, key });
    this.#entries.set(key, entry);
    if (picks(this.choice, this.#search, entry)) this.matching.splice(placeOf(this.matching, entry, this.#compare), 0, entry);
    return entry;
  }
}
