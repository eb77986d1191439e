// The list of games kept in the browser and the game a link carries (web/saved.js), under
// Node.js's own test runner, with a stand-in for the browser's localStorage.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { storage } from './fake_storage.mjs';
import { load } from './page_modules.mjs';

const {
  gameOfLink, holdUnkept, linkFragment, listGames, migrateOlder, overwrote, readGame, readItem, removeItem, restoreItem,
  scopeOf, unkeptGames, writeGame,
} = await load('saved.js');
const { gameOfRecord, recordOf, startGame } = await load('game.js');

const START = 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1';
const scope = scopeOf('/stable/index.html');
const gameWith = (moves) => startGame(START, { moves, loadedPlies: 0, person: 'w' }).game;

test('each build\'s folder has its own list', () => {
  assert.equal(scopeOf('/stable/index.html'), 'morvane:/stable/:');
  assert.equal(scopeOf('/stable/'), 'morvane:/stable/:');
  assert.equal(scopeOf('/'), 'morvane:/:');
  globalThis.localStorage = storage();
  const record = recordOf(gameWith(['e2e4']));
  writeGame(scope, record, null);
  assert.equal(listGames(scopeOf('/beta/')).length, 0);
  assert.equal(listGames(scope).length, 1);
});

test('games are kept one item each; a tab that finds its game changed by another writes nothing', async () => {
  globalThis.localStorage = storage();
  const first = recordOf(gameWith(['e2e4']));
  const { version: one } = writeGame(scope, first, null);
  assert.match(one, /^1-/);
  const later = recordOf(gameWith(['d2d4', 'd7d5']));
  const tick = () => new Promise((done) => setTimeout(done, 5));  // a later time to sort by
  await tick();
  assert.match(writeGame(scope, later, null).version, /^1-/);
  await tick();
  const { version: two } = writeGame(scope, { ...first, moves: ['e2e4', 'e7e5'] }, one);
  assert.match(two, /^2-/);
  assert.deepEqual(writeGame(scope, { ...first, moves: ['e2e4', 'c7c5'] }, one), { conflict: true }, 'another tab wrote revision 2');
  assert.deepEqual(writeGame(scope, first, null), { conflict: true }, 'a new game\'s name taken meanwhile');
  const kept = readGame(scope, first.id).record;
  assert.deepEqual(kept.moves, ['e2e4', 'e7e5']);
  assert.deepEqual(gameOfRecord(kept).game.moves, ['e2e4', 'e7e5']);
  assert.deepEqual(listGames(scope).map((item) => item.record.id), [first.id, later.id], 'the latest change first');
  assert.equal(readGame(scope, 'none'), null);
});

test('an item the page cannot read is listed as it is, never deleted; an older format is migrated', () => {
  const record = { format: 2, revision: 1, updated: '2027-01-01T00:00:00Z', ...recordOf(gameWith(['e2e4'])) };
  for (const [text, why] of [
    ['{"moves": 3', 'damaged'], ['null', 'damaged'],
    [JSON.stringify({ ...record, moves: ['E2E4'] }), 'damaged'],
    [JSON.stringify({ ...record, person: 'x' }), 'damaged'],
    [JSON.stringify({ ...record, tags: { Round: 5 } }), 'damaged'],
    [JSON.stringify({ ...record, format: 3 }), 'newer'],
    [JSON.stringify({ ...record, format: 1 }), 'damaged'],
  ]) {
    globalThis.localStorage = storage();
    localStorage.setItem(`${scope}game:x`, text);
    assert.deepEqual(listGames(scope), [{ key: `${scope}game:x`, text, unreadable: why }], text);
    assert.equal(localStorage.getItem(`${scope}game:x`), text, 'left as it was');
  }
  assert.deepEqual(readItem(JSON.stringify(record)), { record });

  globalThis.localStorage = storage();
  const older = { format: 1, startFen: START, moves: ['e2e4', 'e7e5'], person: 'w', tags: {}, orientation: 'b', link: '' };
  localStorage.setItem('morvane-game', JSON.stringify(older));
  migrateOlder(scope, (kept) => recordOf(startGame(kept.startFen, { ...kept, loadedPlies: 0 }).game));
  const [migrated] = listGames(scope);
  assert.deepEqual([migrated.record.moves, migrated.record.orientation], [['e2e4', 'e7e5'], 'b']);
  assert.equal(localStorage.getItem('morvane-game'), null, 'moved into the list');
  localStorage.setItem('morvane-game', '{"format": 1, "moves": ');
  migrateOlder(scope, () => null);
  assert.equal(listGames(scope).filter((item) => item.text === '{"format": 1, "moves": ').length, 1, 'set aside as it was');
});

