// The page's browser cases of the list of games at scale and as an archive: hundreds of games
// kept and a move reads and draws only its own entry, focus kept; 5,000 games searched,
// filtered, ordered and drawn as the list scrolls, the game found checked against chess.js; the
// list's layout on a desktop (five entries or more, each result marked, nothing cut), in
// screenshots for a person to look at.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe } from 'node:test';
import { Chess } from 'chess.js';
import { keptGames } from './kept_games.mjs';
import { pause, Player, screenshots } from './player.mjs';
import { test } from '../support/browser.mjs';

const records = (items) => Object.entries(items).map(([key, text]) => ({ key, ...JSON.parse(text) }));
const morvaneToMove = (record) => (record.moves.length % 2 === 1) === (record.person === 'w');

// What the list draws: each entry's key, players, mark (symbol and word) and length.
const entries = (p) => p.page.$$eval('#games li', (items) => items.map((item) => ({
  key: item.dataset.key, players: item.querySelector('.players').textContent,
  mark: `${item.querySelector('.symbol').textContent} ${item.querySelector('.word').textContent}`,
  length: Number.parseInt(item.querySelector('.length').textContent, 10), opening: item.querySelector('.opening').textContent,
  current: item.hasAttribute('aria-current'),
})));
const countText = (p) => p.page.$eval('#games-count', (count) => count.textContent);

// Types into the list's search (or picks in one of its menus), then waits until the list has been picked again.
async function choose(p, id, value) {
  const before = await countText(p);
  if (id === 'games-search') {
    await p.page.$eval('#games-search', (box) => { box.value = ''; });
    await p.page.type('#games-search', value);
  } else {
    await p.page.select(`#${id}`, value);
  }
  await p.page.waitForFunction((text) => document.getElementById('games-count').textContent !== text, { timeout: 5000 }, before)
    .catch(() => {});  // an order changes no count
  await pause(50);
}

