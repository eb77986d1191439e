// The game as a value (web/game.js) and the view drawn from it (web/view.js), under Node.js's
// own test runner.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { load } from './page_modules.mjs';

const {
  START_FEN, LINK_MOVES, asNewGame, canTakeBack, chessOf, endOf, entryFollowing, gameOfFen, gameOfLinkFragment,
  gameOfRecord, isWorthKeeping, linkOf, pgnFile, pgnOf, playMove, recordOf, recordOfPgn, resign, showPly, startGame, takeBack,
  flipBoard, timeUp, withClock, withHint,
} = await load('game.js');
const { readPgn } = await load('pgn.js');
const { shownMoveText, viewOf } = await load('view.js');
const { entryOf } = await load('archive.js');
const { Chess } = await (await import('./page_modules.mjs')).loadChess();

const started = (fen = START_FEN, options = {}) => startGame(fen, options).game;
const after = (moves, options = {}) => started(START_FEN, { moves, ...options });
const SCHOLAR = ['e2e4', 'e7e5', 'f1c4', 'b8c6', 'd1h5', 'g8f6', 'h5f7'];
const ready = { ready: true, failure: null, thinking: false, promotion: false };
// The game of a PGN holding one, as the page loads it: { game } or { problem }.
function gameOfPgn(text) {
  const { games, problems } = readPgn(text);
  return problems.length ? { problem: problems[0].problem } : gameOfRecord(recordOfPgn(games[0]));
}

test('a game starts from a position and moves in any notation, or says why not', () => {
  const game = after(['e4', 'e7e5', 'Nf3'], { tags: { Event: 'Club', Result: '1-0', FEN: 'x' } });
  const { id, created, ...rest } = game;
  assert.deepEqual(rest, {
    startFen: START_FEN, moves: ['e2e4', 'e7e5', 'g1f3'], person: 'b', tags: { Event: 'Club' }, orientation: 'b',
    link: '', loadedPlies: 3, resigned: null, ended: null, shown: null, hints: [], clock: null, flagged: null,
    sans: ['e4', 'e5', 'Nf3'],
    fens: [
      START_FEN, 'rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1',
      'rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2',
      'rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2',
    ],
  });
  assert.match(id, /^[0-9a-z]+-[0-9a-z]+$/);
  assert.ok(!Number.isNaN(Date.parse(created)));
  assert.notEqual(after([]).id, after([]).id, 'each game its own name in the list');
  assert.equal(chessOf(game).getHeaders().Result, '*', 'the result follows from the game');
  assert.equal(after([], { person: 'b', orientation: 'w' }).orientation, 'w');
  assert.match(startGame('8/8/3kK3/8/8/8/8/8 w - - 0 1').problem, /^That position cannot start a game: .*side by side\.$/);
  assert.equal(startGame(START_FEN, { moves: ['e2e4', 'e2e4'] }).problem,
    'The move e2e4 is not legal there.');
});

// A game is one entry of the tab's history: a move, a take back and a step through the moves
// put the game's new position in place of its entry; another game's entry is never renamed.
test('the tab\'s history entry follows its game in place, and only its own game', () => {
  const before = after(['e2e4', 'e7e5'], { person: 'w' });
  const { id } = before;
  const moved = playMove(before, 'g1f3').game;
  for (const [current, game, written, why] of [
    [{ game: id, ply: 2 }, moved, { game: id, ply: 3 }, 'a move'],
    [{ game: id, ply: 3 }, takeBack(moved), { game: id, ply: 2 }, 'a take back'],
    [{ game: id, ply: 2 }, showPly(before, 0), { game: id, ply: 0 }, 'a step back through the moves'],
    [{ game: id }, before, { game: id, ply: 2 }, 'an entry without a ply'],
    [{ game: id, ply: 1 }, showPly(before, 1), null, 'the entry says it already'],
    [{ game: 'another', ply: 2 }, moved, null, 'an entry of another game'],
    [null, moved, null, 'no entry'],
  ]) assert.deepEqual(entryFollowing(current, game), written, why);
});

