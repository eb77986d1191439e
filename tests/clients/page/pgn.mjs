// The page's browser cases of PGN in and out as a player uses them: files of many games
// opened into the list under their own names and results, the list downloaded and loaded
// back the same, nothing added twice, and a large file read while the page goes on
// answering, its progress shown. The files are those of tests/web/pgn/; chess.js plays
// their moves on its own to judge the positions the page shows.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { describe } from 'node:test';
import { fileURLToPath } from 'node:url';
import { Chess } from 'chess.js';
import { largePgn } from '../../web/pgn/large.mjs';
import { Player, screenshots } from './player.mjs';
import { test } from '../support/browser.mjs';

const corpus = (file) => fileURLToPath(new URL(`../../web/pgn/${file}`, import.meta.url));
const today = () => new Date().toISOString().slice(0, 10);

// Opens files with the page's Open PGN file button, and waits until their games are read,
// choosing all of them, or those pick(page) ticks (Player's gamesRead).
async function openFiles(p, files, pick = null) {
  await p.page.$eval('#open-pgn-file', (button) => {
    button.closest('details').open = true;
    button.scrollIntoView({ block: 'center' });
  });
  const [chooser] = await Promise.all([p.page.waitForFileChooser(), p.page.click('#open-pgn-file')]);
  await chooser.accept(files);
  await p.gamesRead(pick);
  return p.message();
}

