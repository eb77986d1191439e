// The game the page keeps in the browser (localStorage), so that a reload, a browser
// restart or an update of the page finds it again, and the game a link carries. A game is
// { startFen, moves, person, tags, orientation, link }: the start position, the moves since
// in UCI notation, the colour the person plays ('w' or 'b'), the PGN tags, the colour at the
// board's foot ('w' or 'b'), and the link it was started from ('' for none).

const KEY = 'morvane-game';
const FORMAT = 1;  // changes when a kept game's fields change
const UCI_MOVE = /^[a-h][1-8][a-h][1-8][qrbn]?$/;
const REFUSED = 'This browser does not let the page keep the game, so a reload starts afresh.';

// Keeps game; a sentence when the browser refuses (a private window may), else null.
export function keepGame(game) {
  try {
    localStorage.setItem(KEY, JSON.stringify({ format: FORMAT, ...game }));
    return null;
  } catch {
    return REFUSED;
  }
}

// The kept game: { game }, { problem } with a sentence when it is damaged, from another
// version or cannot be read (it is then set aside), or null when none is kept.
export function keptGame() {
  let text;
  try {
    text = localStorage.getItem(KEY);
  } catch {
    return { problem: REFUSED };
  }
  if (text === null) return null;
  let record = null;
  try {
    record = JSON.parse(text);
  } catch {
    // not a game: said below
  }
  if (record?.format === FORMAT && isGame(record)) return { game: record };
  const problem = Number.isInteger(record?.format) && record.format !== FORMAT
    ? 'The kept game is from another version of this page, so a new game starts.'
    : 'The kept game could not be read, so a new game starts.';
  try {
    localStorage.removeItem(KEY);
  } catch {
    // it stays set aside: it is not read again as a game
  }
  return { problem };
}

function isGame(record) {
  return record !== null && typeof record === 'object' && typeof record.startFen === 'string' &&
    Array.isArray(record.moves) && record.moves.every((move) => UCI_MOVE.test(move)) &&
    (record.person === 'w' || record.person === 'b') &&
    (record.orientation === 'w' || record.orientation === 'b') &&
    typeof record.link === 'string' && record.tags !== null && typeof record.tags === 'object' &&
    Object.values(record.tags).every((value) => typeof value === 'string');
}

// A link's fragment for a game: #fen=<FEN>, and &moves=<move>,<move>... when there are any.
export function linkFragment(startFen, moves) {
  return `#fen=${encodeURIComponent(startFen)}${moves.length ? `&moves=${moves.join(',')}` : ''}`;
}

// The game a link's fragment carries, { fen, moves }, or null when it carries none. Moves
// that are not UCI moves are kept, for the page to refuse.
export function gameOfLink(hash) {
  const match = /^#fen=([^&]*)(?:&moves=(.*))?$/.exec(hash);
  if (!match) return null;
  let fen = match[1];
  try {
    fen = decodeURIComponent(fen);
  } catch {
    // taken as it stands
  }
  return { fen, moves: match[2] ? match[2].split(',') : [] };
}
