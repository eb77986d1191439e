// The page's browser cases of the list of games: every game kept, each tab its own, links as
// new games, Back and Forward, a refused link, a damaged or newer record, a full storage,
// resigning, a result after a reload. They run side by side, each in a browser context of
// its own.
import assert from 'node:assert/strict';
import { describe } from 'node:test';
import { Chess } from 'chess.js';
import { session, origin, pause, Player, served, START, webFolder } from './player.mjs';
import { test } from '../support/browser.mjs';

describe('The list of games', { concurrency: 3 }, () => {
  test('A reload keeps the tab\'s game: its moves, the side played and the board\'s orientation; a new game is a new entry', async () => {
    const p = await Player.open();
    const reference = new Chess();
    await p.play(reference, { from: 'e2', to: 'e4' });
    await p.play(reference, { from: 'g1', to: 'f3' });
    await p.page.click('#flip');
    await pause(800);
    const a1AtBottom = async () => (await p.squareBox('a1')).y > (await p.squareBox('a8')).y;
    assert.equal(await a1AtBottom(), false, 'flipped');
    await p.page.reload();
    await p.settled(4);
    assert.equal(await p.fen(), reference.fen(), 'the same position after a reload');
    assert.equal(await a1AtBottom(), false, 'the board as it was turned');
    assert.equal(await p.message(), '', 'nothing to say');
    await p.play(reference, { from: 'd2', to: 'd4' });  // and play goes on
    await p.page.click('#new-game');
    await p.settled(0);
    await p.page.reload();
    await p.settled(0);
    assert.equal(await p.fen(), START, 'the new game comes back, not the one before');
    const games = await p.games();
    assert.equal(games.length, 1, 'an untouched new game is not listed');
    assert.match(games[0].text, /You \(White\) against Morvane · in progress · 1\. e4 \S+ 2\. Nf3 \S+ 3\. d4 \S+$/);
    await p.close();
  });

  test('A link opens as a new game: a new game played after it survives a reload, and the link\'s game stays listed', async () => {
    const link = `#fen=${encodeURIComponent(START)}&moves=e2e4,e7e5,g1f3`;
    const p = await Player.open(link);
    await p.settled(3);
    assert.equal(await p.page.evaluate(() => location.hash), '', 'the address no longer holds the link');
    for (const change of ['side', 'new-game', 'fen', 'pgn']) {
      if (change === 'new-game') await p.page.click('#new-game');
      if (change === 'side') await p.page.select('#side', 'w');
      if (change === 'fen') await p.startFen(START);
      if (change === 'pgn') await p.loadPgn('1. d4 *');
      const reference = new Chess();
      if (change === 'pgn') reference.move('d4');
      await p.settled(reference.history().length);
      if (reference.turn() === 'w') await p.play(reference, { from: 'c2', to: 'c4' });
      await p.page.reload();
      await p.settled(reference.history().length);
      assert.equal(await p.fen(), reference.fen(), `after a ${change}, the player's game comes back, not the link's`);
    }
    assert.ok((await p.games()).some((game) => /1\. e4 e5 2\. Nf3$/.test(game.text)), 'the linked game is in the list');
    await p.close();
  });

  // A tab in the background draws no animation, so each tab is brought to the front to be played.
  test('Two tabs play their own games and see each other\'s in the list', async () => {
    const a = await Player.open();
    const inA = new Chess();
    await a.play(inA, { from: 'e2', to: 'e4' });
    await a.play(inA, { from: 'd2', to: 'd4' });
    const b = await a.tab();
    assert.equal(await b.plies(), 0, 'a new tab does not take up the game another tab plays');
    const inB = new Chess();
    await b.play(inB, { from: 'c2', to: 'c4' });
    await a.page.waitForFunction(() => document.querySelectorAll('#games li').length === 2);
    await a.page.bringToFront();
    await a.page.reload();
    await a.settled(4);
    assert.equal(await a.fen(), inA.fen(), 'tab A has its own game after a reload');
    await b.page.bringToFront();
    await b.page.reload();
    await b.settled(2);
    assert.equal(await b.fen(), inB.fen(), 'and tab B its own');
    // Both tabs on one game (B opens A's): the moves of each are kept, the later as a game of its own.
    await b.page.click('#games li:not([aria-current]) button[data-action="open"]');
    await b.settled(4);
    await b.play(inA, { from: 'g1', to: 'f3' });
    const inA2 = new Chess();
    for (const san of inA.history().slice(0, 4)) inA2.move(san);
    await a.page.bringToFront();
    await a.play(inA2, { from: 'b1', to: 'c3' });
    assert.match(await a.message(), /played on in another tab too/);
    assert.equal((await a.games()).length, 3, 'no move lost: B\'s, A\'s and the one both went on with');
    await b.close();
    await a.close();
  });

  // A game is one entry of the tab's history, as on the big chess sites: Back leaves it in one
  // press, Forward comes back to it with its moves whole and at the move shown; the board's
  // ‹ › and the arrow keys step through its moves and write no entry.
  test('Back and Forward go between games, one press each; ‹ › and the arrow keys step through the moves', async () => {
    const p = await Player.open();
    const first = new Chess();
    for (const [from, to] of [['e2', 'e4'], ['d2', 'd4'], ['g1', 'f3']]) await p.play(first, { from, to });
    const positions = (reference, start = START) => {
      const replay = new Chess(start);
      return [replay.fen(), ...reference.history().map((san) => replay.move(san).after)];
    };
    const shows = async (fen, what) => {
      await p.page.waitForFunction((want) => document.getElementById('board').dataset.fen === want, { timeout: 5000 }, fen)
        .catch(() => {});
      assert.equal(await p.shownFen(), fen, what);
    };
    const entries = () => p.page.evaluate(() => history.length);
    const before = await entries();
    const fen = '4k3/8/8/8/8/8/4P3/4K3 w - - 0 1';
    await p.page.evaluate((hash) => { location.hash = hash; }, `#fen=${encodeURIComponent(fen)}`);
    await p.settled(0);
    const linked = new Chess(fen);
    await p.play(linked, { from: 'e2', to: 'e4' });
    await p.play(linked, { from: 'e1', to: 'd2' });
    assert.equal(await entries(), before + 1, 'the link\'s game is one entry, its moves none');
    await p.page.click('#back');
    await shows(positions(linked, fen)[3], '‹: one move back');
    await p.page.keyboard.press('ArrowLeft');
    await shows(positions(linked, fen)[2], '←: one more');
    await p.page.keyboard.press('ArrowRight');
    await shows(positions(linked, fen)[3], '→: one forward');
    assert.equal(await entries(), before + 1, 'stepping writes no entry');
    // Back at once after two quick steps, before the entry has followed the last of them.
    await p.page.keyboard.press('ArrowLeft');
    await p.page.keyboard.press('ArrowRight');
    await p.page.goBack();
    await shows(first.fen(), 'Back, once: the first game at its latest move');
    await p.settled(6);
    assert.equal(await p.plies(), 6, 'with all its moves');
    await p.page.goForward();
    await shows(positions(linked, fen)[3], 'Forward, once: the link\'s game at the move it was left at');
    assert.equal(await p.plies(), 4, 'with all its moves');
    assert.equal(await p.state(), 'looking-back');
    await p.click('e4');
    await p.click('e5');
    assert.match(await p.page.$eval('#board-message', (m) => m.textContent), /looking back/, 'a move is refused, with why');
    await pause(500);  // the step's entry is written a moment after it
    await p.page.reload();
    await p.page.waitForFunction(() => document.getElementById('status').dataset.state === 'looking-back');
    assert.equal(await p.shownFen(), positions(linked, fen)[3], 'a reload: the same position');
    await p.page.click('#to-live');
    await p.settled(4);
    await p.play(linked, linked.moves({ verbose: true }).find((move) => !move.promotion));
    await p.page.goBack();
    await shows(first.fen(), 'Back, once, after more moves');
    await p.page.goForward();
    await shows(linked.fen(), 'and Forward, the moves whole');
    assert.equal(await p.plies(), 6);
    // The same link again is one more game; Back finds the one before.
    await p.page.evaluate((hash) => { location.hash = hash; }, `#fen=${encodeURIComponent(fen)}`);
    await p.settled(0);
    await p.page.goBack();
    await shows(linked.fen(), 'Back from the link\'s second game');
    await p.close();
  });

  test('A refused link changes nothing kept and says so truly; a long one is refused without blaming the engine', async () => {
    const a = await Player.open();
    await a.play(new Chess(), { from: 'e2', to: 'e4' });
    const moves = (count) => Array.from({ length: count }, (_, i) => ['g1f3', 'g8f6', 'f3g1', 'f6g8'][i % 4]).join(',');
    for (const [hash, said] of [
      [`#fen=${encodeURIComponent(START)}&moves=e1e3`, /The move e1e3 is not legal there\./],
      [`#fen=${encodeURIComponent('kkkkkkkk/kkkkkkkk/kkkkkkkk/kkkkkkkk/K7/8/8/8 w - - 0 1')}`, /cannot start a game/],
      ['#fen=<script>alert(1)</script>', /cannot start a game/],
      ['#fen=%E0%A4%A&moves=e2e4', /cannot start a game/],
      ['#fen=%00', /cannot start a game/],
      [`#fen=${encodeURIComponent(START)}&moves=${moves(50000)}`, /holds [\d,]+ moves or more; the page opens links of up to 2,000 moves/],
    ]) {
      const kept = await a.storedItems();
      const b = await a.tab(hash, { settle: false });
      // Said as the page starts, not after a wait on the engine: before its start could time out
      // (20 s from its creation, which comes after the page's time origin).
      const saidAt = await b.page.waitForFunction(() => document.getElementById('message').textContent
        .startsWith('That link could not be opened') && performance.now(), { timeout: 60000 });
      assert.ok(await saidAt.jsonValue() < 20000, 'refused before the engine could time out');
      await b.settled();
      assert.match(await b.message(), said, hash.slice(0, 60));
      assert.match(await b.message(), /^That link could not be opened: .* Nothing kept has changed\.$/);
      assert.doesNotMatch(await b.status(), /did not start/);
      assert.deepEqual(await b.storedItems(), kept, 'nothing kept has changed');
      await b.page.click('#new-game');
      await b.settled(0);
      await b.play(new Chess(), { from: 'd2', to: 'd4' });
      const now = await b.storedItems();
      for (const [key, text] of Object.entries(kept)) assert.equal(now[key], text, 'the first move is a game of its own');
      await b.close();
    }
    await a.close();
  });

  test('A full storage is said until there is room again, with a way out; the moves made meanwhile are kept then', async () => {
    const p = await Player.open('', { settle: false });
    await p.page.evaluateOnNewDocument(() => {
      const setItem = Storage.prototype.setItem;
      Storage.prototype.setItem = function full(key, value) {
        if (sessionStorage.getItem('full') && this === localStorage) throw new DOMException('full', 'QuotaExceededError');
        return setItem.call(this, key, value);
      };
    });
    await p.page.reload();
    await p.settled(0);
    const reference = new Chess();
    await p.play(reference, { from: 'e2', to: 'e4' });
    await p.page.evaluate(() => sessionStorage.setItem('full', 'yes'));
    await p.play(reference, { from: 'd2', to: 'd4' });
    assert.match(await p.storageWarning(), /storage for this page is full.*Download all games/s);
    await p.play(reference, { from: 'g1', to: 'f3' });
    assert.match(await p.storageWarning(), /is full/, 'still said at the next move');
    await p.page.evaluate(() => sessionStorage.removeItem('full'));
    await p.play(reference, { from: 'b1', to: 'c3' });
    assert.equal(await p.storageWarning(), '', 'gone once the game is kept again');
    await p.page.reload();
    await p.settled(8);
    assert.equal(await p.fen(), reference.fen(), 'every move is back');
    await p.close();
  });

  test('Records the page cannot read are listed as they are and can be downloaded; the older format is migrated', async () => {
    const p = await Player.open();
    await p.allowDownloads();
    const record = JSON.parse(Object.values(await (async () => {
      await p.play(new Chess(), { from: 'e2', to: 'e4' });
      return p.storedItems();
    })()).find((text) => text.includes('"format":2')));
    const broken = {
      'morvane:/:game:damaged': '{"moves": 3',
      'morvane:/:game:upper': JSON.stringify({ ...record, id: 'upper', moves: ['E2E4'] }),
      'morvane:/:game:person': JSON.stringify({ ...record, id: 'person', person: 'x' }),
      'morvane:/:game:tag': JSON.stringify({ ...record, id: 'tag', tags: { Round: 5 } }),
      'morvane:/:game:newer': JSON.stringify({ ...record, id: 'newer', format: 3 }),
    };
    const older = { format: 1, startFen: START, moves: ['d2d4', 'd7d5'], person: 'w', tags: {}, orientation: 'w', link: '' };
    await p.page.evaluate((items, first) => {
      for (const [key, text] of Object.entries(items)) localStorage.setItem(key, text);
      localStorage.setItem('morvane-game', JSON.stringify(first));
    }, broken, older);
    await p.page.reload();
    await p.settled();
    const games = await p.games();
    assert.equal(games.filter((game) => /could not be read/.test(game.text)).length, 4);
    assert.equal(games.filter((game) => /newer version/.test(game.text)).length, 1);
    assert.ok(games.some((game) => /1\. d4 d5$/.test(game.text)), 'the older format\'s game, migrated');
    const stored = await p.storedItems();
    for (const [key, text] of Object.entries(broken)) assert.equal(stored[key], text, `${key} left as it was`);
    await p.page.click('#games button[data-action="download"][data-key="morvane:/:game:damaged"]');
    const today = new Date().toISOString().slice(0, 10);
    assert.equal(await p.downloaded(`morvane-kept-game-${today}.txt`), '{"moves": 3', 'downloadable as it was');
    await p.close();
  });

  test('From the list: open a game, delete one with an undo, download one or all as PGN', async () => {
    const p = await Player.open();
    await p.allowDownloads();
    const first = new Chess();
    await p.play(first, { from: 'e2', to: 'e4' });
    await p.page.click('#new-game');
    await p.settled(0);
    await p.play(new Chess(), { from: 'd2', to: 'd4' });
    await p.page.click('#games li:not([aria-current]) button[data-action="open"]');
    await p.settled(2);
    assert.equal(await p.fen(), first.fen(), 'opened');
    const other = '#games li:not([aria-current])';
    await p.page.click(`${other} button[data-action="delete"]`);
    assert.equal((await p.games()).length, 1, 'deleted');
    await p.page.click('#undo-delete');
    assert.equal((await p.games()).length, 2, 'and back');
    await p.page.click(`${other} button[data-action="download"]`);
    const created = await p.page.$eval(`${other} button[data-action="download"]`, (b) => b.dataset.id);
    assert.ok(created);
    await p.page.click('#download-all');
    const all = await p.downloaded(`morvane-games-${new Date().toISOString().slice(0, 10)}.pgn`);
    assert.equal(all.match(/\[Event /g).length, 2, 'both games in one file');
    assert.match(all, /1\. d4 /);
    assert.match(all, /1\. e4 /);
    await p.close();
  });

  test('A finished game reads the same after a reload; the player can resign', async () => {
    const p = await Player.open();
    await p.startFen('7k/8/6K1/8/8/8/Q7/8 w - - 0 1');
    await p.settled(0);
    await p.play(new Chess('7k/8/6K1/8/8/8/Q7/8 w - - 0 1'), { from: 'a2', to: 'a8' });
    assert.equal(await p.status(), 'Checkmate: you win (1–0).');
    await p.page.reload();
    await p.settled(1);
    assert.equal(await p.status(), 'Checkmate: you win (1–0).', 'not "White wins" after a reload');
    await p.page.click('#new-game');
    await p.settled(0);
    await p.play(new Chess(), { from: 'e2', to: 'e4' });
    await p.resign();
    assert.equal(await p.status(), 'You resigned: Morvane wins (0–1).');
    assert.match(await p.pgn(), /\[Result "0-1"\][^]*1\. e4 \S+ 0-1$/);
    assert.equal(await p.page.$eval('#resign', (b) => b.disabled), true);
    await p.page.reload();
    await p.settled(2);
    assert.equal(await p.status(), 'You resigned: Morvane wins (0–1).');
    assert.match((await p.games()).find((game) => game.current).text, /0–1, you resigned/);
    await p.close();
  });

  test('A link carries the whole game, and Copy link gives it', async () => {
    const context = await session.browser.createBrowserContext();
    await context.overridePermissions(origin, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
    const reference = new Chess();
    for (const move of ['e4', 'e5', 'Nf3']) reference.move(move);
    const link = `#fen=${encodeURIComponent(START)}&moves=e2e4,e7e5,g1f3`;
    const p = await Player.open(link, { context });
    await p.settled(3);
    assert.equal(await p.fen(), reference.fen(), 'at its latest move, the person to move');
    await p.play(reference, { from: 'b8', to: 'c6' });
    await p.page.reload();  // the tab's game as it went on comes back
    await p.settled(reference.history().length);
    assert.equal(await p.fen(), reference.fen());
    await p.page.$eval('#copy-link', (button) => {
      button.closest('details').open = true;
      button.scrollIntoView();
    });
    await p.page.click('#copy-link');
    await p.page.waitForFunction(() => /copied/.test(document.getElementById('message').textContent));
    const copied = new URL(await p.page.evaluate(() => navigator.clipboard.readText()));
    const moves = reference.history({ verbose: true }).map((m) => m.from + m.to).join(',');
    assert.equal(copied.hash, `#fen=${encodeURIComponent(START)}&moves=${moves}`, 'the link holds every move');
    const other = await Player.open(copied.hash);
    await other.settled(reference.history().length);
    assert.equal(await other.fen(), reference.fen(), 'and opens the game where it stands');
    await other.close();
    await p.close();
  });

  test('Builds at two folders of one site keep their own games and offline caches', async () => {
    served.others['/beta/'] = webFolder;  // the same build again, at /beta/
    const stable = await Player.open();
    await stable.page.evaluate(() => navigator.serviceWorker.ready);
    await stable.play(new Chess(), { from: 'e2', to: 'e4' });
    const beta = await stable.tab('', { folder: 'beta/' });
    await beta.page.evaluate(() => navigator.serviceWorker.ready);
    assert.deepEqual(await beta.games(), [], 'the games at / are not those at /beta/');
    await beta.play(new Chess(), { from: 'd2', to: 'd4' });
    await beta.page.waitForFunction(async () => (await caches.keys()).filter((name) => name.startsWith('morvane-')).length === 2,
      { timeout: 10000 });
    const names = await beta.page.evaluate(() => caches.keys());
    assert.ok(names.some((name) => name.startsWith('morvane-/-')) && names.some((name) => name.startsWith('morvane-/beta/-')),
      names.join(', '));
    await stable.page.bringToFront();
    await stable.page.reload();
    await stable.settled(2);
    assert.equal((await stable.games()).length, 1);
    await beta.close();
    await stable.close();
  });
});
