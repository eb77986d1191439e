// Draws the page from a view (view.js): the board, the status, the move list, the controls
// and the PGN and FEN boxes; and the panes that tell what happened: the messages, the
// announcements for screen readers, and Morvane's last search with its own board.
//
// Every text that comes from outside (a FEN or PGN typed or linked, the engine's lines)
// reaches the page as text (textContent, value), never as HTML.
import { $ } from './dom.js';
import { isTakingMoves, showPosition } from './board.js';
import { placementOfBoardLines } from './engine.js';


export function drawPage(view, person) {
  showPosition(view);
  drawMoves(view);
  drawStatus(view);
  fillBox('pgn', view.pgn);
  fillBox('fen', view.liveFen);
  $('side').value = person;
  $('take-back').disabled = !view.canTakeBack;
  $('resign').disabled = view.over;
  // At either end a step button says it does nothing but keeps the focus it has.
  /** @type {Array<[string, boolean]>} */
  const steps = [['first', view.ply === 0], ['back', view.ply === 0], ['forward', view.ply === view.plies],
    ['last', view.ply === view.plies]];
  for (const [id, off] of steps) $(id).setAttribute('aria-disabled', String(off));
  $('to-live').hidden = view.live;
}

export function drawStatus(view) {
  $('status').dataset.state = view.state;
  // "Your move." only once the board takes a move: until its pieces have settled, what was
  // said stays, since a click before then would be lost.
  if (view.state === 'waiting' && !isTakingMoves() && $('status-text').textContent) return;
  if ($('status-text').textContent !== view.status) $('status-text').replaceChildren(...unbroken(view.status));
}

// A text whose closing result, "(0–1).", never breaks across lines.
function unbroken(text) {
  const result = /\([^()]*\)\.?$/.exec(text);
  if (!result) return [text];
  const kept = document.createElement('span');
  kept.className = 'nowrap';
  kept.textContent = result[0];
  return [text.slice(0, result.index), kept];
}

// The move list: numbered rows of two moves, each a button that shows its position, the
// result after the last, and always the move shown in view. Only the rows that changed are
// drawn again, so a long game costs no more than a short one.
const drawnKeys = [];  // the words of each row as drawn: the rows are not read back to compare
let currentButton = null;  // the button marked as the move shown (aria-current)
function drawMoves(view) {
  const list = $('moves');
  if (list.lastElementChild?.classList.contains('result')) list.lastElementChild.remove();
  view.rows.forEach(({ number, cells }, index) => {
    const key = `${number}.${cells.map((cell) => cell?.san ?? '…').join(' ')}`;
    if (drawnKeys[index] === key) return;
    drawnKeys[index] = key;
    const drawn = /** @type {HTMLElement | undefined} */ (list.children[index]);
    const row = document.createElement('li');
    const numbering = document.createElement('span');
    numbering.className = 'number';
    numbering.textContent = `${number}.`;
    row.append(numbering, ...cells.map(moveCell));
    if (!drawn) {
      list.append(row);
      return;
    }
    const focused = drawn.contains(document.activeElement) ? document.activeElement.dataset.ply : null;
    drawn.replaceWith(row);
    if (focused) row.querySelector(`button[data-ply="${focused}"]`)?.focus({ preventScroll: true });
  });
  while (list.children.length > view.rows.length) list.lastElementChild.remove();
  drawnKeys.length = view.rows.length;
  const shown = buttonOfPly(list, view.rows, view.ply);
  if (currentButton !== shown) {
    currentButton?.removeAttribute('aria-current');
    shown?.setAttribute('aria-current', 'step');
    currentButton = shown;
  }
  if (view.result) {
    const row = document.createElement('li');
    row.className = 'result';
    row.textContent = view.result;
    list.append(row);
  }
  list.dataset.plies = view.plies;
  // The latest move, or the result after it, stays in view; a move looked back at too.
  const target = (view.live && view.result ? list.lastElementChild : shown) ?? list.lastElementChild;
  if (target) keepInView(list, target.closest('li'));
}

// The move list's button of the move that ply moves end with (null for ply 0, the start): found
// in its row, not by a search of the whole list.
function buttonOfPly(list, rows, ply) {
  const index = rows.findIndex(({ cells }) => cells.some((cell) => cell?.ply === ply));
  return index < 0 ? null : list.children[index].querySelector(`button[data-ply="${ply}"]`);
}

// A move of the list as a button that shows the position after it, or the gap before a
// first move by Black.
function moveCell(cell) {
  if (!cell) {
    const gap = document.createElement('span');
    gap.textContent = '…';
    return gap;
  }
  const button = document.createElement('button');
  button.type = 'button';
  button.className = 'move';
  button.textContent = cell.san;
  button.dataset.ply = cell.ply;
  return button;
}

// Scrolls list (only the list, not the page) so that item is within it, once the browser has
// laid the page out for its next frame: measuring it here, between the drawing of one pane and
// the next, would make the browser lay out the whole page once more for every move. The
// observer gives the item's place and the list's from that layout; the latest item asked for wins.
const asked = new WeakMap();  // list: its observer and the item to bring into view
function keepInView(list, item) {
  let watch = asked.get(list);
  if (!watch) {
    watch = { item: null, observer: new IntersectionObserver((entries) => bringIntoView(list, entries), { root: list, threshold: 1 }) };
    asked.set(list, watch);
  }
  if (watch.item === item) return;
  if (watch.item) watch.observer.unobserve(watch.item);
  watch.item = item;
  watch.observer.observe(item);
}

