// The captured material and the balance beside each side, from positions of real games.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { load } from './page_modules.mjs';

const { materialOf, takenText } = await load('material.js');

test('What each side has taken, the most valuable first, and the lead in points', () => {
  const cases = [
    ['the start', 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1',
      { w: { taken: [], balance: 0 }, b: { taken: [], balance: 0 } }],
    // 1. e4 d5 2. exd5 Qxd5 3. Nc3 Qa5 4. Bc4 Nf6 5. Bxf7+ Kxf7: a bishop and a pawn for two pawns
    ['a bishop and a pawn for two pawns', 'rnb2b1r/ppp1pkpp/5n2/q7/8/2N5/PPPP1PPP/R1BQK1NR w KQ - 0 6',
      { w: { taken: ['p', 'p'], balance: 0 }, b: { taken: ['b', 'p'], balance: 2 } }],
    // White has promoted: two queens, a pawn fewer; nothing of White's is taken but the pawn.
    ['a promoted queen', '4k3/8/8/8/8/8/1PPPPPPP/QQ2K3 w - - 0 1',
      { w: { taken: ['q', 'r', 'r', 'b', 'b', 'n', 'n', 'p', 'p', 'p', 'p', 'p', 'p', 'p', 'p'], balance: 25 },
        b: { taken: ['r', 'r', 'b', 'b', 'n', 'n', 'p'], balance: 0 } }],
  ];
  for (const [name, fen, expected] of cases) assert.deepEqual(materialOf(fen), expected, name);
});

test('In figurines of the taken side, a group for each kind, and in words', () => {
  assert.deepEqual(takenText('w', { taken: ['n', 'p', 'p'], balance: 2 }), {
    groups: [{ type: 'n', figurines: ['♞\uFE0E'] }, { type: 'p', figurines: ['♟\uFE0E', '♟\uFE0E'] }],
    balance: '+2', words: 'a knight and 2 pawns taken, 2 points ahead',
  });
  assert.deepEqual(takenText('b', { taken: ['q'], balance: 1 }),
    { groups: [{ type: 'q', figurines: ['♕\uFE0E'] }], balance: '+1', words: 'a queen taken, 1 point ahead' });
  assert.deepEqual(takenText('b', { taken: [], balance: 0 }), { groups: [], balance: '', words: 'Nothing taken' });
});
