// The game as one value, and every change of it as a function from one game to the next. A
// game value is never changed, so it can be drawn, kept and compared freely. It carries its
// line (the SAN of each move and the FEN after each), made once when the value is made from
// the one before (one move more or fewer), so that no function plays the game again from its
// start, and none has a cache to fill.

/** 'w' or 'b': a side, as a FEN writes it. @typedef {'w' | 'b'} Colour */

/**
 * A game, as the page plays, draws and keeps it (recordOf: what is kept of it).
 * @typedef {object} Game
 * @property {string} id  its name in the list of games (newGameId)
 * @property {string} created  the time it began, as an ISO 8601 text
 * @property {string} startFen  the position it starts from
 * @property {readonly string[]} moves  the moves since, in UCI notation ('e2e4', 'e7e8q')
 * @property {readonly string[]} sans  the SAN of each of its moves ('e4', 'e8=Q+')
 * @property {readonly string[]} fens  the FEN of the start (fens[0]) and after each move
 * @property {Colour} person  the colour the person plays
 * @property {Readonly<Record<string, string>>} tags  the PGN tags, without Result, SetUp and FEN (which follow from the game)
 * @property {Colour} orientation  the colour at the board's foot
 * @property {string} link  the link's fragment it was started from ('' for none)
 * @property {number} loadedPlies  how many of its moves it came with (from a PGN or a link)
 * @property {Colour | null} resigned  the colour that resigned (null: none)
 * @property {{ result: string, termination: string } | null} ended  the end a PGN gave it that its moves do
 *   not show (a resignation, a time forfeit, a draw agreed, as its Result and Termination tags said), or null
 * @property {number | null} shown  the number of moves shown while looking back (null: the latest position)
 * @property {readonly number[]} hints  the plies at which the person asked Morvane for a hint (hint.js), in order
 * @property {import('./clock.js').Clock | null} clock  the game's clock (null: no time control)
 * @property {Colour | null} flagged  the colour whose time ran out (null: none)
 */

/** The tab's history entry: the game's id and the number of its moves shown.
 * @typedef {{ game: string, ply: number }} HistoryEntry */

/** A change of game from the person's input: the game, or a sentence that says why there is none.
 * @typedef {{ game: Game, problem?: undefined } | { game?: undefined, problem: string }} GameOrProblem */

import { Chess, DEFAULT_POSITION } from './vendor/chess.js/chess.js';
import { readClock, timeoutEnd } from './clock.js';
import { OPENING_PLIES, pgnText } from './pgn.js';
import { gameEnd, positionProblem, singleSpaced } from './rules.js';
import { gameOfLink, linkFragment } from './saved.js';

export const START_FEN = 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1';
// The longest link the page opens: 2,000 plies, more than any game played over the board.
export const LINK_MOVES = 2000;
const UCI_MOVE = /^[a-h][1-8][a-h][1-8][qrbn]?$/;
const DERIVED_TAGS = ['Result', 'SetUp', 'FEN'];
const ROSTER = { Event: '?', Site: '?', Date: '????.??.??', Round: '?', White: '?', Black: '?' };
// The tags in which a PGN the page writes carries what it keeps of a game beyond the moves and
// the usual tags (pgnOf), read back by recordOfPgn.
const PAGE_TAGS = ['MorvanePlayer', 'MorvaneLoaded', 'MorvaneCreated', 'MorvaneHints', 'MorvaneClock', 'MorvaneBoard',
  'MorvaneLink'];
// The page's name for the person in the PGN files it writes (pgnFile).
const PERSON_NAME = 'Player';
/** @type {Record<string, Colour | null>} */
const DECISIVE = { '1-0': 'w', '0-1': 'b', '1/2-1/2': null };

/** @type {(move: { from: string, to: string, promotion?: string }) => string} */
const uciOf = (move) => move.from + move.to + (move.promotion ?? '');
/** @type {(colour: Colour) => Colour} */
const other = (colour) => (colour === 'w' ? 'b' : 'w');
/** @type {(colour: Colour) => string} */
const colourName = (colour) => (colour === 'w' ? 'White' : 'Black');
const colourOfName = (name) => ({ White: 'w', Black: 'b' })[name] ?? null;

