// The page to play Morvane, in the browser that MORVANE_BROWSER names (support/browser.mjs), used as a player uses it, under
// Node.js's own test runner: playing (play.mjs), the list of games (games.mjs, archive.mjs), what is heard
// and seen beside the game (heard.mjs), the players' material, the opening, the hint, the review,
// the clock and the themes (beside.mjs), the page as a site serves it (site.mjs), a page that
// stays still under a finger and forgives (still.mjs), and PGN in and out (pgn.mjs). The
// harness, with its checks after every move, is player.mjs. Screenshots at six sizes, light and dark, are left in SCREENSHOT-FOLDER for a
// person to look at.
//
// Usage: node browser_page.mjs WEB-FOLDER SCREENSHOT-FOLDER
//   (node --test-name-pattern=PART browser_page.mjs ... runs the cases whose names match)
import { after } from 'node:test';
import { session, openContexts, site, stats } from './player.mjs';

await import('./play.mjs');
await import('./games.mjs');
await import('./archive.mjs');
await import('./heard.mjs');
await import('./beside.mjs');
await import('./site.mjs');
await import('./integrity.mjs');
await import('./still.mjs');
// Last: its file of 9,000 games loads the browser more than any other case, which would make
// the timing of the cases after it another than theirs.
await import('./pgn.mjs');

after(async () => {
  for (const context of openContexts) {
    if (context !== session.browser.defaultBrowserContext()) await context.close().catch(() => {});
  }
  await session.close();
  site.close();
  const median = (values) => {
    const sorted = values.filter((ms) => ms !== undefined && ms !== null).sort((a, b) => a - b);
    return sorted.length
      ? `median ${sorted[sorted.length >> 1].toFixed(0)} ms (${sorted.map((ms) => ms.toFixed(0)).join(', ')})` : 'not measured';
  };
  console.log(`summary: ${stats.games} games, ${stats.personMoves} person moves, ${stats.engineMoves} ` +
    `engine moves, ${stats.checks} positions checked against chess.js; axe-core: ${stats.axe ?? 'not run'}; ` +
    `page load to a ready engine: ${median(stats.readyMs)}; to a board that takes a move: ${median(stats.acceptingMs)}`);
});
