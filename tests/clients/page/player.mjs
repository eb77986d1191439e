// The harness of the page's browser cases (browser_page.mjs): the browser (support/browser.mjs), a
// test server for the page's folder, and a Player that uses the page as a person does. After
// every engine move the page's FEN must be the one chess.js gives for the game so far, and
// the engine's own board lines must agree with the page. No console error, uncaught error or
// request to anywhere but the test server may occur.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';
import zlib from 'node:zlib';
import { Chess } from 'chess.js';
import { launch, serve, watch } from '../support/browser.mjs';
import { seededRandom } from '../support/random.mjs';

export const [webFolder, screenshots] = process.argv.slice(2);
export const START = 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1';
export const axePath = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

export const random = seededRandom(20261214);

// The page's six sizes: desktops, a tablet held upright, a phone both ways, and 200% zoom of a
// 1280x900 window (a 640x450 window of CSS pixels, each two device pixels).
export const SIZES = [[1920, 1080, 'desktop-1920'], [1280, 900, 'desktop-1280'], [768, 1024, 'tablet'],
  [390, 844, 'phone'], [844, 390, 'phone-landscape'], [640, 450, 'desktop-1280-zoom-200', 2]];
export const viewportOf = ([width, height, , deviceScaleFactor = 1]) => ({ width, height, deviceScaleFactor });

// Whether move, played in the position of game (chess.js), leaves the other side a mate in one.
function allowsMate(game, move) {
  const after = new Chess(game.fen());
  after.move(move);
  return after.moves({ verbose: true }).some((reply) => {
    after.move(reply);
    const mate = after.isCheckmate();
    after.undo();
    return mate;
  });
}
export const pause = (ms) => new Promise((done) => setTimeout(done, ms));

// Morvane takes a second and a half over each move; while window.holdGo is true it does not
// start at all until window.releaseGo() is called, so that a case that acts while Morvane
// thinks finds it thinking however loaded the machine is. Installed before the page's own
// scripts (page.evaluateOnNewDocument), for a page loaded after.
export function slowEngine() {
  const post = Worker.prototype.postMessage;
  const held = [];
  window.holdGo = false;
  window.releaseGo = () => {
    window.holdGo = false;
    held.splice(0).forEach((send) => send());
  };
  Worker.prototype.postMessage = function slow(message, transfer) {
    const text = message instanceof Uint8Array ? new TextDecoder().decode(message) : String(message);
    const send = () => post.call(this, message, transfer);
    if (!/(^|\n)go\n/.test(text)) send();
    else if (window.holdGo) held.push(send);
    else setTimeout(send, 1500);
  };
}

// The folders being served: the page's at the root; a case may swap it for another build of
// the page (folder), or serve one more build under a path of its own (others['/beta/']).
export const served = { folder: webFolder, others: {} };
export const site = await serve((url) => {
  const [prefix, folder] = Object.entries(served.others).find(([at]) => url.startsWith(at)) ?? ['/', served.folder];
  const inside = url.slice(prefix.length - 1);
  const file = path.resolve(folder, `.${inside === '/' ? '/index.html' : inside}`);
  return file.startsWith(path.resolve(folder)) ? file : null;
});
export const { origin } = site;
export const session = await launch();
export const stats = { games: 0, personMoves: 0, engineMoves: 0, checks: 0, readyMs: [], acceptingMs: [] };

// The pages of a PDF: its objects of type /Page, also those in compressed streams (Firefox
// keeps them there).
export function pdfPages(pdf) {
  const parts = [pdf.toString('latin1')];
  for (const { index } of parts[0].matchAll(/stream\r?\n/g)) {
    const start = index + parts[0].slice(index, index + 8).indexOf('\n') + 1;
    try {
      parts.push(zlib.inflateSync(pdf.subarray(start, parts[0].indexOf('endstream', start))).toString('latin1'));
    } catch {
      // Not a compressed stream.
    }
  }
  return parts.join('').match(/\/Type\s*\/Page(?![a-zA-Z])/g)?.length ?? 0;
}