// Plays move (UCI, SAN or { from, to, promotion }) in chess: chess.js's move, or null when
// it is not legal there.
/** @param {Chess} chess @param {string | { from: string, to: string, promotion?: string }} move @returns {import('chess.js').Move | null} */
function playIn(chess, move) {
  const form = typeof move === 'string' && UCI_MOVE.test(move)
    ? { from: move.slice(0, 2), to: move.slice(2, 4), promotion: move[4] } : move;
  try {
    return chess.move(form);
  } catch {
    return null;
  }
}

function ownTags(tags) {
  return Object.fromEntries(Object.entries(tags).filter(([name]) => !DERIVED_TAGS.includes(name)));
}

// Plays moves from fen: the line and the moves in UCI notation, or the first move that is
// not legal there.
function lineFrom(fen, moves) {
  const chess = new Chess(fen);
  const line = { sans: [], fens: [chess.fen()], uci: [] };
  for (const move of moves) {
    const made = playIn(chess, move);
    if (!made) return { illegal: move };
    line.sans.push(made.san);
    line.fens.push(made.after);
    line.uci.push(uciOf(made));
  }
  return { line };
}

// chess.js standing at the position after ply of the game's moves: made afresh from its FEN,
// so it knows nothing of the moves before (the game's own functions below do).
/** @type {(game: Game, ply: number) => Chess} */
export const chessAt = (game, ply) => new Chess(game.fens[ply]);
/** @type {(game: Game) => boolean} */
export const isLive = (game) => game.shown === null;
/** @type {(game: Game) => number} */
export const shownPly = (game) => game.shown ?? game.moves.length;
/** @type {(game: Game) => readonly string[]} */
export const sansOf = (game) => game.sans;
/** @type {(game: Game, ply: number) => string} */
export const fenAt = (game, ply) => game.fens[ply];

// chess.js at the game's latest position, made once per game value. It belongs to the value:
// read it, never move in it.
const latest = new WeakMap();
/** @param {Game} game @returns {Chess} */
export function chessOf(game) {
  if (!latest.has(game)) latest.set(game, chessAt(game, game.moves.length));
  return latest.get(game);
}

// Whether the latest position has stood three times, the side to move and the rights the
// same (a FEN's first four fields; chess.js names an en passant square only where a capture
// is possible). Only the positions since the last capture or pawn move can repeat it.
/** @param {Game} game */
function repeated(game) {
  const { fens } = game;
  const key = (fen) => fen.split(' ').slice(0, 4).join(' ');
  const last = key(fens.at(-1));
  const since = Number(fens.at(-1).split(' ')[4]) || 0;
  let count = 0;
  for (let i = Math.max(0, fens.length - 1 - since); i < fens.length; i++) if (key(fens[i]) === last) count += 1;
  return count >= 3;
}

// How the game has ended ({ result, winner, reason }, rules.js), or null while it goes on.
const ends = new WeakMap();
/** @param {Game} game @returns {import('./rules.js').End | null} */
export function endOf(game) {
  if (!ends.has(game)) {
    const winner = game.resigned ? other(game.resigned) : null;
    ends.set(game, game.resigned
      ? { result: winner === 'w' ? '1-0' : '0-1', winner, reason: 'resignation' }
      : gameEnd(chessOf(game), repeated(game)) ??
        (game.flagged && timeoutEnd(fenAt(game, game.moves.length), game.flagged)) ?? givenEnd(game.ended));
  }
  return ends.get(game);
}

// The end a PGN gave a game (game.ended) as endOf tells it, or null for none.
function givenEnd(ended) {
  if (!ended) return null;
  return { result: ended.result, winner: DECISIVE[ended.result], reason: 'result', termination: ended.termination };
}

// The colour to move after the first plies moves.
/** @param {{ startFen: string, moves?: readonly string[] }} game @param {number} [plies] @returns {Colour} */
export function turnAfter(game, plies = game.moves.length) {
  const first = game.startFen.split(' ')[1] === 'b' ? 'b' : 'w';
  return plies % 2 ? other(first) : first;
}

