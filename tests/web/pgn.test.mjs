// PGN in and out (web/pgn.js, web/importing.js and game.js's PGN functions), under Node.js's
// own test runner, with the corpus of tests/web/pgn/: famous games written out by hand, an
// annotated game, lichess's and chess.com's export styles, escapes, CR LF with a byte order
// mark, games that cannot be played, and a large file made by pgn/large.mjs. Each file is
// read, listed and written back; chess.js, which plays the moves on its own, is the judge of
// what was read.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { test } from 'node:test';
import { load, loadChess } from './page_modules.mjs';
import { largePgn } from './pgn/large.mjs';

const { Chess } = await loadChess();
const { readPgn, readPgnInPieces } = await load('pgn.js');
const { importPgn, importSentences, textOfFile } = await load('importing.js');
const {
  endText, gameOfLinkFragment, gameOfRecord, identityOf, isPersonsGame, linkOf, pgnFileOfRecord, playMove, recordOf, recordOfPgn, resign,
  startGame, START_FEN, timeUp, withClock, withHint,
} = await load('game.js');
const { clockOf } = await load('clock.js');
const { entryOf } = await load('archive.js');
const { listGames, writeGame } = await load('saved.js');

const corpus = (file) => fs.readFileSync(new URL(`pgn/${file}`, import.meta.url), 'utf8');
const FILES = ['famous.pgn', 'kasparov_topalov.pgn', 'annotated.pgn', 'lichess.pgn', 'chesscom.pgn', 'escapes.pgn',
  'crlf_bom.pgn'];
const ENGINE = 'Morvane 0.2';
const scope = 'morvane:/:';

// localStorage as a browser has it, for the list of games (saved.js).
function freshStorage() {
  const items = new Map();
  globalThis.localStorage = {
    get length() { return items.size; },
    key: (index) => [...items.keys()][index] ?? null,
    getItem: (key) => (items.has(key) ? items.get(key) : null),
    setItem: (key, value) => items.set(key, String(value)),
    removeItem: (key) => items.delete(key),
  };
}

// The file's own moves, as chess.js plays them: the SAN words of movetext without its
// numbers, comments and result (for files whose comments hold no brace and no variation).
function movesByChessJs(movetext, fen = START_FEN) {
  const chess = new Chess(fen);
  const words = movetext.replace(/\{[^}]*\}/g, ' ').split(/\s+/)
    .filter((word) => word && !/^\d+\.+$/.test(word) && !/^(1-0|0-1|1\/2-1\/2|\*)$/.test(word));
  return words.map((san) => { const move = chess.move(san); return move.from + move.to + (move.promotion ?? ''); });
}

