// What the page decides about positions and moves beyond what chess.js checks: whether a
// position can start a game, how a typed move is read, and how a game ends. Pure
// functions of a chess.js game or a text, so that they are easy to test on their own.
import { Chess, validateFen } from './vendor/chess.js/chess.js';

const COLOUR_NAMES = { w: 'White', b: 'Black' };
/** @type {(colour: string) => import('./game.js').Colour} */
const other = (colour) => (colour === 'w' ? 'b' : 'w');

// The square of colour's king in chess, or null.
function kingSquare(chess, colour) {
  return chess.findPiece({ type: 'k', color: colour })[0] ?? null;
}

function squaresApart(a, b) {
  return Math.max(Math.abs(a.charCodeAt(0) - b.charCodeAt(0)), Math.abs(a[1] - b[1]));
}

// Each castling right of a FEN with the squares its king and rook must stand on.
const CASTLING = {
  K: { colour: 'w', king: 'e1', rook: 'h1', side: 'king-side' },
  Q: { colour: 'w', king: 'e1', rook: 'a1', side: 'queen-side' },
  k: { colour: 'b', king: 'e8', rook: 'h8', side: 'king-side' },
  q: { colour: 'b', king: 'e8', rook: 'a8', side: 'queen-side' },
};

function holds(chess, square, colour, type) {
  const piece = chess.get(square);
  return Boolean(piece) && piece.color === colour && piece.type === type;
}

const fieldsOf = (fen) => fen.split(' ').filter(Boolean);
// A FEN's six fields one space apart, as the page keeps it and sends it to Morvane.
export const singleSpaced = (fen) => fieldsOf(fen).slice(0, 6).join(' ');
// A field in a sentence: quoted, and cut short when long.
const quoted = (field) => `"${field.length > 24 ? `${field.slice(0, 24)}…` : field}"`;

// Why the text of a FEN (its fields between spaces, as Morvane reads them: runs of spaces
// count as one, and words after the sixth field are passed over) is no record that Morvane
// sets up (a sentence without the final full stop), or null when it is one. Morvane reads
// six fields and checks their characters only:
// a placement of eight rank texts between slashes (a run of slashes counts as one), each of
// piece letters and the digits 1 to 8; w or b; castling as - or letters of KQkq in any order,
// repeats allowed; en passant as - or a square on rank 3 or 6; a half-move clock of digits;
// a move number of digits that does not begin with 0. A record it refuses sets up nothing,
// so the page refuses it too: the engine would search another board than the page shows.
export function recordProblem(fen) {
  const fields = fieldsOf(fen);
  if (fields.length < 6) {
    return 'a FEN has six fields between spaces (placement, side to move, castling, en passant, ' +
      'half-move clock, move number)';
  }
  const [placement, side, castling, passed, halfmoves, fullmove] = fields;
  const ranks = placement.split('/').filter(Boolean);
  if (ranks.length !== 8 || !ranks.every((rank) => /^[1-8BKNPQRbknpqr]+$/.test(rank))) {
    return `its placement ${quoted(placement)} is not eight ranks of piece letters and the digits 1 to 8 between slashes`;
  }
  if (!/^[wb]$/.test(side)) return `its side to move is ${quoted(side)}, where it must be w or b`;
  if (!/^(-|[KQkq]+)$/.test(castling)) return `its castling field is ${quoted(castling)}, where it must be - or letters of KQkq`;
  if (!/^(-|[a-h][36])$/.test(passed)) {
    return `its en passant field is ${quoted(passed)}, where it must be - or a square on rank 3 or 6`;
  }
  if (!/^[0-9]+$/.test(halfmoves)) return `its half-move clock is ${quoted(halfmoves)}, where it must be digits only`;
  if (!/^[1-9][0-9]*$/.test(fullmove)) {
    return `its move number is ${quoted(fullmove)}, where it must be digits only, from 1 and without a leading 0`;
  }
  return null;
}

// Why fen cannot start a game (a sentence without the final full stop), or null when it
// can: Morvane's record form (recordProblem), chess.js's own checks (ranks of eight squares,
// one king each), then what no game can reach: a side to move that could take the king,
// kings side by side, a castling right without its king and rook at home, an en passant
// square that no pawn has just crossed.
export function positionProblem(text) {
  const problem = recordProblem(text);
  if (problem) return problem;
  const fen = singleSpaced(text);
  const form = validateFen(fen);
  if (!form.ok) return form.error.replace(/^Invalid FEN: /, '');
  const chess = new Chess(fen);
  const mover = chess.turn();
  const ours = kingSquare(chess, mover), theirs = kingSquare(chess, other(mover));
  if (squaresApart(ours, theirs) === 1) return 'the two kings stand side by side';
  if (chess.isAttacked(theirs, mover)) {
    return `${COLOUR_NAMES[mover]} is to move and could take the ${COLOUR_NAMES[other(mover)].toLowerCase()} king`;
  }
  for (const right of new Set(fen.split(' ')[2].replace('-', ''))) {
    const { colour, king, rook, side } = CASTLING[right];
    if (!holds(chess, king, colour, 'k') || !holds(chess, rook, colour, 'r')) {
      return `it lets ${COLOUR_NAMES[colour]} castle ${side} (${right}), but the king is not on ` +
        `${king} with a rook on ${rook}`;
    }
  }
  const passed = fen.split(' ')[3];
  if (passed !== '-') {
    const mover = chess.turn(), pusher = other(mover);
    const step = pusher === 'w' ? 1 : -1;  // the way the pusher's pawns go up the ranks
    const landed = passed[0] + (Number(passed[1]) + step);
    const started = passed[0] + (Number(passed[1]) - step);
    if (!holds(chess, landed, pusher, 'p') || chess.get(passed) || chess.get(started)) {
      return `it names ${passed} as the en passant square, but no ${COLOUR_NAMES[pusher].toLowerCase()} ` +
        `pawn has just moved two squares past it`;
    }
  }
  return null;
}

