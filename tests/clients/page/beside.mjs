// The page's browser cases of what stands beside the game, used as a player uses it: the
// captured material and the balance, the opening's name, and a screenshot of each at a phone's
// size and a desktop's, left in SCREENSHOT-FOLDER (beside-*.png) for a person to look at.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe } from 'node:test';
import { Chess } from 'chess.js';
import { seededRandom } from '../support/random.mjs';
import { axePath, pause, Player, screenshots, SIZES, viewportOf } from './player.mjs';
import { test } from '../support/browser.mjs';

const SHOT_SIZES = [[390, 844, 'phone'], [1280, 900, 'desktop']];
const VALUE = { p: 1, n: 3, b: 3, r: 5, q: 9, k: 0 };

// Screenshots of the page as it stands at each size, named beside-WHAT-SIZE.png: its top, or
// with the element of selector shown in the middle.
async function shoot(p, what, selector = null) {
  fs.mkdirSync(screenshots, { recursive: true });
  const before = p.page.viewport();
  for (const [width, height, size] of SHOT_SIZES) {
    await p.page.setViewport({ width, height });
    await p.page.evaluate((shown) => (shown ? document.querySelector(shown).scrollIntoView({ block: 'center' })
      : window.scrollTo(0, 0)), selector);
    await pause(300);
    await p.page.screenshot({ path: path.join(screenshots, `beside-${what}-${size}.png`) });
  }
  await p.page.setViewport(before);
}

// Both rows of players as shown: { colour, name, taken, words, balance } for the top and bottom.
function players(p) {
  return p.page.$$eval('.player', (rows) => rows.map((row) => ({
    colour: row.dataset.colour, name: row.querySelector('.player-name').textContent,
    taken: row.querySelector('.taken').textContent.replaceAll('\uFE0E', ''),
    words: row.querySelector('.taken').getAttribute('aria-label'), balance: row.querySelector('.balance').textContent,
  })));
}

// Each row of players as laid out: its height, and the faults of its figurines: a glyph (each
// character of the taken pieces, whatever the markup) that stands out of the pieces' box
// (which cuts off what is beyond it) or off its line, one hidden under the one before it, one
// drawn smaller than 7 px, or the pieces' box out of the row.
function takenLayout(p) {
  return p.page.$$eval('.player', (rows) => rows.map((row) => {
    const taken = row.querySelector('.taken');
    const [box, room] = [taken.getBoundingClientRect(), row.getBoundingClientRect()];
    const glyphs = [];
    const walker = document.createTreeWalker(taken, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      for (let at = 0; at < node.data.length; at++) {
        if (node.data[at] === '\uFE0E') continue;
        const range = document.createRange();
        range.setStart(node, at);
        range.setEnd(node, at + 1);
        glyphs.push({ glyph: node.data[at], rect: range.getBoundingClientRect(), size: parseFloat(getComputedStyle(node.parentElement).fontSize) });
      }
    }
    const faults = glyphs.flatMap(({ glyph, rect, size }, index) => [
      rect.left < box.left - 0.5 || rect.right > box.right + 0.5 ? `${glyph} ${index + 1} cut off: ${rect.left}–${rect.right} in ${box.left}–${box.right}` : '',
      // A glyph's line box (its font's ascent and descent) may stand out a little; its middle
      // may not, nor its line (a second one would stand below the row).
      rect.top + rect.height / 2 < box.top || rect.top + rect.height / 2 > box.bottom ? `${glyph} ${index + 1} off the line: ${rect.top}–${rect.bottom} in ${box.top}–${box.bottom}` : '',
      index && rect.left - glyphs[index - 1].rect.left < 0.3 * rect.width ? `${glyph} ${index + 1} hidden under the one before it` : '',
      size < 7 ? `${glyph} ${index + 1} drawn at ${size}px` : '',
    ]).filter(Boolean);
    if (taken.scrollWidth > taken.clientWidth) faults.push(`${taken.scrollWidth}px of pieces in ${taken.clientWidth}px`);
    if (box.top < room.top - 0.5 || box.bottom > room.bottom + 0.5) faults.push(`the pieces' box ${box.top}–${box.bottom} out of the row ${room.top}–${room.bottom}`);
    return { height: room.height, faults };
  }));
}

