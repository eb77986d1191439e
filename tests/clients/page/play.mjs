// The page's browser cases of playing: whole games clicked on the board, typed moves, PGNs,
// FENs, take-backs, fast clicks, the keyboard alone, a phone, screen readers, the sizes of
// the window. Each names what it guards; many are faults a player met on an earlier page.
// They run side by side, each in a browser context of its own.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe } from 'node:test';
import { Chess } from 'chess.js';
import { keptGames } from './kept_games.mjs';
import { axePath, pause, Player, random, screenshots, site, SIZES, START, stats } from './player.mjs';
import { inFront, test } from '../support/browser.mjs';

describe('Playing', { concurrency: 3 }, () => {
  test('Load PGN, then play on: the engine gets the right board (White to move after the PGN)', async () => {
    const p = await Player.open();
    await p.loadPgn('1. e4 e5 *');
    await p.settled(2);
    const reference = new Chess();
    reference.loadPgn('1. e4 e5 *');
    await p.play(reference, { from: 'g1', to: 'f3' });
    await p.play(reference, { from: 'f1', to: 'c4' });
    const rows = await p.page.$$eval('#moves li', (items) => items.map((item) => item.textContent.replace(/\s+/g, ' ').trim()));
    assert.match(rows[0], /^1\. ?e4 ?e5$/, 'the move list is numbered from the PGN\'s first move');
    assert.match(rows[1], /^2\. ?Nf3 ?\S+$/);
    await p.close();
  });

  test('Load PGN, then play on, Black to move after the PGN', async () => {
    const p = await Player.open();
    await p.loadPgn('1. e4 e5 2. Nf3 *');
    await p.settled(3);
    assert.equal(await p.page.$eval('#side', (side) => side.value), 'b', 'the person plays the side to move');
    const reference = new Chess();
    reference.loadPgn('1. e4 e5 2. Nf3 *');
    await p.play(reference, { from: 'b8', to: 'c6' });
    await p.play(reference, { from: 'g8', to: 'f6' });
    assert.equal(await p.message(), '', 'no complaint about the engine\'s moves');
    await p.close();
  });

  test('Load PGN with a FEN tag, then play on', async () => {
    const fen = 'r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1';
    const pgn = `[SetUp "1"]\n[FEN "${fen}"]\n\n1. O-O O-O-O *`;
    const p = await Player.open();
    await p.loadPgn(pgn);
    await p.settled(2);
    const reference = new Chess(fen);
    reference.move('O-O');
    reference.move('O-O-O');
    assert.equal(await p.fen(), reference.fen());
    await p.play(reference, { from: 'a1', to: 'a7' });
    assert.match(await p.pgn(), /\[FEN "r3k2r\/8\/8\/8\/8\/8\/8\/R3K2R w KQkq - 0 1"\]/);
    await p.close();
  });

  test('A whole game past 30 moves, with the latest move always in view', async () => {
    // Locked pawns and wandering kings: a game that neither side ends soon.
    const locked = '7k/8/8/p1p1p1p1/P1P1P1P1/8/8/K7 w - - 0 1';
    const p = await Player.open(`#fen=${encodeURIComponent(locked)}`);
    p.gap = 40;  // a quick player: the game is long
    let reference = new Chess(locked);
    for (let game = 0; reference.history().length < 62; game++) {
      if (game > 0) {
        await p.startFen(locked);
        await p.settled(0);
        await p.page.evaluate(() => window.scrollTo(0, 0));  // up from the FEN box, to the moves
        reference = new Chess(locked);
      }
      while (!reference.isGameOver() && reference.history().length < 62) {
        const legal = reference.moves({ verbose: true });
        await p.play(reference, legal[random(legal.length)]);
        const last = reference.history().at(-1);
        assert.ok(await p.visibleInMoveList(last), `the latest move ${last} shows in the move list`);
      }
      stats.games += 1;
    }
    assert.ok(reference.history().length >= 62, 'the game ran past 30 moves');
    await p.close();
  });

  test('Positions that cannot arise in a game are refused, and the game stays as it was', async () => {
    const p = await Player.open();
    const refused = [
      '4k3/4R3/8/8/8/8/PPPP4/4K3 w - - 0 1',              // White could take the king
      'r3k3/pppppppp/8/8/8/8/PPPPPPPP/4K3 w Kq - 0 1',    // castling rights without rooks
      'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNB w KQkq - 0 1',  // a bishop on h1, K
      '8/8/8/3kK3/8/8/8/8 w - - 0 1',                     // kings side by side
      'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq e3 0 1',  // no pawn crossed e3
    ];
    const reference = new Chess();
    await p.play(reference, { from: 'g1', to: 'f3' });
    for (const fen of refused) {
      await p.startFen(fen);
      assert.match(await p.message(), /cannot start a game/, fen);
      assert.equal(await p.plies(), 2, `${fen}: the game is unchanged`);
    }
    await p.goto(`#fen=${encodeURIComponent(refused[0])}`);
    assert.match(await p.message(), /cannot start a game/, 'a link is checked the same way');
    assert.equal(await p.plies(), 2);
    await p.startFen('4k3/8/8/8/8/8/PPPP4/4K2R w K - 0 1');
    await p.settled(0);
    assert.equal(await p.message(), '', 'a possible position is accepted');
    await p.close();
  });

  test('A change of game clears the last game\'s panes; take-back clears an error', async () => {
    const p = await Player.open();
    const reference = new Chess();
    const fresh = async (what) => {
      const shown = await p.searchShown();
      assert.deepEqual([shown.bestmove, shown.board, shown.agrees], [null, '', false], `${what}: no stale search`);
    };
    const playOne = async () => {
      reference.reset();
      await p.play(reference, { from: 'd2', to: 'd4' });
      assert.ok((await p.searchShown()).agrees);
    };
    await playOne();
    await p.page.click('#new-game');
    await p.settled(0);
    await fresh('new game');
    await playOne();
    await p.startFen(START);
    await p.settled(0);
    await fresh('start from FEN');
    await playOne();
    await p.loadPgn('1. d4 d5 *');
    await p.settled(2);
    await fresh('load PGN');
    reference.reset();
    await p.page.click('#new-game');
    await p.settled(0);
    await playOne();
    await p.page.select('#side', 'b');
    await p.settled(1);
    assert.notEqual((await p.searchShown()).bestmove, null, 'the new game\'s own first search shows');
    reference.reset();
    reference.move(await p.page.$eval('#moves button.move', (b) => b.textContent));
    await p.play(reference, reference.moves({ verbose: true })[0]);
    await p.type('e2e5');
    assert.match(await p.moveMessage(), /not a legal move/);
    await p.page.click('#take-back');
    await p.settled();
    assert.equal(await p.moveMessage(), '', 'take-back clears the error');
    await p.close();
  });

  test('The promotion dialog closes with a new game, a take-back and a new FEN', async () => {
    const fen = '7k/1P6/8/8/8/8/8/K7 w - - 0 1';
    const p = await Player.open(`#fen=${encodeURIComponent(fen)}`);
    const reference = new Chess(fen);
    await p.play(reference, { from: 'a1', to: 'a2' });
    await p.click('b7');
    await p.click('b8');
    await p.page.waitForSelector('.promotion-dialog-button', { visible: true });
    const queen = await p.squareBox('b8');
    await p.page.click('#take-back');
    await p.settled(0);
    assert.equal(await p.promotionDialogOpen(), false, 'take-back closes the dialog');
    await p.page.mouse.click(queen.x + queen.width / 2, queen.y + queen.height / 2);
    await pause(300);
    assert.equal(await p.fen(), fen, 'no promotion is played in the earlier position');
    assert.equal(await p.plies(), 0);
    for (const [what, change] of [
      ['a new game', () => p.page.click('#new-game')],
      ['a new FEN', () => p.startFen('7k/8/8/8/8/8/8/K7 w - - 0 1')],
    ]) {
      await p.startFen(fen);
      await p.settled(0);
      await p.click('b7');
      await p.click('b8');
      await p.page.waitForSelector('.promotion-dialog-button', { visible: true });
      await change();
      await p.settled(0);
      assert.equal(await p.promotionDialogOpen(), false, `${what} closes the dialog`);
    }
    await p.close();
  });

  test('Check and checkmate are marked on the board; the result is in the status, the move list and the PGN', async () => {
    const p = await Player.open(`#fen=${encodeURIComponent('k7/8/8/8/8/8/1q6/K7 w - - 0 1')}`);
    assert.equal(await p.status(), 'Check! Your move.');
    assert.deepEqual(await p.page.$$eval('.marker-check', (marks) => marks.map((m) => m.closest('[data-square]').dataset.square)), ['a1'],
      'the king in check is marked');
    const mate = '6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1';
    await p.goto(`#fen=${encodeURIComponent(mate)}`);
    const reference = new Chess(mate);
    await p.play(reference, { from: 'a1', to: 'a8' });
    assert.equal(await p.status(), 'Checkmate: you win (1–0).');
    assert.equal(await p.state(), 'over');
    assert.deepEqual(await p.page.$$eval('.marker-mate', (marks) => marks.map((m) => m.closest('[data-square]').dataset.square)), ['g8']);
    assert.equal(await p.page.$eval('#moves li:last-child', (row) => row.textContent.trim()), '1-0', 'the result closes the move list');
    assert.match(await p.pgn(), /\[Result "1-0"\][\s\S]*Ra8# 1-0$/);
    const line = await p.page.$eval('#status', (status) => parseFloat(getComputedStyle(status).fontSize));
    assert.ok(line >= 18, 'the end of the game is told in large type');
    fs.mkdirSync(screenshots, { recursive: true });
    await p.page.screenshot({ path: path.join(screenshots, 'checkmate.png') });
    await p.close();
  });

  test('Typed moves: a promotion without its piece asks for it, a wrong piece is refused, piece letters in either case', async () => {
    const fen = '7k/P7/8/8/8/8/8/K7 w - - 0 1';
    const p = await Player.open(`#fen=${encodeURIComponent(fen)}`);
    await p.type('a7a8k');
    assert.match(await p.moveMessage(), /"a7a8k" is not a legal move/);
    assert.equal(await p.fen(), fen);
    await p.type('a7a8');
    await p.page.waitForSelector('.promotion-dialog-button-group');
    await p.type('x');  // Enter in the move box is no choice of a queen
    await pause(300);
    assert.match(await p.moveMessage(), /^Choose the piece for your pawn first/);
    assert.equal(await p.plies(), 0, 'no move yet');
    await p.choosePiece('wr');
    const reference = new Chess(fen);
    reference.move({ from: 'a7', to: 'a8', promotion: 'r' });
    stats.personMoves += 1;
    await p.followEngine(reference);
    await p.page.click('#new-game');
    await p.settled(0);
    for (const [typed, san] of [['nf3', 'Nf3'], ['e7e5', null], ['0-0', null]]) {
      await p.type(typed);
      if (san) {
        await p.settled(2);
        assert.deepEqual((await p.page.$$eval('#moves button.move', (b) => b.map((m) => m.textContent)))[0], san);
      } else {
        assert.match(await p.moveMessage(), /not a legal move/, typed);
      }
    }
    await p.close();
  });

  test('Take back is offered only when the person has a move to take back', async () => {
    const p = await Player.open();
    await p.page.select('#side', 'b');
    await p.settled(1);
    assert.equal(await p.page.$eval('#take-back', (b) => b.disabled), true, 'after the engine\'s first move');
    const reference = new Chess();
    reference.move(await p.page.$eval('#moves button.move', (b) => b.textContent));
    const legal = reference.moves({ verbose: true });
    await p.play(reference, legal[0]);
    assert.equal(await p.page.$eval('#take-back', (b) => b.disabled), false);
    await p.page.click('#take-back');
    await p.settled(1);
    assert.equal(await p.plies(), 1, 'the engine\'s first move stays');
    await p.close();
  });

  test('Fast clicks on Flip board all count', async () => {
    const p = await Player.open();
    // Whether a1 is at the board's foot, read in one go; null while the board is being drawn.
    const a1AtBottom = () => p.page.evaluate(() => {
      const [a1, a8] = ['a1', 'a8'].map((square) => document.querySelector(`#board rect[data-square="${square}"]`));
      return a1 && a8 ? a1.getBoundingClientRect().y > a8.getBoundingClientRect().y : null;
    });
    // The board's way up once it has stayed the same for a second and a half (within 15 s):
    // however slow the machine, every click has been answered by then.
    const settledWay = async () => {
      let way = await a1AtBottom();
      const began = Date.now();
      for (let since = began; (way === null || Date.now() - since < 1500) && Date.now() - began < 15000;) {
        await pause(250);
        const now = await a1AtBottom();
        if (now !== way) [way, since] = [now, Date.now()];
      }
      return way;
    };
    let way = await settledWay();
    for (const clicks of [3, 2, 5]) {
      for (let i = 0; i < clicks; i++) await p.page.click('#flip');
      const now = await settledWay();
      assert.equal(now, clicks % 2 === 0 ? way : !way, `${clicks} quick flips`);
      way = now;
    }
    await p.close();
  });

  test('Save as file: a .pgn with the date, the players and the result', async () => {
    const p = await Player.open();
    await p.allowDownloads();
    await p.loadPgn('1. f3 e5 2. g4 *');  // Black to move: the person plays Black
    await p.settled(3);
    const reference = new Chess();
    reference.loadPgn('1. f3 e5 2. g4 *');
    await p.play(reference, { from: 'd8', to: 'h4' });
    await p.page.$eval('#save-pgn', (button) => {
      button.closest('details').open = true;
      button.scrollIntoView();
    });
    await p.page.click('#save-pgn');
    const today = new Date().toISOString().slice(0, 10);
    const pgn = await p.downloaded(`morvane-${today}.pgn`);
    assert.match(pgn, new RegExp(`\\[Date "${today.replaceAll('-', '\\.')}"\\]`));
    assert.match(pgn, /\[White "Morvane 0\.2"\]/);
    assert.match(pgn, /\[Black "Player"\]/);
    assert.match(pgn, /\[Result "0-1"\]/);
    assert.match(pgn, /Qh4# 0-1\n$/);
    assert.match(await p.message(), /saved as morvane-.*\.pgn/);
    await p.close();
  });

  test('A refused move says its real reason; two games pasted together both go into the list', async () => {
    const p = await Player.open();
    await p.loadPgn('1. e4 e5 2. Bc4 Nc6 3. Qh5 Nf6 4. Qxf7# 1-0');
    await p.settled(7);
    await p.type('a7a6');
    assert.match(await p.moveMessage(), /^The game is over: start a new game, or take back/);
    await p.loadPgn('[Event "One"]\n\n1. e4 e5 *\n\n[Event "Two"]\n\n1. d4 d5 *');
    assert.equal(await p.message(), '2 games read: 2 added to your list.');
    assert.equal(await p.plies(), 7, 'the game shown stays');
    const openings = (await p.games()).map((game) => game.text.replace(/^.* · /, ''));
    for (const opening of ['1. e4 e5', '1. d4 d5']) assert.ok(openings.includes(opening), opening);
    await p.close();
  });

  test('A FEN or PGN being written is not replaced by the page until the game changes', async () => {
    site.settings.delay = (url) => (url === '/morvane.worker.js' ? 1500 : 0);
    let p;
    try {
      p = await Player.open('', { settle: false });
      await p.page.$$eval('details', (all) => all.forEach((d) => { d.open = true; }));
      for (const [box, text] of [['#fen', '8/8/8/4k3/8/8/8/4K2Q w - - 0 1'], ['#pgn', '1. d4']]) {
        await p.page.$eval(box, (field) => field.select());  // as a person selects what is there
        await p.page.type(box, text);
      }
      await p.settled(0);  // the engine is ready: the page is drawn again
      assert.equal(await p.fen(), '8/8/8/4k3/8/8/8/4K2Q w - - 0 1', 'the FEN as written');
      assert.equal(await p.pgn(), '1. d4', 'the PGN as written');
      await p.click('e2');
      await p.click('e4');
      await p.settled(2);
      assert.equal(await p.pgn(), '1. d4', 'still, after a move and Morvane\'s');
    } finally {
      site.settings.delay = () => 0;
    }
    await p.page.click('#start-fen');
    await p.settled(0);
    assert.equal(await p.fen(), '8/8/8/4k3/8/8/8/4K2Q w - - 0 1');
    assert.match(await p.pgn(), /\[FEN "8\/8\/8\/4k3/, 'a new game: the boxes follow it again');
    await p.close();
  });

  test('Said where the player looks: beside the move box on a phone, check and stepping announced, engine failures in the live region', async () => {
    const p = await Player.open('', { viewport: { width: 360, height: 640 } });
    await p.page.$eval('#move-text', (box) => box.scrollIntoView({ block: 'end' }));
    await p.type('e2e5');
    const { text, box } = await p.page.$eval('#move-message', (m) => ({ text: m.textContent, box: m.getBoundingClientRect().toJSON() }));
    assert.match(text, /not a legal move/);
    assert.ok(box.top >= 0 && box.bottom <= 640, `the refusal is on the screen (${box.top} to ${box.bottom})`);
    assert.equal(await p.page.$eval('#move-message', (m) => m.getAttribute('role')), 'alert', 'and in a live region');
    const announced = () => p.page.$eval('#announcer', (a) => a.textContent);
    await p.startFen('4k3/8/8/8/8/8/4q3/4K3 w - - 0 1');
    await p.settled(0);
    assert.match(await announced(), /Check! Your move\./, 'a position that starts in check');
    const reference = new Chess();
    await p.page.click('#new-game');
    await p.settled(0);
    await p.play(reference, { from: 'e2', to: 'e4' });
    await p.page.click('#first');
    assert.equal(await announced(), 'The start position.');
    await p.page.click('#forward');
    assert.equal(await announced(), 'After White\'s e4, move 1 of 2.');
    await p.page.click('#last');
    assert.match(await announced(), /^After Black's \S+, move 2 of 2\. The latest move\. Your move\.$/);
    await p.close();
  });

  test('"Your move." is said only once the board takes a click', async () => {
    const p = await Player.open('', { settle: false });
    // Every time the status says it is the person's move, whether the board takes a move then,
    // from before the page's scripts run (an engine may be ready before a test looks).
    await p.page.evaluateOnNewDocument(() => {
      window.yourMoveSaid = [];
      document.addEventListener('readystatechange', () => {
        if (document.readyState !== 'interactive') return;
        new MutationObserver(() => {
          const text = document.getElementById('status-text').textContent;
          if (text.endsWith('Your move.')) window.yourMoveSaid.push(document.getElementById('board').hasAttribute('data-accepting'));
        }).observe(document.getElementById('status-text'), { childList: true, characterData: true, subtree: true });
      });
    });
    await p.page.reload();
    await p.settled(0);
    const reference = new Chess();
    await p.play(reference, { from: 'e2', to: 'e4' });
    await p.play(reference, { from: 'g1', to: 'f3' });
    const said = await p.page.evaluate(() => window.yourMoveSaid);
    assert.ok(said.length >= 3, `said ${said.length} times`);
    assert.deepEqual(said.filter((accepting) => !accepting), [], 'never before the board takes a click');
    await p.close();
  });

  test('A finished game loaded from PGN tells who won by colour, with its result in view at the end of the move list', async () => {
    const p = await Player.open('', { viewport: { width: 390, height: 844 } });
    await p.loadPgn('1. e4 e5 2. Nf3 d6 3. d4 Bg4 4. dxe5 Bxf3 5. Qxf3 dxe5 6. Bc4 Nf6 7. Qb3 Qe7 8. Nc3 c6 ' +
      '9. Bg5 b5 10. Nxb5 cxb5 11. Bxb5+ Nbd7 12. O-O-O Rd8 13. Rxd7 Rxd7 14. Rd1 Qe6 15. Bxd7+ Nxd7 ' +
      '16. Qb8+ Nxb8 17. Rd8# 1-0');  // the Opera Game
    await p.settled(33);
    assert.equal(await p.status(), 'Checkmate: White wins (1–0).');
    const { list, result } = await p.page.$eval('#moves', (moves) => ({
      list: moves.getBoundingClientRect().toJSON(), result: moves.lastElementChild.getBoundingClientRect().toJSON(),
    }));
    assert.ok(result.top >= list.top && result.bottom <= list.bottom + 1, 'the result row is in view');
    await p.close();
  });

  test('The PGN box: empty is refused, a result the moves do not show is kept', async () => {
    const p = await Player.open();
    const reference = new Chess();
    await p.play(reference, { from: 'e2', to: 'e4' });
    await p.loadPgn('   ');
    assert.match(await p.message(), /empty/);
    assert.equal(await p.fen(), reference.fen(), 'the game is kept');
    await p.loadPgn('[Event "Club"]\n[Result "1-0"]\n\n1. d4 d5 1-0');
    await p.settled(2);
    const pgn = await p.pgn();
    assert.match(pgn, /\[Event "Club"\]/, 'the other tags are kept');
    assert.match(pgn, /\[Result "1-0"\]/);
    assert.match(pgn, /d5 1-0$/);
    assert.equal(await p.status(), 'White wins (1–0).');
    await p.close();
  });

  test('Stepping through the game: clicks and arrow keys; play goes on only from the latest move', async () => {
    const p = await Player.open();
    const reference = new Chess();
    await p.playRandomly(reference, 3);
    const history = reference.history({ verbose: true });
    await p.page.click('#moves button.move[data-ply="2"]');
    assert.equal(await p.shownFen(), history[1].after, 'a click shows the position after that move');
    assert.equal(await p.state(), 'looking-back');
    assert.equal(await p.page.$('#board[data-accepting]'), null, 'no move from an earlier position');
    await p.page.focus('#new-game');
    await p.page.keyboard.press('ArrowLeft');
    assert.equal(await p.shownFen(), history[0].after);
    await p.page.keyboard.press('Home');
    assert.equal(await p.shownFen(), START);
    await p.page.keyboard.press('ArrowRight');
    assert.equal(await p.shownFen(), history[0].after);
    await p.type('a2a3');
    assert.match(await p.moveMessage(), /^You are looking back at the game: choose "Back to the game" \(or »\)/, 'the real reason');
    await p.page.focus('#new-game');
    await p.page.keyboard.press('End');
    await p.settled(6);
    assert.equal(await p.shownFen(), reference.fen());
    await p.playRandomly(reference, 1);
    await p.close();
  });

  test('Castling, en passant and a promotion chosen in the dialog, from a linked FEN', async () => {
    const special = '6k1/1P6/8/3pP3/8/8/8/R3K2R w KQ d6 0 1';
    const p = await Player.open(`#fen=${encodeURIComponent(special)}`);
    const reference = new Chess(special);
    assert.equal(await p.fen(), special, 'the FEN of the link');
    await p.play(reference, { from: 'e5', to: 'd6' });
    await p.play(reference, { from: 'e1', to: 'g1' });
    await p.play(reference, { from: 'b7', to: 'b8', promotion: 'n' });
    assert.match(await p.pgn(), /exd6.*O-O.*b8=N/s);
    stats.games += 1;
    await p.close();
  });

  test('Keyboard only: moves on the board and typed, with visible focus', async () => {
    const p = await Player.open();
    const reference = new Chess();
    // Tab to the board, walk to e2 and e4 with the arrow keys.
    let focused = '';
    for (let i = 0; i < 20 && focused !== 'svg'; i++) {
      await p.page.keyboard.press('Tab');
      focused = await p.page.evaluate(() => document.activeElement.tagName.toLowerCase());
    }
    assert.equal(focused, 'svg', 'the board takes the keyboard focus');
    // A focus ring shows in the window in front alone.
    const ring = await inFront(p.page, () => p.page.evaluate(() => getComputedStyle(document.activeElement).outlineStyle));
    assert.notEqual(ring, 'none', 'the focused board shows it');
    for (const key of ['ArrowRight', 'ArrowRight', 'ArrowRight', 'ArrowRight', 'ArrowUp', 'Enter',
      'ArrowUp', 'ArrowUp', 'Enter']) {
      await p.page.keyboard.press(key);  // from a1: to e1, e2 (picked), e4 (put down)
    }
    reference.move('e4');
    stats.personMoves += 1;
    await p.followEngine(reference);
    for (let i = 0; i < 30; i++) {
      if (await p.page.evaluate(() => document.activeElement.id) === 'move-text') break;
      await p.page.keyboard.press('Tab');
    }
    assert.equal(await p.page.evaluate(() => document.activeElement.id), 'move-text');
    for (const san of ['Nf3', 'Bc4']) {
      const legal = reference.moves();
      const move = legal.includes(san) ? san : legal[0];
      await p.page.keyboard.type(move);
      await p.page.keyboard.press('Enter');
      reference.move(move);
      stats.personMoves += 1;
      await p.followEngine(reference);
    }
    const buttonRing = await inFront(p.page, () => p.page.evaluate(() => {
      document.getElementById('new-game').focus({ focusVisible: true });
      return getComputedStyle(document.getElementById('new-game'), ':focus-visible').outlineStyle;
    }));
    assert.notEqual(buttonRing, 'none');
    await p.close();
  });

  test('A FEN and a PGN holding markup and script show as text and run nothing', async () => {
    const markup = '<img src=x onerror="window.ranScript=1"><script>window.ranScript=2</script>';
    const p = await Player.open(`#fen=${encodeURIComponent(markup)}`);
    assert.match(await p.message(), /^That link could not be opened: That position cannot start a game: .* Nothing kept has changed\.$/);
    assert.equal(await p.fen(), START, 'an invalid FEN leaves the game as it was');
    await p.startFen(`${START} ${markup}`);
    await p.loadPgn(`[Event "${markup.replaceAll('"', "'")}"]\n[White "<b>bold</b>"]\n\n1. e4 {${markup}} e5 2. Nf3 *`);
    await p.settled(3);
    assert.ok((await p.pgn()).includes('<img src=x'), 'markup shows as text');
    await p.loadPgn(`1. e4 ${markup} Qh5 *`);
    assert.match(await p.message(), /^That PGN could not be read: .*[.!?] The game is unchanged\.$/);
    const injected = await p.page.evaluate(() => ({
      ran: window.ranScript ?? null,
      elements: document.querySelectorAll('main img, main script, main b').length,
    }));
    assert.deepEqual(injected, { ran: null, elements: 0 }, 'no markup became elements, no script ran');
    await p.close();
  });

  test('Accessible: axe-core finds no violation, light and dark, to WCAG 2.2 AA and its best practices; moves are announced', async () => {
    const p = await Player.open('', { bypassCSP: true });  // the page's policy would refuse axe-core's script
    await p.keep({ ...keptGames(12, { named: 3 }), 'morvane:/:game:damaged': '{"moves": 3' });  // a list to audit
    const reference = new Chess();
    await p.play(reference, { from: 'e2', to: 'e4' });
    assert.match(await p.page.$eval('#announcer', (a) => a.textContent), /^Morvane played \S+\. Your move\.$/);
    await p.page.$$eval('details', (all) => all.forEach((d) => { d.open = true; }));
    const violations = [];
    await p.page.addScriptTag({ path: axePath });
    for (const scheme of ['light', 'dark']) {
      await p.page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
      for (const viewport of [{ width: 1280, height: 900 }, { width: 390, height: 844 }, { width: 844, height: 390 }]) {
        await p.page.setViewport(viewport);
        // WCAG 2.2 AA as well: targets of 24 px at least.
        const result = await p.page.evaluate(async () => (await window.axe.run(document,
          { runOnly: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa', 'best-practice'] })).violations
          .map((v) => ({ id: v.id, impact: v.impact, nodes: v.nodes.length })));
        violations.push(...result.map((v) => ({ ...v, scheme })));
      }
    }
    stats.axe = violations.length ? violations.map((v) => `${v.id} (${v.impact}, ${v.scheme})`).join(', ') : 'none';
    assert.deepEqual(violations, [], 'no violation, not even a minor one (the board\'s table included)');
    await p.close();
  });

  test('Sizes: the board fits every window (phones both ways, a tablet, desktops, 200% zoom), its coordinates outside the squares; the status stays in view on a phone', async () => {
    fs.mkdirSync(screenshots, { recursive: true });
    const p = await Player.open();
    const opening = '1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Ba4 Nf6 *';
    await p.loadPgn(opening);
    await p.settled(8);
    const reference = new Chess();
    reference.loadPgn(opening);
    await p.playRandomly(reference, 2);
    for (const [width, height, name, deviceScaleFactor = 1] of SIZES) {
      await p.page.setViewport({ width, height, deviceScaleFactor });
      await p.page.evaluate(() => window.scrollTo(0, 0));
      await pause(500);
      const box = await p.page.$eval('#board', (board) => board.getBoundingClientRect().toJSON());
      assert.ok(box.width >= 0.8 * Math.min(width, height), `${name}: a board of ${box.width}px`);
      assert.ok(box.left >= 0 && box.right <= width && box.top >= 0 && box.bottom <= height,
        `${name}: the whole board in the window`);
      // Centred in the page's width, which a scroll bar that takes room (as Firefox's) narrows.
      const pageWidth = await p.page.evaluate(() => document.documentElement.clientWidth);
      if (width <= height) assert.ok(Math.abs(box.left + box.width / 2 - pageWidth / 2) <= 2, `${name}: the board is centred`);
      // The coordinates scale with the squares and stand outside them, on no piece.
      const { squares, coordinates, font } = await p.page.evaluate(() => {
        const rects = [...document.querySelectorAll('#board rect[data-square]')].map((r) => r.getBoundingClientRect());
        return {
          squares: { left: Math.min(...rects.map((r) => r.left)), right: Math.max(...rects.map((r) => r.right)),
            top: Math.min(...rects.map((r) => r.top)), bottom: Math.max(...rects.map((r) => r.bottom)) },
          coordinates: [...document.querySelectorAll('#board .coordinate')].map((c) => c.getBoundingClientRect().toJSON()),
          font: parseFloat(getComputedStyle(document.querySelector('#board .coordinate')).fontSize),
        };
      });
      assert.equal(coordinates.length, 16);
      for (const c of coordinates) {
        const inside = c.right > squares.left + 1 && c.left < squares.right - 1 && c.bottom > squares.top + 1 && c.top < squares.bottom - 1;
        assert.ok(!inside, `${name}: a coordinate on the squares`);
      }
      assert.ok(font >= box.width / 40, `${name}: coordinates of ${font}px on a ${box.width}px board`);
      for (const scheme of ['light', 'dark']) {
        await p.page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
        await pause(200);
        await p.page.screenshot({ path: path.join(screenshots, `${name}-${scheme}.png`) });
      }
      await p.page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'light' }]);
    }
    // A finished game, with the list of games beside it: the game above resigned, then a
    // game won by checkmate, the whole page at each size.
    await p.page.setViewport({ width: 1280, height: 900 });
    await p.resign();
    await p.loadPgn('[Event "Club"]\n\n1. e4 e5 2. Bc4 Nc6 3. Qh5 Nf6 4. Qxf7# 1-0');
    await p.settled(7);
    for (const [width, height, name, deviceScaleFactor = 1] of SIZES) {
      await p.page.setViewport({ width, height, deviceScaleFactor });
      await p.page.evaluate(() => window.scrollTo(0, 0));
      await pause(300);
      for (const scheme of ['light', 'dark']) {
        await p.page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
        await pause(100);
        await p.page.screenshot({ path: path.join(screenshots, `${name}-finished-${scheme}.png`), fullPage: true });
      }
    }
    await p.page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'light' }]);
    // On the phone, a button far down the page leaves the status in view.
    await p.page.setViewport({ width: 390, height: 844 });
    await p.page.$$eval('details', (all) => all.forEach((d) => { d.open = true; }));
    await p.page.$eval('#copy-pgn', (b) => b.scrollIntoView());
    await p.page.click('#copy-pgn');
    const status = await p.page.$eval('#status', (s) => s.getBoundingClientRect().toJSON());
    assert.ok(status.top >= 0 && status.bottom <= 844, 'the status stays in view');
    await p.close([/clipboard|Write permission denied/i]);
  });
});
