// The page's check of a FEN (web/rules.js) against the built engine: on a table of castling
// fields, move counters and other fields, the page takes a record as one Morvane sets up
// exactly when Morvane sets it up (its board lines after "position fen" show the record's
// board rather than the one before), and the start of every game the page makes from one
// is set up by Morvane, with the page's board.
// Usage: node fen_against_engine.mjs MORVANE
import assert from 'node:assert/strict';
import { after, test } from 'node:test';
import { Session } from '../clients/support/engine_session.mjs';
import { load } from './page_modules.mjs';

const { recordProblem } = await load('rules.js');
const { fenAt, startGame } = await load('game.js');
const engine = new Session(process.argv[2]);
after(() => engine.close());

// Every castling right is possible on this board, so that only the field's form decides.
const BOARD = 'r3k2r/8/8/8/8/8/8/R3K2R';
const withFields = ({ castling = 'KQkq', passed = '-', halfmoves = '0', fullmove = '1', side = 'w', board = BOARD }) =>
  `${board} ${side} ${castling} ${passed} ${halfmoves} ${fullmove}`;
const CASES = [
  ...['-', 'KQkq', 'K', 'q', 'Qk', 'kq', 'qkQK', 'KK', 'K-', '-K', 'KQ-kq', '--', 'x', 'k q', 'KQkqx', '+', ' -']
    .map((castling) => withFields({ castling })),
  ...['0', '00', '007', '99', '1', '01', '1x', '+1', '-0', '1.5', '1e3', '1.0', ' 1', '0x1', '١']
    .flatMap((counter) => [withFields({ halfmoves: counter }), withFields({ fullmove: counter })]),
  ...['e3', 'e6', '-', 'e4', 'E3', 'e', 'e33', '--'].map((passed) => withFields({ side: 'b', passed })),
  ...['W', 'white', 'wb', 'b', '-'].map((side) => withFields({ side })),
  `${BOARD} w KQkq - 0`, `${BOARD} w KQkq - 0 1 extra`, `${BOARD}  w KQkq  -  0 1`,
  withFields({ board: 'r3k2r/8/8/8/8/8/8/R3K2R/' }), withFields({ board: 'r3k2r/8/8/8/8/8/R3K2R' }),
  withFields({ board: 'r3k2r/8/8/8/8/8/8/8/R3K2R' }), withFields({ board: 'r3k2r/8/8/8/8/8/9/R3K2R' }),
  withFields({ board: 'r3k2r/8/8/8/8/8/0/R3K2R' }), withFields({ board: 'r3k2r/8/8/8/x/8/8/R3K2R' }),
  withFields({ board: 'r3k2r/44/8/8/8/8/8/R3K2R' }), withFields({ board: '8/8/8/8/8/8/8/8', castling: '-' }),
];

// The placement the engine shows in its twelve board lines, ranks 8 to 1 as FEN rank texts.
function shownPlacement(lines) {
  const ranks = lines.map((line) => /^info string [1-8] {3}((?:\S ){8}) {2}[1-8]$/.exec(line)?.[1]).filter(Boolean);
  return ranks.map((rank) => rank.replaceAll(' ', '').replace(/\.+/g, (run) => String(run.length))).join('/');
}

// Whether the engine sets up record: from the start position, its board becomes BOARD.
async function engineSetsUp(record) {
  engine.send('position startpos');
  await engine.readUntil(/^info string \+ /);
  await engine.readUntil(/^info string \+ /);
  engine.send(`position fen ${record}`);
  const lines = [...await engine.readUntil(/^info string \+ /), ...await engine.readUntil(/^info string \+ /)];
  return shownPlacement(lines);
}

const START_PLACEMENT = 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR';

test('the page takes a record exactly when Morvane sets it up', async () => {
  let accepted = 0;
  for (const record of CASES) {
    const shown = await engineSetsUp(record);
    const setUp = shown !== START_PLACEMENT;
    assert.equal(recordProblem(record) === null, setUp, `"${record}": Morvane ${setUp ? 'sets it up' : 'refuses it'}`);
    if (setUp) accepted += 1;
  }
  console.log(`summary: ${CASES.length} records, ${accepted} set up by Morvane, the page agreeing on each`);
});

test('a position the page starts a game from is one Morvane sets up, with the same board', async () => {
  let started = 0;
  for (const record of CASES) {
    const { game } = startGame(record);
    if (!game) continue;
    started += 1;
    assert.equal(await engineSetsUp(game.startFen), fenAt(game, 0).split(' ')[0], record);
  }
  assert.ok(started > 10, `${started} games started`);
});
