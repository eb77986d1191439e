// The game as the page writes it down and reads it back: its record in the list of games
// (saved.js), its link, and its PGN, each of which gives the same game again.
import { DEFAULT_POSITION } from './vendor/chess.js/chess.js';
import { readClock } from './clock.js';
import {
  colourName, DECISIVE, DERIVED_TAGS, endOf, LINK_MOVES, newGameId, other, sansOf, startGame, turnAfter,
} from './game.js';
import { OPENING_PLIES, pgnText } from './pgn.js';
import { gameOfLink, linkFragment } from './saved.js';

/** @typedef {import('./game.js').Game} Game */
/** @typedef {import('./game.js').GameOrProblem} GameOrProblem */

const ROSTER = { Event: '?', Site: '?', Date: '????.??.??', Round: '?', White: '?', Black: '?' };
// The tags in which a PGN the page writes carries what it keeps of a game beyond the moves and
// the usual tags (pgnOf), read back by recordOfPgn.
const PAGE_TAGS = ['MorvanePlayer', 'MorvaneLoaded', 'MorvaneCreated', 'MorvaneHints', 'MorvaneClock', 'MorvaneBoard',
  'MorvaneLink'];
// The page's name for the person in the PGN files it writes (pgnFile).
const PERSON_NAME = 'Player';
const colourOfName = (name) => ({ White: 'w', Black: 'b' })[name] ?? null;

// The words of PGN movetext for sans played from startFen: "1." "e4" "e5" "2." "Nf3", from a
// start with Black to move "7..." "f6".
function movetextWords(startFen, sans) {
  let number = Number(startFen.split(' ')[5]) || 1;
  let colour = turnAfter({ startFen }, 0);
  const words = [];
  sans.forEach((san, ply) => {
    if (colour === 'w') words.push(`${number}.`);
    else if (ply === 0) words.push(`${number}...`);
    words.push(san);
    if (colour === 'b') number += 1;
    colour = other(colour);
  });
  return words;
}

// The first moves of a game of plies moves (sans: the first of them in SAN), to tell it
// apart in the list.
const openingText = (startFen, sans, plies) =>
  movetextWords(startFen, sans.slice(0, OPENING_PLIES)).join(' ') + (plies > OPENING_PLIES ? ' …' : '');
/** @type {(game: Game) => string} */
export const openingOf = (game) => openingText(game.startFen, sansOf(game), game.moves.length);

// Whether tags name a player of the game.
export const namesPlayers = (tags) => ['White', 'Black'].some((name) => tags[name] && tags[name] !== '?');

// Whether the person has played the game (or a record of it) against Morvane: one begun on
// the page, or one from elsewhere that they have played on or resigned. Another's game
// loaded from a PGN is listed under its own players.
/** @type {(game: Game) => boolean} */
export const isPersonsGame = (game) => !namesPlayers(game.tags) || game.moves.length > game.loadedPlies ||
  game.resigned !== null;

// What the page keeps of the game in the list (saved.js), with its result and first moves
// for the list to show without playing it again.
/** @param {Game} game */
export function recordOf(game) {
  const {
    id, created, startFen, moves, person, tags, orientation, link, loadedPlies, resigned, ended, hints, clock, flagged,
  } = game;
  return {
    id, created, startFen, moves, person, tags, orientation, link, loadedPlies, resigned, ended, hints, clock, flagged,
    result: endOf(game)?.result ?? '*', opening: openingOf(game),
  };
}

// The game of a kept record: { game } or { problem }. Records kept before games had an end
// given by a PGN have none.
export function gameOfRecord({
  id, created, startFen, moves, person, tags, orientation, link, loadedPlies, resigned, ended, hints, clock, flagged,
}) {
  return startGame(startFen, {
    id, created, person, moves, tags, orientation, link, loadedPlies, resigned, ended: ended ?? null, hints, clock, flagged,
  });
}

// A link's fragment for the game: its start position and moves.
/** @type {(game: Game) => string} */
export const linkOf = (game) => linkFragment(game.startFen, game.moves);

// The game a link's fragment carries, played to its latest move by the side to move then:
// { game }, { problem }, or null when the fragment carries no game.
/** @param {string} hash @returns {GameOrProblem | null} */
export function gameOfLinkFragment(hash) {
  const linked = gameOfLink(hash, LINK_MOVES);
  if (!linked) return null;
  if (linked.tooLong) {
    return { problem: `The link holds ${linked.tooLong.toLocaleString('en')} moves or more; the page opens links ` +
      `of up to ${LINK_MOVES.toLocaleString('en')} moves.` };
  }
  const fen = linked.fen.trim().split(/\s+/).join(' ');
  if (!fen) return { problem: 'The link holds no position.' };
  const empty = linked.moves.indexOf('');
  if (empty >= 0) {
    return { problem: `Move ${empty + 1} of the link is empty (two commas in a row, or a comma at an end).` };
  }
  return startGame(fen, { moves: linked.moves, link: hash.slice(0, 200) });
}

