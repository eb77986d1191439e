// What the player searches the list of games for: words (a player, an event, an opening's
// name, a year) and runs of moves, as a player writes them ("1. e4 c5", "Nf3", "O-O", "exd5",
// "e2e4"). A game's moves are kept in UCI notation; rather than replaying each game with the
// rules engine (about 8 ms for a game of 80 plies, 40 s for 5,000 games), the search follows
// the pieces across a plain board, which tells each move's piece, squares, capture and
// promotion: what a move in SAN names, but for its check mark, which the search ignores.

const FILES = 'abcdefgh';
const PIECES = 'PNBRQK';
const square = (name) => FILES.indexOf(name[0]) + 8 * (Number(name[1]) - 1);

// A move of the game as one number: its piece (PIECES' index), from and to squares (0-63),
// whether it took a piece, and its promotion piece (PIECES' index, 0 for none).
const moveCode = (piece, from, to, capture, promotion) => piece | (from << 3) | (to << 9) | (capture << 15) | (promotion << 16);
const pieceOf = (code) => code & 7;
const fromOf = (code) => (code >> 3) & 63;
const toOf = (code) => (code >> 9) & 63;
const tookOf = (code) => (code >> 15) & 1;
const promotionOf = (code) => (code >> 16) & 7;

// The game's moves (UCI) from startFen as move codes, followed on a plain board: a move that
// names no piece of its own (a damaged record) ends the list there.
export function movesOf(startFen, moves) {
  const board = new Array(64).fill(-1);
  startFen.split(' ')[0].split('/').forEach((row, index) => {
    let file = 0;
    for (const letter of row) {
      if (/\d/.test(letter)) file += Number(letter);
      else board[8 * (7 - index) + file++] = PIECES.indexOf(letter.toUpperCase());
    }
  });
  const codes = new Int32Array(moves.length);
  for (let ply = 0; ply < moves.length; ply++) {
    const move = moves[ply];
    const from = square(move.slice(0, 2)), to = square(move.slice(2, 4));
    const piece = board[from];
    if (piece < 0) return codes.subarray(0, ply);
    const passant = piece === 0 && from % 8 !== to % 8 && board[to] < 0;
    const promotion = move.length > 4 ? PIECES.indexOf(move[4].toUpperCase()) : 0;
    codes[ply] = moveCode(piece, from, to, board[to] >= 0 || passant ? 1 : 0, promotion);
    if (passant) board[8 * Math.floor(from / 8) + (to % 8)] = -1;
    if (piece === 5 && Math.abs(to - from) === 2) {  // castling: the rook goes too
      const [rookFrom, rookTo] = to > from ? [from + 3, from + 1] : [from - 4, from - 1];
      board[rookTo] = board[rookFrom];
      board[rookFrom] = -1;
    }
    board[to] = promotion || piece;
    board[from] = -1;
  }
  return codes;
}

const SAN = /^([KQRBN])?([a-h])?([1-8])?(x|:)?([a-h][1-8])(?:=?([QRBN]))?[+#]*[!?]*$/;
const UCI = /^([a-h][1-8])([a-h][1-8])([qrbn])?$/;
const CASTLING = /^([O0])-\1(-\1)?[+#]*[!?]*$/;

// What one word of a search names when it is a move: a test of a move code, else null. Case
// does not matter ("nf3", "O-O", "o-o"), so a word starting with b is a bishop's move or, when
// it takes, a pawn's from the b-file.
function moveTest(word) {
  const uci = UCI.exec(word.toLowerCase());
  if (uci) {
    return (code) => fromOf(code) === square(uci[1]) && toOf(code) === square(uci[2]) &&
      promotionOf(code) === (uci[3] ? PIECES.indexOf(uci[3].toUpperCase()) : promotionOf(code));
  }
  const castling = CASTLING.exec(word.toUpperCase());
  if (castling) {
    const toFile = castling[2] ? 2 : 6;
    return (code) => pieceOf(code) === 5 && fromOf(code) % 8 === 4 && toOf(code) % 8 === toFile &&
      Math.floor(fromOf(code) / 8) === Math.floor(toOf(code) / 8);
  }
  const spelled = /^[nrqk]/.test(word) ? word[0].toUpperCase() + word.slice(1) : word;
  const san = SAN.exec(spelled.replace(/=?([qrbn])([+#!?]*)$/, (_, piece, marks) => `=${piece.toUpperCase()}${marks}`));
  if (!san) return null;
  const [, letter, file, rank, takes, target, promoted] = san;
  const to = square(target);
  const pieces = letter ? [PIECES.indexOf(letter)] : file === 'b' ? [0, 2] : [0];
  return (code) => {
    const piece = pieceOf(code), from = fromOf(code);
    if (toOf(code) !== to || !pieces.includes(piece)) return false;
    if (takes && !tookOf(code)) return false;
    // A pawn's move names its file only when it takes; a move without one goes straight on.
    const fromFile = file && !(piece === 2 && pieces.includes(0) && file === 'b') ? file : piece === 0 ? target[0] : null;
    if (fromFile && FILES[from % 8] !== fromFile) return false;
    if (rank && String(Math.floor(from / 8) + 1) !== rank) return false;
    return !promoted || promotionOf(code) === PIECES.indexOf(promoted);
  };
}

// A search as the player wrote it: { words, runs }: the words to find among a game's texts
// (lower case), and the runs of moves to find in its moves, each { tests, number, black }
// (number: the move number written before the run, null when none; black: Black's move).
export function parseSearch(text) {
  const words = [], runs = [];
  let run = null, number = null, black = false;
  for (const part of text.trim().split(/[\s,]+/).filter(Boolean)) {
    const numbered = /^(\d+)(\.+)(.*)$/.exec(part);
    const word = numbered ? numbered[3] : part;
    if (numbered) {
      number = Number(numbered[1]);
      black = numbered[2].length > 1;
    }
    const test = word ? moveTest(word) : null;
    if (test) {
      if (!run) {
        run = { tests: [], number, black };
        runs.push(run);
      }
      run.tests.push(test);
    } else if (word) {
      words.push(word.toLowerCase());
      run = null;
    }
    if (word) number = null;
  }
  return { words, runs };
}

// Whether the game's move codes hold run: at its numbered move, or anywhere. firstNumber and
// blackFirst: the move number and side to move of the game's start.
export function holdsRun(codes, run, firstNumber = 1, blackFirst = false) {
  const fits = (start) => start >= 0 && start + run.tests.length <= codes.length &&
    run.tests.every((test, index) => test(codes[start + index]));
  if (run.number !== null) return fits(2 * (run.number - firstNumber) + (run.black ? 1 : 0) - (blackFirst ? 1 : 0));
  for (let start = 0; start + run.tests.length <= codes.length; start++) if (fits(start)) return true;
  return false;
}