test('moves, take-backs and looking back give new games and leave the old ones be', () => {
  const game = after(['e2e4'], { person: 'w' });
  const { game: next, san } = playMove(game, 'e7e5');
  assert.equal(san, 'e5');
  assert.deepEqual(next.moves, ['e2e4', 'e7e5']);
  assert.deepEqual(game.moves, ['e2e4'], 'the game before is unchanged');
  assert.equal(playMove(next, { from: 'e1', to: 'e3' }), null, 'an illegal move');
  assert.equal(playMove(next, { from: 'g1', to: 'f3' }).san, 'Nf3');

  for (const [moves, person, left] of [
    [['e2e4', 'e7e5'], 'w', []],
    [['e2e4'], 'w', []],
    [['e2e4', 'e7e5', 'g1f3'], 'b', ['e2e4']],
    [['e2e4', 'e7e5', 'g1f3', 'b8c6'], 'b', ['e2e4', 'e7e5', 'g1f3']],
  ]) assert.deepEqual(takeBack(after(moves, { person })).moves, left, `${person} after ${moves}`);
  const untouched = after(['e2e4'], { person: 'b' });
  assert.equal(canTakeBack(untouched), false, 'Black has not moved');
  assert.equal(takeBack(untouched), untouched);

  const looking = showPly(next, 1);
  assert.equal(looking.shown, 1);
  assert.equal(showPly(next, -5).shown, 0);
  assert.equal(showPly(looking, 99).shown, null, 'the latest position is live');
  assert.equal(playMove(looking, 'g1f3').game.shown, 1, "the engine's move leaves a look back be");
  assert.equal(takeBack(showPly(after(['e2e4', 'e7e5'], { person: 'w' }), 1)).shown, null);
});

test('the kept record, the link and the PGN file carry the game', () => {
  const game = playMove(after(['e2e4'], { person: 'w', tags: { Event: 'Club' }, orientation: 'b' }), 'e7e5').game;
  const record = recordOf(game);
  assert.equal(record.result, '*');
  assert.equal(record.opening, '1. e4 e5');
  const { shown, ...kept } = gameOfRecord(JSON.parse(JSON.stringify(record))).game;
  assert.deepEqual({ ...kept, shown }, game, 'the same game, the moves played here counted as played');
  assert.equal(game.loadedPlies, 1);
  assert.equal(recordOf(after(SCHOLAR.concat())).opening, '1. e4 e5 2. Bc4 Nc6 3. Qh5 Nf6 …');
  const hinted = gameOfRecord(JSON.parse(JSON.stringify(recordOf(withHint(withHint(game)))))).game;
  assert.deepEqual(hinted.hints, [2, 2], 'each hint asked for is kept, with the position it was asked at');
  assert.deepEqual(gameOfRecord({ ...record, hints: 'x' }).game.hints, [], 'a damaged list of hints is none');
  const forked = asNewGame(game);
  assert.notEqual(forked.id, game.id);
  assert.deepEqual(forked.moves, game.moves);
  assert.equal(isWorthKeeping(after([])), false, 'an untouched new game is not kept');
  for (const kept of [after(['e2e4']), started('4k3/8/8/8/8/8/8/4K3 w - - 0 1'), gameOfPgn('[Event "x"]\n\n*').game]) {
    assert.equal(isWorthKeeping(kept), true, kept.startFen);
  }
  const linked = gameOfLinkFragment(linkOf(game)).game;
  assert.deepEqual(linked.moves, game.moves);
  assert.equal(linked.person, 'w', 'the side to move');
  assert.equal(linked.link, linkOf(game));
  assert.equal(gameOfLinkFragment('#fen=&moves=e2e4').problem, 'The link holds no position.');
  for (const [moves, said] of [[',', 1], ['e2e4,', 2], ['e2e4,,e7e5', 2], [',e2e4', 1]]) {
    assert.equal(gameOfLinkFragment(`#fen=${encodeURIComponent(START_FEN)}&moves=${moves}`).problem,
      `Move ${said} of the link is empty (two commas in a row, or a comma at an end).`, moves);
  }
  assert.deepEqual(gameOfLinkFragment(`#fen=${encodeURIComponent(START_FEN)}&moves=`).game.moves, [], 'no moves');
  assert.equal(gameOfLinkFragment('#other'), null);
  for (const count of [LINK_MOVES + 1, 50000]) {
    const long = `#fen=${encodeURIComponent(START_FEN)}&moves=${Array(count).fill('g1f3').join(',')}`;
    assert.match(gameOfLinkFragment(long).problem, /^The link holds [\d,]+ moves or more; the page opens links of up to 2,000 moves\.$/);
  }

  const file = pgnFile(game, { today: '2026.12.14', engineName: 'Morvane 0.2' });
  for (const tag of ['[Event "Club"]', '[Date "2026.12.14"]', '[White "Player"]', '[Black "Morvane 0.2"]', '[Result "*"]']) {
    assert.ok(file.includes(tag), tag);
  }
  const named = after(['e2e4'], { tags: { White: 'Ann', Date: '1999.01.02' }, loadedPlies: 0 });
  const namedFile = pgnFile(named, { today: '2026.12.14', engineName: 'M' });
  for (const tag of ['[White "Ann"]', '[Black "Player"]', '[Date "1999.01.02"]']) assert.ok(namedFile.includes(tag), tag);
});

