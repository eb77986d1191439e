// How the tab keeps its games (web/keeping.js): what is not kept, said exactly; the tab's
// copy until there is room; two tabs on one game, each one's moves kept.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { storage } from './fake_storage.mjs';
import { load } from './page_modules.mjs';

const { Keeper, unkeptWords } = await load('keeping.js');
const { asNewGame, playMove, startGame } = await load('game.js');
const { listGames, readGame, scopeOf, unkeptGames, versionOf } = await load('saved.js');

const START = 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1';
const scope = scopeOf('/');
const gameWith = (moves, fen = START) => startGame(fen, { moves, loadedPlies: 0, person: 'w' }).game;
const more = (game, ...moves) => moves.reduce((played, move) => playMove(played, move).game, game);

// A tab's keeper, with what it told and the games it made of its own moves.
function tab() {
  const told = [];
  const keeper = new Keeper(scope, {
    ownMoves: (game) => asNewGame(game),
    say: (sentence) => told.push(sentence),
    changed() {},
  });
  return { keeper, told };
}

test('what is not kept, in words', () => {
  const game = gameWith(['e2e4', 'e7e5', 'g1f3']);
  for (const [plies, words] of [
    [null, 'this game is not kept'],
    [3, 'this game\'s latest change is not kept'],
    [2, 'this game\'s latest move, 2. Nf3, is not kept'],
    [1, 'this game\'s latest 2 moves, from 1. … e5 on, are not kept'],
  ]) assert.equal(unkeptWords(game, plies), words);
  const fromBlack = gameWith(['e7e5', 'g1f3'], 'rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 7');
  assert.equal(unkeptWords(fromBlack, 1), 'this game\'s latest move, 8. Nf3, is not kept');
});

test('a full storage: the game held by the tab and said exactly, kept once there is room', () => {
  globalThis.localStorage = storage();
  globalThis.sessionStorage = storage();
  const { keeper } = tab();
  const first = gameWith(['e2e4']);
  keeper.keep(first);
  assert.equal(keeper.unkeptSentence(first.id), null);
  localStorage.quota = [...localStorage.items].reduce((sum, [key, value]) => sum + key.length + value.length, 0);
  const second = more(first, 'e7e5', 'g1f3');
  keeper.keep(second);
  assert.equal(keeper.unkeptSentence(first.id), 'The browser\'s storage for this page is full, so this game\'s latest ' +
    '2 moves, from 1. … e5 on, are not kept. Download your games, then delete old ones in the list below; it is kept ' +
    'as soon as there is room. This tab still has it after a reload; closing the tab loses it.');
  assert.deepEqual(readGame(scope, first.id).record.moves, ['e2e4'], 'the item as it was');
  assert.deepEqual(unkeptGames(scope).map(({ record }) => record.moves), [second.moves], 'held in the tab');
  assert.deepEqual(keeper.unkeptGames(), [second], 'and offered for a download');
  const other = gameWith(['d2d4']);
  keeper.keep(other);
  assert.match(keeper.unkeptSentence(other.id), /this game is not kept/);
  assert.match(keeper.unkeptSentence('another'), /so 2 games played in this tab are not kept/);
  localStorage.quota = Infinity;
  keeper.retry();
  assert.equal(keeper.unkeptSentence(first.id), null, 'both kept');
  assert.deepEqual(readGame(scope, first.id).record.moves, second.moves);
  assert.deepEqual(readGame(scope, other.id).record.moves, other.moves);
  assert.deepEqual(unkeptGames(scope), [], 'no longer held');
});

test('two tabs playing on in one game: each one\'s moves kept, the later\'s as a game of its own', () => {
  globalThis.localStorage = storage();
  globalThis.sessionStorage = storage();
  const a = tab(), b = tab();
  const opening = gameWith(['e2e4', 'e7e5']);
  a.keeper.keep(opening);
  const item = readGame(scope, opening.id).record;
  b.keeper.opened(opening.id, { version: versionOf(item), plies: 2 });  // B opens A's game from the list
  a.keeper.keep(more(opening, 'g1f3'));
  b.keeper.keep(more(opening, 'd2d4'));
  assert.match(b.told[0], /played on in another tab too/);
  const lines = () => listGames(scope).map(({ record }) => record.moves.join(' ')).sort();
  assert.deepEqual(lines(), ['e2e4 e7e5 d2d4', 'e2e4 e7e5 g1f3']);

  // A write that replaced another tab's without having seen it: found from the storage event.
  const c = tab(), d = tab();
  const game = gameWith(['c2c4']);
  c.keeper.keep(game);
  const seen = readGame(scope, game.id).record;
  d.keeper.opened(game.id, { version: versionOf(seen), plies: 1 });
  const before = localStorage.getItem(`${scope}game:${game.id}`);
  c.keeper.keep(more(game, 'c7c5'));
  localStorage.setItem(`${scope}game:${game.id}`, before);  // as D's copy of the storage still shows it
  d.keeper.keep(more(game, 'e7e5'));
  const key = `${scope}game:${game.id}`;
  c.keeper.changedElsewhere(key, localStorage.getItem(key));
  assert.match(c.told[0], /at the same moment/);
  assert.deepEqual(lines(), ['c2c4 c7c5', 'c2c4 e7e5', 'e2e4 e7e5 d2d4', 'e2e4 e7e5 g1f3']);
  assert.equal(d.told.length, 0);

  // A game deleted in another tab while this one plays it: kept again under its name.
  localStorage.removeItem(key);
  d.keeper.keep(more(game, 'e7e5', 'g1f3'));
  assert.match(d.told[0], /deleted in another tab .* kept again, with every move/);
  assert.deepEqual(readGame(scope, game.id).record.moves, ['c2c4', 'e7e5', 'g1f3']);
});