// A game from the text of the FEN box, the person playing the side to move.
/** @param {string} text @returns {GameOrProblem} */
export function gameOfFen(text) {
  const fen = text.trim().split(/\s+/).join(' ');
  if (!fen) return { problem: 'The FEN box is empty.' };
  return startGame(fen, { loadedPlies: 0 });
}

// --- PGN ----------------------------------------------------------------------------------------
//
// The page writes a game as PGN with the seven usual tags, SetUp and FEN for another start,
// the game's own tags, a Termination for an end the moves do not show (the person's
// resignation, or the end a PGN gave), and, for a game the person played, what only the
// page knows: the colour they played, how many moves the game came with, when it began, the
// board's side and its link (PAGE_TAGS). Reading such a PGN back (recordOfPgn) gives the same
// game, and writing it again the same text.

const tagDate = (iso) => iso.slice(0, 10).replaceAll('-', '.');
const isTime = (text) => typeof text === 'string' && /^\d{4}-\d\d-\d\dT/.test(text) && !Number.isNaN(Date.parse(text));

// The tags a PGN of the game gives the end end (endOf) in Termination, or null.
function terminationOf(game, end) {
  if (end?.reason === 'resignation') return `${colourName(game.resigned)} resigned`;
  if (end?.reason === 'time') return timeRanOut(game.flagged);
  return end?.termination || null;
}
const timeRanOut = (colour) => `${colourName(colour)}'s time ran out`;

// A clock (clock.js) in a tag: its base, increment, each side's time left and when the side
// to move's time started running ('-': stopped), in ms.
const clockText = ({ base, increment, left, since }) => `${base} ${increment} ${left.w} ${left.b} ${since ?? '-'}`;
function clockOfText(text = '') {
  const [base, increment, w, b, since] = text.split(' ').map(Number);
  return readClock({ base, increment, left: { w, b }, since });
}
// A clock's time control as PGN's TimeControl tag has it: seconds, and the increment.
const timeControlOf = ({ base, increment }) => `${base / 1000}+${increment / 1000}`;

// The page's own tags for the game ([name, value] pairs).
function pageTagsOf(game) {
  const tags = [];
  if (isPersonsGame(game)) {
    tags.push(['MorvanePlayer', colourName(game.person)]);
    if (game.loadedPlies > 0) tags.push(['MorvaneLoaded', String(game.loadedPlies)]);
    tags.push(['MorvaneCreated', game.created]);
    if (game.hints.length) tags.push(['MorvaneHints', game.hints.join(' ')]);
    if (game.clock) tags.push(['MorvaneClock', clockText(game.clock)]);
  }
  if (game.orientation !== game.person) tags.push(['MorvaneBoard', colourName(game.orientation)]);
  if (game.link) tags.push(['MorvaneLink', game.link]);
  return tags;
}

// The game as PGN. extraTags fill in what the game's tags leave open. Without them the text is
// made once per game value, since every draw of the page shows it.
const pgns = new WeakMap();
/** @param {Game} game @param {Record<string, string> | null} [extraTags] @returns {string} */
export function pgnOf(game, extraTags = null) {
  if (extraTags) return pgnWithTags(game, extraTags);
  if (!pgns.has(game)) pgns.set(game, pgnWithTags(game, {}));
  return pgns.get(game);
}

/** @param {Game} game @param {Record<string, string>} extraTags */
function pgnWithTags(game, extraTags) {
  const end = endOf(game);
  const setUp = game.startFen === DEFAULT_POSITION ? {} : { SetUp: '1', FEN: game.startFen };
  /** @type {Record<string, string>} */
  const tags = { ...ROSTER, Result: '*', ...setUp, ...game.tags };
  for (const [name, value] of Object.entries(extraTags)) if (/^[?.]*$/.test(tags[name] ?? '')) tags[name] = value;
  tags.Result = end?.result ?? '*';
  tags.Termination ??= terminationOf(game, end) ?? undefined;
  if (game.clock && isPersonsGame(game)) tags.TimeControl ??= timeControlOf(game.clock);
  if (tags.Termination === undefined) delete tags.Termination;
  return pgnText([...Object.entries(tags), ...pageTagsOf(game)], [...movetextWords(game.startFen, sansOf(game)), tags.Result]);
}

