// The page's browser cases of a page that stays still under a finger and forgives: no control
// moves when the page's state changes (a hint asked for among them), at the page's six sizes; Resign asks first and a take
// back can be undone; the keyboard focus never drops to the page; printed from any window the
// board fits its box; the promotion dialog stands over its square and is no dialog while it
// does not ask; with twenty games listed, axe-core finds nothing at any size or state, no
// control is cut by a scroll box, and phones get 44 px targets (screenshots of each are left
// for a person to look at). They run side by side, each in a browser context of its own.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe } from 'node:test';
import { Chess } from 'chess.js';
import { axePath, pause, pdfPages, Player, screenshots, SIZES, slowEngine, START, viewportOf } from './player.mjs';
import { test } from '../support/browser.mjs';

const RUY_LOPEZ = ['e4', 'e5', 'Nf3', 'Nc6', 'Bb5', 'a6', 'Ba4', 'Nf6'];
const linkOf = (sans, fen = START) => {
  const chess = new Chess(fen);
  const moves = sans.map((san) => { const move = chess.move(san); return move.from + move.to + (move.promotion ?? ''); });
  return `#fen=${encodeURIComponent(fen)}&moves=${moves.join(',')}`;
};
const referenceOf = (sans) => {
  const chess = new Chess();
  for (const san of sans) chess.move(san);
  return chess;
};

// The browser's storage is full while sessionStorage says so: installed before the page's own
// scripts, for a page loaded after.
function fillable() {
  const setItem = Storage.prototype.setItem;
  Storage.prototype.setItem = function full(key, value) {
    if (sessionStorage.getItem('full') && this === localStorage) throw new DOMException('full', 'QuotaExceededError');
    return setItem.call(this, key, value);
  };
}

// Every control drawn on the page but the list's and the move list's (which grow as games and
// moves come, last in their boxes) and the footer's (below the list), and what stands over the
// page: its box in the window, by a name that stays the same when it is drawn again. The page
// is at its top.
async function controlBoxes(p) {
  await p.page.evaluate(() => window.scrollTo(0, 0));
  return p.page.evaluate(() => {
    const named = (element) => {
      const parent = element.parentElement;
      if (element.id || !parent) return element.id ? `#${element.id}` : element.tagName.toLowerCase();
      return `${named(parent)} > ${element.tagName.toLowerCase()}:nth-child(${[...parent.children].indexOf(element) + 1})`;
    };
    const controls = document.querySelectorAll('button, input, select, textarea, summary, a[href], [tabindex]:not([tabindex="-1"])');
    return Object.fromEntries([...controls]
      .filter((control) => !control.closest('#games, #moves, footer, dialog, #storage-warning') &&
        control.checkVisibility({ visibilityProperty: true }))
      .map((control) => {
        const { x, y, width, height } = control.getBoundingClientRect();
        return [named(control), { x, y, width, height }];
      }));
  });
}

// The controls of before that are drawn in after too, and moved or changed size meanwhile.
function moved(before, after, change) {
  return Object.entries(before).filter(([name, box]) => after[name] &&
    ['x', 'y', 'width', 'height'].some((side) => Math.abs(after[name][side] - box[side]) > 0.5))
    .map(([name, box]) => `${change}: ${name} from ${JSON.stringify(box)} to ${JSON.stringify(after[name])}`);
}

// The status's words fit its room, and a result such as "(0–1)." is on one line.
function statusFits(p) {
  return p.page.$eval('#status', (status) => ({
    fits: status.scrollHeight <= status.clientHeight + 1,
    resultWhole: [...status.querySelectorAll('.nowrap')].every((result) => result.getClientRects().length === 1),
  }));
}

const boardFocus = '#board svg[tabindex]';
const focused = (p) => p.page.evaluate(() => {
  const element = document.activeElement;
  return element === document.body || !element ? 'the page' : element.id ? `#${element.id}`
    : element.matches('#board svg') ? '#board svg[tabindex]' : element.dataset.action ?? element.tagName;
});