// Scrolls list by what the observed item, the one last asked for, lies outside it.
function bringIntoView(list, entries) {
  const watch = asked.get(list);
  const entry = entries.findLast(({ target }) => target === watch.item);
  if (!entry) return;
  watch.observer.unobserve(entry.target);
  watch.item = null;
  const { boundingClientRect: place, rootBounds: shown } = entry;
  if (!shown || place.height === 0) return;  // the list or the item not drawn (hidden)
  if (place.bottom > shown.bottom) list.scrollBy({ top: place.bottom - shown.bottom });
  else if (place.top < shown.top) list.scrollBy({ top: place.top - shown.top });
}

// The PGN or FEN box (id) shows text, unless the person is writing in it: then it keeps what
// they wrote until the game changes (forgetEdits). What the page put in a box is remembered, so
// that a draw does not read a whole game's PGN back to compare.
const filled = new Map();  // id: the text the page put in that box
function fillBox(id, text) {
  const box = /** @type {HTMLInputElement | HTMLTextAreaElement} */ ($(id));
  if (box.dataset.edited || filled.get(id) === text) return;
  box.value = text;
  filled.set(id, text);
}

// The PGN and FEN boxes show the game again from the next draw on, whatever was written in them.
export function forgetEdits() {
  delete $('pgn').dataset.edited;
  delete $('fen').dataset.edited;
  filled.clear();
}

export function say(text) {
  $('message').textContent = text;
}

// What a typed move met, beside the box it was typed in (on a phone, far from the message),
// scrolled into view.
export function sayBesideMoveBox(text) {
  $('move-message').textContent = text;
  if (text) scrollIntoWindow($('move-message'));
}

// The window scrolled just enough to show element whole. Not scrollIntoView: Firefox does
// that again after later changes of the layout, pulling the page back from where the person
// (or a script) has scrolled it since.
function scrollIntoWindow(element) {
  const { top, bottom } = element.getBoundingClientRect();
  if (bottom > innerHeight) window.scrollBy(0, Math.min(top, bottom - innerHeight));
  else if (top < 0) window.scrollBy(0, top);
}

// Why the board took no move, in the status, which stays in view.
export function sayOnBoard(text) {
  $('board-message').textContent = text;
  $('board-message').hidden = !text;
}

// Tells screen readers what happened.
export function announce(text) {
  $('announcer').textContent = text;
}

// The engine's last search, summed up for a player (its move in SAN, when it is one); its
// root moves folded away. null: no search yet in this game.
export function showSearch(result, san = null) {
  const summary = $('search-summary');
  if (!result) {
    delete summary.dataset.bestmove;
    summary.textContent = 'No move yet in this game.';
    $('currmoves').textContent = '';
    $('search-details').hidden = true;
    return;
  }
  summary.dataset.bestmove = result.bestmove;
  const time = Math.max(1, Math.round(result.milliseconds));
  const count = result.currmoves.length;
  summary.textContent = san
    ? `Morvane played ${san} (${result.bestmove}), chosen in ${time} ms from the ${count} moves it looked at.`
    : `Morvane answered ${result.bestmove} after ${time} ms, from the ${count} moves it looked at.`;
  $('currmoves').textContent = result.currmoves.join(' ');
  $('search-details').hidden = false;
}

// Morvane's latest move ({ san, uci }, view.js) when no search of it is known here (the game
// was opened, or the page reloaded): null when it has made none yet.
export function showPlayedMove(move) {
  showSearch(null);
  if (!move) return;
  const summary = $('search-summary');
  summary.dataset.bestmove = move.uci;
  summary.textContent = `Morvane's last move was ${move.san} (${move.uci}); how it chose its next one shows here.`;
}

// The status of a game that the page has just changed to, until it is drawn with the board
// settled: never the words of the game before (its end, say).
export function statusOfChange() {
  $('status-text').textContent = 'Setting up the board…';
}

// The engine prints its board after each position command: it must show the page's own,
// placement (a FEN's first field). null: not asked in this game yet.
export function showEngineBoard(lines, placement) {
  const check = $('board-check');
  if (!lines) {
    $('engine-board').textContent = '';
    check.textContent = 'Morvane has not been asked for a move in this game yet.';
    check.className = '';
    return;
  }
  $('engine-board').textContent = lines.map((line) => line.replace(/^info string ?/, '')).join('\n');
  const shown = placementOfBoardLines(lines);
  if (shown === placement) {
    check.textContent = 'Before its move, Morvane\'s board was the same as this page\'s.';
    check.className = 'agree';
  } else {
    check.textContent = 'Before its move, Morvane\'s board differed from this page\'s: ' +
      `it showed ${shown ?? 'no board'}, the page had ${placement}.`;
    check.className = 'differ';
  }
}

// Copies text to the clipboard, saying so; what names it in the sentence.
export async function copy(text, what) {
  try {
    await navigator.clipboard.writeText(text);
    say(`${what} copied.`);
  } catch {
    say(`${what} could not be copied; select it and copy it by hand.`);
  }
}

// Offers text as a download named name.
export function download(text, name, type) {
  const url = URL.createObjectURL(new Blob([text], { type }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
}

// The sentence while the browser does not keep the game (null: it does again).
export function drawStorage(unkept) {
  $('storage-warning').hidden = !unkept;
  $('storage-text').textContent = unkept ?? '';
}
