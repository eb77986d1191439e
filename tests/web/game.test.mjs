// The game as a value (web/game.js) and the view drawn from it (web/view.js), under Node.js's
// own test runner, from the page's built folder (MORVANE_WEB), where chess.js stands beside them.
import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';

const web = process.env.MORVANE_WEB ?? 'build/web';
const load = (file) => import(pathToFileURL(path.resolve(web, file)).href);
const {
  START_FEN, canTakeBack, chessOf, gameOfFen, gameOfKept, gameOfLinkFragment, gameOfPgn, keptForm, linkOf, pgnFile,
  playMove, showPly, startGame, takeBack,
} = await load('game.js');
const { shownMoveText, viewOf } = await load('view.js');

const started = (fen = START_FEN, options = {}) => startGame(fen, options).game;
const after = (moves, options = {}) => started(START_FEN, { moves, ...options });
const SCHOLAR = ['e2e4', 'e7e5', 'f1c4', 'b8c6', 'd1h5', 'g8f6', 'h5f7'];
const ready = { ready: true, failure: null, thinking: false, promotion: false };

test('a game starts from a position and moves in any notation, or says why not', () => {
  const game = after(['e4', 'e7e5', 'Nf3'], { tags: { Event: 'Club', Result: '1-0', FEN: 'x' } });
  assert.deepEqual(game, {
    startFen: START_FEN, moves: ['e2e4', 'e7e5', 'g1f3'], person: 'b', tags: { Event: 'Club' }, orientation: 'b',
    link: '', loadedPlies: 3, shown: null,
  });
  assert.equal(chessOf(game).getHeaders().Result, '*', 'the result follows from the game');
  assert.equal(after([], { person: 'b', orientation: 'w' }).orientation, 'w');
  assert.match(startGame('8/8/3kK3/8/8/8/8/8 w - - 0 1').problem, /^That position cannot start a game: .*side by side\. /);
  assert.equal(startGame(START_FEN, { moves: ['e2e4', 'e2e4'] }).problem,
    'The move e2e4 is not legal there. The game is unchanged.');
});

test('moves, take-backs and looking back give new games and leave the old ones be', () => {
  const game = after(['e2e4'], { person: 'w' });
  const { game: next, san } = playMove(game, 'e7e5');
  assert.equal(san, 'e5');
  assert.deepEqual(next.moves, ['e2e4', 'e7e5']);
  assert.deepEqual(game.moves, ['e2e4'], 'the game before is unchanged');
  assert.equal(chessOf(game).history().length, 1);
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

test('the kept form, the link and the PGN file carry the game', () => {
  const game = after(['e2e4', 'e7e5'], { person: 'w', tags: { Event: 'Club' }, orientation: 'b' });
  assert.deepEqual(gameOfKept(keptForm(game)).game, { ...game, loadedPlies: 2 });
  const linked = gameOfLinkFragment(linkOf(game)).game;
  assert.deepEqual(linked.moves, game.moves);
  assert.equal(linked.person, 'w', 'the side to move');
  assert.equal(linked.link, linkOf(game));
  assert.equal(gameOfLinkFragment('#fen=&moves=e2e4').problem, 'The link holds no position. The game is unchanged.');
  assert.equal(gameOfLinkFragment('#other'), null);

  const file = pgnFile(game, { today: '2026.12.14', engineName: 'Morvane 0.2' });
  for (const tag of ['[Event "Club"]', '[Date "2026.12.14"]', '[White "Player"]', '[Black "Morvane 0.2"]', '[Result "*"]']) {
    assert.ok(file.includes(tag), tag);
  }
  const named = after(['e2e4'], { tags: { White: 'Ann', Date: '1999.01.02' } });
  const namedFile = pgnFile(named, { today: '2026.12.14', engineName: 'M' });
  for (const tag of ['[White "Ann"]', '[Black "Player"]', '[Date "1999.01.02"]']) assert.ok(namedFile.includes(tag), tag);
});

test('games from the FEN and PGN boxes', () => {
  assert.equal(gameOfFen('  ').problem, 'The FEN box is empty. The game is unchanged.');
  assert.equal(gameOfFen(' 4k3/8/8/8/8/8/8/4K3   b - - 0 1 ').game.person, 'b');
  const pgn = '[Event "Opera"]\n[Result "1-0"]\n\n1. e4 e5 2. Nf3 d6 1-0';
  const { game } = gameOfPgn(pgn);
  assert.deepEqual(game.moves, ['e2e4', 'e7e5', 'g1f3', 'd7d6']);
  assert.equal(chessOf(game).getHeaders().Result, '*', 'while play goes on');
  assert.equal(game.tags.Event, 'Opera');
  assert.match(gameOfPgn(`${pgn}\n\n${pgn}`).problem, /more than one game/);
  assert.match(gameOfPgn('1. e4 e5 2. Ke3').problem, /^That PGN could not be read: .*[.!?] The game is unchanged\.$/);
  assert.match(gameOfPgn('').problem, /empty/);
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
    ['looking back', looking, ready, 'looking-back', /looking back/, /press End/],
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
    { number: 7, cells: [null, { san: 'f6', ply: 1, current: false }] },
    { number: 8, cells: [{ san: 'Qh5+', ply: 2, current: true }] },
  ]);
  assert.deepEqual(live.lastMove, { from: 'd1', to: 'h5' });
  assert.deepEqual(live.check, { square: 'e8', mate: false });
  assert.equal(shownMoveText(game, live.status), "After White's Qh5+, move 2 of 2. The latest move. Check! Your move.");

  const back = viewOf(showPly(game, 1), ready);
  assert.equal(back.fen.split(' ')[0], 'rnbqkbnr/ppppp1pp/5p2/8/4P3/8/PPPP1PPP/RNBQKBNR');
  assert.equal(back.check, null);
  assert.equal(back.rows[0].cells[1].current, true);
  assert.equal(back.liveFen, live.liveFen, 'the boxes keep the live game');
  assert.equal(shownMoveText(showPly(game, 1), back.status), "After Black's f6, move 1 of 2.");
  assert.equal(shownMoveText(showPly(game, 0), back.status), 'The start position.');
  const mated = viewOf(after(SCHOLAR), ready);
  assert.deepEqual([mated.check, mated.result], [{ square: 'e8', mate: true }, '1-0']);
});
