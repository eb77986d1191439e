// The page to play Morvane, in the browser that MORVANE_BROWSER names (support/browser.mjs), used as a player uses it, under
// Node.js's own test runner, in two parts that ctest runs side by side, each in a browser of its own:
// - game: playing (play.mjs), what is heard and seen beside the game (heard.mjs), and the players'
//   material, the opening, the hint, the review, the clock and the themes (beside.mjs);
// - site: the list of games (games.mjs, archive.mjs), the page as a site serves it (site.mjs),
//   what it keeps and plays (integrity.mjs), a page that stays still under a finger and forgives
//   (still.mjs), and PGN in and out (pgn.mjs).
// The harness, with its checks after every move, is player.mjs. Screenshots at six sizes, light and dark, are left in
// SCREENSHOT-FOLDER for a person to look at.
//
// Usage: node browser_page.mjs WEB-FOLDER SCREENSHOT-FOLDER [game|site]   (both parts without a name)
//   (node --test-name-pattern=PATTERN browser_page.mjs ... runs the cases whose names match)
import { after } from 'node:test';
import { session, openContexts, site, stats } from './player.mjs';

const PARTS = {
  game: ['./play.mjs', './heard.mjs', './beside.mjs'],
  // pgn.mjs last: its file of 9,000 games loads the browser more than any other case, which
  // would make the timing of the cases after it another than theirs.
  site: ['./games.mjs', './archive.mjs', './site.mjs', './integrity.mjs', './still.mjs', './pgn.mjs'],
};
// The browser and the test server, which would keep the process alive after a failure.
async function closeAll() {
  for (const context of openContexts) {
    if (context !== session.browser.defaultBrowserContext()) await context.close().catch(() => {});
  }
  await session.close();
  site.close();
}

const part = process.argv[4];
try {
  if (part !== undefined && !(part in PARTS)) throw new Error(`browser_page.mjs: no part "${part}" (${Object.keys(PARTS).join(', ')})`);
  for (const file of part ? PARTS[part] : [...PARTS.game, ...PARTS.site]) await import(file);
} catch (error) {
  await closeAll();
  throw error;
}

after(async () => {
  await closeAll();
  const median = (values) => {
    const sorted = values.filter((ms) => ms !== undefined && ms !== null).sort((a, b) => a - b);
    return sorted.length
      ? `median ${sorted[sorted.length >> 1].toFixed(0)} ms (${sorted.map((ms) => ms.toFixed(0)).join(', ')})` : 'not measured';
  };
  console.log(`summary: ${stats.games} games, ${stats.personMoves} person moves, ${stats.engineMoves} ` +
    `engine moves, ${stats.checks} positions checked against chess.js; axe-core: ${stats.axe ?? 'not run'}; ` +
    `page load to a ready engine: ${median(stats.readyMs)}; to a board that takes a move: ${median(stats.acceptingMs)}`);
});