// --- Driving the page -----------------------------------------------------------------------

// One tab, in a browser context of its own (its own service worker and caches).
export const openContexts = new Set();  // closed at the end, also those of a case that failed

export class Player {
  static async open(fragment = '', options = {}) {
    // The default context is the one a browser installs apps from; the others are private.
    const context = options.context ?? await session.browser.createBrowserContext();
    openContexts.add(context);
    const player = new Player(context, await context.newPage(), options);
    await player.page.setViewport(options.viewport ?? { width: 1280, height: 900 });
    if (options.bypassCSP) await player.page.setBypassCSP(true);
    if (options.onNewDocument) await player.page.evaluateOnNewDocument(options.onNewDocument);
    await player.goto(fragment, options);
    return player;
  }

  // Another tab beside this one, in the same browser context: the same games, its own history.
  tab(fragment = '', options = {}) {
    return Player.open(fragment, { folder: this.folder, ...options, context: this.context, tab: true });
  }

  // options: folder, the page's path on the site ('' for the root, 'beta/' for /beta/); tab,
  // true for a second tab of a context that another Player closes. Player.open also takes
  // viewport, bypassCSP, onNewDocument (a function to run in each document before the page's
  // scripts), settle (false: not waiting for the engine) and context.
  constructor(context, page, { folder = '', tab = false } = {}) {
    this.context = context;
    this.page = page;
    this.folder = folder;
    this.isTab = tab;
    this.gap = 150;  // ms between a person's two clicks
    this.faults = watch(page, origin);
    page.on('dialog', async (dialog) => {
      this.faults.push(`a dialog opened: ${dialog.message()}`);
      await dialog.dismiss();
    });
  }

  async goto(fragment = '', { settle = true } = {}) {
    await this.page.goto(`${origin}/${this.folder}${fragment}`);
    if (settle) await this.settled();
  }

  async close(allowedFaults = []) {
    const faults = this.faults.filter((fault) => !allowedFaults.some((allowed) => allowed.test(fault)));
    if (this.isTab || this.context === session.browser.defaultBrowserContext()) {
      await this.page.close();
    } else {
      openContexts.delete(this.context);
      await this.context.close();
    }
    assert.deepEqual(faults, [], 'no console error, uncaught error, dialog or outside request');
  }

  // Lets the page's downloads land in a new folder, which it returns; read them with
  // downloaded(name).
  async allowDownloads() {
    this.downloads = await session.allowDownloads(this.page, this.context);
    return this.downloads;
  }

  async downloaded(name) {
    const file = path.join(this.downloads, name);
    // Firefox makes the file at once, and fills it in once its .part file is whole.
    const writing = () => fs.readdirSync(this.downloads).some((each) => each.endsWith('.part'));
    for (let i = 0; i < 100 && (!fs.existsSync(file) || writing()); i++) await pause(100);
    const text = fs.readFileSync(file, 'utf8');
    fs.rmSync(file);
    return text;
  }

  // The list of games as the page shows it: each entry's words (when, players, result, first
  // moves), and whether it is this tab's.
  games() {
    return this.page.$$eval('#games li', (items) => items.map((item) => ({
      text: ['when', 'players', 'result', 'opening'].map((part) => item.querySelector(`.${part}`).textContent)
        .filter(Boolean).join(' · '),
      current: item.hasAttribute('aria-current'),
    })));
  }

  // Puts items (key: text, kept_games.mjs) into the browser's storage, then loads the page again.
  async keep(items) {
    await this.page.evaluate((all) => {
      for (const [key, text] of Object.entries(all)) localStorage.setItem(key, text);
    }, items);
    await this.page.reload();
    await this.settled();
  }