test('games from the FEN and PGN boxes', () => {
  assert.equal(gameOfFen('  ').problem, 'The FEN box is empty.');
  assert.equal(gameOfFen(' 4k3/8/8/8/8/8/8/4K3   b - - 0 1 ').game.person, 'b');
  const pgn = '[Event "Opera"]\n[Result "*"]\n\n1. e4 e5 2. Nf3 d6 *';
  const { game } = gameOfPgn(pgn);
  assert.deepEqual(game.moves, ['e2e4', 'e7e5', 'g1f3', 'd7d6']);
  assert.equal(chessOf(game).getHeaders().Result, '*', 'while play goes on');
  assert.equal(game.tags.Event, 'Opera');
  assert.equal(readPgn(`${pgn}\n\n${pgn}`).games.length, 2, 'two games, both read');
  assert.equal(gameOfPgn('1. e4 e5 2. Ke3').problem, 'Game 1, White\'s move 2: Ke3 is not legal there.');
});

test('the status, and why the person may not move', () => {
  const mate = (person, loaded) => {
    const game = after(SCHOLAR.slice(0, loaded), { person });
    return SCHOLAR.slice(loaded).reduce((g, move) => playMove(g, move).game, game);
  };
  const looking = showPly(after(['e2e4'], { person: 'w' }), 0);
  for (const [name, game, engine, state, status, refusal] of [
    ['starting', after([]), { ...ready, ready: false }, 'starting', 'Starting the engine…', /still starting/],
    ['your move', after([]), ready, 'waiting', 'Your move.', null],
    ['check', started('4k3/8/8/8/8/8/8/r3K3 w - - 0 1'), ready, 'waiting', 'Check! Your move.', null],
    ["engine's turn", after(['e2e4'], { person: 'w' }), { ...ready, thinking: true }, 'thinking', 'Morvane is thinking…', /Morvane is thinking/],
    ['not yet asked', after(['e2e4'], { person: 'w' }), ready, 'thinking', 'Morvane is to move.', /Morvane is thinking/],
    ['promotion', after([]), { ...ready, promotion: true }, 'waiting', 'Your move.', /Choose the piece/],
    ['looking back', looking, ready, 'looking-back', /^Looking back: (move \d+ of \d+|the start)\.$/, /choose "Back to the game" \(or »\)/],
    ['you win', mate('w', 0), ready, 'over', 'Checkmate: you win (1–0).', /game is over/],
    ['Morvane wins', mate('b', 0), ready, 'over', 'Checkmate: Morvane wins (1–0).', /game is over/],
    ['loaded finished', mate('b', 7), ready, 'over', 'Checkmate: White wins (1–0).', /game is over/],
    ['drawn', started('7k/5Q2/6K1/8/8/8/8/8 b - - 0 1', { person: 'w' }), ready, 'over', 'Draw by stalemate (½–½).', /over/],
    ['failed', after([]), { ...ready, failure: 'It broke.' }, 'error', 'It broke.', /^It broke\.$/],
  ]) {
    const view = viewOf(game, engine);
    assert.equal(view.state, state, name);
    if (status instanceof RegExp) assert.match(view.status, status, name);
    else assert.equal(view.status, status, name);
    if (refusal) assert.match(view.refusal, refusal, name);
    else assert.equal(view.refusal, null, name);
    assert.equal(view.mayMove, !refusal, name);
  }
});

