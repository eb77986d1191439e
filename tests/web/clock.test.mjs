// The clock: time runs only for the side to move, the increment after each move, a stopped
// clock while the page is away, a flag fall's result by the material left, and what is shown.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { load } from './page_modules.mjs';

const {
  afterMove, clockAsLeft, clockOf, controlOf, readClock, started, stoppedNote, stopped, timeLeft, timeoutEnd, timeText,
} = await load('clock.js');
const { START_FEN, endOf, endText, gameOfRecord, playMove, recordOf, startGame, takeBack, timeUp, withClock } =
  await load('game.js');

test('Time controls as written: minutes and seconds of increment', () => {
  assert.deepEqual(controlOf('10+5'), { base: 600000, increment: 5000 });
  assert.deepEqual(controlOf(' 0.5 + 0 '), { base: 30000, increment: 0 });
  for (const text of ['', '5', '5+', '-1+2', '181+0', '0+3', 'x+y']) assert.ok(controlOf(text).problem, text);
});

test('Only the side to move loses time; each move adds the increment; a stopped clock keeps its time', () => {
  let clock = started(clockOf(controlOf('1+2')), 0);
  assert.equal(timeLeft(clock, 'w', 'w', 10000), 50000);
  assert.equal(timeLeft(clock, 'b', 'w', 10000), 60000, 'Black\'s clock does not run on White\'s turn');
  clock = afterMove(clock, 'w', 10000);                  // White moved after 10 s: 50 s + 2 s
  assert.deepEqual(clock.left, { w: 52000, b: 60000 });
  assert.equal(timeLeft(clock, 'b', 'b', 13000), 57000);
  clock = stopped(clock, 'b', 13000);                    // the page closes on Black's turn
  assert.equal(timeLeft(clock, 'b', 'b', 99999999), 57000, 'time away from the page does not count');
  clock = started(clock, 50000);
  assert.equal(timeLeft(clock, 'b', 'b', 50500), 56500);
  assert.equal(timeLeft(clock, 'b', 'b', 1e9), 0, 'never below nothing');
  assert.deepEqual(readClock(JSON.parse(JSON.stringify(clock))), clock);
  for (const damaged of [null, 'x', { ...clock, left: { w: -1, b: 0 } }, { ...clock, base: 'x' }]) {
    assert.equal(readClock(damaged), null);
  }
});

test('A game is opened with its clock as the page left it, when the note is of that game as it stands', () => {
  const running = started(clockOf(controlOf('5+0')), 1000);       // kept at the last move, running
  const left = stopped(running, 'w', 61000);                       // the page went a minute later
  const note = stoppedNote('g1', 4, left);
  assert.deepEqual(clockAsLeft(note, 'g1', 4, running), left);
  assert.deepEqual(clockAsLeft(note, 'g2', 4, running), running, 'another game\'s note');
  assert.deepEqual(clockAsLeft(note, 'g1', 5, running), running, 'a note from before a later move');
  assert.deepEqual(clockAsLeft('not json', 'g1', 4, running), running);
  assert.deepEqual(clockAsLeft(note, 'g1', 4, left), left, 'a clock kept stopped is as it was kept');
  assert.equal(clockAsLeft(note, 'g1', 4, null), null);
});

test('A flag fall loses, unless the other side cannot mate: then a draw', () => {
  const cases = [
    ['rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1', 'w', '0-1'],
    ['4k3/8/8/8/8/8/8/3QK3 b - - 0 1', 'b', '1-0'],
    ['4k3/8/8/8/8/8/8/3NK3 b - - 0 1', 'b', '1/2-1/2'],       // a knight alone cannot mate
    ['4k3/7p/8/8/8/8/8/3BK3 w - - 0 1', 'w', '0-1'],           // Black's pawn can
    ['4k3/8/8/8/8/8/8/2BBK3 b - - 0 1', 'b', '1-0'],           // two bishops can
    ['4k3/8/8/8/8/8/8/4K3 w - - 0 1', 'w', '1/2-1/2'],
  ];
  for (const [fen, flagged, result] of cases) assert.equal(timeoutEnd(fen, flagged).result, result, fen);
});

test('The game ends on time with its result, kept; no move or take-back after it', () => {
  const clock = started(clockOf(controlOf('5+0')), 0);
  let game = startGame(START_FEN, { person: 'w', clock }).game;
  game = playMove(game, 'e2e4').game;
  game = playMove(game, 'e7e5').game;
  const over = timeUp(withClock(game, stopped(game.clock, 'w', 300000)), 'w');
  assert.deepEqual(endOf(over), { result: '0-1', winner: 'b', reason: 'time' });
  assert.equal(endText(over), 'Your time ran out: Morvane wins (0–1).');
  assert.equal(playMove(over, 'g1f3'), null);
  assert.equal(takeBack(over), over);
  const kept = gameOfRecord(JSON.parse(JSON.stringify(recordOf(over)))).game;
  assert.equal(recordOf(over).result, '0-1');
  assert.deepEqual([kept.flagged, kept.clock.left, endOf(kept).reason], ['w', { w: 0, b: 300000 }, 'time']);
});

test('A clock shows minutes and seconds, hours past an hour, tenths in the last ten seconds', () => {
  const cases = [[300000, '5:00'], [65400, '1:05'], [10000, '0:10'], [9950, '0:09.9'], [400, '0:00.4'], [0, '0:00.0'],
    [3723000, '1:02:03']];
  for (const [ms, text] of cases) assert.equal(timeText(ms), text, `${ms} ms`);
});