// Two tabs on one game, each with its own copy of the storage, as browsers keep one for each
// tab's process: a tab sees its own writes at once, the other's a moment later with their
// storage events, and its own write keeps its place in its copy over an older one of the other
// tab's shown late. Each step is [tab, moves played on from the opening] or ['show', tab]: the
// next write of the other tab reaches it. At the end every write reaches every tab. Whatever
// the order, each tab's moves are kept exactly once, and one tab says so.
test('two tabs with their own late copies of the storage: every move kept once, whatever the order', () => {
  const schedules = [
    // A's second write replaces B's unseen; B's write reaches A only after that.
    [['a', ['g1f3']], ['b', ['d2d4']], ['a', ['g1f3', 'b8c6']], ['show', 'b'], ['show', 'b'], ['show', 'a']],
    // B's write reaches A before A's second write.
    [['a', ['g1f3']], ['b', ['d2d4']], ['show', 'a'], ['a', ['g1f3', 'b8c6']]],
    // B sees A's write before it writes.
    [['a', ['g1f3']], ['show', 'b'], ['b', ['d2d4']], ['a', ['g1f3', 'b8c6']]],
  ];
  for (const [index, schedule] of schedules.entries()) {
    globalThis.sessionStorage = storage();
    const writes = [];  // every write in the browser's order: { side, key, text }
    const opening = gameWith(['e2e4', 'e7e5']);
    const tabs = {};
    for (const side of ['a', 'b']) {
      const t = { told: [], view: storage(), shown: 0, game: opening };
      t.keeper = new Keeper(scope, {
        ownMoves: (game) => { t.game = asNewGame(game); return t.game; },
        say: (sentence) => t.told.push(sentence),
        changed() {},
      });
      tabs[side] = t;
    }
    const other = (side) => (side === 'a' ? 'b' : 'a');
    // Runs use(tab) in the tab side, its writes going to the browser.
    const inTab = (side, use) => {
      const t = tabs[side];
      globalThis.localStorage = t.view;
      const before = new Map(t.view.items);
      use(t);
      for (const [key, text] of t.view.items) if (before.get(key) !== text) writes.push({ side, key, text });
    };
    const keep = (side, moves) => inTab(side, (t) => t.keeper.keep({ ...t.game, moves: [...opening.moves, ...moves] }));
    const show = (side) => {
      const t = tabs[side];
      const theirs = writes.map((write, at) => ({ ...write, at })).filter((write) => write.side === other(side));
      const { key, text, at } = theirs[t.shown++];
      const ownLater = writes.slice(at).some((write) => write.side === side && write.key === key);
      if (!ownLater) t.view.items.set(key, text);
      inTab(side, () => t.keeper.changedElsewhere(key, text));
    };
    keep('a', []);
    show('b');
    tabs.b.keeper.opened(opening.id, { version: versionOf(readGame(scope, opening.id).record), plies: 2 });
    for (const [first, second] of schedule) {
      if (first === 'show') show(second);
      else keep(first, second);
    }
    const unshown = (side) => writes.filter((write) => write.side === other(side)).length > tabs[side].shown;
    while (unshown('a') || unshown('b')) for (const side of ['a', 'b']) if (unshown(side)) show(side);
    const kept = new Map(writes.map(({ key, text }) => [key, text]));
    const lines = [...kept.values()].map((text) => JSON.parse(text).moves.join(' ')).sort();
    assert.deepEqual(lines, ['e2e4 e7e5 d2d4', 'e2e4 e7e5 g1f3 b8c6'], `schedule ${index + 1}: each tab's moves, once`);
    const told = [...tabs.a.told, ...tabs.b.told];
    assert.equal(told.length, 1, `schedule ${index + 1}: one tab says so: ${told}`);
  }
});
