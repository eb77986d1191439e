// The list of kept games as the page draws it ("Your games"): a search, filters and an order
// above it (archive.js picks the games), the games that match drawn a page at a time as the
// list scrolls, and each game's entry drawn again only when that game changes. An entry is
// moved, never made again, so a control in it keeps the focus; a control that goes hands the
// focus to its neighbour.
//
// The list reads the browser's storage once, when the page loads; after that only the item
// that changed (kept, deleted, put back, or changed by another tab).
import { $ } from './dom.js';
import { ANY, Archive } from './archive.js';
import { readStored } from './saved.js';

const PAGE = 40;  // entries drawn at first, and again each time the list is scrolled to its end
const archive = new Archive();
const drawn = new Map();  // key: the entry's element, which knows its entry (element.entry)
let current = null;       // the tab's game's id
let shown = PAGE;

// Every kept item (saved.js's listGames), and the tab's game.
export function showGames(items, currentId = current) {
  archive.load(items);
  current = currentId;
  for (const element of drawn.values()) element.entry = null;  // each is filled again
  drawList();
}

// The kept item key changed: it alone is read again and its entry drawn again (or taken out).
export function gameChanged(key) {
  const stored = readStored(key);
  if (stored?.refused) return;  // the entry stays as it was
  archive.put(key, stored);
  drawList();
}

// The tab plays game id from now on: its entry is marked so.
export function markCurrent(id) {
  if (id === current) return;
  const before = current;
  current = id;
  for (const element of [...drawn.values()].filter((drawnOne) => [before, id].includes(drawnOne.entry?.id))) {
    fill(element, element.entry);
  }
}

// The kept games, the newest change first, as the list holds them: for the page's other
// questions (the latest unfinished game, the whole list as PGN), without reading them again.
export const listedEntries = () => archive.entries();

// --- Drawing --------------------------------------------------------------------------------

// The entries of the games that match, up to shown, in order: made once, filled again when
// their game changed, moved where another goes, taken out when they no longer belong. A
// control that had the focus in an entry taken out hands it to the same control of the entry
// now in its place (or the last one), else to the list's heading.
function drawList() {
  const list = $('games');
  const focused = list.contains(document.activeElement) ? document.activeElement : null;
  const place = focused ? [...list.children].indexOf(focused.closest('li')) : -1;
  let next = list.firstElementChild;
  for (const entry of archive.matching.slice(0, shown)) {
    let element = drawn.get(entry.key);
    if (!element) {
      element = entryElement();
      drawn.set(entry.key, element);
    }
    if (element.entry !== entry) fill(element, entry);
    if (element === next) next = next.nextElementSibling;
    else move(list, element, next);
  }
  while (next) {
    const after = next.nextElementSibling;
    drawn.delete(next.dataset.key);
    next.remove();
    next = after;
  }
  if (focused && !focused.isConnected) {
    const instead = list.children[Math.min(place, list.children.length - 1)];
    (instead?.querySelector(`[data-action="${focused.dataset.action}"]:not([hidden])`) ??
      instead?.querySelector('button:not([hidden])') ?? $('games-heading')).focus();
  }
  drawCount();
}

// Puts element before next in list, keeping the focus of a control in it.
function move(list, element, next) {
  if (element.isConnected && list.moveBefore) {
    list.moveBefore(element, next);
    return;
  }
  const focused = element.contains(document.activeElement) ? document.activeElement : null;
  list.insertBefore(element, next);
  focused?.focus({ preventScroll: true });
}

// An entry: a button that opens its game, holding the result's mark, the players and the
// date, and the result, length and first moves; beside it the buttons to download and delete.
// Its parts are kept on it (element.parts) for fill.
let template = null;
function entryElement() {
  if (!template) {
    const part = (name, tag = 'span') => {
      const made = document.createElement(tag);
      made.className = name;
      return made;
    };
    const button = (action, words) => {
      const made = /** @type {HTMLButtonElement} */ (part(action, 'button'));
      made.type = 'button';
      made.dataset.action = action;
      made.textContent = words;
      return made;
    };
    const mark = part('mark');
    mark.append(part('symbol'), ' ', part('word'));  // spaces, for the words read aloud
    const here = part('here');
    here.textContent = 'This game';
    const detail = part('detail');  // its parts apart with " · " (style.css)
    detail.append(here, part('when'), part('result'), part('length'), part('named'), part('opening'));
    const open = button('open', '');
    open.append(mark, ' ', part('players'), ' ', detail);
    const actions = part('actions');
    actions.append(button('download', 'Download'), button('delete', 'Delete'));
    template = part('entry', 'li');
    template.append(open, actions);
  }
  const element = template.cloneNode(true);
  element.parts = Object.fromEntries(['symbol', 'word', 'players', 'here', 'when', 'result', 'length', 'named', 'opening', 'open',
    'download', 'delete'].map((name) => [name, element.querySelector(`.${name}`)]));
  return element;
}

// Each write only when it changes something, so that an entry drawn again as it was costs nothing.
const setText = (node, words) => {
  if (node.textContent !== words) node.textContent = words;
};
const setAttribute = (node, name, value) => {
  if (node.getAttribute(name) !== value) node.setAttribute(name, value);
};
const setHidden = (node, hidden) => {
  if (node.hidden !== hidden) node.hidden = hidden;
};