  // The page's items in the browser's storage, by key.
  storedItems() {
    return this.page.evaluate(() => Object.fromEntries(Object.keys(localStorage).map((key) => [key, localStorage.getItem(key)])));
  }

  storageWarning() {
    return this.page.$eval('#storage-warning', (w) => (w.hidden ? '' : w.textContent.trim()));
  }

  status() {
    return this.page.$eval('#status', (s) => (s.querySelector('#status-text') ?? s).textContent);
  }
  state() { return this.page.$eval('#status', (s) => s.dataset.state); }
  fen() { return this.page.$eval('#fen', (input) => input.value); }
  shownFen() { return this.page.$eval('#board', (board) => board.dataset.fen); }
  plies() { return this.page.$eval('#moves', (list) => Number(list.dataset.plies)); }
  message() { return this.page.$eval('#message', (m) => m.textContent); }
  moveMessage() { return this.page.$eval('#move-message', (m) => m.textContent); }  // beside the move box
  pgn() { return this.page.$eval('#pgn', (pgn) => pgn.value); }

  // Waits until the game has the given number of moves (any, when not given) and the
  // person may move, or the game is over, then until the board takes input.
  async settled(plies = null) {
    try {
      await this.page.waitForFunction((count) => {
        const status = document.getElementById('status');
        const text = (status.querySelector('#status-text') ?? status).textContent;
        const moves = Number(document.getElementById('moves').dataset.plies);
        return (count === null || moves === count) &&
          (status.dataset.state === 'over' || text.endsWith('Your move.'));
      }, { timeout: 30000 }, plies);
    } catch {
      throw new Error(`the page did not settle at ${plies} moves: status "${await this.status()}", ` +
        `${await this.plies()} moves, message "${await this.message()}", FEN ${await this.fen()}`);
    }
    if (await this.state() === 'over') return;
    // An earlier page had no mark for a board that takes input: it took it a moment after.
    if (await this.page.$('#status-text')) await this.page.waitForSelector('#board[data-accepting]');
    else await pause(200);
  }

  async squareBox(square) {
    return (await this.page.$(`#board rect[data-square="${square}"]`)).boundingBox();
  }

  // Clicks the middle of a square, then waits a moment, as a person's clicks are apart.
  async click(square, gap = 150) {
    const box = await this.squareBox(square);
    await this.page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
    await pause(gap);
  }

  // Clicks the middle of the element that selector names, where it is drawn at that moment, as
  // a person's click lands. The list fills its entries in again as each game's write lands,
  // which under load may come between puppeteer's finding an element and its click of it
  // (which then fails with "Node is detached from document").
  async press(selector) {
    const { x, y } = await this.page.$eval(selector, (element) => {
      element.scrollIntoView({ block: 'nearest', inline: 'nearest' });
      const box = element.getBoundingClientRect();
      return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
    });
    await this.page.mouse.click(x, y);
  }

  // Plays the person's move by clicking its squares (and the piece in the promotion
  // dialog), then follows the engine's reply in reference.
  async play(reference, move) {
    await this.click(move.from, this.gap);
    await this.click(move.to, this.gap);
    if (move.promotion) await this.choosePiece(`${reference.turn()}${move.promotion}`);
    reference.move(move);
    stats.personMoves += 1;
    await this.followEngine(reference);
  }

  // Resigns as a person does: Resign, then the dialog's own Resign.
  async resign() {
    await this.page.click('#resign');
    await this.page.waitForSelector('#resign-dialog[open]');
    await this.page.click('#resign-confirm');
    await this.page.waitForFunction(() => document.getElementById('status').dataset.state === 'over');
  }

  async choosePiece(piece) {
    const button = `.promotion-dialog-button[data-piece="${piece}"]`;
    await this.page.waitForSelector(button, { visible: true });
    await this.page.click(button);
  }

