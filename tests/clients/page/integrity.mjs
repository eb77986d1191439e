// The page's browser cases of what it keeps and what it plays: every write kept or said
// (a real full quota, and a setItem that throws), two tabs moving in the same moment, no
// board but the engine's, no page error from any input, and the smaller faults around them.
// Every case ends with the harness's check: no console error, no uncaught error.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe } from 'node:test';
import { Chess } from 'chess.js';
import { pause, Player, screenshots, served, START, webFolder } from './player.mjs';
import { test } from '../support/browser.mjs';

// A screenshot for a person to look at, in the screenshot folder.
async function snap(p, name) {
  fs.mkdirSync(screenshots, { recursive: true });
  await p.page.screenshot({ path: path.join(screenshots, `kept-${name}.png`), fullPage: true });
}

// Before each document: a setItem that throws once the tab's session says so ('full': the
// page's storage; 'all': the tab's session too), and a worker whose position commands carry
// one more move once the session says 'skew' (an engine that shows another board).
function installFaults() {
  const setItem = Storage.prototype.setItem;
  Storage.prototype.setItem = function refusing(key, value) {
    const full = sessionStorage.getItem('full');
    if (key !== 'full' && (full === 'all' || (full && this === localStorage))) {
      throw new DOMException('full', 'QuotaExceededError');
    }
    return setItem.call(this, key, value);
  };
  const postMessage = Worker.prototype.postMessage;
  Worker.prototype.postMessage = function skewed(message, ...rest) {
    if (!(message instanceof Uint8Array) || !sessionStorage.getItem('skew')) return postMessage.call(this, message, ...rest);
    const text = new TextDecoder().decode(message).replace(/^position [^\n]*/gm,
      (line) => `${line}${line.includes(' moves ') ? '' : ' moves'} a2a3`);
    const bytes = new TextEncoder().encode(text);
    return postMessage.call(this, bytes, [bytes.buffer]);
  };
}

async function open(fragment = '') {
  const p = await Player.open('', { settle: false });
  await p.page.evaluateOnNewDocument(installFaults);
  await p.goto(fragment, { settle: false });
  return p;
}

// The two ways the browser refuses a write: its storage filled to the last character, and a
// setItem that throws. free() makes room again.
const WAYS = {
  'a real full quota': {
    fill: (p) => p.page.evaluate(() => {
      let count = 0;
      for (let size = 1 << 22; size >= 1;) {
        try {
          localStorage.setItem(`filler:${count}`, 'x'.repeat(size));
          count += 1;
        } catch {
          size >>= 1;
        }
      }
    }),
    free: (p) => p.page.evaluate(() => {
      for (const key of Object.keys(localStorage)) if (key.startsWith('filler:')) localStorage.removeItem(key);
    }),
  },
  'a throwing setItem': {
    fill: (p) => p.page.evaluate(() => sessionStorage.setItem('full', 'yes')),
    free: (p) => p.page.evaluate(() => sessionStorage.removeItem('full')),
  },
};

const kept = async (p) => Object.entries(await p.storedItems()).filter(([key]) => key.startsWith('morvane:/:game:'))
  .map(([key, text]) => ({ key, ...JSON.parse(text) }));
const gamesMessage = (p) => p.page.$eval('#games-message', (m) => m.textContent);
const undoShown = (p) => p.page.$eval('#undo-delete', (b) => !b.hidden);

