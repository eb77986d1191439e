// The page to play Morvane, in Debian's headless Chromium, played by a scripted person who
// clicks squares: games as White and as Black (seeded random legal moves), one with
// castling, en passant and a promotion chosen in the dialog, one played to checkmate, take
// back, new game, a typed move, a FEN from the link, and a FEN and PGN holding markup and
// script, which must show as text and run nothing. After every engine move the page's FEN
// must be the one chess.js gives for the game so far, and the engine's own board lines must
// agree with the page. No console error, and no request to anywhere but the test server.
// Saves screenshots at desktop and phone size.
//
// Usage: node browser_page.mjs WEB-FOLDER SCREENSHOT-FOLDER
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { Chess } from 'chess.js';
import { launch, serve, watch } from './browser.mjs';

const [webFolder, screenshots] = process.argv.slice(2);
const START = 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1';

let seed = 20261214; // mulberry32, as in the self-play test
function random(n) {
  seed = (seed + 0x6d2b79f5) | 0;
  let t = Math.imul(seed ^ (seed >>> 15), 1 | seed);
  t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
  return ((t ^ (t >>> 14)) >>> 0) % n;
}

const { server, origin } = await serve((url) => {
  const file = path.resolve(webFolder, `.${url === '/' ? '/index.html' : url}`);
  return file.startsWith(path.resolve(webFolder)) ? file : null;
});
const chromium = await launch();
const page = await chromium.browser.newPage();
const faults = watch(page, origin);
page.on('dialog', async (dialog) => {
  faults.push(`a dialog opened: ${dialog.message()}`);
  await dialog.dismiss();
});
await page.setViewport({ width: 1280, height: 900 });
const stats = { games: 0, personMoves: 0, engineMoves: 0, checks: 0 };

const fenOnPage = () => page.$eval('#fen', (input) => input.value);
const statusText = () => page.$eval('#status', (status) => status.textContent);

// Waits until the game on the page has the given number of moves (any, when not given)
// and the person is to move or the game is over.
async function settled(plies = null) {
  try {
    await page.waitForFunction((count) => {
      const status = document.getElementById('status');
      const moves = Number(document.getElementById('moves').dataset.plies);
      return (count === null || moves === count) &&
        (status.dataset.state === 'over' || status.textContent.endsWith('Your move.'));
    }, { timeout: 30000 }, plies);
  } catch (error) {
    const state = await page.evaluate(() => [document.getElementById('status').textContent,
      document.getElementById('moves').dataset.plies, document.getElementById('fen').value,
      document.getElementById('message').textContent, document.getElementById('side').value, document.getElementById('pgn').value]);
    throw new Error(`the page did not settle at ${plies} moves: ${JSON.stringify(state)}`);
  }
}

// Clicks the middle of a square, then waits a moment, as a person's clicks are apart.
async function clickSquare(square) {
  const box = await (await page.$(`#board rect[data-square="${square}"]`)).boundingBox();
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
  await new Promise((pause) => setTimeout(pause, 150));
}

// Plays the person's move by clicking its two squares (and the piece in the promotion
// dialog), then follows the engine's reply in reference, checking the page against it.
async function personMove(reference, move) {
  await clickSquare(move.from);
  await clickSquare(move.to);
  if (move.promotion) {
    const piece = `${reference.turn()}${move.promotion}`;
    await page.waitForSelector(`.promotion-dialog-button[data-piece="${piece}"]`, { visible: true });
    await page.click(`.promotion-dialog-button[data-piece="${piece}"]`);
  }
  reference.move(move);
  stats.personMoves += 1;
  await followEngine(reference);
}

async function followEngine(reference) {
  const over = reference.isGameOver();
  await settled(reference.history().length + (over ? 0 : 1));
  if (!over) {
    const bestmove = await page.$eval('#search-summary', (summary) => summary.dataset.bestmove);
    reference.move({ from: bestmove.slice(0, 2), to: bestmove.slice(2, 4), promotion: bestmove[4] });
    stats.engineMoves += 1;
    const check = await page.$eval('#board-check', (p) => p.className);
    assert.equal(check, 'agree', 'the engine\'s board lines agree with the page');
  }
  assert.equal(await fenOnPage(), reference.fen(), 'the page\'s FEN is chess.js\'s for the game');
  stats.checks += 1;
}

// Loads the page afresh (a link that differs only in its fragment would not reload it).
async function openPage(fragment = '') {
  await page.goto('about:blank');
  await page.goto(`${origin}/${fragment}`);
  await settled();
}

// Plays seeded random legal moves for the person (preferring the special ones).
async function playRandomly(reference, moves) {
  for (let i = 0; i < moves && !reference.isGameOver(); i++) {
    const legal = reference.moves({ verbose: true });
    await personMove(reference, legal[random(legal.length)]);
  }
}