describe('PGN in and out', { concurrency: 2 }, () => {
  test('Files of many games go into the list under their own names and results; the list downloaded and loaded back is the same', async () => {
    const p = await Player.open();
    await p.allowDownloads();
    await p.play(new Chess(), { from: 'e2', to: 'e4' });
    const said = await openFiles(p, ['famous.pgn', 'kasparov_topalov.pgn', 'lichess.pgn'].map(corpus));
    assert.equal(said, '7 games read: 7 added to your list. Their comments are not kept: the list keeps the moves and the tags.');
    const listed = (await p.games()).map((game) => game.text);
    for (const words of [/^20 Jan 1999 · Garry Kasparov – Veselin Topalov · 1–0 · 1\. e4 d6 2\. d4 Nf6 3\. Nc3 g6 …$/,
      /^1858 · Paul Morphy – Duke Karl of Brunswick and Count Isouard · 1–0 · 1\. e4 e5/,
      /queens_gambit_42 – slowhand · 1–0/, /You \(White\) against Morvane · in progress · 1\. e4/]) {
      assert.ok(listed.some((text) => words.test(text)), `${words} in ${listed.join('\n')}`);
    }
    assert.equal(listed.length, 8);

    // Kasparov–Topalov opened from the list: its last position, its result, no move to make.
    await p.page.$$eval('#games li', (items) => items.find((item) => /Kasparov/.test(item.textContent))
      .querySelector('button[data-action="open"]').click());
    await p.settled(87);
    const reference = new Chess();
    reference.loadPgn(fs.readFileSync(corpus('kasparov_topalov.pgn'), 'utf8'));
    assert.equal(await p.fen(), reference.fen());
    assert.equal(await p.status(), 'White wins (1–0).');

    const shown = (await p.games()).map((game) => game.text);
    await p.page.click('#download-all');
    const first = await p.downloaded(`morvane-games-${today()}.pgn`);
    assert.equal(first.match(/^\[Event /gm).length, 8);
    const again = await Player.open();  // another browser's list, empty
    await again.allowDownloads();
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'morvane-pgn-'));
    const file = path.join(folder, 'all.pgn');
    fs.writeFileSync(file, first);
    try {
      assert.equal(await openFiles(again, [file]), '8 games read: 8 added to your list.');
      assert.deepEqual((await again.games()).map((game) => game.text), shown, 'the same list, in the same order');
      await again.page.click('#download-all');
      assert.equal(await again.downloaded(`morvane-games-${today()}.pgn`), first, 'the same file, byte for byte');
      assert.equal(await openFiles(again, [file]), '8 games read: 0 added to your list, 8 already in it.');
      assert.equal((await again.games()).length, 8, 'nothing added twice');
    } finally {
      fs.rmSync(folder, { recursive: true, force: true });
    }
    await again.close();
    await p.close();
  });

  test('Of several games, the player adds those they choose; one game pasted opens; a game that cannot be read is named with its number', async () => {
    const chooser = await Player.open();
    const said = await openFiles(chooser, [corpus('famous.pgn')], async (page) => {
      const offered = await page.$$eval('#pgn-choice-list label', (labels) => labels.map((label) => label.textContent.trim()));
      assert.deepEqual(offered, [
        '1. Adolf Anderssen – Lionel Kieseritzky · Casual game · 1851.06.21 · 1–0',
        '2. Adolf Anderssen – Jean Dufresne · Casual game · 1852 · 1–0',
        '3. Paul Morphy – Duke Karl of Brunswick and Count Isouard · Paris · 1858 · 1–0',
      ]);
      await page.click('#pgn-choice-none');
      assert.equal(await page.$eval('#pgn-choice-add', (button) => button.disabled), true, 'none chosen, none to add');
      await page.click('#pgn-choice-list li:nth-child(2) input');
      assert.equal(await page.$eval('#pgn-choice-count', (count) => count.textContent), '1 chosen');
      await page.screenshot({ path: path.join(screenshots, 'pgn-choice.png') });
    });
    assert.equal(said, '3 games read, 1 chosen: 1 added to your list.');
    assert.deepEqual((await chooser.games()).map((game) => game.text.replace(/ · 1\. .*/s, '')),
      ['1852 · Adolf Anderssen – Jean Dufresne · 1–0']);
    await chooser.close();

    const p = await Player.open();
    await p.loadPgn(fs.readFileSync(corpus('annotated.pgn'), 'utf8'));
    await p.settled(45);
    assert.equal(await p.status(), 'Checkmate: White wins (1–0).');
    assert.match(await p.message(), /^1 game read: 1 added to your list\. Their comments and variations are not kept/);
    await p.loadPgn(fs.readFileSync(corpus('annotated.pgn'), 'utf8'));
    assert.match(await p.message(), /^1 game read: 0 added to your list, 1 already in it\./);
    assert.equal((await p.games()).length, 1);
    await p.loadPgn(fs.readFileSync(corpus('refused.pgn'), 'utf8'));
    assert.match(await p.message(), /^2 games read: 2 added to your list\. Game 2, White's move 14: Nxe5 is not legal there\. Game 3: .* And 2 more games could not be read\.$/);
    await p.close();
  });

  test('A file of 9,000 games is read while the page goes on answering, with its progress shown', async () => {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'morvane-pgn-'));
    const file = path.join(folder, 'archive.pgn');
    fs.writeFileSync(file, largePgn(9000));
    const p = await Player.open();
    try {
      await p.page.evaluate(() => {
        window.seen = { progress: false, frames: 0, longest: 0 };
        let last = performance.now();
        const frame = (now) => {
          window.seen.frames += 1;
          window.seen.longest = Math.max(window.seen.longest, now - last);
          window.seen.progress ||= !document.getElementById('pgn-progress').hidden;
          last = now;
          if (!/games? read/.test(document.getElementById('message').textContent)) requestAnimationFrame(frame);
        };
        requestAnimationFrame(frame);
      });
      const reading = openFiles(p, [file]);
      await p.page.waitForSelector('#pgn-progress:not([hidden])', { timeout: 30000 });
      await p.page.screenshot({ path: path.join(screenshots, 'pgn-import-progress.png') });
      const said = await reading;
      assert.match(said, /^9,000 games read: [\d,]+ added to your list\./);
      await p.page.$eval('#message', (message) => message.scrollIntoView({ block: 'start' }));
      await p.page.screenshot({ path: path.join(screenshots, 'pgn-import-done.png') });
      await p.page.$eval('#games-heading', (heading) => heading.scrollIntoView({ block: 'start' }));
      await p.page.screenshot({ path: path.join(screenshots, 'pgn-import-list.png') });
      const seen = await p.page.evaluate(() => window.seen);
      assert.ok(seen.progress, 'the progress was shown');
      console.log(`a file of 9,000 games (${(fs.statSync(file).size / 1e6).toFixed(1)} MB): ${seen.frames} frames drawn ` +
        `while it was read, the longest gap ${seen.longest.toFixed(0)} ms; ${said}`);
    } finally {
      fs.rmSync(folder, { recursive: true, force: true });
    }
    await p.close();
  });
});
