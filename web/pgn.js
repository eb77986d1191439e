// Reading PGN as chess programs write it: any number of games, with comments ({} and ;),
// NAGs, variations, escapes, % lines, a byte order mark and CR LF, any tag. The text is
// read by chessops's PGN reader (the one lichess uses), in pieces, so that a file of
// thousands of games costs no more at once than a few of them; each game's main line is
// played by chessops too, which is quick enough for such files. The page keeps a game's
// moves and tags: comments, NAGs and variations are read past, and counted so that the
// page can say so. A game that cannot be played is told with its number and a sentence
// of the page's own, never the reader's words.
import { Chess as Position } from './vendor/chessops/chess.js';
import { makeFen, parseFen } from './vendor/chessops/fen.js';
import { PgnParser } from './vendor/chessops/pgn.js';
import { makeSanAndPlay, parseSan } from './vendor/chessops/san.js';
import { makeSquare } from './vendor/chessops/util.js';
import { Chess } from './vendor/chess.js/chess.js';
import { gameEnd, positionProblem } from './rules.js';

const START_FEN = 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1';
// The variants whose games the page plays: chess with the usual pieces and castling.
const CHESS = new Set(['chess', 'standard', 'normal', 'classical', 'from position']);
const ROLE_LETTERS = { queen: 'q', rook: 'r', bishop: 'b', knight: 'n' };
// How much text is read before the time is looked at again (a few milliseconds' work).
const PIECE = 4096;
// How many of a game's first moves are given in SAN, for the list to show.
export const OPENING_PLIES = 6;

const colourName = (turn) => (turn === 'white' ? 'White' : 'Black');

// The move in UCI notation, a castling as the king's two squares (chessops names the rook's).
function uciOf(pos, move) {
  const from = makeSquare(move.from);
  let to = makeSquare(move.to);
  const piece = pos.board.get(move.from);
  if (piece?.role === 'king' && pos.board.get(move.to)?.color === piece.color) {
    to = (move.to > move.from ? 'g' : 'c') + from[1];
  }
  return from + to + (move.promotion ? ROLE_LETTERS[move.promotion] : '');
}

// "White's move 14" or "Black's move 14" for the move pos is about to play.
const moveName = (pos) => `${colourName(pos.turn)}'s move ${pos.fullmoves}`;

// The four fields of a position that make it the same position again.
const positionKey = (pos) => makeFen(pos.toSetup()).split(' ').slice(0, 4).join(' ');

// Whether the position pos stands in has stood three times since the last capture or pawn
// move, whose position was since (played since by the moves since).
function repeated(pos, since, movesSince) {
  if (movesSince.length < 8) return false;
  const last = positionKey(pos);
  const replay = since.clone();
  let count = positionKey(replay) === last ? 1 : 0;
  for (const move of movesSince) {
    replay.play(move);
    if (positionKey(replay) === last) count += 1;
  }
  return count >= 3;
}

// How the game standing at pos has ended (rules.js's gameEnd, chess.js's rules), or null. Only a
// position that may have ended it is given to chess.js: one that chessops finds over (its
// insufficient material takes in all of chess.js's), fifty moves without a capture or a pawn
// move, or a repetition.
function endOf(pos, since, movesSince) {
  const again = repeated(pos, since, movesSince);
  if (!pos.isEnd() && pos.halfmoves < 100 && !again) return null;
  return gameEnd(new Chess(makeFen(pos.toSetup())), again);
}

// Which of a game's annotations the page does not keep: { comments, variations } (counts).
function annotationsOf(game) {
  let comments = (game.comments?.length ?? 0), variations = Math.max(0, game.moves.children.length - 1);
  for (let node = game.moves.children[0]; node; node = node.children[0]) {
    const { data } = node;
    comments += (data.comments?.length ?? 0) + (data.startingComments?.length ?? 0) + (data.nags?.length ?? 0);
    variations += Math.max(0, node.children.length - 1);
  }
  return { comments, variations };
}