// A name for a new game in the list: the time, and a random part for games begun in the
// same millisecond in two tabs.
export function newGameId(now = Date.now()) {
  return `${now.toString(36)}-${Math.random().toString(36).slice(2, 8)}`;
}

// A game from fen with moves (UCI or SAN) played since: { game }, or { problem } with a
// sentence when fen cannot start a game or a move is not legal there. The person plays
// person (by default the side to move after the moves), with the board turned to orientation
// (by default the person's colour). loadedPlies: how many of the moves it came with (all of
// them unless told).
/** @param {string} text @returns {GameOrProblem} */
export function startGame(text, {
  person = null, moves = [], tags = {}, link = '', orientation = null, loadedPlies = moves.length,
  resigned = null, ended = null, id = newGameId(), created = new Date().toISOString(), hints = [], clock = null,
  flagged = null,
} = {}) {
  const problem = positionProblem(text);
  if (problem) return { problem: `That position cannot start a game: ${problem}.` };
  const fen = singleSpaced(text);
  const { line, illegal } = lineFrom(fen, moves);
  if (!line) return { problem: `The move ${illegal} is not legal there.` };
  const colour = person ?? line.fens.at(-1).split(' ')[1];
  const game = {
    id, created, startFen: fen, moves: line.uci, person: colour, tags: ownTags(tags),
    orientation: orientation ?? colour, link, loadedPlies: Math.min(loadedPlies, moves.length), resigned, ended,
    shown: null, hints: Array.isArray(hints) ? hints.filter(Number.isInteger) : [],
    clock: readClock(clock), flagged: ['w', 'b'].includes(flagged) ? flagged : null, sans: line.sans, fens: line.fens,
  };
  return { game };
}

// The game after move (UCI or { from, to, promotion }) from its latest position, by either
// side, with the move's SAN: { game, san }, or null when it is not legal there or the game
// is over. A position looked back at stays shown.
/** @param {Game} game @param {string | { from: string, to: string, promotion?: string }} move @returns {{ game: Game, san: string } | null} */
export function playMove(game, move) {
  if (game.resigned || game.flagged || game.ended) return null;
  const made = playIn(new Chess(fenAt(game, game.moves.length)), move);
  if (!made) return null;
  const next = {
    ...game, moves: [...game.moves, uciOf(made)], sans: [...game.sans, made.san], fens: [...game.fens, made.after],
  };
  return { game: next, san: made.san };
}

// The game with its first plies moves, the latest position shown.
/** @param {Game} game @param {number} plies @param {Partial<Game>} changes @returns {Game} */
function cut(game, plies, changes = {}) {
  return {
    ...game, ...changes, moves: game.moves.slice(0, plies), sans: game.sans.slice(0, plies),
    fens: game.fens.slice(0, plies + 1), shown: null,
  };
}

// Whether the person has a move of theirs to take back.
/** @param {Game} game */
export function canTakeBack(game) {
  return !game.resigned && !game.flagged && game.moves.some((move, ply) => turnAfter(game, ply) === game.person);
}

// The game back at the person's last move: the engine's reply (if any) and that move go,
// and the latest position is shown.
/** @param {Game} game @returns {Game} */
export function takeBack(game) {
  if (!canTakeBack(game)) return game;
  let plies = game.moves.length;
  do plies -= 1; while (plies > 0 && turnAfter(game, plies) !== game.person);
  return cut(game, plies, { loadedPlies: Math.min(game.loadedPlies, plies), ended: null });
}

// The game resigned by the person, or as it was when it is already over.
/** @param {Game} game @returns {Game} */
export function resign(game) {
  if (endOf(game)) return game;
  return cut(game, game.moves.length, { resigned: game.person });
}

// The game showing the position after ply of its moves (clamped to the game), the latest
// position as live.
/** @param {Game} game @param {number} ply @returns {Game} */
export function showPly(game, ply) {
  const plies = game.moves.length;
  const shown = Math.max(0, Math.min(plies, ply));
  return { ...game, shown: shown === plies ? null : shown };
}

// The tab's history entry for the game as shown: its name and the position shown.
/** @type {(game: Game) => HistoryEntry} */
export const historyEntry = (game) => ({ game: game.id, ply: shownPly(game) });

