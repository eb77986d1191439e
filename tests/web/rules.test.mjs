// The page's rules (web/rules.js) under Node.js's own test runner.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { load, loadChess } from './page_modules.mjs';

const { Chess } = await loadChess();
const { gameEnd, positionProblem, readTypedMove } = await load('rules.js');

test('typed moves in every common form', () => {
  const start = new Chess();
  for (const [text, move] of [
    ['e2e4', { from: 'e2', to: 'e4' }], ['e2-e4', { from: 'e2', to: 'e4' }], ['E2E4', { from: 'e2', to: 'e4' }],
    ['G1F3', { from: 'g1', to: 'f3' }], ['Ng1-f3', { from: 'g1', to: 'f3' }], ['Nf3', { from: 'g1', to: 'f3' }],
    ['nf3', { from: 'g1', to: 'f3' }], ['H4', { from: 'h2', to: 'h4' }], ['h4', { from: 'h2', to: 'h4' }],
    ['b4', { from: 'b2', to: 'b4' }], ['Nc3+', { from: 'b1', to: 'c3' }],
  ]) assert.deepEqual(readTypedMove(start, text), { move }, text);
  for (const text of ['e2e5', 'Ng1-f4', 'Bg1-f3', 'K4', 'x', '', 'Nf3 Nc6']) {
    assert.equal(readTypedMove(start, text), null, `refused: "${text}"`);
  }
  const promotion = new Chess('8/P6k/8/8/8/8/8/K7 w - - 0 1');
  assert.deepEqual(readTypedMove(promotion, 'a7a8'), { from: 'a7', to: 'a8' }, 'asks for the piece');
  assert.deepEqual(readTypedMove(promotion, 'A8=Q'), { move: { from: 'a7', to: 'a8', promotion: 'q' } });
  assert.equal(readTypedMove(promotion, 'a7a8k'), null);
  const bishop = new Chess('4k3/8/8/8/8/2p5/1P1B4/4K3 w - - 0 1');
  assert.deepEqual(readTypedMove(bishop, 'bxc3'), { move: { from: 'b2', to: 'c3' } }, 'b: the pawn first');
  assert.deepEqual(readTypedMove(bishop, 'Bxc3'), { move: { from: 'd2', to: 'c3' } });
  const castling = new Chess('r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1');
  for (const text of ['O-O', '0-0', 'o-o']) assert.deepEqual(readTypedMove(castling, text), { move: { from: 'e1', to: 'g1' } });
  assert.deepEqual(readTypedMove(castling, 'O-O-O'), { move: { from: 'e1', to: 'c1' } });
});

test('positions that cannot start a game', () => {
  assert.equal(positionProblem('rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1'), null);
  for (const [fen, said] of [
    ['4k3/8/8/8/8/8/8/4K2R w Kq - 0 1', /castle queen-side/],
    ['8/8/8/3kK3/8/8/8/8 w - - 0 1', /side by side/],
    ['4k3/8/8/8/8/8/8/q3K3 b - - 0 1', /could take the white king/],
    ['4k3/8/8/8/8/8/8/4K3 b - e3 0 1', /en passant/],
    ['not a fen', /./],
    ['4k3/8/8/8/8/8/8/4K3 w -- - 0 1', /castling field is "--", where it must be - or letters of KQkq/],
    ['4k3/8/8/8/8/8/8/4K2R w K- - 0 1', /castling field is "K-"/],
    ['4k3/8/8/8/8/8/8/4K3 w - - 0 1x', /move number is "1x"/],
    ['4k3/8/8/8/8/8/8/4K3 w - - +1 1', /half-move clock is "\+1"/],
    [`4k3/8/8/8/8/8/8/4K3 w - - 0 ${'1'.repeat(5000)}x`, /move number is "1{24}…", where/],
  ]) assert.match(positionProblem(fen) ?? '', said, fen);
  // Castling letters in any order and repeated, runs of spaces, words after the sixth field:
  // Morvane sets these up, and so does the page.
  for (const fen of ['r3k2r/8/8/8/8/8/8/R3K2R w KKqk - 00 1', '4k3/8/8/8/8/8/8/4K3  w  -  -  0  1 moves e1e2']) {
    assert.equal(positionProblem(fen), null, fen);
  }
});

test('how a game ends', () => {
  const mate = new Chess();
  for (const move of ['f3', 'e5', 'g4', 'Qh4#']) mate.move(move);
  assert.deepEqual(gameEnd(mate), { result: '0-1', winner: 'b', reason: 'checkmate' });
  assert.equal(gameEnd(new Chess()), null);
  assert.equal(gameEnd(new Chess('7k/5Q2/6K1/8/8/8/8/8 b - - 0 1')).reason, 'stalemate');
  assert.equal(gameEnd(new Chess('8/8/4k3/8/8/4K3/8/8 w - - 0 1')).reason, 'insufficient material');
});
