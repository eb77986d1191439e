// The page's browser cases of what a player hears and sees beside the game: the move sound
// and its remembered switch, the title's cue while the tab is hidden, a move refused while
// Morvane thinks, the focus at the ends of the game, the position for a screen reader, the
// printed page, the page's own Content-Security-Policy, and a promotion tapped on a phone.
// They run side by side, each in a browser context of its own.
import assert from 'node:assert/strict';
import { describe } from 'node:test';
import { Chess } from 'chess.js';
import { pause, pdfPages, Player, random, slowEngine, START } from './player.mjs';
import { test } from '../support/browser.mjs';

// The position as a screen reader finds it beside the board: the table's rows of cells (headers
// too), and each side's list of pieces.
const readPosition = (p) => p.page.evaluate(() => {
  const part = document.querySelector('#board .cm-chessboard-accessibility');
  return {
    rows: [...part.querySelector('table').rows].map((row) => [...row.cells].map((cell) => cell.textContent)),
    lists: [...part.querySelectorAll('ul')].map((list) => [...list.children].map((item) => item.textContent)),
  };
});

// The same from chess.js, with orientation at the table's foot: "Knight White" in each square's
// cell, and each side's pieces ("Knight f3"), kings first and pawns last, each kind from a1 along the ranks.
function positionOf(chess, orientation) {
  const names = { k: 'King', q: 'Queen', r: 'Rook', b: 'Bishop', n: 'Knight', p: 'Pawn' };
  const files = [...'abcdefgh'], ranks = [1, 2, 3, 4, 5, 6, 7, 8];
  const across = orientation === 'w' ? files : [...files].reverse();
  const down = orientation === 'w' ? [...ranks].reverse() : ranks;
  const cell = (square) => {
    const piece = chess.get(square);
    return piece ? `${names[piece.type]} ${piece.color === 'w' ? 'White' : 'Black'}` : '';
  };
  const list = (colour) => Object.keys(names).flatMap((type) => ranks.flatMap((rank) => files
    .filter((file) => chess.get(`${file}${rank}`)?.type === type && chess.get(`${file}${rank}`)?.color === colour)
    .map((file) => `${names[type]} ${file}${rank}`)));
  return {
    rows: [['Rank and file', ...across], ...down.map((rank) => [String(rank), ...across.map((file) => cell(`${file}${rank}`))])],
    lists: [list('w'), list('b')],
  };
}

const POLICY = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self' 'unsafe-inline'";

