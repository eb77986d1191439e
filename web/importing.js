// Games from PGN text into the list of games: every game of the text that the list does not
// hold yet is kept (saved.js) as a record of its own (game.js's recordOfPgn), a game already
// there is recognised (game.js's identityOf) and not kept twice, and a game that cannot be
// played is told with its number. Large texts are read and kept a piece at a time (pgn.js),
// so that the page goes on answering, with the share done told as it goes.
import { identityOf, newGameId, recordOfPgn } from './game.js';
import { nextTask, readPgnInPieces } from './pgn.js';
import { listGames, writeGame } from './saved.js';

// How the work is shared out for onProgress: reading the text, then keeping the games.
const READING = 0.8;
const FULL = 'The browser\'s storage for this page is full, so the games after those are not kept: ' +
  'delete old games in the list (download them first), then load the file again; the games kept already are ' +
  'recognised and not added twice.';

// Reads text as PGN and keeps its new games in the list at scope: { read, chosen, added,
// already, problems, comments, variations, refused }: how many games were read and chosen,
// the records kept (in the order of the text), the records of the list that were the same as
// games chosen, the sentences for the games that could not be played, how many comments (with
// NAGs) and variations were read past, and the browser's sentence when it stopped keeping
// games (its storage full), else null. onProgress(share done, 0 to 1) follows the work;
// choose(games), when the text holds several, gives (a promise of) those to keep.
/**
 * @param {string} scope @param {string} text
 * @param {{ onProgress?: (share: number) => void, sliceMs?: number, choose?: (games: object[]) => object[] | Promise<object[]> }} [options]
 */
export async function importPgn(scope, text, { onProgress = () => {}, sliceMs = 12, choose = (games) => games } = {}) {
  const { games: read, problems } = await readPgnInPieces(text, { sliceMs, onProgress: (share) => onProgress(share * READING) });
  const games = read.length > 1 ? await choose(read) : read;
  const outcome = {
    read: read.length, chosen: games.length, added: [], already: [], problems: problems.map((game) => game.problem),
    refused: null,
    comments: games.reduce((sum, game) => sum + game.comments, 0),
    variations: games.reduce((sum, game) => sum + game.variations, 0),
  };
  const listed = listGames(scope);
  if (listed.refused) return { ...outcome, refused: listed.refused };
  const known = new Map(listed.filter((item) => item.record).map((item) => [identityOf(item.record), item.record]));
  // The games of one text are changed at the same moment, and named in its order, so that the
  // list, which shows the newest change first and then by name, shows them as the text has them.
  const now = new Date(), batch = newGameId(now.getTime());
  let started = performance.now();
  for (const [index, game] of games.entries()) {
    const record = recordOfPgn(game, { id: `${batch}-${String(index).padStart(6, '0')}`, created: now.toISOString() });
    const identity = identityOf(record);
    if (known.has(identity)) {
      outcome.already.push(known.get(identity));
      continue;
    }
    const written = writeGame(scope, record, null, now.toISOString());
    if (written.refused) return { ...outcome, refused: written.full ? FULL : written.refused };
    known.set(identity, record);
    outcome.added.push(record);
    if (performance.now() - started >= sliceMs) {
      onProgress(READING + (1 - READING) * (index + 1) / games.length);
      await nextTask();
      started = performance.now();
    }
  }
  onProgress(1);
  return outcome;
}

// What an import came to, in sentences for the person.
export function importSentences({ read, chosen = read, added, already, problems, comments, variations, refused }) {
  const count = (n, what) => `${n.toLocaleString('en')} ${what}${n === 1 ? '' : 's'}`;
  const said = [];
  if (read === 0 && problems.length === 0) said.push('No game was found in that text.');
  else if (read > 0 && chosen === 0) said.push(`${count(read, 'game')} read, none chosen: nothing was added to your list.`);
  else if (read > 0) {
    said.push(`${count(read, 'game')} read${chosen < read ? `, ${chosen.toLocaleString('en')} chosen` : ''}: ` +
      `${added.length.toLocaleString('en')} added to your list` +
      (already.length ? `, ${already.length.toLocaleString('en')} already in it.` : '.'));
  }
  if (comments || variations) {
    said.push(`Their ${[comments && 'comments', variations && 'variations'].filter(Boolean).join(' and ')} ` +
      'are not kept: the list keeps the moves and the tags.');
  }
  if (problems.length) {
    const shown = problems.slice(0, 3).join(' ');
    const more = problems.length > 3 ? ` And ${count(problems.length - 3, 'more game')} could not be read.` : '';
    said.push(read === 0 ? `That PGN could not be read: ${shown}${more} The game is unchanged.` : `${shown}${more}`);
  }
  if (refused) said.push(refused);
  return said.join(' ');
}

// The text of a PGN file: UTF-8 as files are written today, else Windows-1252 (Latin-1), as
// older archives are.
export async function textOfFile(file) {
  const bytes = await file.arrayBuffer();
  try {
    return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
  } catch {
    return new TextDecoder('windows-1252').decode(bytes);
  }
}
