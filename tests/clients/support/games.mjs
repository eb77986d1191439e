// Position commands from seeded random games played by chess.js: as the start position with
// its moves, or as the FEN record they reach; with castling, captures and promotions as
// chance plays them, and every game's last position, however it ended.
import { Chess } from 'chess.js';
import { seededRandom } from './random.mjs';

export function randomPositions(seed, count) {
  const random = seededRandom(seed);
  const positions = new Set();
  while (positions.size < count) {
    const game = new Chess();
    const moves = [];
    for (let plies = random(60); plies > 0 && !game.isGameOver(); plies--) {
      const legal = game.moves({ verbose: true });
      const move = legal[random(legal.length)];
      game.move(move);
      moves.push(move.lan);
    }
    positions.add(random(2) ? `position fen ${game.fen()}`
      : `position startpos${moves.length ? ` moves ${moves.join(' ')}` : ''}`);
  }
  return [...positions];
}