test('deleting is undone; a full storage is told until there is room, and a refusing browser too', () => {
  globalThis.localStorage = storage();
  const record = recordOf(gameWith(['e2e4']));
  writeGame(scope, record, null);
  const { text } = removeItem(`${scope}game:${record.id}`);
  assert.equal(listGames(scope).length, 0);
  restoreItem(`${scope}game:${record.id}`, text);
  assert.deepEqual(listGames(scope)[0].record.moves, ['e2e4']);

  globalThis.localStorage = storage(1500);
  const long = recordOf(gameWith(['e2e4']));
  const { version } = writeGame(scope, long, null);
  const moves = Array(300).fill('g1f3');
  const full = writeGame(scope, { ...long, moves }, version);
  assert.equal(full.full, true);
  assert.match(full.refused, /storage for this page is full/);
  assert.deepEqual(readGame(scope, long.id).record.moves, ['e2e4'], 'the last kept moves stay');
  assert.match(writeGame(scope, { ...long, moves: ['e2e4', 'e7e5'] }, version).version, /^2-/, 'kept again once it fits');

  globalThis.localStorage = {
    get length() { throw new DOMException('refused', 'SecurityError'); },
    getItem() { throw new DOMException('refused', 'SecurityError'); },
    setItem() { throw new DOMException('refused', 'SecurityError'); },
  };
  assert.match(writeGame(scope, record, null).refused, /does not let the page keep games/);
  assert.match(listGames(scope).refused, /does not let the page keep games/);
});

test('a link carries the start position and the moves, up to a length', () => {
  const fragment = linkFragment(START, ['e2e4', 'e7e5']);
  assert.equal(fragment, `#fen=${encodeURIComponent(START)}&moves=e2e4,e7e5`);
  assert.deepEqual(gameOfLink(fragment), { fen: START, moves: ['e2e4', 'e7e5'] });
  assert.deepEqual(gameOfLink(linkFragment(START, [])), { fen: START, moves: [] });
  assert.deepEqual(gameOfLink('#fen=8/8/8/8/8/8/8/8 w - - 0 1'), { fen: '8/8/8/8/8/8/8/8 w - - 0 1', moves: [] },
    'an older link, not encoded');
  assert.deepEqual(gameOfLink('#fen=%E0%A4%A'), { fen: '%E0%A4%A', moves: [] }, 'a broken escape is kept as it stands');
  assert.equal(gameOfLink(''), null);
  assert.equal(gameOfLink('#other'), null);
  assert.deepEqual(gameOfLink(linkFragment(START, Array(11).fill('e2e4')), 10), { tooLong: 11 });
  assert.ok(gameOfLink(`#fen=x&moves=${'e2e4,'.repeat(100000)}`, 2000).tooLong >= 2000, 'counted without a split');
});

test('a record is the game of its key, whatever id it holds', () => {
  globalThis.localStorage = storage();
  const record = recordOf(gameWith(['e2e4']));
  localStorage.setItem(`${scope}game:copy`, JSON.stringify({ format: 2, revision: 1, ...record }));
  for (const item of [listGames(scope)[0], readGame(scope, 'copy')]) {
    assert.equal(item.record.id, 'copy');
    assert.deepEqual(item.record.moves, ['e2e4']);
  }
  assert.equal(readGame(scope, record.id), null);
  assert.match(writeGame(scope, readGame(scope, 'copy').record, '1').version, /^2-/, 'written back where it is');
  assert.deepEqual(Object.keys(Object.fromEntries(localStorage.items)), [`${scope}game:copy`]);
});

test('a write replaced by another tab\'s is told from one made on top of it', () => {
  globalThis.localStorage = storage();
  const record = recordOf(gameWith(['e2e4']));
  const { version: mine } = writeGame(scope, record, null);
  const { text: onTop } = writeGame(scope, { ...record, moves: ['e2e4', 'e7e5'] }, mine);
  assert.equal(overwrote(onTop, mine), false, 'the other tab had seen this tab\'s write');
  const unseen = JSON.stringify({ ...JSON.parse(onTop), stamp: '2-other', after: '0-older' });
  assert.equal(overwrote(unseen, mine), true, 'written over it unseen');
  assert.equal(overwrote('{"broken', mine), false);
});

test('the tab holds the games the browser refused, across a reload, until they are kept', () => {
  globalThis.sessionStorage = storage();
  const record = recordOf(gameWith(['e2e4', 'e7e5']));
  assert.equal(holdUnkept(scope, record, '3-abc'), null);
  assert.equal(holdUnkept(scope, recordOf(gameWith(['d2d4'])), null), null);
  const held = unkeptGames(scope);
  assert.deepEqual(held.map(({ record: kept, last }) => [kept.moves, last]), [[['e2e4', 'e7e5'], '3-abc'], [['d2d4'], null]]);
  assert.deepEqual(unkeptGames(scopeOf('/beta/')), []);
  globalThis.sessionStorage = storage(10);
  assert.match(holdUnkept(scope, record, null).refused, /is full/);
  delete globalThis.sessionStorage;
  assert.deepEqual(unkeptGames(scope), [], 'no session at all');
});
