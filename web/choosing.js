// The games of a PGN holding several, offered to the person before they go into the list: a
// dialog lists each (its number, players, event, date and result), every one ticked, with All
// and None; "Add the chosen games" keeps the ticked ones, Cancel (or Escape) none. The words
// come from the PGN, so they reach the page as text only.

import { $ } from './dom.js';
import { nextTask } from './pgn.js';


// A game read from a PGN (pgn.js's playedGame) in words for the choice.
function gameWords({ number, tags }) {
  const named = (value) => (value && value !== '?' ? value : null);
  const players = `${named(tags.White) ?? '?'} – ${named(tags.Black) ?? '?'}`;
  const result = (tags.Result ?? '*').replace('*', 'in progress').replace('1/2-1/2', '½–½').replace('-', '–');
  const rest = [named(tags.Event), named(tags.Date?.replace(/\.\?\?/g, '')), result].filter(Boolean);
  return `${number}. ${players} · ${rest.join(' · ')}`;
}

// How many games' lines are drawn at a time, the page given back in between.
const PAGE = 250;

function choiceItem(game, index, ticked) {
  const item = document.createElement('li');
  const label = document.createElement('label');
  const box = document.createElement('input');
  box.type = 'checkbox';
  box.checked = ticked[index];
  box.dataset.index = index;
  label.append(box, ` ${gameWords(game)}`);
  item.append(label);
  return item;
}

// Asks which of games to keep: a promise of the chosen games, in their order (none when the
// person cancels). The games' lines are drawn a page at a time, so that thousands of them
// open at once; those not drawn yet are chosen as All or None left them.
export function chooseGames(games) {
  const dialog = $('pgn-choice'), list = $('pgn-choice-list');
  const ticked = games.map(() => true);
  let open = true;
  $('pgn-choice-heading').textContent = `${games.length.toLocaleString('en')} games in that PGN`;
  const tell = () => {
    const count = ticked.filter(Boolean).length;
    $('pgn-choice-count').textContent = `${count.toLocaleString('en')} chosen`;
    $('pgn-choice-add').disabled = count === 0;
  };
  const tickAll = (value) => {
    ticked.fill(value);
    for (const box of list.querySelectorAll('input[type="checkbox"]')) /** @type {HTMLInputElement} */ (box).checked = value;
    tell();
  };
  list.onchange = (event) => {
    const box = /** @type {HTMLInputElement} */ (event.target);
    ticked[box.dataset.index] = box.checked;
    tell();
  };
  $('pgn-choice-all').onclick = () => tickAll(true);
  $('pgn-choice-none').onclick = () => tickAll(false);
  list.replaceChildren();
  (async () => {
    for (let at = 0; at < games.length && open; at += PAGE) {
      list.append(...games.slice(at, at + PAGE).map((game, index) => choiceItem(game, at + index, ticked)));
      await nextTask();
    }
  })();
  tell();
  dialog.returnValue = '';
  dialog.showModal();
  return new Promise((resolve) => {
    dialog.addEventListener('close', () => {
      open = false;
      list.replaceChildren();
      resolve(dialog.returnValue === 'add' ? games.filter((game, index) => ticked[index]) : []);
    }, { once: true });
  });
}