describe('The list of games as an archive', { concurrency: 3 }, () => {
  // Two tabs on 300 games: the other tab plays in an older game, whose entry here goes to the
  // top with the focus that was in it; then this tab plays its own.
  test('With 300 games kept, a change reads and draws its own entry alone, and a focused control in the list keeps its focus', async () => {
    const a = await Player.open();
    const items = keptGames(300);
    await a.keep(items);
    assert.equal(await countText(a), '300 games.');
    // The fifth unfinished game or so from the top, with Morvane to move once it is opened.
    const listed = records(items).sort((x, y) => y.updated.localeCompare(x.updated));
    const chosen = listed.find((record, index) => index >= 4 && record.result === '*' && morvaneToMove(record));
    const watch = () => a.page.evaluate(() => {
      window.reads = [];
      if (!window.watching) {
        const getItem = Storage.prototype.getItem;
        Storage.prototype.getItem = function reading(key) {
          window.reads.push(key);
          return getItem.call(this, key);
        };
        const list = document.getElementById('games');
        new MutationObserver((changes) => {
          for (const change of changes) {
            const target = change.target.nodeType === 1 ? change.target : change.target.parentElement;
            const moved = target === list ? [...change.addedNodes, ...change.removedNodes] : [target.closest('li')];
            for (const entry of moved) window.touched.add(entry?.dataset.key ?? 'elsewhere');
          }
        }).observe(list, { subtree: true, childList: true, characterData: true, attributes: true });
        window.watching = true;
      }
      window.touched = new Set();
    });
    // What was read and drawn again, and the games whose items changed meanwhile.
    // (The test's own reads of the storage come before the watch and after what it saw.)
    const watched = async (before) => {
      const seen = await a.page.evaluate(() => ({
        reads: [...new Set(window.reads)].filter((key) => key.includes(':game:')).sort(), touched: [...window.touched].sort(),
      }));
      const after = await a.storedItems();
      return { ...seen, changed: Object.keys(after).filter((key) => key.includes(':game:') && after[key] !== before[key]).sort() };
    };
    let before = await a.storedItems();
    await watch();
    const download = `#games li[data-key="${chosen.key}"] button[data-action="download"]`;
    await a.page.focus(download);
    const b = await a.tab();
    await b.page.click(`#games li[data-key="${chosen.key}"] button[data-action="open"]`);
    const reference = new Chess();
    for (const move of chosen.moves) reference.move({ from: move.slice(0, 2), to: move.slice(2, 4), promotion: move[4] });
    await b.followEngine(reference);  // Morvane moves at once, and the other tab keeps its move
    await a.page.waitForFunction((key) => document.querySelector('#games li')?.dataset.key === key, { timeout: 5000 }, chosen.key);
    assert.equal(await a.page.evaluate(() => document.activeElement.closest('li')?.dataset.key), chosen.key,
      'the focus stays in the entry that moved to the top');
    assert.equal(await a.page.evaluate(() => document.activeElement.dataset.action), 'download', 'on its Download button');
    const seen = await watched(before);
    assert.ok(seen.changed.includes(chosen.key));
    assert.deepEqual(seen, { reads: seen.changed, touched: seen.changed, changed: seen.changed },
      'no game read or drawn again but those the other tab changed');
    await b.close();
    // This tab's own game: its first move makes its entry, the next ones change it alone.
    const own = new Chess();
    await a.play(own, { from: 'e2', to: 'e4' });
    const key = (await entries(a))[0].key;
    before = await a.storedItems();
    await watch();
    await a.play(own, own.moves({ verbose: true }).find((move) => !move.promotion));
    assert.deepEqual(await watched(before), { reads: [key], touched: [key], changed: [key] },
      'a move: no other game read or drawn again');
    // Deleted from the keyboard, an entry hands the focus to the Undo beside the list.
    const deleted = (await entries(a))[2].key;
    await a.page.focus(`#games li[data-key="${deleted}"] button[data-action="delete"]`);
    await a.page.keyboard.press('Enter');
    // press() promises the key sent, not its click handled: the delete is awaited first.
    await a.page.waitForFunction((key) => !document.querySelector(`#games li[data-key="${key}"]`), { timeout: 5000 }, deleted);
    assert.equal(await a.page.evaluate(() => document.activeElement.id ||
      `${document.activeElement.tagName} ${document.activeElement.dataset.action ?? ''}`), 'undo-delete');
    assert.equal(await countText(a), '300 games.', 'the game played here in, one deleted');
    await a.close();
  });

  test('5,000 games: searched by players and moves, filtered, ordered, drawn as the list scrolls; a game found plays on as chess.js has it', async () => {
    const p = await Player.open();
    const items = keptGames(5000, { named: 5 });
    await p.keep(items);
    assert.equal(await countText(p), '5,000 games.');
    assert.equal((await entries(p)).length, 40, 'a page of them drawn');
    await p.page.$eval('#games-heading', (heading) => heading.scrollIntoView());
    await p.page.$eval('#games-box', (box) => { box.scrollTop = box.scrollHeight; });
    await p.page.waitForFunction(() => document.querySelectorAll('#games li').length === 80, { timeout: 5000 });
    fs.mkdirSync(screenshots, { recursive: true });
    await p.page.setViewport({ width: 1280, height: 800 });
    await p.page.$eval('#games-heading', (heading) => heading.scrollIntoView());
    await p.page.screenshot({ path: path.join(screenshots, 'list-5000.png') });

    await choose(p, 'games-search', 'kasparov');
    const all = records(items);
    const kasparov = all.filter((record) => record.tags.White === 'Kasparov, Garry');
    assert.equal(await countText(p), `${kasparov.length} of 5,000 games match.`);
    assert.ok((await entries(p)).every((entry) => entry.players === 'Kasparov, Garry – Topalov, Veselin'));

    // A run of moves, as chess.js writes them: the games whose first moves they are.
    const sansOf = (record) => {
      const chess = new Chess();
      return record.moves.slice(0, 4).map((move) => chess.move({ from: move.slice(0, 2), to: move.slice(2, 4) }).san);
    };
    const [a, b, c, d] = sansOf(all[2]);
    await choose(p, 'games-search', `1. ${a} ${b} 2. ${c} ${d}`);
    const opening = all.filter((record) => sansOf(record).join(' ') === [a, b, c, d].join(' '));
    assert.equal(await countText(p), `${opening.length.toLocaleString('en')} of 5,000 games match.`);
    for (const [id, value, fits] of [
      ['games-result', 'won', (entry) => entry.mark === '✓ Won'],
      ['games-side', 'b', (entry) => /^You \(Black\)/.test(entry.players)],
      ['games-order', 'longest', (entry, index, shown) => index === 0 || shown[index - 1].length >= entry.length],
      ['games-order', 'shortest', (entry, index, shown) => index === 0 || shown[index - 1].length <= entry.length],
    ]) {
      await choose(p, id, value);
      const shown = await entries(p);
      assert.ok(shown.length > 0 && shown.every(fits), `${id} ${value}: ${JSON.stringify(shown.slice(0, 3))}`);
      assert.ok(shown.every((entry) => entry.opening.startsWith(`1. ${a} ${b} 2. ${c} ${d}`)), 'the search holds');
    }
    await choose(p, 'games-result', 'any');
    await choose(p, 'games-side', 'any');
    await choose(p, 'games-state', 'playing');
    const [found] = await entries(p);
    const record = all.find((one) => one.key === found.key);
    assert.equal(record.result, '*');
    await p.page.click(`#games li[data-key="${found.key}"] button[data-action="open"]`);
    const reference = new Chess();
    for (const move of record.moves) reference.move({ from: move.slice(0, 2), to: move.slice(2, 4), promotion: move[4] });
    if (morvaneToMove(record)) await p.followEngine(reference);
    else await p.settled(reference.history().length);
    assert.equal(await p.fen(), reference.fen(), 'the game found is the game kept');
    await choose(p, 'games-search', 'nobody by that name');
    assert.equal(await countText(p), 'None of 5,000 games match.');
    assert.equal((await entries(p)).length, 0);
    await p.close();
  });

  test('On a desktop the list shows five entries or more, each result marked by a symbol and a word, none cut by the list\'s edge', async () => {
    fs.mkdirSync(screenshots, { recursive: true });
    const p = await Player.open();
    await p.keep(keptGames(20, { named: 4 }));
    await p.page.setViewport({ width: 1280, height: 800 });
    // Every entry a line of names and one of details, each in one line; every button inside
    // the list's box and the window, or outside, never cut; measured at rest after scrolling.
    const layout = () => p.page.evaluate(() => {
      const element = document.getElementById('games-box');
      const frame = element.getBoundingClientRect();
      const inner = frame.top + element.clientTop;
      const top = Math.max(inner, 0), bottom = Math.min(inner + element.clientHeight, innerHeight);
      const inside = (rect) => rect.top >= top - 0.5 && rect.bottom <= bottom + 0.5;
      const outside = (rect) => rect.bottom <= top + 0.5 || rect.top >= bottom - 0.5;
      const items = [...document.querySelectorAll('#games li')];
      return {
        visible: items.filter((item) => inside(item.getBoundingClientRect())).length,
        cut: [...document.querySelectorAll('#games button:not([hidden])')].map((button) => button.getBoundingClientRect())
          .filter((rect) => !inside(rect) && !outside(rect)).length,
        lines: items.flatMap((item) => ['players', 'detail'].map((part) => {
          const element = item.querySelector(`.${part}`);
          return element.getClientRects().length === 1 && element.scrollHeight <= element.clientHeight + 1;
        })).every(Boolean),
        // trimmed: WebKit's innerText ends a flex item, as each part of the mark is, with a line break
        marks: items.map((item) => item.querySelector('.mark').innerText.replace(/\s+/g, ' ').trim()),
      };
    });
    for (const scheme of ['light', 'dark']) {
      await p.page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
      await p.page.$eval('#games-heading', (heading) => heading.scrollIntoView());
      await pause(300);
      await p.page.screenshot({ path: path.join(screenshots, `list-20-${scheme}.png`) });
      for (const scroll of [0, 130, 75]) {
        const box = await p.page.$eval('#games-box', (element) => element.getBoundingClientRect().toJSON());
        await p.page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
        await p.page.mouse.wheel({ deltaY: scroll });
        await pause(700);
        const { visible, cut, lines, marks } = await layout();
        assert.ok(visible >= 5, `${scheme}, scrolled ${scroll}: ${visible} entries in view`);
        assert.equal(cut, 0, `${scheme}, scrolled ${scroll}: no button cut by the list's edge`);
        assert.ok(lines, 'no entry runs on to a second line');
        assert.equal(marks.length, 20);
        for (const mark of marks) assert.match(mark, /^(✓ Won|✗ Lost|½ Draw|▶ Playing|1–0 White won|0–1 Black won|½–½ Draw)$/i);
      }
    }
    await p.page.setViewport({ width: 390, height: 844 });
    await p.page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'light' }]);
    await p.page.$eval('#games-heading', (heading) => heading.scrollIntoView());
    await pause(300);
    await p.page.screenshot({ path: path.join(screenshots, 'list-20-phone.png') });
    await p.close();
  });
});
