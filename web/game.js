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

import { Chess } from './vendor/chess.js/chess.js';
import { readClock, timeoutEnd } from './clock.js';
import { gameEnd, positionProblem, singleSpaced } from './rules.js';

export const START_FEN = 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1';
// The longest link the page opens: 2,000 plies, more than any game played over the board.
export const LINK_MOVES = 2000;
const UCI_MOVE = /^[a-h][1-8][a-h][1-8][qrbn]?$/;
// The tags that follow from the game, which its tags leave out.
export const DERIVED_TAGS = ['Result', 'SetUp', 'FEN'];
// The side a PGN result gives the game to (null: a draw).
/** @type {Record<string, Colour | null>} */
export const DECISIVE = { '1-0': 'w', '0-1': 'b', '1/2-1/2': null };

/** @type {(move: { from: string, to: string, promotion?: string }) => string} */
const uciOf = (move) => move.from + move.to + (move.promotion ?? '');
/** @type {(colour: Colour) => Colour} */
export const other = (colour) => (colour === 'w' ? 'b' : 'w');
/** @type {(colour: Colour) => string} */
export const colourName = (colour) => (colour === 'w' ? 'White' : 'Black');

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
  const first = game.startFen.split(' ', 2)[1] === 'b' ? 'b' : 'w';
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

// The game under a new name in the list, begun now: the moves a tab made in a game that
// another tab has played on meanwhile are kept so, beside the other tab's.
/** @param {Game} game @returns {Game} */
export function asNewGame(game) {
  return { ...game, id: newGameId(), created: new Date().toISOString() };
}