test('the position shown, its marks and the move list', () => {
  const game = started('rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 7', { moves: ['f7f6', 'd1h5'] });
  const live = viewOf(game, ready);
  assert.deepEqual(live.rows, [
    { number: 7, cells: [null, { san: 'f6', ply: 1 }] },
    { number: 8, cells: [{ san: 'Qh5+', ply: 2 }] },
  ]);
  assert.deepEqual(live.lastMove, { from: 'd1', to: 'h5' });
  assert.deepEqual(live.check, { square: 'e8', mate: false });
  assert.equal(shownMoveText(game, live.status), "After White's Qh5+, move 2 of 2. The latest move. Check! Your move.");

  const back = viewOf(showPly(game, 1), ready);
  assert.equal(back.fen.split(' ')[0], 'rnbqkbnr/ppppp1pp/5p2/8/4P3/8/PPPP1PPP/RNBQKBNR');
  assert.equal(back.check, null);
  assert.equal(back.ply, 1);
  assert.equal(back.liveFen, live.liveFen, 'the boxes keep the live game');
  assert.equal(shownMoveText(showPly(game, 1), back.status), "After Black's f6, move 1 of 2.");
  assert.equal(shownMoveText(showPly(game, 0), back.status), 'The start position.');
  const mated = viewOf(after(SCHOLAR), ready);
  assert.deepEqual([mated.check, mated.result], [{ square: 'e8', mate: true }, '1-0']);
});

test('a finished game reads the same once kept and opened again; resigning ends it', () => {
  const played = SCHOLAR.reduce((g, move) => playMove(g, move).game, after([], { person: 'w' }));
  const reopened = gameOfRecord(recordOf(played)).game;
  assert.equal(viewOf(reopened, ready).status, 'Checkmate: you win (1–0).', 'not "White wins" after a reload');
  assert.equal(recordOf(played).result, '1-0');

  const going = after(['e2e4', 'e7e5'], { person: 'b' });
  const resigned = resign(going);
  assert.deepEqual(endOf(resigned), { result: '1-0', winner: 'w', reason: 'resignation' });
  assert.equal(viewOf(resigned, ready).status, 'You resigned: Morvane wins (1–0).');
  assert.equal(playMove(resigned, 'g1f3'), null, 'no move after it');
  assert.equal(canTakeBack(resigned), false);
  assert.equal(resign(resigned), resigned);
  assert.match(pgnOf(resigned), /\n\n1\. e4 e5 1-0$/);
  assert.equal(gameOfRecord(recordOf(resigned)).game.resigned, 'b');
  assert.equal(entryOf({ record: { ...recordOf(resigned), created: '2027-01-03T10:00:00Z' } }).result, '1–0, you resigned');
});

test('the game\'s line: the same positions, SANs and endings as chess.js playing it from the start', () => {
  // A knight dance to threefold repetition, taken back and repeated, and a long random game.
  const dance = ['g1f3', 'g8f6', 'f3g1', 'f6g8', 'g1f3', 'g8f6', 'f3g1', 'f6g8'];
  let game = after([], { person: 'w' });
  for (const move of dance.slice(0, 7)) game = playMove(game, move).game;
  assert.equal(endOf(game), null);
  const repeated = playMove(game, 'f6g8').game;
  assert.equal(endOf(repeated).reason, 'threefold repetition');
  assert.equal(endOf(playMove(takeBack(repeated), 'f3g5').game), null, 'taken back, a different move');

  let seed = 7;
  const random = (n) => { seed = (seed * 1103515245 + 12345) % 2 ** 31; return seed % n; };
  const reference = new Chess();
  game = after([], { person: 'w' });
  for (let ply = 0; ply < 300 && !reference.isGameOver(); ply++) {
    const legal = reference.moves({ verbose: true });
    const move = legal[random(legal.length)];
    reference.move(move);
    game = playMove(game, move.from + move.to + (move.promotion ?? '')).game;
    if (ply % 40 === 0) game = showPly(game, ply >> 1);
  }
  const view = viewOf(showPly(game, Infinity), ready);
  assert.equal(view.liveFen, reference.fen());
  assert.deepEqual(view.rows.flatMap((row) => row.cells.map((cell) => cell.san)), reference.history());
  assert.equal(Boolean(endOf(game)), reference.isGameOver());
  const ply = 17;
  const at = new Chess();
  for (const san of reference.history().slice(0, ply)) at.move(san);
  assert.equal(viewOf(showPly(game, ply), ready).fen, at.fen(), 'looking back');
  const pgn = new Chess();
  pgn.loadPgn(pgnOf(game));
  assert.equal(pgn.fen(), reference.fen(), 'its PGN reads back');
  const fromFen = started('4k3/8/8/8/8/8/8/R3K3 b Q - 3 40', { moves: ['e8d7', 'a1a7'] });
  assert.match(pgnOf(fromFen), /\[SetUp "1"\]\n\[FEN "4k3\/8\/8\/8\/8\/8\/8\/R3K3 b Q - 3 40"\]\n[^]*\n\n40\.\.\. Kd7 41\. Ra7\+ \*$/);
});

