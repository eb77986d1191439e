// What the page shows, computed once per draw from the game (game.js) and the engine's state:
// the position shown with its marks, the move list, the status and its words, and whether
// the person may move now (and if not, why). The page is drawn from this alone (draw.js).
// Each draw costs the same at any length of game: the positions and moves come from the
// game's line, never from playing it again.
import { canTakeBack, chessAt, chessOf, endOf, fenAt, isLive, sansOf, shownPly, turnAfter } from './game.js';
import { pgnOf } from './records.js';

/** The engine as the view sees it. @typedef {{ ready: boolean, failure: string | null, thinking: boolean, promotion: boolean }} Engine */

const colourName = (colour) => (colour === 'w' ? 'White' : 'Black');

// The view of game while the engine is { ready, failure, thinking, promotion }: ready once it
// has answered, failure its sentence once it has failed (else null), thinking while it
// searches, promotion while the person's pawn waits for its piece.
/** @typedef {ReturnType<typeof viewOf>} View  what the page shows */

/** @param {import('./game.js').Game} game @param {Engine} engine */
export function viewOf(game, engine) {
  const ply = shownPly(game), end = endOf(game);
  const shown = isLive(game) ? chessOf(game) : chessAt(game, ply);
  const refusal = whyNoMove(game, engine, end);
  const lastMove = ply > 0 ? game.moves[ply - 1] : null;
  const inCheck = shown.inCheck();
  return {
    state: stateOf(game, engine, end),
    status: statusText(game, engine, end),
    refusal,
    mayMove: refusal === null,
    fen: fenAt(game, ply),
    lastMove: lastMove ? { from: lastMove.slice(0, 2), to: lastMove.slice(2, 4) } : null,
    check: inCheck ? { square: shown.findPiece({ type: 'k', color: shown.turn() })[0], mate: shown.isCheckmate() } : null,
    rows: moveRows(game),
    result: end?.result ?? null,
    over: Boolean(end),
    plies: game.moves.length,
    ply,
    live: isLive(game),
    canTakeBack: canTakeBack(game),
    pgn: pgnOf(game),
    liveFen: fenAt(game, game.moves.length),
  };
}

// The status's kind, for its colour: 'error', 'over', 'looking-back', 'starting', 'thinking'
// (the engine's turn) or 'waiting' (for the person).
/** @param {import('./game.js').Game} game @param {Engine} engine @param {import('./rules.js').End | null} end */
function stateOf(game, engine, end) {
  if (engine.failure) return 'error';
  if (end) return 'over';
  if (!isLive(game)) return 'looking-back';
  if (!engine.ready) return 'starting';
  return turnAfter(game) === game.person ? 'waiting' : 'thinking';
}

// The status line's words for the game as it stands.
/** @param {import('./game.js').Game} game @param {Engine} engine @param {import('./rules.js').End | null} end */
function statusText(game, engine, end) {
  if (engine.failure) return engine.failure;
  if (end) return endText(game, end);
  if (!isLive(game)) {
    const ply = shownPly(game);
    return `Looking back: ${ply ? `move ${ply} of ${game.moves.length}` : 'the start'}.`;
  }
  if (!engine.ready) return 'Starting the engine…';
  if (turnAfter(game) === game.person) return chessOf(game).inCheck() ? 'Check! Your move.' : 'Your move.';
  return engine.thinking ? 'Morvane is thinking…' : 'Morvane is to move.';
}

// Why the person cannot move now, or null when they can. The words name no key, since they
// are said wherever the person is (the board, the move box).
/** @param {import('./game.js').Game} game @param {Engine} engine @param {import('./rules.js').End | null} end */
function whyNoMove(game, engine, end) {
  if (engine.failure) return engine.failure;
  if (!engine.ready) return 'Morvane is still starting; your move can follow in a moment.';
  if (end) return 'The game is over: start a new game, or take back your last move.';
  if (!isLive(game)) return 'You are looking back at the game: choose "Back to the game" (or ») to play on from its latest move.';
  if (engine.promotion) return 'Choose the piece for your pawn first.';
  if (engine.thinking || turnAfter(game) !== game.person) {
    return 'Morvane is thinking: your move comes after its move.';
  }
  return null;
}

// The move list as numbered rows of two cells: { number, cells }, each cell { san, ply }
// (ply: the moves played up to and with it), or null for the gap before a first move by Black.
// Made once per game value, since the page draws a game more than once.
const rowsOfGame = new WeakMap();
/** @param {import('./game.js').Game} game */
function moveRows(game) {
  if (!rowsOfGame.has(game)) rowsOfGame.set(game, rowsOf(game));
  return rowsOfGame.get(game);
}

/** @param {import('./game.js').Game} game */
function rowsOf(game) {
  const [, side, , , , fullmove] = game.startFen.split(' ');
  const firstIsBlack = side === 'b';
  const firstNumber = Number(fullmove) || 1;
  const sans = sansOf(game);
  const cells = (firstIsBlack ? [null, ...sans] : sans).map((san, index) => {
    const ply = index + (firstIsBlack ? 0 : 1);
    return san === null ? null : { san, ply };
  });
  const rows = [];
  for (let i = 0; i < cells.length; i += 2) rows.push({ number: firstNumber + i / 2, cells: cells.slice(i, i + 2) });
  return rows;
}

// The words for the position shown, as stepping through the game tells them: the move it
// follows, and at the latest move the status.
/** @param {import('./game.js').Game} game @param {string} status */
export function shownMoveText(game, status) {
  const ply = shownPly(game), plies = game.moves.length;
  if (ply === 0) return 'The start position.';
  const latest = ply === plies ? ` The latest move. ${status}` : '';
  return `After ${colourName(turnAfter(game, ply - 1))}'s ${sansOf(game)[ply - 1]}, move ${ply} of ${plies}.${latest}`;
}

// Morvane's latest move in game ({ san, uci }), or null when it has made none there (the
// moves a game came with are not its own).
/** @param {import('./game.js').Game} game */
export function lastEngineMove(game) {
  for (let ply = game.moves.length - 1; ply >= game.loadedPlies; ply--) {
    if (turnAfter(game, ply) !== game.person) return { san: sansOf(game)[ply], uci: game.moves[ply] };
  }
  return null;
}

// A sentence on how the game ended, for the person who played it.
/** @param {import('./game.js').Game} game */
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
