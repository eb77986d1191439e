// The game as one value, and every change of it as a function from one game to the next.
// A game is { startFen, moves, person, tags, orientation, link, loadedPlies, shown }: the
// start position, the moves since in UCI notation, the colour the person plays ('w' or 'b'),
// the PGN tags (without Result, SetUp and FEN, which follow from the game), the colour at the
// board's foot, the link it was started from ('' for none), how many of its moves it came
// with (from a PGN, a link or the kept game), and the number of moves shown while looking
// back (null: the latest position). It is what the page keeps in the browser and what a
// link carries; a game value is never changed, so it can be drawn, kept and compared freely.
import { Chess } from './vendor/chess.js/chess.js';
import { gameEnd, positionProblem } from './rules.js';
import { gameOfLink, linkFragment } from './saved.js';

export const START_FEN = 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1';
const UCI_MOVE = /^[a-h][1-8][a-h][1-8][qrbn]?$/;
const DERIVED_TAGS = ['Result', 'SetUp', 'FEN'];

const uciOf = (move) => move.from + move.to + (move.promotion ?? '');
const other = (colour) => (colour === 'w' ? 'b' : 'w');

// Plays move (UCI, SAN or { from, to, promotion }) in chess: chess.js's move, or null when
// it is not legal there.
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

// Sets the PGN header of chess: the tags given, and the result it has reached ('*' while
// the game goes on).
function headed(chess, tags = {}) {
  for (const [name, value] of Object.entries(tags)) chess.setHeader(name, value);
  chess.setHeader('Result', gameEnd(chess)?.result ?? '*');
  return chess;
}

// chess.js standing after the first plies moves of game, with its header.
function replay(game, plies = game.moves.length) {
  const chess = new Chess(game.startFen);
  for (const move of game.moves.slice(0, plies)) playIn(chess, move);
  return headed(chess, game.tags);
}

// chess.js at the game's latest position, made once per game value. It belongs to the value:
// read it, never move in it.
const latest = new WeakMap();
export function chessOf(game) {
  if (!latest.has(game)) latest.set(game, replay(game));
  return latest.get(game);
}

// chess.js at the position shown.
export function shownChess(game) {
  return isLive(game) ? chessOf(game) : replay(game, game.shown);
}

export const isLive = (game) => game.shown === null;
export const shownPly = (game) => game.shown ?? game.moves.length;
export const endOf = (game) => gameEnd(chessOf(game));

// The colour to move after the first plies moves.
export function turnAfter(game, plies = game.moves.length) {
  const first = game.startFen.split(' ')[1] === 'b' ? 'b' : 'w';
  return plies % 2 ? other(first) : first;
}

// A game from fen with moves (UCI or SAN) played since: { game }, or { problem } with a
// sentence when fen cannot start a game or a move is not legal there. The person plays
// person (by default the side to move after the moves), with the board turned to orientation
// (by default the person's colour).
export function startGame(fen, { person = null, moves = [], tags = {}, link = '', orientation = null } = {}) {
  const problem = positionProblem(fen);
  if (problem) return { problem: `That position cannot start a game: ${problem}. The game is unchanged.` };
  const chess = new Chess(fen);
  for (const move of moves) {
    if (!playIn(chess, move)) return { problem: `The move ${move} is not legal there. The game is unchanged.` };
  }
  const colour = person ?? chess.turn();
  const game = {
    startFen: fen, moves: chess.history({ verbose: true }).map(uciOf), person: colour, tags: ownTags(tags),
    orientation: orientation ?? colour, link, loadedPlies: moves.length, shown: null,
  };
  latest.set(game, headed(chess, game.tags));
  return { game };
}

// The game after move (UCI or { from, to, promotion }) from its latest position, by either
// side, with the move's SAN: { game, san }, or null when it is not legal there. A position
// looked back at stays shown.
export function playMove(game, move) {
  const chess = replay(game);
  const made = playIn(chess, move);
  if (!made) return null;
  const next = { ...game, moves: [...game.moves, uciOf(made)] };
  latest.set(next, headed(chess));
  return { game: next, san: made.san };
}