// The game chessops read, played: { number, tags, startFen, moves, sans, end, comments,
// variations }, or { number, problem } with a sentence. tags keeps every tag as the file has
// it, in its order; moves are in UCI notation, sans the first OPENING_PLIES of them in SAN as
// the page writes it; end is how the moves end the game (rules.js's gameEnd), or null.
export function playedGame(game, number) {
  const tags = Object.fromEntries(game.headers);
  const refused = (why) => ({ number, problem: `Game ${number}${why}` });
  const variant = (tags.Variant ?? 'chess').trim().toLowerCase();
  if (!CHESS.has(variant)) return refused(` is a game of ${tags.Variant}, which the page does not play.`);
  const startFen = tags.FEN === undefined ? START_FEN : tags.FEN.trim().split(/\s+/).join(' ');
  const problem = positionProblem(startFen);
  if (problem) return refused(`: its position (FEN tag) cannot start a game: ${problem}.`);
  const pos = Position.fromSetup(parseFen(startFen).unwrap()).unwrap();
  const moves = [], sans = [];
  let since = pos.clone(), movesSince = [];
  for (let node = game.moves.children[0]; node; node = node.children[0]) {
    const move = parseSan(pos, node.data.san);
    if (!move) return refused(`, ${moveName(pos)}: ${node.data.san} is not legal there.`);
    moves.push(uciOf(pos, move));
    if (sans.length < OPENING_PLIES) sans.push(makeSanAndPlay(pos, move));
    else pos.play(move);
    if (pos.halfmoves === 0) {
      since = pos.clone();
      movesSince = [];
    } else {
      movesSince.push(move);
    }
  }
  return { number, tags, startFen, moves, sans, end: endOf(pos, since, movesSince), ...annotationsOf(game) };
}

// Reads text as PGN: { games, problems } with each game played (playedGame) in the order
// of the text. For a few games at once; readPgnInPieces reads a large file.
export function readPgn(text) {
  const reader = pgnReader();
  reader.read(text, true);
  return reader.result();
}

// A reader of PGN given in pieces: read(piece, last) reads one (the last one with last),
// result() gives what has been read so far.
function pgnReader() {
  const games = [], problems = [];
  let number = 0;
  const parser = new PgnParser((game) => {
    number += 1;
    const played = playedGame(game, number);
    ('problem' in played ? problems : games).push(played);
  }, () => new Map(), NaN);
  return {
    read: (piece, last) => parser.parse(piece, { stream: !last }),
    result: () => ({ games, problems }),
  };
}

// Reads text as PGN like readPgn, a piece at a time, giving the page back in between so that
// it never stops answering: onProgress(share read, 0 to 1) is called after each stretch of
// work of about sliceMs. yieldToPage waits until the page has had its turn.
/**
 * @param {string} text
 * @param {{ onProgress?: (share: number) => void, sliceMs?: number, yieldToPage?: () => Promise<unknown> }} [options]
 */
export async function readPgnInPieces(text, { onProgress = () => {}, sliceMs = 12, yieldToPage = nextTask } = {}) {
  const reader = pgnReader();
  let at = 0, started = performance.now();
  while (at < text.length) {
    const end = Math.min(text.length, at + PIECE);
    reader.read(text.slice(at, end), false);
    at = end;
    if (performance.now() - started >= sliceMs) {
      onProgress(at / text.length);
      await yieldToPage();
      started = performance.now();
    }
  }
  reader.read('', true);
  onProgress(1);
  return reader.result();
}

// Resolves once the page has handled what waited (a message to itself, which no browser
// delays as it does a chain of timers).
export function nextTask() {
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      resolve();
    };
    channel.port2.postMessage(null);
  });
}

// --- Writing ------------------------------------------------------------------------------------

// A tag's value in quotes, its backslashes and quotes escaped as PGN has them.
export const quoted = (value) => `"${String(value).replaceAll('\\', '\\\\').replaceAll('"', '\\"')}"`;

// A game as PGN text: its tags ([name, value] pairs, in order), then its movetext words
// (numbers, moves and the result) in lines of at most 80 characters, as PGN's export format
// has them.
export function pgnText(tags, words) {
  const header = tags.map(([name, value]) => `[${name} ${quoted(value)}]`).join('\n');
  const lines = [];
  let line = '';
  for (const word of words) {
    if (line && line.length + 1 + word.length > 80) {
      lines.push(line);
      line = word;
    } else {
      line = line ? `${line} ${word}` : word;
    }
  }
  if (line) lines.push(line);
  return `${header}\n\n${lines.join('\n')}`;
}