// A game as White, with a take-back in the middle, then a new game.
await openPage();
let reference = new Chess();
await playRandomly(reference, 6);
await page.click('#take-back');
reference.undo();
reference.undo();
await settled(reference.history().length);
assert.equal(await fenOnPage(), reference.fen(), 'take-back returns to the person\'s last move');
await playRandomly(reference, 8);
stats.games += 1;
await page.click('#new-game');
await settled(0);
assert.equal(await fenOnPage(), START, 'new game');
assert.equal(await page.$$eval('#moves li', (items) => items.length), 0, 'new game: no moves');

// A typed move.
await page.type('#move-text', 'e2e4');
await page.keyboard.press('Enter');
reference = new Chess();
reference.move('e4');
stats.personMoves += 1;
await followEngine(reference);

// A game as Black: the engine moves first.
await page.select('#side', 'b');
reference = new Chess();
await followEngine(reference);
await playRandomly(reference, 10);
stats.games += 1;

// Castling, en passant and a promotion chosen in the dialog, from a linked FEN.
const special = '7k/1P6/8/3pP3/8/8/8/R3K2R w KQ d6 0 1';
await openPage(`#fen=${encodeURIComponent(special)}`);
reference = new Chess(special);
assert.equal(await fenOnPage(), special, 'the FEN of the link');
await personMove(reference, { from: 'e5', to: 'd6' });
await personMove(reference, { from: 'e1', to: 'g1' });
await personMove(reference, { from: 'b7', to: 'b8', promotion: 'n' });
const history = reference.history({ verbose: true });
assert.ok(history.some((move) => move.flags.includes('e')), 'en passant was played');
assert.ok(history.some((move) => move.flags.includes('k')), 'castling was played');
assert.ok(history.some((move) => move.promotion === 'n'), 'the promotion to a knight was played');
assert.match((await page.$eval('#pgn', (pgn) => pgn.value)), /exd6.*O-O.*b8=N/s);
stats.games += 1;

// A game played to its end.
await openPage(`#fen=${encodeURIComponent('6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1')}`);
reference = new Chess('6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1');
await personMove(reference, { from: 'a1', to: 'a8' });
assert.equal(await statusText(), 'Checkmate: you win.');
assert.equal(await page.$eval('#status', (status) => status.dataset.state), 'over');
stats.games += 1;

await page.setViewport({ width: 1280, height: 900 });
await openPage();
await playRandomly(reference = new Chess(), 3);
await page.$eval('details:has(#engine-board)', (details) => { details.open = true; });
fs.mkdirSync(screenshots, { recursive: true });
await page.screenshot({ path: path.join(screenshots, 'desktop.png') });
await page.setViewport({ width: 390, height: 844 }); // isMobile would reload the page
await page.screenshot({ path: path.join(screenshots, 'phone.png'), fullPage: true });
const fits = await page.$eval('#board', (board) => {
  const box = board.getBoundingClientRect();
  return box.width > 300 && box.left >= 0 && box.right <= window.innerWidth;
});
assert.ok(fits, 'on a phone the board fills the width and is not clipped');
await page.setViewport({ width: 1280, height: 900 });

// Markup and script in a FEN (linked and typed) and in a PGN: shown as text, never run.
const markup = '<img src=x onerror="window.ranScript=1"><script>window.ranScript=2</script>';
await openPage(`#fen=${encodeURIComponent(markup)}`);
assert.match(await page.$eval('#message', (m) => m.textContent), /^That FEN was not accepted/);
assert.equal(await fenOnPage(), START, 'an invalid FEN leaves the game as it was');
await page.$eval('#fen', (input, text) => { input.value = text; }, `${START} ${markup}`);
await page.click('#start-fen');
await page.$eval('details:has(#pgn)', (details) => { details.open = true; });
await page.$eval('#pgn', (textarea, text) => { textarea.value = text; },
  `[Event "${markup.replaceAll('"', "'")}"]\n[White "<b>bold</b>"]\n\n1. e4 {${markup}} e5 2. Nf3 *`);
await page.click('#load-pgn');
await settled(3);
const pgnGame = new Chess();
pgnGame.loadPgn('1. e4 e5 2. Nf3 *');
assert.equal(await fenOnPage(), pgnGame.fen(), 'the PGN\'s game, the person to move');
assert.ok((await page.$eval('#pgn', (pgn) => pgn.value)).includes('<img src=x'), 'markup shows as text');
await page.$eval('#pgn', (textarea, text) => { textarea.value = text; }, `1. e4 ${markup} Qxz9 *`);
await page.click('#load-pgn');
assert.match(await page.$eval('#message', (m) => m.textContent), /^That PGN was not accepted/);
const injected = await page.evaluate(() => ({
  ran: window.ranScript ?? null,
  elements: document.querySelectorAll('main img, main script, main b').length,
}));
assert.deepEqual(injected, { ran: null, elements: 0 }, 'no markup became elements, no script ran');

assert.deepEqual(faults, [], 'no console error, uncaught error, dialog or outside request');
await chromium.close();
server.close();
console.log(`browser page: ${stats.games} games, ${stats.personMoves} clicked or typed moves, ` +
  `${stats.engineMoves} engine moves, ${stats.checks} positions checked against chess.js`);