// Whether the person has a move of theirs to take back.
export function canTakeBack(game) {
  return game.moves.some((move, ply) => turnAfter(game, ply) === game.person);
}

// The game back at the person's last move: the engine's reply (if any) and that move go,
// and the latest position is shown.
export function takeBack(game) {
  if (!canTakeBack(game)) return game;
  let plies = game.moves.length;
  do plies -= 1; while (plies > 0 && turnAfter(game, plies) !== game.person);
  return { ...game, moves: game.moves.slice(0, plies), loadedPlies: Math.min(game.loadedPlies, plies), shown: null };
}

// The game showing the position after ply of its moves (clamped to the game), the latest
// position as live.
export function showPly(game, ply) {
  const plies = game.moves.length;
  const shown = Math.max(0, Math.min(plies, ply));
  return { ...game, shown: shown === plies ? null : shown };
}

export function flipBoard(game) {
  return { ...game, orientation: other(game.orientation) };
}

// What the browser keeps of the game (saved.js), and the game kept.
export function keptForm({ startFen, moves, person, tags, orientation, link }) {
  return { startFen, moves, person, tags, orientation, link };
}

export function gameOfKept({ startFen, moves, person, tags, orientation, link }) {
  return startGame(startFen, { person, moves, tags, orientation, link });
}

// A link's fragment for the game: its start position and moves.
export const linkOf = (game) => linkFragment(game.startFen, game.moves);

// The game a link's fragment carries, played to its latest move by the side to move then:
// { game }, { problem }, or null when the fragment carries no game.
export function gameOfLinkFragment(hash) {
  const linked = gameOfLink(hash);
  if (!linked) return null;
  const fen = linked.fen.trim().split(/\s+/).join(' ');
  if (!fen) return { problem: 'The link holds no position. The game is unchanged.' };
  return startGame(fen, { moves: linked.moves, link: hash });
}

// A game from the text of the FEN box, the person playing the side to move.
export function gameOfFen(text) {
  const fen = text.trim().split(/\s+/).join(' ');
  if (!fen) return { problem: 'The FEN box is empty. The game is unchanged.' };
  return startGame(fen);
}

// A PGN's game: its start position (a FEN tag or the usual one), moves and tags, the person
// playing the side to move; { game } or { problem }.
export function gameOfPgn(text) {
  if (!text.trim()) return { problem: 'The PGN box is empty: paste a game into it first. The game is unchanged.' };
  if ((text.match(/^\s*\[Event /gm) ?? []).length > 1) {
    return { problem: 'That text holds more than one game: paste one game at a time. The game is unchanged.' };
  }
  const chess = new Chess();
  try {
    chess.loadPgn(text);
  } catch (error) {
    const reason = error.message.replace(/([^.!?])$/, '$1.');
    return { problem: `That PGN could not be read: ${reason} The game is unchanged.` };
  }
  const history = chess.history({ verbose: true });
  const start = history.length ? history[0].before : chess.fen();
  return startGame(start, { moves: history.map(uciOf), tags: chess.getHeaders() });
}

// The game as the text of a .pgn file: its date (today, 'YYYY.MM.DD', unless it has one),
// its players (the person as "Player" and the engine by its name, unless the tags name
// them) and its result.
export function pgnFile(game, { today, engineName }) {
  const chess = new Chess();
  chess.loadPgn(chessOf(game).pgn());
  const headers = chess.getHeaders();
  const named = (value) => value && value !== '?';
  if (!/^\d{4}\.\d\d\.\d\d$/.test(headers.Date ?? '')) chess.setHeader('Date', today);
  for (const [tag, colour] of [['White', 'w'], ['Black', 'b']]) {
    if (!named(headers[tag])) chess.setHeader(tag, game.person === colour ? 'Player' : engineName);
  }
  return `${chess.pgn()}\n`;
}
