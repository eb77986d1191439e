// The list of games kept in the browser and the game a link carries (web/saved.js), under
// Node.js's own test runner, with a stand-in for the browser's localStorage.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { load } from './page_modules.mjs';

const {
  gameOfLink, linkFragment, listGames, migrateOlder, readGame, readItem, removeItem, restoreItem, scopeOf, writeGame,
} = await load('saved.js');
const { gameOfRecord, recordOf, startGame } = await load('game.js');

// localStorage as browsers have it: full past quota characters, when given.
function storage(quota = Infinity) {
  const items = new Map();
  const size = () => [...items].reduce((sum, [key, value]) => sum + key.length + value.length, 0);
  return {
    items,
    get length() { return items.size; },
    key: (index) => [...items.keys()][index] ?? null,
    getItem: (key) => (items.has(key) ? items.get(key) : null),
    setItem(key, value) {
      const before = items.get(key);
      items.set(key, String(value));
      if (size() > quota) {
        if (before === undefined) items.delete(key);
        else items.set(key, before);
        throw new DOMException('full', 'QuotaExceededError');
      }
    },
    removeItem: (key) => items.delete(key),
  };
}

const START = 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1';
const scope = scopeOf('/stable/index.html');
const gameWith = (moves) => startGame(START, { moves, loadedPlies: 0, person: 'w' }).game;

test('each build\'s folder has its own list', () => {
  assert.equal(scopeOf('/stable/index.html'), 'morvane:/stable/:');
  assert.equal(scopeOf('/stable/'), 'morvane:/stable/:');
  assert.equal(scopeOf('/'), 'morvane:/:');
  globalThis.localStorage = storage();
  const record = recordOf(gameWith(['e2e4']));
  writeGame(scope, record, 0);
  assert.equal(listGames(scopeOf('/beta/')).length, 0);
  assert.equal(listGames(scope).length, 1);
});

test('games are kept one item each; a tab that finds its game changed by another writes nothing', async () => {
  globalThis.localStorage = storage();
  const first = recordOf(gameWith(['e2e4']));
  assert.deepEqual(writeGame(scope, first, 0), { revision: 1 });
  const later = recordOf(gameWith(['d2d4', 'd7d5']));
  const tick = () => new Promise((done) => setTimeout(done, 5));  // a later time to sort by
  await tick();
  assert.deepEqual(writeGame(scope, later, 0), { revision: 1 });
  await tick();
  assert.deepEqual(writeGame(scope, { ...first, moves: ['e2e4', 'e7e5'] }, 1), { revision: 2 });
  assert.deepEqual(writeGame(scope, { ...first, moves: ['e2e4', 'c7c5'] }, 1), { conflict: true }, 'another tab wrote revision 2');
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
  writeGame(scope, record, 0);
  const { text } = removeItem(`${scope}game:${record.id}`);
  assert.equal(listGames(scope).length, 0);
  restoreItem(`${scope}game:${record.id}`, text);
  assert.deepEqual(listGames(scope)[0].record.moves, ['e2e4']);

  globalThis.localStorage = storage(1500);
  const long = recordOf(gameWith(['e2e4']));
  assert.deepEqual(writeGame(scope, long, 0), { revision: 1 });
  const moves = Array(300).fill('g1f3');
  const full = writeGame(scope, { ...long, moves }, 1);
  assert.equal(full.full, true);
  assert.match(full.refused, /storage for this page is full.*Download your games, then delete old ones/);
  assert.deepEqual(readGame(scope, long.id).record.moves, ['e2e4'], 'the last kept moves stay');
  assert.deepEqual(writeGame(scope, { ...long, moves: ['e2e4', 'e7e5'] }, 1), { revision: 2 }, 'kept again once it fits');

  globalThis.localStorage = {
    get length() { throw new DOMException('refused', 'SecurityError'); },
    getItem() { throw new DOMException('refused', 'SecurityError'); },
    setItem() { throw new DOMException('refused', 'SecurityError'); },
  };
  assert.match(writeGame(scope, record, 0).refused, /does not let the page keep games/);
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