// The balance chess.js's board gives for colour: '+N' when it is ahead, else ''.
function balanceOf(reference, colour) {
  let lead = 0;
  for (const square of reference.board().flat()) if (square) lead += (square.color === colour ? 1 : -1) * VALUE[square.type];
  return lead > 0 ? `+${lead}` : '';
}

// The list's entries: each one's opening name and first moves, and whether it is this tab's.
const listed = (p) => p.page.$$eval('#games li', (items) => items.map((item) => ({
  text: `${item.querySelector('.named').textContent} ${item.querySelector('.opening').textContent}`,
  current: item.hasAttribute('aria-current'),
})));

// axe-core's findings on the page as it stands, light and dark (the page opened with bypassCSP,
// since its own policy would refuse axe-core's script): 'id (scheme)' each.
async function axeFindings(p, what) {
  if (!await p.page.evaluate(() => Boolean(window.axe))) await p.page.addScriptTag({ path: axePath });
  const found = [];
  for (const scheme of ['light', 'dark']) {
    await p.page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
    const ids = await p.page.evaluate(async () => (await window.axe.run(document,
      { runOnly: ['wcag2a', 'wcag2aa', 'wcag21aa', 'wcag22aa', 'best-practice'] })).violations.map((v) => v.id));
    found.push(...ids.map((id) => `${id} (${what}, ${scheme})`));
  }
  await p.page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'light' }]);
  return found;
}

const opening = (p) => p.page.$eval('#opening', (line) => line.textContent);

