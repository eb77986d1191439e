// PGN in: the games of a text (the PGN box) or of files into the list (importing.js); of
// several, those the person chooses (choosing.js); one game alone is opened.
import { chooseGames } from './choosing.js';
import { $ } from './dom.js';
import { say } from './draw.js';
import { importPgn, importSentences, textOfFile } from './importing.js';
import { showGames } from './list.js';
import { listGames } from './saved.js';
import { openKept } from './tabs.js';

/** @typedef {import('./state.js').Page} Page */

// Keeps the games of a PGN text (text(), which may take a moment, as a file's does) in the
// list, showing how far it has got after a moment. empty: what is said when the text holds
// nothing. One PGN at a time: its buttons are busy meanwhile.
/** @param {Page} page @param {() => string | Promise<string>} text @param {string} empty */
async function loadPgn(page, text, empty) {
  const buttons = [$('load-pgn'), $('open-pgn-file')];
  if (buttons[0].hasAttribute('aria-busy')) return;
  for (const button of buttons) button.setAttribute('aria-busy', 'true');
  try {
    await keepPgn(page, await text(), empty);
  } finally {
    $('pgn-progress').hidden = true;
    for (const button of buttons) button.removeAttribute('aria-busy');
  }
}

/** @param {Page} page @param {string} text @param {string} empty */
async function keepPgn(page, text, empty) {
  if (!text.trim()) {
    say(empty);
    return;
  }
  const progress = $('pgn-progress');
  const shownAfter = performance.now() + 300;
  say('Reading the PGN…');
  const outcome = await importPgn(page.scope, text, {
    onProgress(share) {
      progress.value = share;
      progress.hidden = performance.now() < shownAfter;
    },
    choose: chooseGames,
  });
  const listed = listGames(page.scope);
  showGames(listed.refused ? [] : listed);
  const only = outcome.read === 1 && !outcome.problems.length ? (outcome.added[0] ?? outcome.already[0]) : null;
  if (only) openKept(page, only.id, 'The game from the PGN', 'push');
  say(importSentences(outcome));
}

// The PGN box's Load button, and the button that opens PGN files.
/** @param {Page} page */
export function listenToPgnIn(page) {
  $('load-pgn').addEventListener('click', () => loadPgn(page, () => $('pgn').value,
    'The PGN box is empty: paste a game into it first.'));
  $('open-pgn-file').addEventListener('click', () => $('pgn-file').click());
  $('pgn-file').addEventListener('change', () => {
    const files = [...$('pgn-file').files];
    $('pgn-file').value = '';
    loadPgn(page, async () => (await Promise.all(files.map(textOfFile))).join('\n\n'), 'That file holds no game.');
  });
}