describe('Heard and seen', { concurrency: 3 }, () => {
  test('A move sound with a switch that is remembered; a cue in the title while the tab is hidden', async () => {
    const p = await Player.open('', { settle: false });
    await p.page.evaluateOnNewDocument(() => {
      window.tones = 0;
      const start = OscillatorNode.prototype.start;
      OscillatorNode.prototype.start = function counted(...when) {
        window.tones += 1;
        return start.apply(this, when);
      };
    });
    await p.page.reload();
    await p.settled(0);
    const reference = new Chess();
    await p.play(reference, { from: 'e2', to: 'e4' });
    assert.equal(await p.page.evaluate(() => window.tones), 2, 'one sound for each move');
    await p.page.click('#sound');
    await p.page.reload();
    await p.settled(2);
    assert.equal(await p.page.$eval('#sound', (box) => box.checked), false, 'off, after a reload too');
    await p.play(reference, { from: 'd2', to: 'd4' });
    assert.equal(await p.page.evaluate(() => window.tones), 0, 'no sound once off');
    await p.page.evaluate(() => Object.defineProperty(document, 'hidden', { configurable: true, get: () => true }));
    await p.play(reference, { from: 'g1', to: 'f3' });
    assert.equal(await p.page.title(), 'Your move · Play Morvane', 'the cue while the tab is hidden');
    await p.page.evaluate(() => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => false });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    assert.equal(await p.page.title(), 'Play Morvane', 'gone once it is seen');
    await p.close();
  });

  test('A move made while Morvane thinks is refused with a sentence beside the status', async () => {
    const p = await Player.open('', { settle: false });
    await p.page.evaluateOnNewDocument(slowEngine);
    await p.page.reload();
    await p.settled(0);
    await p.page.evaluate(() => { window.holdGo = true; });
    await p.click('e2');
    await p.click('e4');
    await pause(300);
    await p.click('d2');
    assert.equal(await p.page.$eval('#board-message', (m) => (m.hidden ? '' : m.textContent)),
      'Morvane is thinking: your move comes after its move.');
    await p.page.evaluate(() => window.releaseGo());
    await p.settled(2);
    assert.equal(await p.page.$eval('#board-message', (m) => m.hidden), true, 'gone with its move');
    await p.close();
  });

  test('The focus stays on a step button at either end of the game; the page declares its policy', async () => {
    const p = await Player.open();
    await p.play(new Chess(), { from: 'e2', to: 'e4' });
    await p.page.focus('#back');
    for (let i = 0; i < 3; i++) await p.page.keyboard.press('Enter');
    assert.equal(await p.page.evaluate(() => document.activeElement.id), 'back', 'still on ‹ at the start');
    await p.page.keyboard.press('Tab');
    assert.equal(await p.page.evaluate(() => document.activeElement.id), 'forward', 'Tab goes on from there');
    await p.page.keyboard.down('Shift');
    await p.page.keyboard.press('Tab');
    await p.page.keyboard.up('Shift');
    assert.equal(await p.page.$eval('#back', (b) => b.getAttribute('aria-disabled')), 'true');
    await p.page.focus('#last');
    await p.page.keyboard.press('Enter');
    await p.page.keyboard.press('Enter');
    assert.equal(await p.page.evaluate(() => document.activeElement.id), 'last', 'still on » at the latest move');
    assert.equal(await p.page.$eval('meta[http-equiv="Content-Security-Policy"]', (m) => m.content), POLICY);
    await p.close();
  });

  test('A screen reader can read the whole position: the board as a table and its pieces as a list', async () => {
    const p = await Player.open();
    await p.play(new Chess(), { from: 'e2', to: 'e4' });
    const read = await p.page.evaluate(() => {
      const table = document.querySelector('#board .cm-chessboard-accessibility table');
      return {
        cells: table.querySelectorAll('td').length,
        e4: table.rows[5].cells[5].textContent,
        list: document.querySelector('#board .cm-chessboard-accessibility').textContent,
      };
    });
    assert.equal(read.cells, 64);
    assert.match(read.e4, /Pawn/i, 'the pawn on e4');
    assert.match(read.list, /King/);
    await p.close();
  });

  test('The position a screen reader reads is the board\'s after a capture, a castling, a turn of the board and a take back', async () => {
    const opening = ['e2e4', 'e7e5', 'g1f3', 'b8c6', 'f1c4', 'g8f6', 'd2d4', 'e5d4'];
    const p = await Player.open(`#fen=${encodeURIComponent(START)}&moves=${opening.join(',')}`);
    await p.settled(opening.length);
    const reference = new Chess();
    for (const move of opening) reference.move({ from: move.slice(0, 2), to: move.slice(2, 4) });
    const agrees = async (orientation, when) => assert.deepEqual(await readPosition(p), positionOf(reference, orientation), when);
    await agrees('w', 'after a capture');
    await p.play(reference, { from: 'e1', to: 'g1' });
    await agrees('w', 'after castling and Morvane\'s reply');
    await p.page.click('#flip');
    await p.page.waitForFunction(() => document.querySelector('#board .cm-chessboard-accessibility th[scope="col"]')
      ?.textContent === 'h');
    await agrees('b', 'the board turned');
    await p.page.click('#take-back');
    await p.settled(opening.length);
    reference.undo();
    reference.undo();
    await agrees('b', 'after a take back');
    await p.close();
  });

  test('Printed on A4: the final board and every move of a 30-move game on one page, no buttons', async () => {
    const p = await Player.open();
    let reference;
    do {
      reference = new Chess();
      while (reference.history().length < 60 && !reference.isGameOver()) {
        const legal = reference.moves();
        reference.move(legal[random(legal.length)]);
      }
    } while (reference.isGameOver());
    await p.loadPgn(reference.pgn());
    await p.settled(reference.history().length);
    await p.page.emulateMediaType('print');
    const shown = await p.page.evaluate(() => ({
      controls: getComputedStyle(document.querySelector('.controls')).display,
      clipped: document.getElementById('moves').scrollHeight > document.getElementById('moves').clientHeight + 1,
    }));
    assert.deepEqual(shown, { controls: 'none', clipped: false });
    assert.equal(pdfPages(Buffer.from(await p.page.pdf({ format: 'A4' }))), 1, 'one A4 page');
    await p.close();
  });

  test('On a phone, the promotion tap lands on the piece chosen and nowhere else; the page does not scroll', async () => {
    const fen = '7k/P7/8/8/8/8/8/K7 w - - 0 1';
    const p = await Player.open(`#fen=${encodeURIComponent(fen)}`,
      { viewport: { width: 375, height: 600, isMobile: true, hasTouch: true, deviceScaleFactor: 2 } });
    // The move typed in the box below the fold, the piece then tapped with the board in view.
    await p.page.focus('#move-text');
    await p.page.keyboard.type('a8');
    await p.page.keyboard.press('Enter');
    await p.page.evaluate(() => window.scrollTo(0, 0));
    await pause(200);
    const scrolled = await p.page.evaluate(() => window.scrollY);
    const button = await p.page.waitForSelector('.promotion-dialog-button[data-piece="wq"]', { visible: true });
    const box = await button.boundingBox();
    await p.page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
    await pause(600);
    assert.equal(await p.page.evaluate(() => window.scrollY), scrolled, 'the page stays where it was');
    assert.notEqual(await p.state(), 'looking-back', 'the tap did not land on the move list');
    assert.match(await p.pgn(), /a8=Q/);
    await p.close();
  });
});