// The game as the text of a .pgn file: for the person's game its date (today, 'YYYY.MM.DD',
// unless it has one) and its players (the person as "Player" and the engine by its name,
// unless the tags name them); another's game as its PGN gave it.
/** @param {Game} game @param {{ today: string, engineName: string }} dates */
export function pgnFile(game, { today, engineName }) {
  if (!isPersonsGame(game)) return `${pgnOf(game)}\n`;
  const dated = /^\d{4}\.\d\d\.\d\d$/.test(game.tags.Date ?? '') ? {} : { Date: today };
  const players = game.person === 'w'
    ? { White: PERSON_NAME, Black: engineName } : { White: engineName, Black: PERSON_NAME };
  return `${pgnOf(game, { ...dated, ...players })}\n`;
}

// A kept record's game as the text of a .pgn file (pgnFile), dated the day it began; null when
// it cannot be played again.
export function pgnFileOfRecord(record, engineName) {
  const { game } = gameOfRecord(record);
  return game ? pgnFile(game, { today: tagDate(record.created), engineName }) : null;
}

// The tags of a record without the placeholders of the seven usual tags ("?"), and, for the
// person's game, without what the page filled in: the person's name and Morvane's and the date
// it began (pgnFile), the time control of its clock (pgnOf).
function ownTagsOf(tags, person, created, clock = null) {
  const kept = Object.fromEntries(Object.entries(tags).filter(([name, value]) =>
    ROSTER[name] !== value && !DERIVED_TAGS.includes(name) && !PAGE_TAGS.includes(name)));
  if (person && kept[colourName(person)] === PERSON_NAME) {
    delete kept[colourName(person)];
    if (/^Morvane\b/.test(kept[colourName(other(person))] ?? '')) delete kept[colourName(other(person))];
    if (kept.Date === tagDate(created)) delete kept.Date;
  }
  if (person && clock && kept.TimeControl === timeControlOf(clock)) delete kept.TimeControl;
  return kept;
}

// The record (recordOf) of a game read from a PGN (pgn.js's playedGame). A game the page wrote
// comes back as it was; another's game is played on, if at all, by the side to move, under a
// new name id and begun at created (now). Its result stands as the PGN gave it when its moves
// do not end it (a resignation, a time forfeit, a draw agreed).
export function recordOfPgn(read, { id = newGameId(), created = new Date().toISOString() } = {}) {
  const { tags: given, startFen, moves, sans, end } = read;
  const person = colourOfName(given.MorvanePlayer);
  const loadedPlies = person ? Math.min(moves.length, Number.parseInt(given.MorvaneLoaded, 10) || 0) : moves.length;
  const side = person ?? turnAfter({ startFen }, moves.length);
  const began = person && isTime(given.MorvaneCreated) ? given.MorvaneCreated : created;
  const clock = person ? clockOfText(given.MorvaneClock) : null;
  const tags = ownTagsOf(given, person, began, clock);
  const result = given.Result ?? '*';
  let resigned = null, flagged = null, ended = null;
  if (!end && result in DECISIVE) {
    const termination = tags.Termination ?? '';
    delete tags.Termination;
    const loser = DECISIVE[result] ? other(DECISIVE[result]) : null;
    if (person && person === loser && termination === `${colourName(loser)} resigned`) resigned = loser;
    else if (person && ['w', 'b'].some((colour) => termination === timeRanOut(colour))) flagged = colourOfName(termination.split("'")[0]);
    else ended = { result, termination };
  }
  const hints = person && given.MorvaneHints ? given.MorvaneHints.split(' ').map(Number).filter(Number.isInteger) : [];
  return {
    id, created: began, startFen, moves, person: side, tags, orientation: colourOfName(given.MorvaneBoard) ?? side,
    link: given.MorvaneLink ?? '', loadedPlies, resigned, ended, hints, clock, flagged,
    result: end?.result ?? (result in DECISIVE ? result : '*'), opening: openingText(startFen, sans, moves.length),
  };
}

// What makes a record the same game as another: the moves from the same start with the same
// result, and for the person's game its side and the time it began, for another's its tags.
export function identityOf(record) {
  const mine = isPersonsGame(record);
  const tags = mine ? `${record.person} ${record.created}`
    : JSON.stringify(Object.entries(ownTagsOf(record.tags, null, '')).sort());
  return [record.startFen, record.moves.join(' '), record.result, record.resigned ?? '-', tags].join('\n');
}