// The person's typed move read against the legal moves of chess: coordinates (e2e4, e2-e4,
// G1F3, e7e8q, with a piece letter too: Ng1-f3) or SAN (Nf3, exd5, H4, O-O or 0-0, e8=Q or
// e8q), with piece letters and files in either case where that is unambiguous (nf3; b for a
// bishop only when no pawn move fits; an upper-case file for a pawn only when no piece move
// fits). Returns { move } for a legal move, { from, to } for a pawn move to the last rank
// typed without its piece, or null when the text is no legal move.
export function readTypedMove(chess, text) {
  const typed = text.trim().replace(/[+#!?]+$/, '').replace(/([A-H])([1-8])/g,
    (square, file, rank) => file.toLowerCase() + rank);
  const read = readMove(chess.moves({ verbose: true }), typed);
  if (read || !/^[A-H]/.test(typed)) return read;
  return readMove(chess.moves({ verbose: true }), typed[0].toLowerCase() + typed.slice(1));
}

function readMove(legal, typed) {
  const coordinates = /^([NBRQKnbrqk])?([a-h][1-8])[-x]?([a-h][1-8])=?([qrbnQRBN])?$/.exec(typed);
  if (coordinates) {
    const [, letter, from, to, promotion] = coordinates;
    return choose(legal.filter((m) => m.from === from && m.to === to &&
      (!letter || m.piece === letter.toLowerCase())), promotion);
  }
  const castling = /^([O0o])-\1(-\1)?$/.exec(typed);
  if (castling) {
    const flag = castling[2] ? 'q' : 'k';
    return choose(legal.filter((m) => m.piece === 'k' && m.flags.includes(flag)));
  }
  const san = /^([NBRQKnbrqk])?([a-h])?([1-8])?x?([a-h][1-8])=?([NBRQnbrq])?$/.exec(typed);
  if (!san) return null;
  const [, letter, file, rank, to, promotion] = san;
  const moving = (piece) => legal.filter((m) => m.piece === piece && m.to === to &&
    (!file || m.from[0] === file) && (!rank || m.from[1] === rank));
  // A lower-case b is the file of a pawn (bxc3) before it is a bishop.
  if (letter === 'b' && !file && !rank) {
    const pawn = choose(legal.filter((m) => m.piece === 'p' && m.from[0] === 'b' && m.to === to),
      promotion);
    if (pawn) return pawn;
  }
  return choose(moving(letter ? letter.toLowerCase() : 'p'), promotion);
}

// The one move of candidates (moves from one square to another, or several that differ
// only in their promotion piece) that promotion names.
function choose(candidates, promotion) {
  const squares = new Set(candidates.map((m) => m.from + m.to));
  if (squares.size !== 1) return null;
  const [{ from, to, promotion: promotes }] = candidates;
  if (!promotes) return promotion ? null : { move: { from, to } };
  if (!promotion) return { from, to };
  return { move: { from, to, promotion: promotion.toLowerCase() } };
}

/**
 * How a game has ended.
 * @typedef {object} End
 * @property {string} result  the PGN result: '1-0', '0-1' or '1/2-1/2'
 * @property {import('./game.js').Colour | null} winner  the side that won (null: a draw)
 * @property {string} reason  why: 'checkmate', 'stalemate', 'resignation', 'time', 'result' (a PGN's), ...
 * @property {string} [termination]  for a PGN's result, its Termination tag
 */

// How the game in chess has ended, or null while it goes on: the PGN result and the
// reason, and who won ('w', 'b' or null for a draw). repeated: whether the position has stood
// three times (chess.js counts only the moves it has played itself).
/** @param {Chess} chess @param {boolean} [repeated] @returns {End | null} */
export function gameEnd(chess, repeated = chess.isThreefoldRepetition()) {
  if (chess.isCheckmate()) {
    const winner = other(chess.turn());
    return { result: winner === 'w' ? '1-0' : '0-1', winner, reason: 'checkmate' };
  }
  const draw = (reason) => ({ result: '1/2-1/2', winner: null, reason });
  if (chess.isStalemate()) return draw('stalemate');
  if (chess.isInsufficientMaterial()) return draw('insufficient material');
  if (repeated) return draw('threefold repetition');
  if (chess.isDrawByFiftyMoves()) return draw('the fifty-move rule');
  return null;
}