// A game is one entry of the tab's history, which follows it as it changes (a move, a take
// back, a step through its moves): the entry to put in place of current, the tab's current
// entry, for game; null when current already says it, or names another game (whose entry it
// stays).
/** @param {HistoryEntry | null} current @param {Game} game @returns {HistoryEntry | null} */
export function entryFollowing(current, game) {
  const entry = historyEntry(game);
  if (current?.game !== game.id || current.ply === entry.ply) return null;
  return entry;
}

/** @param {Game} game @returns {Game} */
export function flipBoard(game) {
  return { ...game, orientation: other(game.orientation) };
}

// --- The game in the list, as a link and as PGN -------------------------------------------------

// The words of PGN movetext for sans played from startFen: "1." "e4" "e5" "2." "Nf3", from a
// start with Black to move "7..." "f6".
function movetextWords(startFen, sans) {
  const game = { startFen };
  let number = Number(startFen.split(' ')[5]) || 1;
  const words = [];
  sans.forEach((san, ply) => {
    const colour = turnAfter(game, ply);
    if (colour === 'w') words.push(`${number}.`);
    else if (ply === 0) words.push(`${number}...`);
    words.push(san);
    if (colour === 'b') number += 1;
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

// The game with its clock as clock (clock.js), the same game otherwise.
/** @param {Game} game @param {import('./clock.js').Clock} clock @returns {Game} */
export function withClock(game, clock) {
  return { ...game, clock };
}

// The game once colour's time has run out, or as it was when it is already over.
/** @param {Game} game @param {Colour} colour @returns {Game} */
export function timeUp(game, colour) {
  if (endOf(game)) return game;
  return cut(game, game.moves.length, { flagged: colour });
}

// The game noting that the person asked for a hint at its latest position.
/** @param {Game} game @returns {Game} */
export function withHint(game) {
  return { ...game, hints: [...game.hints, game.moves.length] };
}

// A game worth keeping: one with a move, or one that came from somewhere (a link, a PGN, a
// FEN). An untouched new game is not kept, so the list holds no empty games.
/** @type {(game: Game) => boolean} */
export const isWorthKeeping = (game) => game.moves.length > 0 || game.link !== '' ||
  game.startFen !== START_FEN || Object.keys(game.tags).length > 0 || game.resigned !== null || game.flagged !== null;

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

// The game as PGN. extraTags fill in what the game's tags leave open.
/** @param {Game} game @param {Record<string, string>} [extraTags] */
export function pgnOf(game, extraTags = {}) {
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

// A sentence on how the game ended, for the person who played it.
/** @param {Game} game */
export function endText(game, end = endOf(game)) {
  const result = end.result.replace('1/2-1/2', '½–½').replace('-', '–');
  if (end.reason === 'resignation') return `You resigned: Morvane wins (${result}).`;
  if (end.reason === 'result') {
    const how = end.winner ? `${colourName(end.winner)} wins` : 'Drawn';
    return `${how} (${result})${end.termination ? `: ${end.termination}` : ''}.`;
  }
  if (end.reason === 'time') {
    const whose = game.flagged === game.person ? 'Your' : 'Morvane\'s';
    const outcome = !end.winner ? 'a draw, as the other side cannot checkmate' : end.winner === game.person ? 'you win' : 'Morvane wins';
    return `${whose} time ran out: ${outcome} (${result}).`;
  }
  if (end.reason !== 'checkmate') return `Draw by ${end.reason} (${result}).`;
  // A game that came finished (from a PGN, say) was not played against Morvane here.
  const played = game.moves.length > game.loadedPlies;
  const winner = !played ? `${colourName(end.winner)} wins` : end.winner === game.person ? 'you win' : 'Morvane wins';
  return `Checkmate: ${winner} (${result}).`;
}

// The game under a new name in the list, begun now: the moves a tab made in a game that
// another tab has played on meanwhile are kept so, beside the other tab's.
/** @param {Game} game @returns {Game} */
export function asNewGame(game) {
  return { ...game, id: newGameId(), created: new Date().toISOString() };
}