describe('What the page keeps and plays', { concurrency: 3 }, () => {
  for (const [way, { fill, free }] of Object.entries(WAYS)) {
    test(`With ${way}: the moves not kept are said exactly, shown after a reload, and kept once there is room`, async () => {
      const p = await open();
      await p.settled(0);
      const reference = new Chess();
      await p.play(reference, { from: 'e2', to: 'e4' });
      await fill(p);
      // Enough moves that the record grows past what a record may shrink by (an opening's name
      // not known yet after a reload, say).
      await p.play(reference, { from: 'd2', to: 'd4' });
      await p.playRandomly(reference, 4);
      const said = /storage for this page is full, so this game's latest 10 moves, from 2\. d4 on, are not kept\. .*This tab still has it after a reload/s;
      assert.match(await p.storageWarning(), said);
      await p.page.reload();
      await p.settled(12);
      assert.equal(await p.fen(), reference.fen(), 'after a reload the page shows every move it has');
      assert.match(await p.storageWarning(), said, 'and says what it could not keep');
      if (way === 'a real full quota') await snap(p, 'storage-full-after-reload');
      assert.deepEqual((await kept(p))[0].moves.length, 2, 'the list holds what it held');
      await free(p);
      await p.playRandomly(reference, 1);
      assert.equal(await p.storageWarning(), '', 'kept: nothing to say');
      await p.page.reload();
      await p.settled(14);
      assert.equal(await p.fen(), reference.fen());
      assert.equal((await kept(p))[0].moves.length, 14);
      await p.close();
    });

    test(`With ${way}: the undo of a delete stays until the game is back, and Download all games holds it meanwhile`, async () => {
      const p = await open();
      await p.settled(0);
      await p.allowDownloads();
      await p.play(new Chess(), { from: 'e2', to: 'e4' });
      const [first] = await kept(p);
      await p.page.click('#new-game');
      await p.settled(0);
      const second = new Chess();
      await p.play(second, { from: 'd2', to: 'd4' });
      await fill(p);
      await p.play(second, { from: 'c2', to: 'c4' });
      assert.match(await p.storageWarning(), /is full/);
      await p.page.click('#games li:not([aria-current]) button[data-action="delete"]');
      assert.match(await gamesMessage(p), /The game is deleted/);
      await p.page.click('#undo-delete');
      assert.match(await gamesMessage(p), /full, so the deleted game is not back yet\. Delete another game to make room, then choose Undo again/);
      assert.equal(await undoShown(p), true, 'the way back stays');
      if (way === 'a real full quota') {
        await p.page.$eval('#games-message', (message) => message.scrollIntoView({ block: 'center' }));
        await snap(p, 'undo-refused');
      }
      assert.equal((await p.games()).length, 1, 'and the list says no more than it holds');
      await p.page.click('#download-all');
      const all = await p.downloaded(`morvane-games-${new Date().toISOString().slice(0, 10)}.pgn`);
      assert.match(all, /1\. e4 /, 'the deleted game is in the download');
      assert.match(all, /1\. d4 \S+ 2\. c4 /, 'and every move of the game not kept');
      await free(p);
      await p.page.click('#undo-delete');
      assert.equal(await gamesMessage(p), 'The game is back in the list.');
      assert.equal(await undoShown(p), false);
      assert.equal((await p.storedItems())[first.key], JSON.stringify(first).replace(`"key":${JSON.stringify(first.key)},`, ''),
        'back as it was');
      assert.equal((await p.games()).length, 2);
      await p.close();
    });

    test(`With ${way}: the older format's game stays where it is until it can be moved, and says so; a setting too`, async () => {
      const p = await open();
      await p.settled(0);
      const older = { format: 1, startFen: START, moves: ['d2d4', 'd7d5'], person: 'w', tags: {}, orientation: 'w', link: '' };
      await p.page.evaluate((first) => localStorage.setItem('morvane-game', JSON.stringify(first)), older);
      await fill(p);
      await p.page.reload();
      await p.settled();
      assert.match(await p.message(), /full, so the game an earlier version of this page kept is not in the list yet/);
      assert.equal((await p.storedItems())['morvane-game'], JSON.stringify(older), 'where it was');
      await p.page.click('#sound');
      assert.match(await p.message(), /full, so the page forgets this choice at a reload/);
      await free(p);
      await p.page.reload();
      await p.settled();
      assert.ok((await p.games()).some((game) => /1\. d4 d5$/.test(game.text)), 'moved once there is room');
      await p.close();
    });
  }

  test('With no room even in the tab\'s session: a reload says how many moves it could not keep', async () => {
    const p = await open();
    await p.settled(0);
    const reference = new Chess();
    await p.play(reference, { from: 'e2', to: 'e4' });
    await p.page.evaluate(() => sessionStorage.setItem('full', 'all'));
    await p.play(reference, { from: 'd2', to: 'd4' });
    assert.match(await p.storageWarning(), /latest 2 moves, from 2\. d4 on, are not kept\. .*A reload or closing the tab loses it/s);
    await p.page.reload();
    await p.settled(2);
    assert.match(await p.message(), /^The last 2 moves played in this tab before the reload could not be kept/);
    await p.close();
  });

  // The same game in two tabs, a move in each at the same moment, round after round: every
  // line is kept, and the tab whose moves became a game of their own says so.
  test('Two tabs moving in the same moment never lose a move', async () => {
    const a = await open();
    await a.settled(0);
    const b = await a.tab('', { settle: false });
    await b.settled(0);
    const typeAtOnce = (pages) => Promise.all(pages.map(([tab, move]) => tab.page.evaluate((text) => {
      document.getElementById('move-text').value = text;
      document.getElementById('typed-move').requestSubmit();
    }, move)));
    const ROUNDS = 15;
    let forked = 0;
    for (let round = 0; round < ROUNDS; round++) {
      await a.page.bringToFront();
      await a.page.click('#new-game');
      await a.settled(0);
      await a.type('e4');
      await a.settled(2);
      const id = await a.page.$eval('#games li[aria-current] button[data-action="download"]', (button) => button.dataset.id);
      await b.page.bringToFront();
      await b.press(`#games button[data-action="open"][data-id="${id}"]`);
      await b.settled(2);
      await typeAtOnce([[a, 'Nf3'], [b, 'd4']]);
      for (const tab of [a, b]) {  // a tab in the background draws no animation, so it never settles
        await tab.page.bringToFront();
        await tab.settled(4);
      }
      // A tab sees the other's write a moment late, and a tab whose write was replaced unseen
      // learns it from the storage event, which under load may come after both boards settled:
      // so the list is read once both moves are in it and one tab has said so (or after a while).
      const moves = ['g1f3', 'd2d4'];
      const said = (text) => /played on in another tab/.test(text);
      let lines, messages;
      for (let tries = 0; tries < 50; tries++) {
        lines = (await kept(a)).map((record) => record.moves.slice(2, 3).join()).filter(Boolean);
        messages = [await a.message(), await b.message()];
        const count = (move) => lines.filter((line) => line === move).length;
        if (moves.every((move) => count(move) > round) && messages.some(said)) break;
        await pause(100);
      }
      for (const [tab, move] of [[a, moves[0]], [b, moves[1]]]) {
        const shown = await tab.page.$eval('#moves', (list) => list.dataset.plies);
        assert.equal(shown, '4');
        assert.ok(lines.filter((line) => line === move).length === round + 1, `round ${round + 1}: ${move} is kept`);
      }
      if (messages.some(said)) forked += 1;
      assert.ok(messages.filter(said).length === 1, `one tab says so: ${messages}`);
    }
    assert.equal(forked, ROUNDS);
    await b.close();
    await a.close();
  });

  test('A move Morvane found for another board than the page\'s is neither played nor shown, and said', async () => {
    const p = await open();
    await p.settled(0);
    await p.play(new Chess(), { from: 'e2', to: 'e4' });
    await p.page.evaluate(() => sessionStorage.setItem('skew', 'yes'));
    const said = /^Morvane searched another board than the one shown here, so its move is neither played nor shown\./;
    const sayNothing = () => p.page.evaluate(() => { document.getElementById('message').textContent = ''; });
    for (const [button, quiet] of [['#hint', '#hint-text'], ['#review', '#review-moves']]) {
      await sayNothing();
      await p.page.$eval(button, (b) => b.scrollIntoView());
      await p.page.click(button);
      await p.page.waitForFunction(() => document.getElementById('message').textContent !== '');
      assert.match(await p.message(), said, button);
      assert.equal(await p.page.$eval(quiet, (pane) => pane.textContent), '', `${button}: no move shown`);
    }
    await sayNothing();
    const shownBefore = await p.page.$eval('#search-summary', (summary) => summary.textContent);
    await p.click('d2');
    await p.click('d4');
    await p.page.waitForFunction(() => document.getElementById('board-check').className === 'differ');
    assert.match(await p.message(), said);
    assert.equal(await p.plies(), 3, 'no move played');
    await snap(p, 'another-board');
    assert.equal(await p.page.$eval('#search-summary', (s) => s.textContent), shownBefore, 'its move not shown');
    await p.close();
  });

  test('No input raises a page error: FEN box, links, PGN and kept records are refused with a sentence', async () => {
    const p = await open();
    await p.settled(0);
    const reference = new Chess();
    await p.play(reference, { from: 'e2', to: 'e4' });
    const base = '4k3/8/8/8/8/8/8/R3K2R w';
    for (const [fen, said] of [
      [`${base} -- - 0 1`, /castling field is "--"/], [`${base} K- - 0 1`, /castling field is "K-"/],
      [`${base} -K - 0 1`, /castling field is "-K"/], [`${base} KQ-kq - 0 1`, /castling field is "KQ-kq"/],
      ...['01', '1x', '+1', '-0', '1.5', '1e3', '1.0'].map((n) => [`${base} - - 0 ${n}`, /move number is/]),
      ...['+1', '-0', '1.5', '1e3'].map((n) => [`${base} - - ${n} 1`, /half-move clock is/]),
      [`${'x'.repeat(100000)} w - - 0 1`, /placement "x{24}…"/], ['\u0000', /six fields/], [' ', /The FEN box is empty/],
    ]) {
      await p.startFen(fen);
      assert.match(await p.message(), said, fen.slice(0, 40));
      assert.equal(await p.plies(), 2, 'the game as it was');
    }
    for (const [hash, said] of [
      [`#fen=${encodeURIComponent(`${base} -- - 0 1`)}`, /castling field is "--"/],
      [`#fen=${encodeURIComponent(START)}&moves=e2e4,,e7e5`, /Move 2 of the link is empty/],
      [`#fen=${encodeURIComponent(START)}&moves=,`, /Move 1 of the link is empty/],
      [`#fen=${encodeURIComponent(`${START.slice(0, -1)}1e3`)}`, /move number is "1e3"/],
    ]) {
      const tab = await p.tab(hash, { settle: false });
      await tab.settled();
      assert.match(await tab.message(), said, hash);
      assert.ok((await tab.games()).length >= 1, 'the list is there');
      await tab.close();
    }
    // Kept records that cannot be played: the tab's own, found at a reload, and others in the list.
    const [own] = await kept(p);
    const { key, ...record } = own;
    await p.page.evaluate((ownKey, broken) => {
      for (const [at, changes] of [[ownKey, {}], ['morvane:/:game:moves', { moves: ['a1a8'] }],
        ['morvane:/:game:created', { created: 'yesterday' }]]) {
        localStorage.setItem(at, JSON.stringify({ ...broken, ...changes }));
      }
    }, key, { ...record, startFen: `${base} -- - 0 1` });
    await p.page.reload();
    await p.settled(0);
    assert.match(await p.message(), /^That game could not be played again \(That position cannot start a game: its castling field is "--"/);
    assert.equal((await p.games()).length, 3, 'every game listed');
    for (const pgn of ['[FEN "x"]\n[SetUp "1"]\n\n*', `[FEN "${base} -- - 0 1"]\n[SetUp "1"]\n\n1. Kd2 *`, ']]][[[ {', '1. e4 e5 {']) {
      await p.loadPgn(pgn);
      await p.page.waitForFunction(() => document.getElementById('message').textContent !== '' ||
        document.getElementById('status').dataset.state !== 'thinking');
    }
    await p.close();
  });

  test('Smaller faults: Morvane\'s last move after a reload, no flash of the game before, a record whose id is not its key', async () => {
    const p = await open();
    await p.settled(0);
    const reference = new Chess();
    await p.play(reference, { from: 'e2', to: 'e4' });
    const reply = reference.history().at(-1);
    await p.page.reload();
    await p.settled(2);
    assert.match(await p.page.$eval('#search-summary', (s) => s.textContent), new RegExp(`^Morvane's last move was ${reply} `));
    await p.page.click('#new-game');
    await p.settled(0);
    await p.play(new Chess(), { from: 'd2', to: 'd4' });
    await p.resign();
    assert.match(await p.status(), /You resigned/);
    await p.page.evaluate(() => {
      window.statuses = [];
      new MutationObserver(() => window.statuses.push(document.getElementById('status-text').textContent))
        .observe(document.getElementById('status'), { subtree: true, childList: true, characterData: true });
    });
    await p.press('#games li:not([aria-current]) button[data-action="open"]');
    await p.settled(2);
    const statuses = await p.page.evaluate(() => window.statuses);
    assert.ok(statuses.every((status) => !/resigned/.test(status)), `no "You resigned" on the way: ${statuses}`);

    // A record whose id is not its key (copied by hand) opens, and is written back where it is.
    const item = (await kept(p)).find((record) => record.resigned === null);
    await p.page.evaluate((text) => localStorage.setItem('morvane:/:game:copied', text),
      JSON.stringify({ ...item, key: undefined, id: 'elsewhere' }));
    await p.page.click('#new-game');
    await p.settled(0);
    await p.page.reload();
    await p.settled(0);
    await p.press('#games button[data-action="open"][data-id="copied"]');
    await p.settled(item.moves.length);
    const copied = new Chess();
    for (const move of item.moves) copied.move({ from: move.slice(0, 2), to: move.slice(2, 4), promotion: move[4] });
    assert.equal(await p.fen(), copied.fen());
    const before = Object.keys(await p.storedItems()).length;
    if (!copied.isGameOver()) {
      const next = copied.moves({ verbose: true }).find((move) => !move.promotion);
      await p.play(copied, next);
      assert.equal(Object.keys(await p.storedItems()).length, before, 'no new item');
      assert.equal(JSON.parse((await p.storedItems())['morvane:/:game:copied']).moves.length, copied.history().length);
    }
    await p.close();
  });

  test('The service worker at /x/ leaves the caches of /x/-beta/ alone', async () => {
    served.others['/x/-beta/'] = webFolder;  // looked up before /x/, which it begins with
    served.others['/x/'] = webFolder;
    const beta = await Player.open('', { folder: 'x/-beta/' });
    await beta.page.evaluate(() => navigator.serviceWorker.ready);
    const x = await beta.tab('', { folder: 'x/' });
    await x.page.evaluate(() => navigator.serviceWorker.ready);
    await x.page.waitForFunction(async () => (await caches.keys()).some((name) => name.startsWith('morvane-/x/-') &&
      !name.includes('beta')), { timeout: 10000 });
    await new Promise((done) => setTimeout(done, 500));
    const names = await x.page.evaluate(() => caches.keys());
    assert.ok(names.some((name) => name.startsWith('morvane-/x/-beta/-')), `the beta's cache is there: ${names.join(', ')}`);
    await x.close();
    await beta.close();
  });
});