// Writes entry's words, mark and buttons into its element. The tab's own game, and one that
// cannot be read, cannot be opened (their button says so and keeps the focus it has); the tab's
// own game cannot be deleted.
function fill(element, entry) {
  element.entry = entry;
  const { parts } = element;
  const here = entry.id !== null && entry.id === current;
  element.dataset.key = entry.key;
  element.dataset.outcome = entry.unreadable ? 'unreadable' : entry.outcome;
  element.toggleAttribute('aria-current', here);
  const [title, ...rest] = entry.unreadable?.split(', kept as it is: ') ?? [];
  setText(parts.symbol, entry.unreadable ? '!' : entry.mark);
  setText(parts.word, entry.unreadable ? 'Unread' : entry.word);
  setText(parts.players, title ?? entry.players);
  setText(parts.when, entry.unreadable ? '' : entry.when);
  setText(parts.result, entry.unreadable ? `Kept as it is: ${rest.join('')}` : entry.result);
  setText(parts.length, entry.unreadable ? '' : entry.length);
  setText(parts.opening, entry.unreadable ? '' : entry.opening);
  setText(parts.named, entry.named ?? '');
  if (!entry.unreadable && entry.named === null) nameLater(element);
  setHidden(parts.here, !here);
  for (const button of [parts.open, parts.download, parts.delete]) {
    button.dataset.key = entry.key;
    if (entry.id) button.dataset.id = entry.id;
    else delete button.dataset.id;
  }
  setAttribute(parts.open, 'aria-disabled', String(here || !entry.id));
  if (here && parts.delete === document.activeElement) parts.open.focus();
  setHidden(parts.delete, here);
  // Each button's name starts with its visible words, so that a voice user can say them.
  const named = entry.unreadable ? title : `${entry.players}, ${entry.when}, ${entry.result}`;
  for (const button of [parts.download, parts.delete]) setAttribute(button, 'aria-label', `${button.textContent}: ${named}`);
}

// The opening's name of a game whose record names none (kept before records named it): found
// by namer(record) ('' for none, or while the table of openings is not there), for the entries
// drawn alone, a few at a time while the page is idle, since each one plays its game again.
/** @type {(record: object) => string} */
let namer = () => '';
const unnamed = new Set();
let naming = null;
/** @type {(work: (deadline: { timeRemaining(): number }) => void) => unknown} */
const whenIdle = globalThis.requestIdleCallback ?? ((work) => setTimeout(() => work({ timeRemaining: () => 8 }), 50));

export function nameOpenings(name) {
  namer = name;
}

// The table of openings is there: the entries drawn without a name are named now.
export function openingsArrived() {
  for (const element of drawn.values()) if (element.entry && element.entry.named === null) nameLater(element);
}

function nameLater(element) {
  unnamed.add(element);
  naming ??= whenIdle(nameSome);
}

function nameSome(deadline) {
  naming = null;
  for (const element of unnamed) {
    if (deadline.timeRemaining() < 2) break;
    unnamed.delete(element);
    if (element.isConnected && element.entry?.named === null) setText(element.parts.named, namer(element.entry.record));
  }
  if (unnamed.size) naming = whenIdle(nameSome);
}

// How many games there are, how many match, and the way to draw more of them.
function drawCount() {
  const total = archive.size, matching = archive.matching.length, drawnCount = Math.min(shown, matching);
  setHidden($('games-empty'), total > 0);
  setHidden($('games-find'), total === 0);
  const filtered = Object.entries(archive.choice).some(([name, value]) => name !== 'order' && value !== ANY[name]);
  setText($('games-count'), total === 0 ? '' : !filtered ? `${count(total)}.`
    : `${matching === 0 ? 'None' : NUMBER.format(matching)} of ${count(total)} ${matching === 1 ? 'matches' : 'match'}.`);
  setHidden($('games-box'), matching === 0);
  setHidden($('games-more'), drawnCount >= matching);
  setText($('games-more'), `Show ${Math.min(PAGE, matching - drawnCount)} more (${NUMBER.format(drawnCount)} of ` +
    `${NUMBER.format(matching)} shown)`);
}

// Numbers as English writes them ("1,500"): one formatter, drawn with at every keep, where a
// toLocaleString would make one each time.
const NUMBER = new Intl.NumberFormat('en');
const count = (number) => `${NUMBER.format(number)} ${number === 1 ? 'game' : 'games'}`;

function showMore() {
  shown += PAGE;
  drawList();
}

// The search, filters and order: the list shows the games they pick from its start.
function choose() {
  archive.choose({
    search: $('games-search').value, result: $('games-result').value, side: $('games-side').value,
    state: $('games-state').value, order: $('games-order').value,
  });
  shown = PAGE;
  $('games-box').scrollTop = 0;
  drawList();
}

// The search, the filters, the order and the More button, listened to; called once, when the
// page starts.
export function listenToFinding() {
  let typing = null;
  $('games-search').addEventListener('input', () => {
    clearTimeout(typing);
    typing = setTimeout(choose, 100);
  });
  $('games-find').addEventListener('change', (event) => {
    if (event.target.tagName === 'SELECT') choose();
  });
  $('games-find').addEventListener('submit', (event) => {
    event.preventDefault();
    clearTimeout(typing);
    choose();
  });
  // More games are drawn when the end of those drawn comes into view, or the button is pressed
  // (the focus then goes to the first game drawn).
  $('games-more').addEventListener('click', () => {
    const first = Math.min(shown, archive.matching.length);
    showMore();
    drawn.get(archive.matching[first]?.key)?.querySelector('button:not([hidden])')?.focus();
  });
  const ending = new IntersectionObserver((seen) => {
    if (!seen.some((one) => one.isIntersecting)) return;
    showMore();
    ending.unobserve($('games-more'));  // observed afresh, it is told again while it is in view
    ending.observe($('games-more'));
  });
  ending.observe($('games-more'));
}
