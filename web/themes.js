// The board's looks, chosen by the person and remembered: a set of colours for the squares (the
// board library's own themes, each with its frame and coordinates at AA contrast, in the dark
// colour scheme too) and a set of pieces (the two the board library ships).
import { keepSetting, scopeOf, setting } from './saved.js';

export const BOARDS = { default: 'Wood', green: 'Green', blue: 'Blue', 'chess-club': 'Chess club' };
export const PIECES = { standard: 'Standard', staunty: 'Staunty' };
const scope = scopeOf(globalThis.location?.pathname ?? '/');

// The look named by what is stored: { board, pieces }, each a key of BOARDS and PIECES; what
// is unknown (nothing kept, or kept by another version of the page) is the first.
/** @param {{ board?: string, pieces?: string }} kept @returns {{ board: string, pieces: string }} */
export function lookOf({ board, pieces }) {
  return {
    board: Object.hasOwn(BOARDS, board ?? '') ? board : 'default',
    pieces: Object.hasOwn(PIECES, pieces ?? '') ? pieces : 'standard',
  };
}

// The look the person chose last.
export const savedLook = () => lookOf({ board: setting(scope, 'board', ''), pieces: setting(scope, 'pieces', '') });

export const piecesFile = (pieces) => `pieces/${pieces}.svg`;

// The two choices of the page (selects with ids board-theme and piece-set): filled, set to the
// saved look, and on a change the look is applied (apply(look)) and remembered.
export function offerLooks(apply) {
  const look = savedLook();
  /** @type {Array<[string, Record<string, string>, 'board' | 'pieces']>} */
  const choices = [['board-theme', BOARDS, 'board'], ['piece-set', PIECES, 'pieces']];
  for (const [id, names, key] of choices) {
    const select = /** @type {HTMLSelectElement} */ (document.getElementById(id));
    select.replaceChildren(...Object.entries(names).map(([value, name]) => new Option(name, value)));
    select.value = look[key];
    select.addEventListener('change', () => {
      keepSetting(scope, key, select.value);
      apply(savedLook());
    });
  }
}
