// The opening's name of a position (its ECO code and name), from the page's table of
// openings, openings.tsv, which tools/openings.mjs makes from lichess's chess-openings data set
// (public domain). A position is named by what stands on the board, the side to move and the
// rights (a FEN's first four fields), never by the order of the moves, so a transposition
// finds its name; a position the table does not name takes the name of the latest named
// position before it in the game, as the big chess sites do. The table is fetched once, when
// a name is first wanted, so that the page loads without it.
//
// The table's lines: a family's name alone on a line (say "Sicilian Defense"), then one line
// for each position of that family: KEY <tab> ECO <tab> variation (empty for the family's own
// position), KEY being keyOf(the position's EPD): 12 hex digits, so the table stays small.
export const TABLE_FILE = 'openings.tsv';

// A FEN's first four fields: the placement, the side to move, castling and en passant.
export const epdOf = (fen) => fen.split(' ').slice(0, 4).join(' ');

// 32-bit FNV-1a of text, from basis.
function fnv(text, basis) {
  let hash = basis;
  for (let i = 0; i < text.length; i++) hash = Math.imul(hash ^ text.charCodeAt(i), 0x01000193);
  return hash >>> 0;
}

// The table's key of an EPD: 48 bits of two hashes, so that two of the table's positions, or
// a position of a game and one of the table, share a key with a chance under one in 10^10.
export const keyOf = (epd) => fnv(epd, 0x811c9dc5).toString(16).padStart(8, '0') +
  (fnv(epd, 0x050c5d1f) >>> 16).toString(16).padStart(4, '0');

// The table's text as a Map from key to { eco, name }.
export function readTable(text) {
  const table = new Map();
  let family = '';
  for (const line of text.split('\n')) {
    if (!line) continue;
    const [key, eco, variation] = line.split('\t');
    if (eco === undefined) family = key;
    else table.set(key, { eco, name: variation ? `${family}: ${variation}` : family });
  }
  return table;
}

// The opening of a game at the position after ply of its moves, fenAt(at) giving the FEN
// after at of them (0: its start): the named position latest at or before it, or null when
// none is named. known: what was found for the game's positions so far (an array the caller
// keeps for one game, known[at] = { fen, opening }), so that a later position costs one
// look-up, and a game of any length costs the same.
export function openingAt(table, fenAt, ply, known = []) {
  let at = ply, opening = null;
  for (; at >= 0; at--) {
    if (known[at]?.fen === fenAt(at)) {
      opening = known[at].opening;
      break;
    }
    opening = table.get(keyOf(epdOf(fenAt(at)))) ?? null;
    if (opening) break;
  }
  for (let filled = Math.max(at, 0); filled <= ply; filled++) known[filled] = { fen: fenAt(filled), opening };
  return opening;
}

// The opening in words: "C50 Italian Game".
export const openingText = (opening) => (opening ? `${opening.eco} ${opening.name}` : '');

// The table, fetched once (from TABLE_FILE beside the page): a promise of the Map.
let loading = null;
export function loadOpenings(fetchFile = (file) => fetch(file)) {
  loading ??= fetchFile(TABLE_FILE).then((response) => {
    if (!response.ok) throw new Error(`${TABLE_FILE}: HTTP ${response.status}`);
    return response.text();
  }).then(readTable);
  loading.catch(() => setTimeout(() => { loading = null; }, 30000));  // a wish after that tries again
  return loading;
}

// --- On the page ---------------------------------------------------------------------------------

let table = null;          // once fetched
const shown = { id: null, known: [] };  // the game named last, and the names found in it

// Fetches the table once it is first wanted, then calls drawn() to draw again with it.
function want(drawn) {
  loadOpenings().then((loaded) => {
    if (table) return;
    table = loaded;
    drawn();
  }, () => {});
}

// The opening of the game id at ply (fenAt as for openingAt) in words: '' when none of its
// positions is named, undefined before the table is there (it is fetched, then drawn()).
export function openingOfGame(id, fenAt, ply, drawn) {
  if (!table) {
    want(drawn);
    return undefined;
  }
  if (shown.id !== id) Object.assign(shown, { id, known: [] });
  return openingText(openingAt(table, fenAt, ply, shown.known));
}

// Draws the opening's name under the board, for the game id at ply; before the first move,
// and where no position of the game is named, the line stays empty but keeps its room.
export function drawOpening(id, fenAt, ply, drawn) {
  const text = ply === 0 ? '' : openingOfGame(id, fenAt, ply, drawn) ?? '';
  const line = document.getElementById('opening');
  if (line.textContent !== text) line.textContent = text;
  line.title = text;
}

// How far into a game the list looks for the name of a game kept without one (a game kept
// before the table was there, or by an earlier page): its first 60 plies, where openings are.
export const OPENING_PLIES = 60;

// The opening a game of the list reached, in words ('' while the table is not there, or when
// none of its positions is named): the name it was kept with (named); else, when mayFind, the
// one found in its first OPENING_PLIES moves (fenAtOf(record) gives their fenAt, or null when
// they cannot be played), once for each game and length.
const listed = new Map();
export function listedOpening(record, fenAtOf, drawn, mayFind) {
  if (typeof record.named === 'string') return record.named;
  if (!mayFind) return '';
  if (!table) {
    want(drawn);
    return '';
  }
  const key = `${record.id} ${record.moves.length}`;
  if (!listed.has(key)) {
    const fenAt = fenAtOf(record);
    listed.set(key, fenAt ? openingText(openingAt(table, fenAt, Math.min(record.moves.length, OPENING_PLIES))) : '');
  }
  return listed.get(key);
}
