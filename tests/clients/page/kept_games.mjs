// Games as the page keeps them in the browser's storage (key: item text), for the list's
// browser cases and the page's benchmark: each about 600 bytes, 50 plies of one of a few seeded
// random games (none of them ended on the board), begun over the years before 2027, played
// as White or Black, some resigned, some won or drawn (as the list has it). plies: each game's
// length (by default 20 to 50, for an order by length); named: every how many'th game is one between other players, listed under
// its players, event and date (0: none).
import { Chess } from 'chess.js';
import { seededRandom } from '../support/random.mjs';

const START = 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1';
const PLAYERS = [['Kasparov, Garry', 'Topalov, Veselin'], ['Morphy, Paul', 'Duke Karl / Count Isouard'],
  ['Anderssen, Adolf', 'Kieseritzky, Lionel'], ['Carlsen, Magnus', 'Caruana, Fabiano']];

function line(seed, plies) {
  const random = seededRandom(seed);
  const chess = new Chess();
  const sans = [], moves = [];
  while (moves.length < plies) {
    const legal = chess.moves({ verbose: true }).filter((move) => {
      chess.move(move);
      const over = chess.isGameOver();
      chess.undo();
      return !over;
    });
    const move = chess.move(legal[random(legal.length)]);
    sans.push(move.san);
    moves.push(move.lan);
  }
  return { moves, sans };
}

// The first moves as the page lists them: "1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 …".
const openingOf = (sans) => `1. ${sans[0]} ${sans[1]} 2. ${sans[2]} ${sans[3]} 3. ${sans[4]} ${sans[5]} …`;

export const LINES = [1, 2, 3, 4, 5].map((seed) => line(seed, 50));

export function keptGames(count, { plies = null, named = 0, folder = '/' } = {}) {
  const items = {};
  for (let i = 0; i < count; i++) {
    const { moves, sans } = LINES[i % LINES.length];
    const played = moves.slice(0, plies ?? 20 + ((i * 7) % 31));
    const created = new Date(Date.UTC(2024, 0, 1) + i * 3600e3 * 5).toISOString();
    const id = `${Date.parse(created).toString(36)}-kept${i}`;
    const person = i % 2 ? 'b' : 'w';
    const other = named > 0 && i % named === named - 1;
    const [white, black] = PLAYERS[i % PLAYERS.length];
    const resigned = !other && i % 3 === 1 ? person : null;
    const won = person === 'w' ? '1-0' : '0-1', lost = person === 'w' ? '0-1' : '1-0';
    const result = other ? ['1-0', '0-1', '1/2-1/2'][i % 3] : [i % 5 === 0 ? '1/2-1/2' : '*', lost, won][i % 3];
    items[`morvane:${folder}:game:${id}`] = JSON.stringify({
      format: 2, revision: 1, updated: created, id, created, startFen: START, moves: played, person,
      tags: other ? { Event: `Club championship ${2000 + (i % 20)}`, White: white, Black: black, Date: `${2000 + (i % 20)}.0${1 + (i % 9)}.1${i % 10}` } : {},
      orientation: person, link: '', loadedPlies: other ? played.length : 0, resigned, result, opening: openingOf(sans),
    });
  }
  return items;
}
