// Self-play against a rules oracle: the engine plays one side, the other side plays
// seeded random legal moves chosen by chess.js, preferring castling, en passant and
// promotions (to all four pieces) whenever they are on the board. Every request sends
// the game's whole move list. Checks: each engine move is legal, the board display
// equals chess.js's board, and "bestmove 0000" comes exactly when no legal move is
// left other than castling or en passant. Each game is a test.
// Usage: node selfplay.mjs MORVANE [GAMES]
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { Chess } from 'chess.js';
import { Session } from '../support/engine_session.mjs';
import { seededRandom } from '../support/random.mjs';

const enginePath = process.argv[2];
const games = Number(process.argv[3] ?? 40);
const maxPlies = 150;
const starts = [
  'startpos',
  'startpos',
  'r3k2r/pppq1ppp/2npbn2/2b1p3/2B1P3/2NPBN2/PPPQ1PPP/R3K2R w KQkq - 0 1',
  'rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3',
  '4k3/1PP5/8/8/8/8/5pp1/4K3 w - - 0 1',
  'r3k2r/1P4P1/8/2pP4/5pP1/8/1p4p1/R3K2R w KQkq c6 0 1',
  'rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3', // White is checkmated
];

const random = seededRandom(20261213);

const stats = { games: 0, plies: 0, engineMoves: 0, nullMoves: 0, castlings: 0, enPassant: 0,
  promotions: { q: 0, r: 0, b: 0, n: 0 } };

const uciOf = (m) => m.from + m.to + (m.promotion ?? '');
const isSpecial = (m) => m.flags.includes('k') || m.flags.includes('q') || m.flags.includes('e') || m.promotion;

function expectedBoard(chess) {
  return chess.board().map((rank) =>
    rank.map((sq) => (sq ? (sq.color === 'w' ? sq.type.toUpperCase() : sq.type) : '.')).join(' '));
}

function shownBoard(lines) {
  // Lines 3 to 10 of the display: "info string 8   r n b q k b n r   8".
  return lines.slice(2, 10).map((line) => line.slice(16, 31));
}

function pickOpponentMove(chess) {
  const moves = chess.moves({ verbose: true });
  const special = moves.filter(isSpecial);
  const pawnMoves = moves.filter((m) => m.piece === 'p');
  // Castling, en passant and promotions when they are there; otherwise pawns often walk on
  // toward promotion.
  let pool = moves;
  if (special.length > 0 && random(3) !== 0) pool = special;
  else if (pawnMoves.length > 0 && random(2) === 0) pool = pawnMoves;
  const move = pool[random(pool.length)];
  if (!move.promotion) return move;
  const piece = 'qrbn'[random(4)];
  return moves.find((m) => m.from === move.from && m.to === move.to && m.promotion === piece);
}

const engine = new Session(enginePath);
before(async () => {
  engine.send('uci');
  await engine.readUntil(/^uciok$/);
});

// One game from START, the engine playing COLOUR.
async function play(start, engineColour) {
  const chess = start === 'startpos' ? new Chess() : new Chess(start);
  const played = [];
  engine.send('ucinewgame');
  stats.games++;
  for (let ply = 0; ply < maxPlies; ply++) {
    const legal = chess.moves({ verbose: true });
    if (chess.turn() !== engineColour) {
      if (legal.length === 0) break;
      const move = pickOpponentMove(chess);
      chess.move(move);
      played.push(uciOf(move));
      if (move.flags.includes('k') || move.flags.includes('q')) stats.castlings++;
      if (move.flags.includes('e')) stats.enPassant++;
      if (move.promotion) stats.promotions[move.promotion]++;
      stats.plies++;
      continue;
    }
    const setup = start === 'startpos' ? 'position startpos' : `position fen ${start}`;
    engine.send(`${setup}${played.length ? ' moves ' + played.join(' ') : ''}`);
    const display = await engine.readUntil(/^info string \+/).then(async (first) =>
      first.concat(await engine.readUntil(/^info string \+/)));
    assert.equal(shownBoard(display).join('/'), expectedBoard(chess).join('/'), `the board after ${played.join(' ')}`);
    engine.send('go depth 5');
    const reply = (await engine.readUntil(/^bestmove /)).at(-1).slice('bestmove '.length);
    const ordinary = legal.filter((m) => !m.flags.includes('k') && !m.flags.includes('q') && !m.flags.includes('e'));
    if (reply === '0000') {
      stats.nullMoves++;
      assert.equal(ordinary.length, 0, `bestmove 0000 with legal moves after ${played.join(' ')}`);
      break;
    }
    const move = legal.find((m) => uciOf(m) === reply);
    assert.ok(move && ordinary.includes(move), `engine move ${reply} after ${played.join(' ')} is legal`);
    chess.move(move);
    played.push(reply);
    stats.engineMoves++;
    stats.plies++;
  }
}

for (let game = 0; game < games; game++) {
  const start = starts[game % starts.length];
  // Each round over the starts swaps colours, so every start is played from both sides.
  const engineColour = Math.floor(game / starts.length) % 2 === 0 ? 'w' : 'b';
  test(`game ${game}: the engine plays ${engineColour === 'w' ? 'White' : 'Black'} from ${start}`,
    () => play(start, engineColour));
}

test('every kind of special move was sent: castling, en passant, promotion to each piece', () => {
  assert.ok(stats.castlings > 0 && stats.enPassant > 0 && Object.values(stats.promotions).every((n) => n > 0),
    JSON.stringify(stats));
});

test('quit ends the engine with 0', async () => {
  engine.send('quit');
  assert.equal(await engine.close(), 0);
});

after(() => console.log(`summary: ${stats.games} games, ${stats.plies} plies, ${stats.engineMoves} engine moves, ` +
  `${stats.nullMoves} bestmove 0000; sent ${stats.castlings} castlings, ${stats.enPassant} en passant, ` +
  `promotions q ${stats.promotions.q} r ${stats.promotions.r} b ${stats.promotions.b} n ${stats.promotions.n}`));
