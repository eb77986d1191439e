// The twelve board lines' format (npm/board_lines.mjs), which the client counts and the page
// reads: the engine's own lines for a position, written out as it prints them, and every way
// a set of lines can fail to be that board.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { BOARD_LINE_COUNT, boardLinesOf, isBoardLine, placementOfBoardLines } from '../../npm/board_lines.mjs';

// The engine's lines after "position startpos moves e2e4", byte for byte.
const AFTER_E4 = [
  'info string +   A B C D E F G H   +',
  'info string',
  'info string 8   r n b q k b n r   8',
  'info string 7   p p p p p p p p   7',
  'info string 6   . . . . . . . .   6',
  'info string 5   . . . . . . . .   5',
  'info string 4   . . . . P . . .   4',
  'info string 3   . . . . . . . .   3',
  'info string 2   P P P P . P P P   2',
  'info string 1   R N B Q K B N R   1',
  'info string',
  'info string +   A B C D E F G H   +',
];
const E4 = 'rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR';

test('the lines of a position are the engine\'s, and they give back its placement', () => {
  assert.deepEqual(boardLinesOf(E4), AFTER_E4);
  assert.equal(BOARD_LINE_COUNT, AFTER_E4.length);
  assert.ok(AFTER_E4.every(isBoardLine));
  for (const placement of [E4, '8/8/8/8/8/8/8/8', 'K7/8/8/8/8/8/8/7k', 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR',
    '1q1q1q1q/Q1Q1Q1Q1/8/8/8/8/8/8']) {
    assert.equal(placementOfBoardLines(boardLinesOf(placement)), placement);
  }
});

test('lines that are not exactly the engine\'s board show no placement', () => {
  const changed = (at, line) => AFTER_E4.map((old, i) => (i === at ? line : old));
  for (const [what, lines] of [
    ['eleven lines', AFTER_E4.slice(1)],
    ['thirteen lines', [...AFTER_E4, 'info string']],
    ['no lines', []],
    ['ranks out of order', [...AFTER_E4.slice(0, 2), AFTER_E4[3], AFTER_E4[2], ...AFTER_E4.slice(4)]],
    ['a rank named wrong', changed(4, 'info string 5   . . . . . . . .   6')],
    ['a square that is no man', changed(6, 'info string 4   . . . . X . . .   4')],
    ['seven squares', changed(6, 'info string 4   . . . . P . .   4')],
    ['a space missing', changed(6, 'info string 4  . . . . P . . .   4')],
    ['a carriage return left on', changed(6, 'info string 4   . . . . P . . .   4\r')],
    ['a frame line changed', changed(0, 'info string +   a b c d e f g h   +')],
    ['a blank line with a space', changed(1, 'info string ')],
  ]) {
    assert.equal(placementOfBoardLines(lines), null, what);
  }
});

test('a board line is "info string", alone or followed by a space and more', () => {
  for (const [line, is] of [['info string', true], ['info string 8   r n b q k b n r   8', true], ['info string ', true],
    ['info strings', false], ['info currmove e2e4', false], ['bestmove e2e4', false], ['', false], [' info string', false]]) {
    assert.equal(isBoardLine(line), is, JSON.stringify(line));
  }
});
