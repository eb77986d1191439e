// The list of games as an archive (web/archive.js) and its search (web/search.js), under
// Node.js's own test runner: moves found as chess.js names them, words, filters and orders, and
// a list kept up to date one game at a time that is always the list picked afresh.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { load, loadChess } from './page_modules.mjs';
import { seededRandom } from '../clients/support/random.mjs';

const { ANY, Archive, entryOf } = await load('archive.js');
const { holdsRun, movesOf, parseSearch } = await load('search.js');
const { Chess } = await loadChess();

const START = 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1';

// A seeded random game from fen, preferring castling, en passant, promotions and captures.
function randomGame(random, fen = START, plies = 120) {
  const chess = new Chess(fen);
  const played = [];
  while (played.length < plies && !chess.isGameOver()) {
    const legal = chess.moves({ verbose: true });
    const special = legal.filter((move) => /[kqep]/.test(move.flags) || move.promotion);
    const pool = special.length && random(3) > 0 ? special : legal;
    played.push(chess.move(pool[random(pool.length)]));
  }
  return played;
}

const uci = (move) => move.from + move.to + (move.promotion ?? '');
const runOf = (text) => parseSearch(text).runs[0];

test('a move written in SAN is found where chess.js played it, and only on a move of its piece to its square', () => {
  const random = seededRandom(45047);
  const starts = [START, 'r3k2r/pPppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1',
    '4k3/1P6/8/3pP3/8/8/6p1/4K3 w - d6 0 30', 'r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 12'];
  const kinds = new Set();
  let found = 0;
  for (let game = 0; game < 40; game++) {
    const fen = starts[game % starts.length];
    const played = randomGame(random, fen);
    const codes = movesOf(fen, played.map(uci));
    const [, side, , , , number] = fen.split(' ');
    const first = Number(number), blackFirst = side === 'b';
    played.forEach((move, ply) => {
      const moveNumber = first + Math.floor((ply + (blackFirst ? 1 : 0)) / 2);
      const black = (ply % 2 === 1) !== blackFirst;
      const numbered = `${moveNumber}.${black ? '..' : ''} ${move.san}`;
      assert.ok(holdsRun(codes, runOf(numbered), first, blackFirst), `${numbered} in ${fen}`);
      assert.ok(holdsRun(codes, runOf(move.san.toLowerCase().replace(/^b(?=x?[a-h][1-8])/, 'b')), first, blackFirst));
      // Written at every other move of the game, it fits only a move of the same piece to the same square.
      const test = runOf(move.san).tests[0];
      played.forEach((other, at) => {
        if (!test(codes[at])) return;
        assert.equal(other.piece, move.piece, `${move.san} fits ${other.san}`);
        if (move.san.startsWith('O-O')) assert.equal(other.san.replace(/[+#]/, ''), move.san.replace(/[+#]/, ''));
        else assert.equal(other.to, move.to, `${move.san} fits ${other.san}`);
        if (move.san.includes('x')) assert.ok(other.captured, `${move.san} fits ${other.san}, which takes nothing`);
      });
      if (!move.captured && /^[NBRQK]/.test(move.san)) {
        const taking = `${moveNumber}.${black ? '..' : ''} ${move.san.replace(/([a-h][1-8])/, 'x$1')}`;
        assert.ok(!holdsRun(codes, runOf(taking), first, blackFirst), `${taking}: this move took nothing`);
      }
      found += 1;
      for (const flag of 'kqep') if (move.flags.includes(flag)) kinds.add(flag);
    });
    const three = played.slice(4, 7).map((move) => move.san).join(' ');
    if (played.length > 7) assert.ok(holdsRun(codes, runOf(three), first, blackFirst), three);
  }
  assert.deepEqual([...kinds].sort(), ['e', 'k', 'p', 'q'], 'castling both ways, en passant and promotions met');
  assert.ok(found > 3000, `${found} moves`);
});

test('a search is words and runs of moves, in any case and with or without move numbers', () => {
  const italian = ['e2e4', 'e7e5', 'g1f3', 'b8c6', 'f1c4', 'f8c5', 'e1g1', 'g8f6', 'd2d4', 'e5d4', 'f3d4', 'c6d4'];
  const codes = movesOf(START, italian);
  for (const [text, words, holds] of [
    ['1. e4 e5 2. Nf3', [], true],
    ['1.e4 e5 2.nf3 nc6', [], true],
    ['2. Nf3', [], true],
    ['1. Nf3', [], false],
    ['2... Nc6 3. Bc4', [], true],
    ['3... Nc6', [], false],
    ['O-O', [], true],
    ['0-0', [], true],
    ['o-o-o', [], false],
    ['exd4 Nxd4', [], true],
    ['ed4', [], true],
    ['Bxc4', [], false],
    ['bc5', [], true],
    ['e2e4 e7e5', [], true],
    ['Kasparov e4', ['kasparov'], true],
    ['Sicilian, 1999', ['sicilian', '1999'], null],
  ]) {
    const search = parseSearch(text);
    assert.deepEqual(search.words, words, text);
    if (holds !== null) assert.equal(search.runs.every((run) => holdsRun(codes, run)), holds, text);
  }
  const promoting = movesOf('8/P6k/8/8/8/8/6Kp/8 w - - 0 1', ['a7a8n', 'h2h1q']);
  assert.ok(holdsRun(promoting, runOf('a8=N h1q')));
  assert.ok(!holdsRun(promoting, runOf('a8=Q')));
  assert.ok(holdsRun(promoting, runOf('a8')), 'a promotion written without its piece');
});

// Kept items as saved.js gives them: { key, record }.
const record = (id, fields = {}) => ({
  loadedPlies: fields.tags?.White ? 3 : 0,
  format: 2, revision: 1, updated: `2027-01-0${fields.day ?? 1}T10:00:00.000Z`, id, created: '2026-12-01T09:30:00.000Z',
  startFen: START, moves: ['e2e4', 'e7e5', 'g1f3'], person: 'w', tags: {}, orientation: 'w', link: '',
  resigned: null, result: '*', opening: '1. e4 e5 2. Nf3', ...fields,
});
const item = (id, fields) => ({ key: `morvane:/:game:${id}`, record: record(id, fields) });

test('each game\'s entry: the player\'s result or the score, its mark in a symbol and a word, its names and date', () => {
  const cases = [
    [{}, 'You (White) against Morvane', 'in progress', '▶', 'Playing'],
    [{ result: '1-0' }, 'You (White) against Morvane', '1–0', '✓', 'Won'],
    [{ result: '1-0', person: 'b', resigned: 'b' }, 'You (Black) against Morvane', '1–0, you resigned', '✗', 'Lost'],
    [{ result: '1/2-1/2' }, 'You (White) against Morvane', '½–½', '½', 'Draw'],
    [{ result: '1-0', tags: { White: 'Kasparov, Garry', Black: 'Topalov, Veselin', Date: '1999.01.20' } },
      'Kasparov, Garry – Topalov, Veselin', '1–0', '1–0', 'White won'],
    [{ result: '0-1', tags: { White: 'Anderssen', Black: '?' } }, 'Anderssen – ?', '0–1', '0–1', 'Black won'],
    [{ result: '0-1', loadedPlies: 2, tags: { White: 'Anderssen', Black: 'Kieseritzky' } }, 'Anderssen – Kieseritzky', '0–1',
      '✗', 'Lost'],  // loaded, then played on here as White
  ];
  for (const [fields, players, result, mark, word] of cases) {
    const entry = entryOf(item('x', fields));
    assert.deepEqual([entry.players, entry.result, entry.mark, entry.word], [players, result, mark, word], players);
  }
  assert.equal(entryOf(item('x', { tags: { White: 'Kasparov', Date: '1999.01.20' } })).when, '20 Jan 1999');
  assert.equal(entryOf(item('x', { tags: { White: 'Kasparov', Date: '1999.??.??' } })).when, '1999');
  for (const [created, now, when] of [
    ['2026-12-01T09:30', '2027-01-03T12:00', '1 Dec 2026'], ['2027-01-02T09:30', '2027-01-03T12:00', '2 Jan, 09:30'],
    ['2027-01-03T09:30', '2027-01-03T12:00', 'Today, 09:30'],
  ]) assert.equal(entryOf(item('x', { created: new Date(created).toISOString() }), new Date(now)).when, when, created);

  assert.equal(entryOf(item('x', { moves: ['e2e4'] })).length, '1 move');
  assert.equal(entryOf(item('x', { moves: ['e2e4', 'e7e5', 'g1f3'] })).length, '2 moves');
  assert.match(entryOf({ key: 'k', unreadable: 'newer' }).unreadable, /newer version/);
});

test('filters, orders and a search pick the games; a change of one game keeps the list as picked afresh', () => {
  const items = [
    item('a', { day: 1, result: '0-1', moves: Array(10).fill('e2e4') }),
    item('b', { day: 2, result: '0-1', person: 'b', moves: ['e2e4'] }),
    item('c', { day: 3, result: '1/2-1/2' }),
    item('d', { day: 4, result: '1-0', moves: ['d2d4', 'g8f6'], tags: { White: 'Kasparov', Black: 'Topalov', Date: '1999.01.20', Opening: 'Sicilian' } }),
    item('e', { day: 5 }),
    { key: 'morvane:/:game:damaged', text: '{', unreadable: 'damaged' },
  ];
  const ids = (archive) => archive.matching.map((entry) => entry.id ?? 'unreadable').join('');
  const archive = new Archive();
  archive.load(items);
  assert.equal(ids(archive), 'edcbaunreadable', 'the last played first; the unreadable last, while nothing is chosen');
  for (const [choice, picked] of [
    [{ result: 'won' }, 'b'], [{ result: 'lost' }, 'a'], [{ result: 'drawn' }, 'c'], [{ result: 'white' }, 'd'],
    [{ result: 'black' }, 'ba'], [{ side: 'w' }, 'eca'], [{ side: 'b' }, 'b'], [{ side: 'others' }, 'd'],
    [{ state: 'playing' }, 'e'], [{ state: 'finished' }, 'dcba'], [{ result: 'won', side: 'w' }, ''],
    [{ order: 'newest' }, 'ecbadunreadable'], [{ order: 'oldest' }, 'dabceunreadable'],
    [{ order: 'longest' }, 'aecdbunreadable'], [{ order: 'shortest' }, 'bdecaunreadable'],
    [{ search: 'kasparov' }, 'd'], [{ search: 'SICILIAN' }, 'd'], [{ search: '1. d4 Nf6' }, 'd'],
    [{ search: 'e4' }, 'ecba'], [{ search: '2. Nf3' }, 'ec'], [{ search: 'nobody' }, ''],
  ]) {
    archive.choose({ ...ANY, ...choice });
    assert.equal(ids(archive), picked, JSON.stringify(choice));
  }

  // Random changes, one game at a time, under every choice: the list is the one picked afresh.
  const random = seededRandom(47);
  const choices = [ANY, { ...ANY, order: 'longest' }, { ...ANY, result: 'won', order: 'shortest' },
    { ...ANY, search: 'e4', order: 'newest' }, { ...ANY, state: 'playing', order: 'oldest' }];
  for (const choice of choices) {
    const kept = new Archive(), fresh = new Archive();
    kept.load(items);
    kept.choose(choice);
    const now = new Map(items.map((one) => [one.key, one]));
    for (let change = 0; change < 300; change++) {
      const id = 'abcdefgh'[random(8)], key = `morvane:/:game:${id}`;
      const next = random(5) === 0 ? null : item(id, {
        day: 1 + random(9), result: ['*', '1-0', '0-1', '1/2-1/2'][random(4)], person: random(2) ? 'w' : 'b',
        moves: ['e2e4', 'e7e5', 'g1f3', 'b8c6', 'd2d4'].slice(0, random(6)),
      });
      kept.put(key, next);
      if (next) now.set(key, next);
      else now.delete(key);
      fresh.load([...now.values()]);
      fresh.choose(choice);
      assert.deepEqual(kept.matching.map((entry) => entry.key), fresh.matching.map((entry) => entry.key),
        `change ${change} under ${JSON.stringify(choice)}`);
    }
  }
});
