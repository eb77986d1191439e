// A hint belongs to one position of one game: shown only there, and only for a legal answer.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { load } from './page_modules.mjs';

const { hintOf, hintWords, isHintFor } = await load('hint.js');
const { START_FEN, playMove, showPly, startGame, takeBack } = await load('game.js');

test('A hint is shown only at the position it was asked for', () => {
  const game = startGame(START_FEN, { moves: ['e4', 'e5'], person: 'w' }).game;
  const hint = hintOf(game, 'g1f3');
  assert.equal(hintWords(hint), 'Morvane would play Nf3 (g1f3).');
  const replied = playMove(playMove(game, 'd2d4').game, 'e5d4').game;
  const cases = [
    ['the position asked at', game, true],
    ['looking back', showPly(game, 1), false],
    ['a move later', playMove(game, 'g1f3').game, false],
    ['taken back to an earlier move of the person\'s', takeBack(replied), true],  // the same position again
    ['another game at the same ply', startGame(START_FEN, { moves: ['d4', 'd5'], person: 'w' }).game, false],
  ];
  for (const [name, shown, expected] of cases) assert.equal(isHintFor(hint, shown), expected, name);
  assert.equal(hintOf(game, 'e1e3'), null, 'an answer that is no legal move is no hint');
  assert.equal(hintOf(game, '0000'), null);
});
