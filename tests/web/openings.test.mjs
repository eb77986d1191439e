// The opening's name by position: the table's format, transpositions, the latest named
// position before an unnamed one, and the names found so far kept right when a game changes.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { test } from 'node:test';
import { load, loadChess } from './page_modules.mjs';

const { epdOf, keyOf, openingAt, openingText, readTable } = await load('openings.js');
const { Chess } = await loadChess();

// The FENs of a game given as SAN moves from the start.
function fensOf(sans) {
  const chess = new Chess();
  return [chess.fen(), ...sans.split(' ').map((san) => chess.move(san).after)];
}
const named = (table, fens, ply = fens.length - 1, known = []) => openingText(openingAt(table, (at) => fens[at], ply, known));

// A table of three positions, in the page's format.
const line = (sans, eco, variation) => `${keyOf(epdOf(fensOf(sans).at(-1)))}\t${eco}\t${variation}`;
const small = readTable([
  "Queen's Pawn Game", line('d4', 'A40', ''), line('d4 d5 Nf3', 'D02', 'Zukertort Variation'),
  'Zukertort Opening', line('Nf3', 'A04', ''),
].join('\n'));

test('A position is named however it was reached; a position no line names takes the latest name before it', () => {
  const cases = [
    ['d4', "A40 Queen's Pawn Game"],
    ['d4 d5 Nf3', "D02 Queen's Pawn Game: Zukertort Variation"],
    ['Nf3 d5 d4', "D02 Queen's Pawn Game: Zukertort Variation"],   // transposed
    ['Nf3 d5', 'A04 Zukertort Opening'],                             // not named: the move before
    ['e4 e5', ''],                                                   // nothing named
  ];
  for (const [sans, expected] of cases) assert.equal(named(small, fensOf(sans)), expected, sans);
});

test('The names found so far serve a longer game, and are found again where the game has changed', () => {
  const known = [];
  const game = fensOf('Nf3 d5 d4 Nf6 c4');
  assert.equal(named(small, game, 1, known), 'A04 Zukertort Opening');
  assert.equal(named(small, game, 5, known), "D02 Queen's Pawn Game: Zukertort Variation");
  // Taken back to 1. Nf3 d5, then 2. e4: the names of the positions before stand, the new one is looked up.
  assert.equal(named(small, fensOf('Nf3 d5 e4'), 3, known), 'A04 Zukertort Opening');
  assert.equal(named(small, fensOf('d4 d5 Nf3'), 3, known), "D02 Queen's Pawn Game: Zukertort Variation", 'another game');
});

test('The page\'s table names the lines of lichess\'s data set as their own positions', () => {
  const table = readTable(fs.readFileSync(new URL('../../web/openings.tsv', import.meta.url), 'utf8'));
  assert.ok(table.size > 3000, `${table.size} positions`);
  for (const [sans, expected] of [
    ['e4 c5', 'B20 Sicilian Defense'],
    ['e4 e5 Nf3 Nc6 Bc4', 'C50 Italian Game'],
    ['e4 c5 Nf3 d6 d4 cxd4 Nxd4 Nf6 Nc3 a6', 'B90 Sicilian Defense: Najdorf Variation'],
    ['d4 Nf6 c4 e6 Nc3 Bb4', 'E20 Nimzo-Indian Defense'],
    ['e4 e5 Nf3 Nc6 Bb5 a6', 'C70 Ruy Lopez: Morphy Defense'],
  ]) assert.equal(named(table, fensOf(sans)), expected, sans);
});