// Each game value carries its own line (its SANs and the FEN after each move): every change
// gives a value whose line is the one chess.js finds by playing its moves from the start, so
// no change can leave a value with the line of the game before it.
test('every change of a game gives a value that carries its own SANs and FENs', () => {
  const lineOf = ({ startFen, moves }) => {
    const chess = new Chess(startFen);
    const fens = [chess.fen()];
    for (const move of moves) fens.push(chess.move({ from: move.slice(0, 2), to: move.slice(2, 4), promotion: move[4] }).after);
    return { sans: chess.history(), fens };
  };
  const game = after(SCHOLAR.slice(0, 6), { person: 'w' });
  const promoting = started('8/4P1k1/8/8/8/8/8/4K3 w - - 0 60', { person: 'w' });
  const kept = (value) => gameOfRecord(JSON.parse(JSON.stringify(recordOf(value)))).game;
  for (const [change, value] of [
    ['a move', playMove(game, 'h5f7').game],
    ['a promotion with check', playMove(promoting, 'e7e8q').game],
    ['a take-back', takeBack(game)],
    ['a take-back to the start', takeBack(after(['e2e4'], { person: 'w' }))],
    ['a look back, then a move', playMove(showPly(game, 2), 'h5f7').game],
    ['a resignation', resign(game)],
    ['a flag fall', timeUp(game, 'w')],
    ['a flip', flipBoard(game)],
    ['a clock', withClock(game, { base: 60000, increment: 0, left: { w: 60000, b: 60000 }, since: null })],
    ['a hint', withHint(game)],
    ['a new name', asNewGame(game)],
    ['kept and opened again', kept(playMove(game, 'h5f7').game)],
    ['a link', gameOfLinkFragment(linkOf(game)).game],
    ['a PGN', gameOfPgn(pgnOf(game)).game],
    ['a FEN', gameOfFen('8/4P1k1/8/8/8/8/8/4K3 w - - 0 60').game],
  ]) {
    assert.deepEqual({ sans: value.sans, fens: value.fens }, lineOf(value), change);
  }
  assert.equal(playMove(promoting, 'e7e8q').game.sans[0], 'e8=Q', 'the SAN as chess.js writes it');
});

// The line is the value's own, never kept: a record holds what it held before the line was
// part of the value, so the records kept by an earlier page (which never held one) open as
// they did, and a record with a line in it (written by hand, or damaged) is played again.
test('the kept record holds no line, and a record opens with the line of its moves', () => {
  const game = after(['e2e4', 'e7e5'], { person: 'w' });
  assert.deepEqual(Object.keys(recordOf(game)).sort(), [
    'clock', 'created', 'ended', 'flagged', 'hints', 'id', 'link', 'loadedPlies', 'moves', 'opening', 'orientation', 'person',
    'resigned', 'result', 'startFen', 'tags',
  ]);
  const older = {
    id: 'kq1x-abcdef', created: '2026-12-01T10:00:00.000Z', startFen: START_FEN, moves: ['d2d4', 'd7d5'], person: 'w',
    tags: {}, orientation: 'w', link: '', loadedPlies: 0, resigned: null, result: '*', opening: '1. d4 d5',
  };
  const opened = gameOfRecord(older).game;
  assert.deepEqual([opened.sans, opened.fens.length, opened.hints, opened.clock], [['d4', 'd5'], 3, [], null]);
  const damaged = gameOfRecord({ ...older, sans: ['e4', 'e5'], fens: [START_FEN] }).game;
  assert.deepEqual([damaged.sans, damaged.fens.at(-1)], [['d4', 'd5'], opened.fens.at(-1)]);
});
