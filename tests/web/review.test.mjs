// The review: Morvane's move beside each of the person's, asked only while the engine is free,
// a search given up asked again, stopped at once, and the share of moves agreed.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { load } from './page_modules.mjs';

const { agreementOf, personPlies, review, rowText, summaryText } = await load('review.js');
const { START_FEN, startGame } = await load('game.js');

// Black's moves of 1. e4 e5 2. Nf3 Nc6 3. Bb5 a6, reviewed by an engine that answers from a table.
const game = startGame(START_FEN, { moves: ['e4', 'e5', 'Nf3', 'Nc6', 'Bb5', 'a6'], person: 'b' }).game;
const ANSWERS = { 1: 'e7e5', 3: 'g8f6', 5: 'a7a6' };
const aborted = () => Object.assign(new Error('given up'), { name: 'AbortError' });

test('Beside each of the person\'s moves Morvane\'s, and the share agreed', async () => {
  assert.deepEqual(personPlies(game), [1, 3, 5]);
  const asked = [];
  const rows = await review(game, {
    think: async (fen, moves) => {
      asked.push(moves.length);
      return { bestmove: ANSWERS[moves.length] };
    },
    free: () => true, signal: new AbortController().signal, progress: () => {},
  });
  assert.deepEqual(asked, [1, 3, 5], 'each position of the person\'s asked once, from the game\'s start');
  assert.deepEqual(rows.map(rowText), ['1... e5: Morvane\'s move too', '2... Nc6: Morvane would have played Nf6',
    '3... a6: Morvane\'s move too']);
  assert.deepEqual(agreementOf(rows), { agreed: 2, total: 3, percent: 67 });
  assert.equal(summaryText(rows, 3, true), 'Morvane would have played 2 of your 3 moves (67%).');
  assert.equal(summaryText(rows.slice(0, 1), 3, false), 'Reviewing: 1 of 3 moves. Morvane would have played 1 of your 1 moves (100%) so far.');
});

test('The engine is asked only while free; a search given up is asked again; a stop ends it at once', async () => {
  let free = false, givenUp = 0;
  const stop = new AbortController();
  const seen = [];
  const other = startGame(START_FEN, { moves: ['d4', 'd5', 'c4', 'e6'], person: 'b' }).game;
  const running = review(other, {
    think: async (fen, moves) => {
      assert.ok(free, 'asked only while the engine is free');
      if (moves.length === 1 && givenUp++ === 0) throw aborted();  // the game's own search went first
      return { bestmove: 'a7a6' };
    },
    free: () => free, signal: stop.signal,
    progress: (rows) => {
      seen.push(rows.length);
      if (rows.length === 1) stop.abort();  // the person leaves the game
    },
  });
  await new Promise((resolve) => setTimeout(resolve, 120));
  assert.deepEqual(seen, [0], 'nothing asked while the engine is busy');
  free = true;
  assert.equal(await running, null, 'stopped');
  assert.deepEqual(seen, [0, 1], 'no row after the stop');
  assert.equal(givenUp, 2, 'the position whose search was given up was asked again');
  await assert.rejects(review(other, {
    think: async () => { throw new Error('Morvane stopped.'); }, free: () => true, signal: new AbortController().signal,
    progress: () => {},
  }), /Morvane stopped/);
});