const movetextsOf = (text) => text.replace(/^\uFEFF/, '').split(/\r?\n\r?\n(?=\[)/).map((game) => game.split(/\r?\n\r?\n/)[1]);
const recordsOf = (text) => readPgn(text).games.map((game) => recordOfPgn(game));
// What the list shows of an entry (archive.js's entryOf).
const shown = ({ players, when, result, opening, length }) => ({ players, when, result, opening, length });
const fileOf = (records) => records.map((record) => pgnFileOfRecord(record, ENGINE)).join('\n');
// A record without what a new copy of it has of its own: its name in the list, and for
// another's game the time it came into the list.
function withoutName(record) {
  const rest = { ...record, id: 'a name of its own' };
  for (const item of ['format', 'revision', 'stamp', 'after', 'updated']) delete rest[item];  // the list's, not the game's
  return isPersonsGame(rest) ? rest : { ...rest, created: 'when loaded' };
}

test('the moves read are the file\'s, as chess.js plays them; comments, NAGs and variations are read past', () => {
  for (const file of ['famous.pgn', 'kasparov_topalov.pgn', 'lichess.pgn', 'chesscom.pgn', 'crlf_bom.pgn']) {
    const { games, problems } = readPgn(corpus(file));
    assert.deepEqual(problems, [], file);
    const movetexts = movetextsOf(corpus(file));
    assert.equal(games.length, movetexts.length, file);
    games.forEach((game, index) => assert.deepEqual(game.moves, movesByChessJs(movetexts[index], game.startFen),
      `${file}, game ${index + 1}`));
  }
  const [immortal] = readPgn(corpus('famous.pgn')).games;
  const [annotated] = readPgn(corpus('annotated.pgn')).games;
  assert.deepEqual(annotated.moves, immortal.moves, 'the annotated copy has the same main line');
  assert.deepEqual([annotated.comments > 10, annotated.variations], [true, 2]);
  assert.equal(annotated.tags.Annotator, 'a reader of "The Chess Player"');
  const plies = readPgn(corpus('famous.pgn')).games.map((game) => [game.moves.length, game.end?.reason]);
  assert.deepEqual(plies, [[45, 'checkmate'], [47, 'checkmate'], [33, 'checkmate']]);
});

// What the list shows of each game, and the status once it is opened.
test('each game is listed under its own players, date and result, and keeps how it ended', () => {
  const listed = (file) => recordsOf(corpus(file)).map((record) => {
    const { players, result, when } = entryOf({ record });
    return [players, result, when, endText(gameOfRecord(record).game)];
  });
  assert.deepEqual(listed('kasparov_topalov.pgn'), [
    ['Garry Kasparov – Veselin Topalov', '1–0', '20 Jan 1999', 'White wins (1–0).'],
  ]);
  assert.deepEqual(listed('famous.pgn').map(([players, , when, status]) => [players, when, status]), [
    ['Adolf Anderssen – Lionel Kieseritzky', '21 Jun 1851', 'Checkmate: White wins (1–0).'],
    ['Adolf Anderssen – Jean Dufresne', '1852', 'Checkmate: White wins (1–0).'],
    ['Paul Morphy – Duke Karl of Brunswick and Count Isouard', '1858', 'Checkmate: White wins (1–0).'],
  ]);
  assert.deepEqual(listed('lichess.pgn').map(([players, result, , status]) => [players, result, status]), [
    ['knight_errant – blackburne_fan', '0–1', 'Black wins (0–1): Normal.'],
    ['queens_gambit_42 – slowhand', '1–0', 'White wins (1–0): Time forfeit.'],
    ['endgame_student – endgame_teacher', '½–½', 'Drawn (½–½): Normal.'],
  ]);
  assert.deepEqual(listed('chesscom.pgn')[0].slice(1, 4),
    ['1–0', '15 Jan 2024', 'White wins (1–0): WhiteKnight77 won by resignation.']);
  const [kasparov] = recordsOf(corpus('kasparov_topalov.pgn'));
  const opened = gameOfRecord(kasparov).game;
  assert.equal(opened.person, 'b', 'played on, if at all, by the side to move');
  assert.equal(playMove(opened, 'a5a4'), null, 'no move after the end the PGN gave');
});

test('every file is written back so that reading it again gives the same list and the same text', () => {
  for (const file of FILES) {
    const records = recordsOf(corpus(file));
    const first = fileOf(records);
    const again = recordsOf(first);
    assert.deepEqual(again.map(withoutName), records.map(withoutName), `${file}: the same records`);
    assert.deepEqual(again.map((record) => shown(entryOf({ record }))), records.map((record) => shown(entryOf({ record }))), file);
    assert.equal(fileOf(again), first, `${file}: the same text after a second export`);
    assert.deepEqual(again.map(identityOf), records.map(identityOf), `${file}: recognised as the same games`);
    // And chess.js reads what the page writes (but for escapes in tags, which it cannot read).
    for (const pgn of first.split(/\n\n(?=\[)/).filter((game) => !game.includes('\\'))) new Chess().loadPgn(pgn);
  }
});

test('tags keep their escapes as PGN has them: no backslash doubles, however often a game goes round', () => {
  const [record] = recordsOf(corpus('escapes.pgn'));
  assert.deepEqual(
    [record.tags.Event, record.tags.Site, record.tags.White, record.tags.Black, record.tags.Annotator],
    ['The "Knights" club open', 'C:\\games\\club', "O\\'Brien, Sean", 'van der "Wall"', 'one backslash \\ and two \\\\']);
  let text = fileOf([record]);
  for (let round = 0; round < 3; round++) text = fileOf(recordsOf(text));
  assert.ok(text.includes('[Site "C:\\\\games\\\\club"]'), text);
  assert.ok(text.includes('[Event "The \\"Knights\\" club open"]'));
  assert.ok(text.includes('\n\n40... Kd7 41. Kxe2 Ke6 42. Ra6+ Kd5 43. Kd3 Kc5 0-1\n'), 'Black to move first, from its FEN');
});

test('a game that cannot be read is told with its number, in the page\'s own words; the others are read', () => {
  const { games, problems } = readPgn(corpus('refused.pgn'));
  assert.deepEqual(games.map((game) => game.number), [1, 7]);
  assert.deepEqual(problems.map((game) => game.problem), [
    'Game 2, White\'s move 14: Nxe5 is not legal there.',
    'Game 3: its position (FEN tag) cannot start a game: missing white king.',
    'Game 4 is a game of Crazyhouse, which the page does not play.',
    'Game 5: its position (FEN tag) cannot start a game: the two kings stand side by side.',
    'Game 6, Black\'s move 4: Kxc6 is not legal there.',
  ]);
  for (const [outcome, said] of [
    [{ read: 2, added: [{}], already: [{}], problems: [], comments: 0, variations: 0 },
      '2 games read: 1 added to your list, 1 already in it.'],
    [{ read: 1, added: [{}], already: [], problems: [], comments: 3, variations: 1 },
      '1 game read: 1 added to your list. Their comments and variations are not kept: the list keeps the moves and the tags.'],
    [{ read: 0, added: [], already: [], problems: ['Game 1, White\'s move 2: Ke3 is not legal there.'] },
      'That PGN could not be read: Game 1, White\'s move 2: Ke3 is not legal there. The game is unchanged.'],
    [{ read: 2, added: [{}, {}], already: [], problems: problems.map((game) => game.problem) },
      /^2 games read: 2 added to your list\. Game 2, .* Game 4 is .*play\. And 2 more games could not be read\.$/],
    [{ read: 0, added: [], already: [], problems: [] }, 'No game was found in that text.'],
    [{ read: 3, chosen: 1, added: [{}], already: [], problems: [] }, '3 games read, 1 chosen: 1 added to your list.'],
    [{ read: 3, chosen: 0, added: [], already: [], problems: [] }, '3 games read, none chosen: nothing was added to your list.'],
  ]) {
    const sentence = importSentences({ comments: 0, variations: 0, refused: null, ...outcome });
    if (said instanceof RegExp) assert.match(sentence, said);
    else assert.equal(sentence, said);
  }
});

// The games a player keeps: played here against Morvane, resigned, mated, from a FEN and a
// link, another's game loaded and played on, and on a clock with hints asked, flagged.
function playedGames() {
  const play = (game, moves) => moves.reduce((before, move) => playMove(before, move).game, game);
  const fresh = (options) => startGame(START_FEN, { loadedPlies: 0, moves: [], ...options }).game;
  const [opera] = recordsOf(corpus('famous.pgn')).slice(2);
  const operaMidway = recordOfPgn({ ...readPgn(corpus('famous.pgn')).games[2], moves: opera.moves.slice(0, 20) });
  return [
    play(fresh({ person: 'w' }), ['e2e4', 'e7e5', 'g1f3']),
    resign(play(fresh({ person: 'b' }), ['d2d4', 'd7d5'])),
    play(fresh({ person: 'w' }), ['f2f3', 'e7e5', 'g2g4', 'd8h4']),
    { ...startGame('4k3/8/8/8/8/8/4P3/4K3 w - - 0 1', { loadedPlies: 0 }).game, orientation: 'b' },
    gameOfLinkFragment(linkOf(play(fresh({}), ['c2c4']))).game,
    play(gameOfRecord(operaMidway).game, ['c4b5']),
    timeUp(withHint(play(withClock(fresh({ person: 'b' }), { ...clockOf({ base: 300000, increment: 2000 }), since: 1767000000000 }),
      ['e2e4', 'c7c5'])), 'b'),
  ].map(recordOf);
}

test('the whole list, downloaded and loaded back, is the same list; loaded again, nothing is added twice', async () => {
  freshStorage();
  const kept = [...playedGames(), ...FILES.flatMap((file) => recordsOf(corpus(file)))];
  for (const record of kept) writeGame(scope, record, null);
  const download = () => fileOf(listGames(scope).map((item) => item.record));
  const first = download();
  const before = listGames(scope).map((item) => shown(entryOf(item)));
  const played = kept.slice(0, 7).map((record) => entryOf({ record }));
  assert.deepEqual(played.map((entry) => [entry.players, entry.result]).sort(), [
    ['Paul Morphy – Duke Karl of Brunswick and Count Isouard', 'in progress'],
    ['You (Black) against Morvane', '1–0, you resigned'],
    ['You (White) against Morvane', '0–1'],
    ['You (White) against Morvane', 'in progress'],
    ['You (White) against Morvane', 'in progress'],
    ['You (Black) against Morvane', 'in progress'],
    ['You (Black) against Morvane', '1–0'],
  ].sort(), 'the person\'s games and another\'s played on');

  const again = await importPgn(scope, first, { choose: async (games) => games });
  assert.deepEqual([again.added.length, again.already.length, again.problems], [0, kept.length, []], 'all recognised');

  freshStorage();
  const loaded = await importPgn(scope, first);
  assert.equal(loaded.added.length, kept.length);
  assert.deepEqual(listGames(scope).map((item) => shown(entryOf(item))), before, 'the same list, in the same order');
  assert.equal(download(), first, 'the same text, byte for byte');
  const flagged = first.split(/\n\n(?=\[)/).find((game) => game.includes('MorvaneClock'));
  for (const tag of ['[Termination "Black\'s time ran out"]', '[TimeControl "300+2"]', '[MorvaneHints "2"]',
    '[MorvaneClock "300000 2000 300000 300000 1767000000000"]']) assert.ok(flagged.includes(tag), `${tag} in ${flagged}`);
  for (const record of listGames(scope).map((item) => item.record)) {
    const original = kept.find((game) => identityOf(game) === identityOf(record));
    assert.deepEqual(withoutName(record), withoutName(original), record.opening);
  }
});

test('a large file is read a piece at a time, giving the page back, its progress told as it goes', async () => {
  const text = largePgn(9000);
  assert.ok(text.length > 4e6, `${text.length} characters`);
  const shares = [];
  let turns = 0;
  const { games, problems } = await readPgnInPieces(text, {
    sliceMs: 5, onProgress: (share) => shares.push(share), yieldToPage: async () => { turns += 1; },
  });
  assert.deepEqual([games.length, problems.length], [9000, 0]);
  assert.ok(turns >= 20, `gave the page back ${turns} times`);
  assert.deepEqual(shares, [...shares].sort((a, b) => a - b), 'progress only grows');
  assert.equal(shares.at(-1), 1);
  assert.deepEqual([games[8999].tags.Round, games[8999].tags.White], ['9000', `Member ${8999 % 97}`]);
});

test('a file in UTF-8 or in Latin-1, as older archives are', async () => {
  const pgn = '[White "Müller"]\n\n1. e4 *\n';
  const latin1 = Uint8Array.from([...pgn].map((char) => char.charCodeAt(0)));
  for (const bytes of [new TextEncoder().encode(pgn), latin1]) {
    assert.equal(readPgn(await textOfFile(new Blob([bytes]))).games[0].tags.White, 'Müller');
  }
});

test('of several games, only those the person chooses go into the list', async () => {
  freshStorage();
  const offered = [];
  const outcome = await importPgn(scope, corpus('famous.pgn'), {
    choose: async (games) => { offered.push(...games.map((game) => game.tags.Black)); return [games[0], games[2]]; },
  });
  assert.deepEqual(offered, ['Lionel Kieseritzky', 'Jean Dufresne', 'Duke Karl of Brunswick and Count Isouard']);
  assert.deepEqual([outcome.read, outcome.chosen, outcome.added.length], [3, 2, 2]);
  assert.deepEqual(listGames(scope).map((item) => item.record.tags.Black), ['Lionel Kieseritzky', 'Duke Karl of Brunswick and Count Isouard']);
  const none = await importPgn(scope, corpus('famous.pgn'), { choose: async () => [] });
  assert.deepEqual([none.chosen, none.added.length, listGames(scope).length], [0, 0, 2]);
  let asked = false;
  await importPgn(scope, corpus('kasparov_topalov.pgn'), { choose: async (games) => { asked = true; return games; } });
  assert.equal(asked, false, 'one game is not offered');
});