describe('Still under a finger, and forgiving', { concurrency: 3 }, () => {
  for (const size of SIZES) {
    test(`${size[2]}: no control moves as the game is played, looked back at, taken back, resigned, or a message comes`, async () => {
      const p = await Player.open(linkOf(RUY_LOPEZ), { viewport: viewportOf(size) });
      await p.page.evaluateOnNewDocument(slowEngine);
      await p.page.evaluateOnNewDocument(fillable);
      await p.page.reload();
      await p.settled(8);
      await p.page.$$eval('details', (all) => all.forEach((d) => { d.open = true; }));
      const reference = referenceOf(RUY_LOPEZ);
      const faults = [];
      const still = async (change, when = async () => {}) => {
        const before = await controlBoxes(p);
        await when();
        const after = await controlBoxes(p);
        faults.push(...moved(before, after, change));
        const { fits, resultWhole } = await statusFits(p);
        if (!fits) faults.push(`${change}: the status's words overflow its room`);
        if (!resultWhole) faults.push(`${change}: the result is split across lines`);
      };
      const state = (name) => p.page.waitForFunction((want) => document.getElementById('status').dataset.state === want,
        { timeout: 10000 }, name);
      const move = reference.moves({ verbose: true }).find((one) => !one.promotion && !one.captured);
      await p.page.evaluate(() => { window.holdGo = true; });
      await still('Morvane thinking', async () => {
        await p.click(move.from);
        await p.click(move.to);
        reference.move(move);
        await state('thinking');
      });
      await still('a move refused on the board while Morvane thinks', async () => {
        await p.click('a2');
        await p.page.waitForSelector('#board-message:not([hidden])');
      });
      await still('Morvane moved', async () => {
        await p.page.evaluate(() => window.releaseGo());
        await p.followEngine(reference);
      });
      await still('looking back', async () => {
        await p.page.click('#back');
        await state('looking-back');
      });
      await still('back to the game', async () => {
        await p.page.click('#to-live');
        await p.settled(10);
      });
      await still('a hint', async () => {
        await p.page.click('#hint');
        await p.page.waitForFunction(() => /would play/.test(document.getElementById('hint-text').textContent),
          { timeout: 10000 });
      });
      await still('a typed move refused beside the move box', async () => {
        await p.type('e2e5');
        await p.page.waitForFunction(() => document.getElementById('move-message').textContent !== '');
      });
      await still('a message', async () => {
        await p.startFen('not a position');
        await p.page.waitForFunction(() => /cannot start a game/.test(document.getElementById('message').textContent));
      });
      await still('taken back', async () => {
        await p.page.click('#take-back');
        await p.settled(8);
      });
      await still('the take back undone', async () => {
        await p.page.click('#undo-take-back');
        await p.settled(10);
      });
      await still('the storage warning', async () => {
        await p.page.evaluate(() => sessionStorage.setItem('full', 'yes'));
        await p.play(reference, reference.moves({ verbose: true }).find((one) => !one.promotion));
        await p.page.waitForSelector('#storage-warning:not([hidden])');
      });
      await p.page.evaluate(() => sessionStorage.removeItem('full'));
      await still('asked before resigning', async () => {
        await p.page.click('#resign');
        await p.page.waitForSelector('#resign-dialog[open]');
      });
      await still('resigned', async () => {
        await p.page.click('#resign-confirm');
        await state('over');
      });
      assert.deepEqual(faults, [], 'no control moved, the status\'s words in their room');
      await p.close();
    });
  }

  test('Resign asks first, at every size: a second tap where Resign was does nothing; a take back can be undone', async () => {
    const p = await Player.open(linkOf(RUY_LOPEZ));
    for (const size of SIZES) {
      await p.page.setViewport(viewportOf(size));
      await p.page.evaluate(() => window.scrollTo(0, 0));
      await pause(200);
      const box = await (await p.page.$('#resign')).boundingBox();
      const [x, y] = [box.x + box.width / 2, box.y + box.height / 2];
      await p.page.mouse.click(x, y);
      await p.page.waitForSelector('#resign-dialog[open]');
      assert.equal(await p.page.evaluate(() => document.activeElement.textContent), 'Keep playing', `${size[2]}: the safe choice first`);
      await p.page.mouse.click(x, y);
      await pause(100);
      assert.equal(await p.state(), 'waiting', `${size[2]}: the second tap resigns nothing`);
      await p.page.keyboard.press('Escape');
      assert.equal(await p.page.$eval('#resign-dialog', (d) => d.open), false);
      assert.equal(await focused(p), '#resign', `${size[2]}: the focus back on Resign`);
    }
    await p.page.setViewport({ width: 1280, height: 900 });
    await pause(400);  // the board is drawn again at the window's size
    const reference = referenceOf(RUY_LOPEZ);
    await p.play(reference, { from: 'e1', to: 'g1' });
    const played = reference.fen();
    await p.page.click('#take-back');
    await p.settled(8);
    await p.page.click('#take-back');
    await p.settled(6);
    assert.equal(await p.fen(), referenceOf(RUY_LOPEZ.slice(0, 6)).fen(), 'two take backs');
    assert.match(await p.page.$eval('#undo-take-back', (b) => (b.hidden ? '' : b.textContent)), /Undo take back/,
      'said in words where the status is');
    await p.page.click('#undo-take-back');
    await p.settled(8);
    await p.page.click('#undo-take-back');
    await p.settled(10);
    assert.equal(await p.fen(), played, 'both undone: the moves are back');
    assert.equal(await p.page.$eval('#undo-take-back', (b) => b.hidden), true, 'nothing more to undo');
    assert.match(await p.pgn(), /5\. O-O \S+ \*$/, 'and in the PGN');
    await p.page.click('#take-back');
    await p.settled(8);
    reference.undo();
    reference.undo();
    await p.play(reference, { from: 'b1', to: 'c3' });
    assert.equal(await p.page.$eval('#undo-take-back', (b) => b.hidden), true, 'a move played ends the undo');
    await p.resign();
    assert.match(await p.status(), /^You resigned/);
    await p.close();
  });

  test('The focus never drops to the page: each control that goes or is disabled hands it on; a walk through every control', async () => {
    const p = await Player.open(linkOf(RUY_LOPEZ.slice(0, 4)));
    await p.page.evaluate((hash) => { location.hash = hash; }, linkOf(RUY_LOPEZ));
    await p.settled(8);
    const press = async (selector, key = 'Enter') => {
      await p.page.focus(selector);
      await p.page.keyboard.press(key);
      await pause(150);
    };
    await press('#back');
    await press('#to-live');
    assert.equal(await focused(p), boardFocus, 'Back to the game: on to the board');
    await press('#resign');
    await p.page.keyboard.press('Escape');
    assert.equal(await focused(p), '#resign', 'Resign declined: back on Resign');
    await press('#games li:not([aria-current]) button[data-action="delete"]');
    assert.equal(await focused(p), '#undo-delete', 'Delete in the list: on to its Undo');
    await press('#undo-delete');
    assert.notEqual(await focused(p), 'the page', 'Undo: on to the game back in the list');
    await press('#games li:not([aria-current]) button[data-action="open"]');
    await p.settled(4);
    assert.equal(await focused(p), boardFocus, 'Open in the list: on to the board');
    await press('#take-back');
    await p.settled(2);
    await press('#take-back');
    await p.settled(0);
    assert.equal(await focused(p), boardFocus, 'the last take back: on to the board');
    await press('#undo-take-back');
    await p.settled(2);
    assert.equal(await focused(p), '#undo-take-back', 'an undo with one more to undo: still on it');
    await press('#undo-take-back');
    await p.settled(4);
    assert.equal(await focused(p), '#take-back', 'the last undo: back on Take back');
    await press('#resign');
    await p.page.keyboard.press('Tab');
    await p.page.keyboard.press('Enter');
    await p.page.waitForFunction(() => document.getElementById('status').dataset.state === 'over');
    assert.equal(await focused(p), '#new-game', 'resigned: on to New game');
    // Every control from the keyboard, each used once where it is safe to: the focus is always
    // somewhere.
    await p.page.click('#new-game');
    await p.settled(0);
    await p.page.evaluate(() => document.activeElement.blur());
    const drops = [];
    const visited = new Set();
    for (let i = 0; i < 120; i++) {
      await p.page.keyboard.press('Tab');
      const at = await p.page.evaluate(() => {
        const element = document.activeElement;
        return { tag: element.tagName, name: element.id || element.dataset.action || element.textContent.slice(0, 20),
          button: element.matches('button, summary') && !element.matches('[aria-disabled="true"], [data-action="download"], [data-action="open"], #copy-pgn, #copy-fen, #copy-link, #save-pgn, #download-all, #storage-download') };
      });
      if (at.tag === 'BODY') continue;  // past the last control, on to the browser's own, then the first again
      if (!at.button || visited.has(at.name)) {  // each used once, so that the walk goes on past it
        visited.add(at.name);
        continue;
      }
      visited.add(at.name);
      await p.page.keyboard.press('Enter');
      await pause(120);
      if (await p.page.$('dialog[open]')) await p.page.keyboard.press('Escape');
      if (await focused(p) === 'the page') drops.push(`after Enter on ${at.name}`);
    }
    assert.deepEqual(drops, [], 'the focus never on the page');
    for (const control of ['new-game', 'resign', 'flip', 'first', 'back', 'forward', 'last', 'sound', 'move-text',
      'side', 'download-all']) assert.ok(visited.has(control), `the walk reached ${control}`);
    await p.close([/clipboard|Write permission denied/i]);
  });

  test('Printed from a phone, a desktop and a wide window: the board drawn to its box on the page, every move there, one page', async () => {
    const p = await Player.open();
    const reference = new Chess();
    let seed = 7;
    while (reference.history().length < 60) {
      const legal = reference.moves();
      seed = (seed * 48271) % 2147483647;
      reference.move(legal[seed % legal.length]);
      if (reference.isGameOver()) reference.reset();
    }
    await p.loadPgn(reference.pgn());
    await p.settled(60);
    for (const [width, height] of [[800, 600], [1280, 800], [1920, 1080]]) {
      await p.page.emulateMediaType('screen');
      await p.page.setViewport({ width, height });
      await pause(400);  // the board is drawn again at the window's size
      await p.page.emulateMediaType('print');
      const printed = await p.page.evaluate(() => {
        const box = (element) => element.getBoundingClientRect().toJSON();
        const moves = document.getElementById('moves');
        return {
          board: box(document.getElementById('board')), drawn: box(document.querySelector('#board svg')),
          squares: [...document.querySelectorAll('#board rect[data-square]')].map(box),
          page: document.documentElement.clientWidth,
          moves: moves.querySelectorAll('button.move').length, whole: moves.scrollHeight <= moves.clientHeight + 1,
        };
      });
      const within = (inner, outer) => inner.left >= outer.left - 1 && inner.right <= outer.right + 1 &&
        inner.top >= outer.top - 1 && inner.bottom <= outer.bottom + 1;
      assert.ok(Math.abs(printed.drawn.width - printed.board.width) <= 1 && within(printed.drawn, printed.board),
        `from ${width}x${height}: the board drawn in its box (${printed.drawn.width} in ${printed.board.width})`);
      assert.ok(printed.squares.every((square) => within(square, printed.board)), `from ${width}x${height}: every square on it`);
      assert.ok(printed.board.left >= 0 && printed.board.right <= printed.page, `from ${width}x${height}: the board on the page`);
      assert.deepEqual([printed.moves, printed.whole], [60, true], `from ${width}x${height}: every move`);
      assert.equal(pdfPages(Buffer.from(await p.page.pdf({ format: 'A4' }))), 1, `from ${width}x${height}: one A4 page`);
    }
    await p.close();
  });

  test('The promotion dialog stands over its square, either way up and at the edge; no dialog in the tree until it asks', async () => {
    const dialogs = async (p) => {
      const tree = await p.page.accessibility.snapshot({ interestingOnly: false });
      const found = [];
      const walk = (node) => {
        if (node.role === 'dialog') found.push(node.name);
        node.children?.forEach(walk);
      };
      walk(tree);
      return found;
    };
    for (const [fen, from, to, flip] of [['7k/P7/8/8/8/8/8/K7 w - - 0 1', 'a7', 'a8', false],
      ['k7/7P/8/8/8/8/8/7K w - - 0 1', 'h7', 'h8', false], ['7K/8/8/8/8/8/p7/7k b - - 0 1', 'a2', 'a1', true]]) {
      const p = await Player.open(`#fen=${encodeURIComponent(fen)}`);
      if (flip) await p.page.click('#flip');
      await pause(400);
      assert.deepEqual(await dialogs(p), [], `${to}: no dialog before it asks`);
      await p.click(from);
      await p.click(to);
      await p.page.waitForSelector('.promotion-dialog-button', { visible: true });
      await pause(100);
      const { dialog, square } = await p.page.evaluate((at) => ({
        dialog: document.querySelector('#board .promotion-dialog').getBoundingClientRect().toJSON(),
        square: document.querySelector(`#board rect[data-square="${at}"]`).getBoundingClientRect().toJSON(),
      }), to);
      assert.ok(Math.abs(dialog.left - square.left) <= 1, `${to}: over its square's file (${dialog.left} for ${square.left})`);
      const edge = Math.abs(dialog.top - square.top) <= 1 || Math.abs(dialog.bottom - square.bottom) <= 1;
      assert.ok(edge, `${to}: from its square's edge (${dialog.top}-${dialog.bottom} for ${square.top}-${square.bottom})`);
      assert.equal((await dialogs(p)).length, 1, `${to}: a dialog while it asks`);
      await p.choosePiece(`${fen.split(' ')[1]}q`);
      await p.settled(2);
      assert.deepEqual(await dialogs(p), [], `${to}: none once answered`);
      await p.close();
    }
  });

  test('Twenty games listed, at the six sizes, light and dark, mid-game, looking back and finished: no axe-core finding, nothing cut, phone targets of 44 px', async () => {
    fs.mkdirSync(screenshots, { recursive: true });
    const p = await Player.open('', { bypassCSP: true });  // the page's policy would refuse axe-core's script
    // Nineteen games of 1 to 12 moves, two of them mates, then the game played here.
    const games = [['f3', 'e5', 'g4', 'Qh4#'], ['e4', 'e5', 'Bc4', 'Nc6', 'Qh5', 'Nf6', 'Qxf7#']];
    for (let i = 0; games.length < 19; i++) {
      const chess = new Chess();
      for (let ply = 0; ply <= i % 12; ply++) {
        const legal = chess.moves();
        chess.move(legal[(i * 7 + ply * 3) % legal.length]);
        if (chess.isGameOver()) break;
      }
      games.push(chess.history());
    }
    for (const [i, sans] of games.entries()) {
      await p.page.evaluate((hash) => { location.hash = hash; }, linkOf(sans));
      await p.page.waitForFunction((count) => document.querySelectorAll('#games li').length === count, {}, i + 1);
    }
    await p.page.evaluate((hash) => { location.hash = hash; }, linkOf(RUY_LOPEZ));
    await p.settled(8);
    assert.equal((await p.games()).length, 20);
    await p.page.addScriptTag({ path: axePath });
    const findings = [];
    const states = [
      ['mid-game', async () => {}],
      ['looking-back', async () => { await p.page.click('#back'); await p.page.click('#back'); }],
      ['finished', () => p.resign()],
    ];
    for (const [state, reach] of states) {
      await p.page.setViewport({ width: 1280, height: 900 });
      await reach();
      for (const size of SIZES) {
        await p.page.setViewport(viewportOf(size));
        await p.page.evaluate(() => window.scrollTo(0, 0));
        await pause(300);
        const layout = await p.page.evaluate((phone) => {
          const cut = [];
          const small = [];
          for (const box of document.querySelectorAll('*')) {
            const style = getComputedStyle(box);
            if (!/(auto|scroll)/.test(style.overflowY + style.overflowX) || box.scrollHeight <= box.clientHeight + 1) continue;
            const frame = box.getBoundingClientRect();
            for (const control of box.querySelectorAll('button, input, select, a[href], summary')) {
              const r = control.getBoundingClientRect();
              const inside = r.top >= frame.top - 1 && r.bottom <= frame.bottom + 1;
              const outside = r.bottom <= frame.top + 1 || r.top >= frame.bottom - 1;
              if (!inside && !outside) cut.push(`${control.textContent.trim().slice(0, 30)} in ${box.id || box.className}`);
            }
          }
          if (phone) {
            // A box inside its label is the label's to tap.
            for (const control of document.querySelectorAll('button, input, select, summary')) {
              if (!control.checkVisibility({ visibilityProperty: true }) || control.closest('dialog, .visually-hidden')) continue;
              const r = (control.closest('label') ?? control).getBoundingClientRect();
              if (r.width < 44 || r.height < 44) small.push(`${control.id || control.textContent.trim().slice(0, 20)} ${r.width}x${r.height}`);
            }
          }
          const onScreen = (id) => {
            const box = document.getElementById(id).getBoundingClientRect();
            return box.top >= 0 && box.bottom <= innerHeight;
          };
          return { cut, small, movesOnScreen: onScreen('moves') && onScreen('typed-move') };
        }, size[0] < 600 || size[1] < 500);
        assert.deepEqual(layout.cut, [], `${size[2]}, ${state}: no control cut by a scroll box`);
        assert.deepEqual(layout.small, [], `${size[2]}, ${state}: targets of 44 px on a phone`);
        if (size[2] === 'tablet') assert.ok(layout.movesOnScreen, `tablet, ${state}: the move box on the screen`);
        for (const scheme of ['light', 'dark']) {
          await p.page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
          await pause(100);
          await p.page.screenshot({ path: path.join(screenshots, `listed-${size[2]}-${state}-${scheme}.png`) });
          await p.page.$eval('#games-heading', (heading) => heading.scrollIntoView());
          await p.page.screenshot({ path: path.join(screenshots, `listed-${size[2]}-${state}-${scheme}-list.png`) });
          await p.page.evaluate(() => window.scrollTo(0, 0));
          const result = await p.page.evaluate(async () => (await window.axe.run(document,
            { runOnly: ['wcag2a', 'wcag2aa', 'wcag21aa', 'wcag22aa', 'best-practice'] })).violations
            .map((v) => `${v.id} (${v.impact}, ${v.nodes.length} nodes: ${v.nodes[0].target.join(' ')})`));
          findings.push(...result.map((finding) => `${size[2]}, ${state}, ${scheme}: ${finding}`));
        }
        await p.page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'light' }]);
      }
    }
    assert.deepEqual(findings, [], 'no axe-core finding, not even a minor one');
    await p.close();
  });
});
