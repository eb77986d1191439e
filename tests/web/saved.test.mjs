// The kept game and the game a link carries (web/saved.js), under Node.js's own test
// runner, with a stand-in for the browser's localStorage.
import assert from 'node:assert/strict';
import path from 'node:path';
import { test } from 'node:test';
import { pathToFileURL } from 'node:url';

const web = process.env.MORVANE_WEB ?? 'build/web';
const { gameOfLink, keepGame, keptGame, linkFragment } = await import(pathToFileURL(path.resolve(web, 'saved.js')).href);

const items = new Map();
const storage = {
  getItem: (key) => (items.has(key) ? items.get(key) : null),
  setItem: (key, value) => items.set(key, String(value)),
  removeItem: (key) => items.delete(key),
};
globalThis.localStorage = storage;

const START = 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1';
const game = { startFen: START, moves: ['e2e4', 'e7e5', 'e7e8q'], person: 'b', tags: { Event: 'Club' }, orientation: 'b', link: '' };

test('a kept game comes back as it was kept', () => {
  items.clear();
  assert.equal(keptGame(), null, 'nothing kept yet');
  assert.equal(keepGame(game), null);
  assert.deepEqual(keptGame(), { game: { format: 1, ...game } });
});

test('a damaged kept game, or one from another version, is set aside with a sentence', () => {
  for (const [text, said] of [
    ['{"moves": 3', /could not be read/],
    [JSON.stringify({ format: 1, ...game, moves: ['e2e4', '<b>'] }), /could not be read/],
    [JSON.stringify({ format: 1, ...game, person: 'x' }), /could not be read/],
    [JSON.stringify({ format: 2, ...game }), /another version/],
    ['null', /could not be read/],
  ]) {
    items.set('morvane-game', text);
    assert.match(keptGame().problem, said, text);
    assert.equal(keptGame(), null, 'and it is gone');
  }
});

test('a browser that refuses storage keeps nothing and says so', () => {
  globalThis.localStorage = {
    getItem() { throw new Error('refused'); },
    setItem() { throw new Error('refused'); },
  };
  try {
    assert.match(keepGame(game), /does not let the page keep the game/);
    assert.match(keptGame().problem, /does not let the page keep the game/);
  } finally {
    globalThis.localStorage = storage;
  }
});

test('a link carries the start position and the moves', () => {
  const fragment = linkFragment(START, ['e2e4', 'e7e5']);
  assert.equal(fragment, `#fen=${encodeURIComponent(START)}&moves=e2e4,e7e5`);
  assert.deepEqual(gameOfLink(fragment), { fen: START, moves: ['e2e4', 'e7e5'] });
  assert.deepEqual(gameOfLink(linkFragment(START, [])), { fen: START, moves: [] });
  assert.deepEqual(gameOfLink('#fen=8/8/8/8/8/8/8/8 w - - 0 1'), { fen: '8/8/8/8/8/8/8/8 w - - 0 1', moves: [] },
    'an older link, not encoded');
  assert.deepEqual(gameOfLink('#fen=%E0%A4%A'), { fen: '%E0%A4%A', moves: [] }, 'a broken escape is kept as it stands');
  assert.equal(gameOfLink(''), null);
  assert.equal(gameOfLink('#other'), null);
});