  async followEngine(reference) {
    const over = reference.isGameOver();
    await this.settled(reference.history().length + (over ? 0 : 1));
    if (!over) {
      const bestmove = await this.page.$eval('#search-summary', (summary) => summary.dataset.bestmove);
      reference.move({ from: bestmove.slice(0, 2), to: bestmove.slice(2, 4), promotion: bestmove[4] });
      stats.engineMoves += 1;
      const check = await this.page.$eval('#board-check', (p) => p.className);
      assert.equal(check, 'agree', 'the engine\'s board lines agree with the page');
    }
    assert.equal(await this.fen(), reference.fen(), 'the page\'s FEN is chess.js\'s for the game');
    stats.checks += 1;
  }

  // Plays seeded random legal moves for the person, none that lets Morvane mate at once: the
  // cases share one random source and run side by side, so a game's moves differ from run to
  // run, and a quick mate would end a game that a case goes on playing.
  async playRandomly(reference, moves) {
    for (let i = 0; i < moves && !reference.isGameOver(); i++) {
      const legal = reference.moves({ verbose: true });
      const safe = legal.filter((move) => !allowsMate(reference, move));
      const choice = safe.length ? safe : legal;
      await this.play(reference, choice[random(choice.length)]);
    }
  }

  async type(text) {
    await this.page.$eval('#move-text', (input) => { input.value = ''; });
    await this.page.type('#move-text', text);
    await this.page.keyboard.press('Enter');
  }

  async setField(id, text) {
    await this.page.$eval(`#${id}`, (field, value) => {
      field.closest('details')?.setAttribute('open', '');
      field.value = value;
    }, text);
  }

  async startFen(fen) {
    await this.setField('fen', fen);
    await this.page.click('#start-fen');
  }

  // Loads pgn from the PGN box, and waits until its games are read and, of several, all are
  // chosen.
  async loadPgn(pgn) {
    await this.setField('pgn', pgn);
    await this.page.click('#load-pgn');
    await this.gamesRead();
  }

  // Waits until the PGN being loaded is read, choosing all its games when it offers several;
  // pick(page), when given, ticks the games to choose in the dialog instead.
  async gamesRead(pick = null) {
    const done = () => !document.getElementById('load-pgn').hasAttribute('aria-busy') ||
      document.getElementById('pgn-choice').open;
    await this.page.waitForFunction(done, { timeout: 60000 });
    if (await this.page.$eval('#pgn-choice', (dialog) => dialog.open)) {
      if (pick) await pick(this.page);
      await this.page.click('#pgn-choice-add');
      await this.page.waitForFunction(() => !document.getElementById('load-pgn').hasAttribute('aria-busy'), { timeout: 60000 });
    }
  }

  promotionDialogOpen() {
    return this.page.$$eval('.promotion-dialog-group > *', (parts) => parts.length > 0);
  }

  // The search pane and the engine's board pane still show a search.
  searchShown() {
    return this.page.evaluate(() => ({
      bestmove: document.getElementById('search-summary').dataset.bestmove ?? null,
      board: document.getElementById('engine-board').textContent,
      agrees: document.getElementById('board-check').className === 'agree',
    }));
  }

  // Whether element (a selector) is inside the visible part of the move list and of the
  // window.
  visibleInMoveList(text) {
    return this.page.evaluate((san) => {
      const list = document.getElementById('moves');
      const items = [...list.querySelectorAll('button, li')].filter((e) => e.textContent.trim().split(/\s+/).includes(san));
      const item = items.at(-1);
      if (!item) return false;
      const box = item.getBoundingClientRect(), frame = list.getBoundingClientRect();
      const x = Math.min(box.right - 2, box.left + 8), y = box.top + box.height / 2;
      return box.top >= frame.top - 1 && box.bottom <= frame.bottom + 1 && box.left >= frame.left &&
        box.right <= frame.right + 1 && item.contains(document.elementFromPoint(x, y));
    }, text);
  }
}

// --- The cases ---------------------------------------------------------------------------------
