// The position for screen readers, beside the drawn board and hidden from sight: the board as a
// table of its squares and the pieces as two lists, one per side, the markup and words of the
// board library's own (cm-chessboard's accessibility extension). They are drawn once and then
// changed where the position changed: a move rewrites a few cells and list items, not the
// whole table, which a long game would otherwise pay for twice a move.

const PIECES = { k: 'King', q: 'Queen', r: 'Rook', b: 'Bishop', n: 'Knight', p: 'Pawn' };
const SIDES = { w: 'White', b: 'Black' };
const FILES = ['a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'];
const RANKS = ['8', '7', '6', '5', '4', '3', '2', '1'];

/** @type {HTMLTableElement} */
let table;
/** @type {Record<string, HTMLUListElement>} */
const lists = {};
// What is drawn: the orientation, the piece of each square ('wK', 'bp' or '', rank 8 first, as
// a FEN lists them) and the words of each list's items.
let drawn = { orientation: '', placement: '', squares: [], texts: { w: [], b: [] } };

// The element, with its class, text and attributes, and its children.
function made(tag, { className = '', text = '', attributes = {} } = {}, ...children) {
  const element = document.createElement(tag);
  if (className) element.className = className;
  if (text) element.textContent = text;
  for (const [name, value] of Object.entries(attributes)) element.setAttribute(name, value);
  element.append(...children);
  return element;
}

// Builds the table and the lists in board (the board's element, the library's board drawn in
// it), before its keyboard's announcements, as the library places its own.
/** @param {HTMLElement} board */
export function startBoardTable(board) {
  table = made('table', { attributes: { 'aria-labelledby': 'board-table-heading' } });
  const sides = Object.entries(SIDES).flatMap(([side, name]) => {
    const heading = `board-${name.toLowerCase()}-pieces`;
    lists[side] = made('ul', { className: 'list-inline', attributes: { 'aria-labelledby': heading } });
    return [made('h4', { text: `Pieces ${name}`, attributes: { id: heading } }), lists[side]];
  });
  const part = made('div', { className: 'cm-chessboard-accessibility visually-hidden' },
    made('div', {}, made('h3', { text: 'Chessboard as table', attributes: { id: 'board-table-heading' } }),
      made('div', { className: 'table' }, table)),
    made('div', {}, made('h3', { text: 'Pieces lists' }),
      made('div', { className: 'list' }, ...sides)));
  const announcements = board.querySelector('.cm-chessboard-keyboard-live-region');
  if (announcements) announcements.before(part);
  else board.append(part);
}

// The 64 squares of a FEN's placement, rank 8 first, each a piece ('wK', 'bp') or ''.
function squaresOf(placement) {
  const squares = [];
  for (const rank of placement.split('/')) {
    for (const letter of rank) {
      if (/\d/.test(letter)) squares.push(...Array(Number(letter)).fill(''));
      else squares.push((letter === letter.toUpperCase() ? 'w' : 'b') + letter.toLowerCase());
    }
  }
  return squares;
}

// A square's name by its place in squaresOf.
const squareName = (at) => FILES[at % 8] + RANKS[Math.floor(at / 8)];

// Shows the position of fen with orientation ('w' or 'b') at the foot of the table.
/** @param {string} fen @param {string} orientation */
export function drawBoardTable(fen, orientation) {
  const placement = fen.split(' ')[0];
  if (placement === drawn.placement && orientation === drawn.orientation) return;
  if (orientation !== drawn.orientation) {
    buildTable(orientation);
    drawn = { ...drawn, orientation, squares: Array(64).fill('') };
  }
  const squares = squaresOf(placement);
  squares.forEach((piece, at) => {
    if (drawn.squares[at] === piece) return;
    const shown = orientation === 'b' ? 63 - at : at;
    table.rows[1 + Math.floor(shown / 8)].cells[1 + (shown % 8)].textContent = piece ? `${PIECES[piece[1]]} ${SIDES[piece[0]]}` : '';
  });
  for (const side of Object.keys(SIDES)) fillList(side, piecesOf(squares, side));
  drawn = { ...drawn, placement, squares };
}

// The table's headers for orientation, its cells empty.
function buildTable(orientation) {
  const turned = orientation === 'b';
  const files = turned ? [...FILES].reverse() : FILES, ranks = turned ? [...RANKS].reverse() : RANKS;
  const header = made('tr', {}, made('th', { text: 'Rank and file' }),
    ...files.map((file) => made('th', { text: file, attributes: { scope: 'col' } })));
  const rows = ranks.map((rank) => made('tr', {}, made('th', { text: rank, attributes: { scope: 'row' } }),
    ...files.map(() => made('td'))));
  table.replaceChildren(made('tbody', {}, header, ...rows));
}

// The words for side's pieces ("King e1"), kings first and pawns last, each kind from a1 on
// along the ranks.
function piecesOf(squares, side) {
  const texts = [];
  for (const kind of Object.keys(PIECES)) {
    for (let rank = 7; rank >= 0; rank -= 1) {
      for (let at = rank * 8; at < rank * 8 + 8; at += 1) if (squares[at] === side + kind) texts.push(`${PIECES[kind]} ${squareName(at)}`);
    }
  }
  return texts;
}

// Side's list says texts, its items that already say theirs untouched.
function fillList(side, texts) {
  const list = lists[side], was = drawn.texts[side];
  texts.forEach((text, index) => {
    if (was[index] === text) return;
    if (index < list.children.length) list.children[index].textContent = text;
    else list.append(made('li', { className: 'list-inline-item', text }));
  });
  while (list.children.length > texts.length) list.lastElementChild.remove();
  drawn.texts = { ...drawn.texts, [side]: texts };
}