describe('Beside the game', { concurrency: 2 }, () => {
  test('Captured material beside each side and the balance, as chess.js counts it after every move', async () => {
    const p = await Player.open();
    const pgn = '1. e4 d5 2. exd5 Qxd5 3. Nc3 Qa5 4. Bc4 Nf6 5. Bxf7+ Kxf7 *';
    await p.loadPgn(pgn);
    await p.settled(10);
    assert.deepEqual(await players(p), [
      { colour: 'b', name: 'Morvane (Black)', taken: '♗♙', words: 'a bishop and a pawn taken, 2 points ahead', balance: '+2' },
      { colour: 'w', name: 'You (White)', taken: '♟♟', words: '2 pawns taken', balance: '' },
    ]);
    const reference = new Chess();
    reference.loadPgn(pgn);
    for (let i = 0; i < 4; i++) {
      // A capture when there is one: the rows must follow what is taken.
      const legal = reference.moves({ verbose: true });
      await p.play(reference, legal.find((move) => move.captured) ?? legal[0]);
      const [top, bottom] = await players(p);
      assert.equal(bottom.balance, balanceOf(reference, 'w'), `after ${reference.history().join(' ')}`);
      assert.equal(top.balance, balanceOf(reference, 'b'));
    }
    await shoot(p, 'material');
    await p.page.click('#flip');
    await pause(200);
    const [top, bottom] = await players(p);
    assert.deepEqual([top.colour, top.name, bottom.colour], ['w', 'You (White)', 'b'], 'a turned board turns the rows');
    await p.page.click('#first');
    assert.deepEqual((await players(p)).map((row) => row.taken), ['', ''], 'looking back shows what was taken then');
    await p.close();
  });

  test('All fifteen pieces taken, and fourteen: each in view beside its player at the page\'s six sizes, the rows as high as ever', async () => {
    const p = await Player.open();
    const heights = {};
    for (const size of SIZES) {
      await p.page.setViewport(viewportOf(size));
      await pause(300);
      heights[size[2]] = (await takenLayout(p)).map((row) => row.height);
    }
    for (const [fen, top, bottom] of [
      // White with its king and queen alone, Black with its king alone, and the other way round.
      ['8/8/8/8/8/5k2/8/K1Q5 w - - 0 1',
        { taken: '♖♖♗♗♘♘♙♙♙♙♙♙♙♙', words: '2 rooks, 2 bishops, 2 knights and 8 pawns taken', balance: '' },
        { taken: '♛♜♜♝♝♞♞♟♟♟♟♟♟♟♟', words: 'a queen, 2 rooks, 2 bishops, 2 knights and 8 pawns taken, 9 points ahead', balance: '+9' }],
      ['k1q5/8/5K2/8/8/8/8/8 w - - 0 1',
        { taken: '♕♖♖♗♗♘♘♙♙♙♙♙♙♙♙', words: 'a queen, 2 rooks, 2 bishops, 2 knights and 8 pawns taken, 9 points ahead', balance: '+9' },
        { taken: '♜♜♝♝♞♞♟♟♟♟♟♟♟♟', words: '2 rooks, 2 bishops, 2 knights and 8 pawns taken', balance: '' }],
    ]) {
      await p.page.setViewport({ width: 1280, height: 900 });
      await p.goto(`#fen=${encodeURIComponent(fen)}`);
      assert.deepEqual(await players(p), [{ colour: 'b', name: 'Morvane (Black)', ...top }, { colour: 'w', name: 'You (White)', ...bottom }], fen);
      for (const size of SIZES) {
        await p.page.setViewport(viewportOf(size));
        await pause(300);
        const rows = await takenLayout(p);
        assert.deepEqual(rows.flatMap((row) => row.faults), [], `${size[2]}: ${fen}`);
        assert.deepEqual(rows.map((row) => row.height), heights[size[2]], `${size[2]}: the rows as high as at the start`);
      }
    }
    await shoot(p, 'all-taken', '.players-panel');
    await p.close();
  });

  test('The opening is named by the position, however it was reached; looking back names an earlier one; the list names it', async () => {
    const p = await Player.open();
    for (const [pgn, plies, name] of [
      ['1. d4 d5 2. Nf3 *', 3, "D02 Queen's Pawn Game: Zukertort Variation"],
      ['1. Nf3 d5 2. d4 *', 3, "D02 Queen's Pawn Game: Zukertort Variation"],  // the same position
      // Transposed, then a move that no line names: the latest named position.
      ['1. Nf3 Nc6 2. e4 e5 3. Bc4 Nf6 4. Nc3 Bc5 5. a3 *', 9, 'C50 Four Knights Game: Italian Variation'],
      ['1. e4 c5 2. a3 *', 3, 'B20 Sicilian Defense: Mengarini Variation'],
    ]) {
      await p.loadPgn(pgn);
      await p.settled(plies);
      await p.page.waitForFunction((text) => document.getElementById('opening').textContent === text, { timeout: 10000 }, name)
        .catch(() => {});
      assert.equal(await opening(p), name, pgn);
    }
    await p.page.click('#back');
    assert.equal(await opening(p), 'B20 Sicilian Defense', 'one move back, the position before it');
    await p.page.click('#first');
    assert.equal(await opening(p), '', 'the start position is not an opening yet');
    await p.page.click('#last');
    const entries = await listed(p);
    assert.match(entries.find((entry) => entry.current).text, /B20 Sicilian Defense: Mengarini Variation 1\. e4 c5 2\. a3$/);
    assert.ok(entries.some((entry) => /C50 Four Knights Game: Italian Variation 1\. Nf3 Nc6/.test(entry.text)), 'each game of the list named');
    await shoot(p, 'opening');
    // A reload names the list's games from what was kept, and a game kept without its name (by
    // an earlier page) from its moves.
    await p.goto('');
    assert.match((await listed(p)).find((entry) => entry.current).text, /B20 Sicilian Defense: Mengarini Variation/);
    await p.page.evaluate(() => {
      for (const key of Object.keys(localStorage).filter((name) => name.includes(':game:'))) {
        const { named, ...earlier } = JSON.parse(localStorage.getItem(key));
        if (named !== undefined) localStorage.setItem(key, JSON.stringify(earlier));
      }
    });
    await p.goto('');
    await p.page.waitForFunction(() => document.querySelectorAll('#games p.named').length >= 4, { timeout: 10000 }).catch(() => {});
    assert.ok((await listed(p)).some((entry) => /^C50 Four Knights Game: Italian Variation 1\. Nf3/.test(entry.text)),
      JSON.stringify(await listed(p)));
    await p.close();
  });

  test('Themes: a board\'s colours and a piece set chosen, remembered after a reload, axe-core clean light and dark', async () => {
    const p = await Player.open('', { bypassCSP: true });  // the page's policy would refuse axe-core's script
    const look = () => p.page.evaluate(() => ({
      board: document.querySelector('#board svg.cm-chessboard').getAttribute('class'),
      pieces: `${document.getElementById('board').dataset.pieces}: ${document.querySelector('#cm-chessboard-sprite title')?.textContent}`,
      chosen: [document.getElementById('board-theme').value, document.getElementById('piece-set').value],
    }));
    assert.match((await look()).pieces, /^standard: (?!.*Staunty)/, 'the standard pieces at first');
    await p.page.click('#looks summary');
    await p.page.select('#board-theme', 'green');
    await p.page.select('#piece-set', 'staunty');
    await p.page.waitForFunction(() => /Staunty/.test(document.querySelector('#cm-chessboard-sprite title')?.textContent));
    assert.match((await look()).board, /\bgreen\b/);
    await p.play(new Chess(), { from: 'e2', to: 'e4' });  // and the board plays on
    await p.goto('');
    await p.page.waitForFunction(() => /Staunty/.test(document.querySelector('#cm-chessboard-sprite title')?.textContent));
    const kept = await look();
    assert.match(kept.board, /\bgreen\b/, 'remembered');
    assert.deepEqual(kept.chosen, ['green', 'staunty']);
    await p.page.$eval('#looks', (details) => { details.open = true; });
    const violations = [];
    for (const board of ['default', 'green', 'blue', 'chess-club']) {
      await p.page.select('#board-theme', board);
      violations.push(...await axeFindings(p, board));
    }
    assert.deepEqual(violations, []);
    for (const scheme of ['light', 'dark']) {
      await p.page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
      await shoot(p, `theme-${scheme}`);
    }
    await p.page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'light' }]);
    await p.close();
  });

  test('Ask Morvane: its own move for the position, as an arrow and in words, noted in the game\'s record', async () => {
    const p = await Player.open();
    const hint = async () => {
      await p.page.click('#hint');
      await p.page.waitForSelector('#board[data-arrow]', { timeout: 10000 });
      return p.page.evaluate(() => ({
        arrow: document.getElementById('board').dataset.arrow, words: document.getElementById('hint-text').textContent,
        drawn: document.querySelectorAll('#board .arrow').length,
      }));
    };
    const first = await hint();
    const start = new Chess();
    const san = start.move({ from: first.arrow.slice(0, 2), to: first.arrow.slice(2, 4), promotion: first.arrow[4] }).san;
    assert.deepEqual(first, { arrow: first.arrow, words: `Morvane would play ${san} (${first.arrow}).`, drawn: 1 });
    // Morvane playing White from the start plays the move it gave as a hint there.
    await p.page.select('#side', 'b');
    await p.settled(1);
    const played = await p.page.$eval('#search-summary', (summary) => summary.dataset.bestmove);
    assert.equal(played, first.arrow, 'the hint is Morvane\'s own move for that position');
    assert.equal(await p.page.$('#board[data-arrow]'), null, 'the new game shows no hint');
    const reference = new Chess();
    reference.move({ from: played.slice(0, 2), to: played.slice(2, 4) });
    const second = await hint();
    assert.ok(reference.moves({ verbose: true }).some((move) => move.lan === second.arrow), `${second.arrow} is legal for Black`);
    await shoot(p, 'hint');
    await p.page.click('#first');
    assert.equal(await p.page.$('#board[data-arrow]'), null, 'looking back, the hint of the latest position is not shown');
    await p.page.click('#last');
    await p.settled(1);
    await p.page.waitForSelector('#board[data-arrow]');
    const kept = Object.values(await p.storedItems()).map((text) => JSON.parse(text)).find((item) => item.moves?.length === 1);
    assert.deepEqual(kept.hints, [1], 'the record notes the hint and where it was asked');
    await p.play(reference, reference.moves({ verbose: true }).find((move) => move.lan !== second.arrow));
    assert.equal(await p.page.$('#board[data-arrow]'), null, 'a move played, the hint goes');
    await p.close();
  });

  test('A clock: the time control chosen, each side\'s clock on its own turn, kept over a reload; a flag fall ends the game', async () => {
    const p = await Player.open('', { bypassCSP: true });
    const clocks = () => p.page.$$eval('.player', (rows) => Object.fromEntries(rows.map((row) => {
      const clock = row.querySelector('.clock');
      const [minutes, seconds] = clock.textContent.split(':').map(Number);
      return [row.dataset.colour, { left: minutes * 60 + seconds, running: clock.dataset.running === 'true' }];
    })));
    assert.deepEqual(await p.page.$$eval('.clock', (all) => all.map((c) => c.textContent)), ['', ''], 'no clock by default');
    await p.page.select('#time-control', '5+0');
    await p.settled(0);
    await pause(1200);
    let shown = await clocks();
    assert.ok(shown.w.running && !shown.b.running && shown.w.left < 300 && shown.w.left > 290, JSON.stringify(shown));
    assert.equal(shown.b.left, 300, 'Morvane\'s clock waits');
    const reference = new Chess();
    await p.play(reference, { from: 'e2', to: 'e4' });
    await pause(1100);
    shown = await clocks();
    assert.ok(shown.w.running && shown.w.left < 299, `the person's clock runs again: ${JSON.stringify(shown)}`);
    assert.ok(shown.b.left > 295 && shown.b.left <= 300, 'Morvane took its moment on its own clock');
    await shoot(p, 'clock');
    assert.deepEqual(await axeFindings(p, 'a running clock'), []);
    // Away from the page for three seconds, then back to it: the clocks as they were when it
    // went; then a reload.
    let before = await clocks();
    await p.page.goto('about:blank');
    await pause(3000);
    await p.page.goBack();
    await p.settled(2);
    let after = await clocks();
    for (const colour of ['w', 'b']) {
      assert.ok(Math.abs(after[colour].left - before[colour].left) <= 1.5, `${colour} as it was: ${before[colour].left} then ${after[colour].left}`);
    }
    before = after;
    await p.page.reload();
    await p.settled(2);
    after = await clocks();
    for (const colour of ['w', 'b']) {
      assert.ok(Math.abs(after[colour].left - before[colour].left) <= 1.5, `${colour} as it was: ${before[colour].left} then ${after[colour].left}`);
    }
    assert.equal(await p.page.$eval('#time-control', (select) => select.value), '5+0', 'the time control is remembered');
    // Three seconds for the person, who does not move: the flag falls, the game is lost and kept so.
    await p.page.select('#time-control', 'custom');
    await p.page.$eval('#custom-control', (input) => {
      input.value = '0.05+0';
      input.dispatchEvent(new Event('change'));
    });
    await p.page.waitForFunction(() => document.getElementById('status').dataset.state === 'over', { timeout: 10000 });
    assert.equal(await p.status(), 'Your time ran out: Morvane wins (0–1).');
    assert.match(await p.pgn(), /\[Result "0-1"\]/);
    // A reload, not a visit to the address again: only Chromium takes that for a reload, while
    // Firefox opens it as a new visit (the latest unfinished game, else a new one).
    await p.page.reload();
    await p.settled();
    assert.equal(await p.status(), 'Your time ran out: Morvane wins (0–1).', 'kept over a reload');
    assert.match((await p.games()).find((entry) => entry.current).text, /· 0–1 ·/);
    await p.close();
  });

  test('A review: Morvane\'s move beside each of the player\'s, its share, in the background; it stops when the player leaves', async () => {
    const p = await Player.open('', { bypassCSP: true });
    await p.page.select('#side', 'b');  // Morvane plays White's first move from the start
    await p.settled(1);
    const first = await p.page.$eval('#search-summary', (summary) => summary.dataset.bestmove);
    const reviewed = () => p.page.evaluate(() => ({
      summary: document.getElementById('review-summary').textContent,
      rows: [...document.querySelectorAll('#review-moves li')].map((item) => item.textContent),
      progress: [document.getElementById('review-progress').value, document.getElementById('review-progress').max],
    }));
    const finished = () => p.page.waitForFunction(() => document.getElementById('review-progress').dataset.done === 'true',
      { timeout: 60000 });
    // A game that ends here is reviewed at once: a mate in one, Morvane's move too.
    await p.goto(`#fen=${encodeURIComponent('6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1')}`);
    await p.play(new Chess('6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1'), { from: 'a1', to: 'a8' });
    await finished();
    assert.deepEqual((await reviewed()).rows, ['1. Ra8#: Morvane\'s move too']);
    // A finished game of White's, from a PGN: each of White's moves reviewed.
    const pgn = '1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 5. O-O Be7 *';
    await p.loadPgn(pgn);
    await p.settled(10);
    await p.page.click('#review');
    await finished();
    const { summary, rows, progress } = await reviewed();
    const reference = new Chess();
    reference.loadPgn(pgn);
    const played = reference.history({ verbose: true });
    assert.equal(rows.length, 5, 'one row for each of White\'s moves');
    assert.deepEqual(progress, [5, 5]);
    let agreed = 0;
    rows.forEach((row, index) => {
      const move = played[2 * index];
      const [, number, san, theirs] = /^(\d+)\. (\S+): (?:Morvane's move too|Morvane would have played (\S+))$/.exec(row) ?? [];
      assert.deepEqual([Number(number), san], [index + 1, move.san], row);
      const position = new Chess(move.before);
      assert.ok(position.moves().includes(theirs ?? san), `${row}: a legal move there`);
      agreed += theirs ? 0 : 1;
    });
    assert.equal(summary, `Morvane would have played ${agreed} of your 5 moves (${Math.round((100 * agreed) / 5)}%).`);
    const start = new Chess();
    const firstSan = start.move({ from: first.slice(0, 2), to: first.slice(2, 4) }).san;
    assert.match(rows[0], new RegExp(`^1\\. e4: ${firstSan === 'e4' ? "Morvane's move too" : `Morvane would have played ${firstSan.replace('+', '\\+')}`}$`),
      'at the start, the move Morvane plays there itself');
    await shoot(p, 'review', '#review-summary');
    assert.deepEqual(await axeFindings(p, 'a review'), []);
    // A long game: the board takes a move while the review runs, and leaving the game stops it.
    const random = seededRandom(50);  // its own: the other cases' seeded moves stay as they were
    const long = new Chess();
    do {
      long.reset();
      while (long.history().length < 60 && !long.isGameOver()) {
        const moves = long.moves({ verbose: true });
        long.move(moves[random(moves.length)]);
      }
    } while (long.isGameOver());
    await p.loadPgn(long.pgn());
    await p.settled(long.history().length);
    await p.page.click('#review');
    const legal = long.moves({ verbose: true });
    await p.play(long, legal[random(legal.length)]);  // the game's own search goes first
    await p.page.waitForFunction(() => document.getElementById('review-progress').value > 0, { timeout: 30000 });
    await p.page.click('#new-game');
    await p.settled(0);
    await pause(500);
    const left = await reviewed();
    assert.deepEqual([left.rows, left.progress[0]], [[], 0], 'the review stopped with the game left');
    assert.match(left.summary, /^After a game/);
    // A game of the list reviewed after it is opened from there.
    await p.page.$$eval('#games button[data-action="open"]', (buttons) => buttons.find((b) => /1\. e4 e5 2\. Nf3 Nc6 3\. Bb5/.test(b.textContent)).click());
    await p.settled(10);
    await p.page.click('#review');
    await finished();
    assert.deepEqual((await reviewed()).rows, rows, 'the same review for the game from the list');
    await p.close();
  });
});
