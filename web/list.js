// The list of kept games as the page draws it ("Your games"): a search, filters and an order
// above it (archive.js picks the games), the games that match drawn a page at a time as the
// list scrolls, and each game's entry drawn again only when that game changes. An entry is
// moved, never made again, so a control in it keeps the focus; a control that goes hands the
// focus to its neighbour.
//
// The list reads the browser's storage once, when the page loads; after that only the item
// that changed (kept, deleted, put back, or changed by another tab).
import { ANY, Archive } from './archive.js';
import { readStored } from './saved.js';

const PAGE = 40;  // entries drawn at first, and again each time the list is scrolled to its end
const $ = (id) => document.getElementById(id);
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
// their game changed, moved where another goes, taken out when they no longer belong.
function drawList() {
  const list = $('games');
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
    takeOut(next);
    next = after;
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

// Takes element out of the list; a control of it that had the focus hands it to the same
// control of the entry that takes its place, or of the one before, or to the list's heading.
function takeOut(element) {
  const focused = element.contains(document.activeElement) ? document.activeElement : null;
  const neighbour = element.nextElementSibling ?? element.previousElementSibling;
  drawn.delete(element.dataset.key);
  element.remove();
  if (!focused) return;
  const same = neighbour?.querySelector(`button[data-action="${focused.dataset.action}"]:not([hidden])`);
  (same ?? neighbour?.querySelector('button:not([hidden])') ?? $('games-heading')).focus();
}

let template = null;
function entryElement() {
  if (!template) {
    template = document.createElement('li');
    template.className = 'entry';
    const part = (name, tag = 'span') => {
      const made = document.createElement(tag);
      made.className = name;
      return made;
    };
    const mark = part('mark');
    mark.append(part('symbol'), part('word'));
    const detail = part('detail');
    detail.append(part('result'), ' · ', part('length'), ' · ', part('opening'));
    const actions = part('actions');
    const here = part('here', 'strong');
    here.textContent = 'This game';
    actions.append(here, ...['open', 'download', 'delete'].map((action) => {
      const button = document.createElement('button');
      button.type = 'button';
      button.dataset.action = action;
      return button;
    }));
    template.append(mark, part('players'), part('when'), detail, actions);
  }
  return template.cloneNode(true);
}

const BUTTONS = { open: 'Open', download: 'Download', delete: 'Delete' };

// Writes entry's words, mark and buttons into its element.
function fill(element, entry) {
  element.entry = entry;
  element.dataset.key = entry.key;
  const here = entry.id !== null && entry.id === current;
  element.dataset.outcome = entry.unreadable ? 'unreadable' : entry.outcome;
  element.toggleAttribute('aria-current', here);
  const text = (name, words) => {
    const part = element.querySelector(`.${name}`);
    if (part.textContent !== words) part.textContent = words;
  };
  const [title, ...rest] = entry.unreadable?.split(', kept as it is: ') ?? [];
  text('symbol', entry.unreadable ? '!' : entry.mark);
  text('word', entry.unreadable ? 'Unread' : entry.word);
  text('players', title ?? entry.players);
  text('when', entry.unreadable ? '' : entry.when);
  text('result', entry.unreadable ? `Kept as it is: ${rest.join('')}` : entry.result);
  text('length', entry.unreadable ? '' : entry.length);
  text('opening', entry.unreadable ? '' : entry.opening);
  element.querySelector('.here').hidden = !here;
  const named = entry.unreadable ? title : `${entry.players}, ${entry.when}, ${entry.result}`;
  for (const button of element.querySelectorAll('button')) {
    const { action } = button.dataset;
    button.dataset.key = entry.key;
    if (entry.id) button.dataset.id = entry.id;
    else delete button.dataset.id;
    const gone = (action === 'open' && (here || !entry.id)) || (action === 'delete' && here);
    if (gone && button === document.activeElement) element.querySelector('[data-action="download"]').focus();
    button.hidden = gone;
    // The visible words come first in the button's name, so that a voice user can say them.
    const words = BUTTONS[action];
    if (button.textContent !== words) button.textContent = words;
    button.setAttribute('aria-label', `${words}: ${named}`);
  }
}

// How many games there are, how many match, and the way to draw more of them.
function drawCount() {
  const total = archive.size, matching = archive.matching.length, drawnCount = Math.min(shown, matching);
  $('games-empty').hidden = total > 0;
  $('games-find').hidden = total === 0;
  const filtered = Object.entries(archive.choice).some(([name, value]) => name !== 'order' && value !== ANY[name]);
  $('games-count').textContent = total === 0 ? ''
    : !filtered ? `${count(total)}.`
    : matching === 0 ? `No game of the ${count(total)} matches.` : `${count(matching, 'match')} of ${count(total)}.`;
  const more = $('games-more');
  more.hidden = drawnCount >= matching;
  more.textContent = `Show ${Math.min(PAGE, matching - drawnCount)} more (${drawnCount.toLocaleString('en')} of ` +
    `${matching.toLocaleString('en')} shown)`;
}

const count = (number, verb = '') => `${number.toLocaleString('en')} ${number === 1 ? 'game' : 'games'}${verb
  ? ` ${number === 1 ? `${verb}es` : verb}` : ''}`;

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
