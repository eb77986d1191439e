// The games as .pgn files: the tab's game, one game of the list, and every game at once.
import { $ } from './dom.js';
import { download, say } from './draw.js';
import { pgnFile, pgnFileOfRecord } from './records.js';
import { listGames, readItem, readStored } from './saved.js';

/** @typedef {import('./state.js').Page} Page */

const today = () => new Date().toISOString().slice(0, 10);

/** @type {(page: Page, item: { record: object }) => string | null} */
const pgnOfItem = ({ engine }, item) => pgnFileOfRecord(item.record, engine.name);

// The game of the list's item key as a .pgn file; an item that cannot be read, as its text.
/** @param {Page} page @param {string} key */
export function downloadItem(page, key) {
  const item = readStored(key);
  if (!item || item.refused) return;
  const pgn = item.record && pgnOfItem(page, item);
  if (pgn) download(pgn, `morvane-${item.record.created.slice(0, 10)}.pgn`, 'application/x-chess-pgn');
  else download(item.text, `morvane-kept-game-${today()}.txt`, 'text/plain');
}

// Every game as one PGN file: those in the list, those the browser refused to keep, and the
// one deleted a moment ago while the browser refuses to put it back.
/** @param {Page} page */
export function downloadAll(page) {
  const { state, scope, keeper, engine } = page;
  const listed = listGames(scope);
  const deleted = state.deleted?.text ? readItem(state.deleted.text) : {};
  const items = [...(listed.refused ? [] : listed), ...(deleted.record ? [deleted] : [])];
  const unkept = keeper.unkeptGames();
  if (items.length === 0 && unkept.length === 0) {
    say('There is no kept game to download yet.');
    return;
  }
  const dates = { engineName: engine.name };
  const pgns = [
    ...unkept.map((game) => pgnFile(game, { ...dates, today: game.created.slice(0, 10).replaceAll('-', '.') })),
    ...items.filter((item) => item.record).map((item) => pgnOfItem(page, item)).filter(Boolean),
  ];
  download(pgns.join('\n'), `morvane-games-${today()}.pgn`, 'application/x-chess-pgn');
  const unreadable = items.length + unkept.length - pgns.length;
  $('games-message').textContent = `${pgns.length} games saved as one PGN file.` +
    (unreadable ? ` ${unreadable} that could not be read are downloaded one by one from the list.` : '');
  $('undo-delete').hidden = !state.deleted;
}

// The game as a .pgn file, dated today.
/** @param {Page} page */
export function savePgn({ state, engine }) {
  const name = `morvane-${today()}.pgn`;
  download(pgnFile(state.game, { today: today().replaceAll('-', '.'), engineName: engine.name }), name,
    'application/x-chess-pgn');
  say(`The game is saved as ${name}.`);
}
