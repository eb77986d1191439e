// What the page shows, computed once per draw from the game (game.js) and the engine's state:
// the position shown with its marks, the move list, the status and its words, and whether
// the person may move now (and if not, why). The page is drawn from this alone (draw.js).
import { canTakeBack, chessOf, endOf, isLive, shownChess, shownPly } from './game.js';

const colourName = (colour) => (colour === 'w' ? 'White' : 'Black');

// The view of game while the engine is { ready, failure, thinking, promotion }: ready once it
// has answered, failure its sentence once it has failed (else null), thinking while it
// searches, promotion while the person's pawn waits for its piece.
export function viewOf(game, engine) {
  const chess = chessOf(game), shown = shownChess(game), end = endOf(game);
  const state = stateOf(game, engine, end);
  const refusal = whyNoMove(game, engine, end);
  const lastMove = shown.history({ verbose: true }).at(-1);
  const king = shown.inCheck() ? shown.findPiece({ type: 'k', color: shown.turn() })[0] : null;
  return {
    state,
    status: statusText(game, engine, end),
    refusal,
    mayMove: refusal === null,
    fen: shown.fen(),
    lastMove: lastMove ? { from: lastMove.from, to: lastMove.to } : null,
    check: king ? { square: king, mate: shown.isCheckmate() } : null,
    rows: moveRows(game, chess.history()),
    result: end?.result ?? null,
    plies: game.moves.length,
    ply: shownPly(game),
    live: isLive(game),
    canTakeBack: canTakeBack(game),
    pgn: chess.pgn(),
    liveFen: chess.fen(),
  };
}

// The status's kind, for its colour: 'error', 'over', 'looking-back', 'starting', 'thinking'
// (the engine's turn) or 'waiting' (for the person).
function stateOf(game, engine, end) {
  if (engine.failure) return 'error';
  if (end) return 'over';
  if (!isLive(game)) return 'looking-back';
  if (!engine.ready) return 'starting';
  return chessOf(game).turn() === game.person ? 'waiting' : 'thinking';
}

// The status line's words for the game as it stands.
function statusText(game, engine, end) {
  if (engine.failure) return engine.failure;
  if (end) return endText(game, end);
  if (!isLive(game)) return 'You are looking back at the game. Play goes on from its latest move.';
  if (!engine.ready) return 'Starting the engine…';
  const chess = chessOf(game);
  if (chess.turn() === game.person) return chess.inCheck() ? 'Check! Your move.' : 'Your move.';
  return engine.thinking ? 'Morvane is thinking…' : 'Morvane is to move.';
}

function endText(game, end) {
  const result = end.result.replace('1/2-1/2', '½–½').replace('-', '–');
  if (end.reason !== 'checkmate') return `Draw by ${end.reason} (${result}).`;
  // A game that came finished (from a PGN, say) was not played against Morvane here.
  const played = game.moves.length > game.loadedPlies;
  const winner = !played ? `${colourName(end.winner)} wins` : end.winner === game.person ? 'you win' : 'Morvane wins';
  return `Checkmate: ${winner} (${result}).`;
}

// Why the person cannot move now, or null when they can.
function whyNoMove(game, engine, end) {
  if (engine.failure) return engine.failure;
  if (!engine.ready) return 'Morvane is still starting; your move can follow in a moment.';
  if (end) return 'The game is over: start a new game, or take back your last move.';
  if (!isLive(game)) return 'You are looking back at the game: press End (or ») to play on from its latest move.';
  if (engine.promotion) return 'Choose the piece for your pawn first.';
  if (engine.thinking || chessOf(game).turn() !== game.person) {
    return 'Morvane is thinking: your move comes after its move.';
  }
  return null;
}

// The move list as numbered rows of two cells: { number, cells }, each cell { san, ply,
// current } (ply: the moves played up to and with it; current: it is the move shown), or null
// for the gap before a first move by Black.
function moveRows(game, history) {
  const [, side, , , , fullmove] = game.startFen.split(' ');
  const firstIsBlack = side === 'b';
  const firstNumber = Number(fullmove) || 1;
  const cells = (firstIsBlack ? [null, ...history] : history).map((san, index) => {
    const ply = index + (firstIsBlack ? 0 : 1);
    return san === null ? null : { san, ply, current: ply === shownPly(game) };
  });
  const rows = [];
  for (let i = 0; i < cells.length; i += 2) rows.push({ number: firstNumber + i / 2, cells: cells.slice(i, i + 2) });
  return rows;
}

// The words for the position shown, as stepping through the game tells them: the move it
// follows, and at the latest move the status.
export function shownMoveText(game, status) {
  const ply = shownPly(game), plies = game.moves.length;
  if (ply === 0) return 'The start position.';
  const move = chessOf(game).history({ verbose: true })[ply - 1];
  const latest = ply === plies ? ` The latest move. ${status}` : '';
  return `After ${colourName(move.color)}'s ${move.san}, move ${ply} of ${plies}.${latest}`;
}
