// The captured material beside each side, and the balance of material, as the big chess sites
// show them: beside each player the pieces they have taken (the pieces the other side misses
// from its full set), the most valuable first, and for the side ahead the difference in points
// ("+2": pawn 1, knight and bishop 3, rook 5, queen 9). The two rows of players stand above
// and below the board, each beside the side whose pieces are nearer: the colour at the board's
// foot is below.
const VALUE = { q: 9, r: 5, b: 3, n: 3, p: 1 };
const FULL_SET = { q: 1, r: 2, b: 2, n: 2, p: 8 };
const NAME = { q: 'queen', r: 'rook', b: 'bishop', n: 'knight', p: 'pawn' };
// The figurines of each colour's pieces, shown as text (never as emoji).
const GLYPH = { w: { q: '♕', r: '♖', b: '♗', n: '♘', p: '♙' }, b: { q: '♛', r: '♜', b: '♝', n: '♞', p: '♟' } };
const other = (colour) => (colour === 'w' ? 'b' : 'w');

// The material of the position fen: for each colour, { taken, balance }: taken the letters of
// the other side's pieces it has taken, the most valuable first; balance its lead in points
// (0 when it is not ahead).
export function materialOf(fen) {
  const count = { w: { q: 0, r: 0, b: 0, n: 0, p: 0 }, b: { q: 0, r: 0, b: 0, n: 0, p: 0 } };
  for (const square of fen.split(' ')[0]) {
    const type = square.toLowerCase();
    if (type in VALUE) count[square === type ? 'b' : 'w'][type] += 1;
  }
  const points = (colour) => Object.entries(count[colour]).reduce((sum, [type, n]) => sum + n * VALUE[type], 0);
  const lead = points('w') - points('b');
  const side = (colour, balance) => ({
    taken: Object.keys(VALUE).flatMap((type) => Array(Math.max(0, FULL_SET[type] - count[other(colour)][type])).fill(type)),
    balance: Math.max(0, balance),
  });
  return { w: side('w', lead), b: side('b', -lead) };
}

// What colour has taken, in figurines of the other colour's pieces, a group for each kind (the
// kind's letter and its figurines), and in words for a screen reader: "2 pawns and a knight
// taken, 1 point ahead".
export function takenText(colour, { taken, balance }) {
  const counts = Object.keys(VALUE).map((type) => [type, taken.filter((t) => t === type).length]).filter(([, n]) => n);
  const groups = counts.map(([type, n]) => ({ type, figurines: Array(n).fill(`${GLYPH[other(colour)][type]}\uFE0E`) }));
  const names = counts.map(([type, n]) => (n === 1 ? `a ${NAME[type]}` : `${n} ${NAME[type]}s`));
  const listed = names.length > 1 ? `${names.slice(0, -1).join(', ')} and ${names.at(-1)}` : names[0];
  const words = [listed ? `${listed} taken` : 'Nothing taken', balance ? `${balance} point${balance > 1 ? 's' : ''} ahead` : '']
    .filter(Boolean).join(', ');
  return { groups, balance: balance ? `+${balance}` : '', words };
}

// Draws the figurines of groups into the element taken: a span for each kind, holding a span for
// each piece, which carries its kind's solid figurine as data-shape. The style sheet overlaps a
// kind's pieces, each on a ground of that shape so that the one under it does not show through,
// and draws them all smaller where even that would not fit the row: it has the counts for that
// as --kinds and --pieces.
function drawTaken(taken, groups) {
  taken.replaceChildren(...groups.map(({ type, figurines }) => {
    const kind = document.createElement('span');
    kind.replaceChildren(...figurines.map((figurine) => {
      const piece = document.createElement('span');
      piece.textContent = figurine;
      piece.dataset.shape = `${GLYPH.b[type]}\uFE0E`;
      return piece;
    }));
    return kind;
  }));
  taken.style.setProperty('--kinds', String(groups.length));
  taken.style.setProperty('--pieces', String(taken.querySelectorAll('[data-shape]').length));
}

// Draws both rows of players for the position fen, the colour orientation at the board's
// foot, the person playing person.
export function drawSides(fen, orientation, person) {
  const material = materialOf(fen);
  for (const [row, colour] of [['player-top', other(orientation)], ['player-bottom', orientation]]) {
    const element = document.getElementById(row);
    const text = takenText(colour, material[colour]);
    const drawn = `${colour} ${person} ${text.words}`;  // the words name every piece taken
    if (element.dataset.drawn === drawn) continue;  // as it is: the page is not laid out again
    element.dataset.drawn = drawn;
    element.dataset.colour = colour;
    element.querySelector('.player-name').textContent =
      `${colour === person ? 'You' : 'Morvane'} (${colour === 'w' ? 'White' : 'Black'})`;
    const taken = /** @type {HTMLElement} */ (element.querySelector('.taken'));
    drawTaken(taken, text.groups);
    taken.setAttribute('aria-label', text.words);
    taken.title = text.words;
    element.querySelector('.balance').textContent = text.balance;
  }
}
