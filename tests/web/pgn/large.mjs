// A large PGN file, made rather than kept: about 5 MB of some 9,000 games, as an archive
// of a club's games is, drawn from the famous games of this folder, each under its own
// players, date and round, with a comment now and then and clock comments in some games.
// Usage: node large.mjs [GAMES] > large.pgn (tests import largePgn()).
import fs from 'node:fs';

const folder = new URL('./', import.meta.url);
const movetexts = ['famous.pgn', 'kasparov_topalov.pgn'].flatMap((file) =>
  fs.readFileSync(new URL(file, folder), 'utf8').split(/\n\n(?=\[)/).map((game) => {
    const [, moves] = game.split(/\n\n/);
    return moves.trim().replace(/\s+/g, ' ').replace(/ (1-0|0-1|1\/2-1\/2|\*)$/, '');
  }));

// The words of a movetext with a clock comment after each move.
const clocked = (movetext) => movetext.split(' ').map((word, index) =>
  (/^\d+\.$/.test(word) ? word : `${word} { [%clk 0:0${9 - (index % 9)}:${String(index % 60).padStart(2, '0')}] }`)).join(' ');

// The text of count games, the same text for the same count.
export function largePgn(count = 9000) {
  const games = [];
  for (let i = 0; i < count; i++) {
    const movetext = movetexts[i % movetexts.length];
    const day = String(1 + (i % 28)).padStart(2, '0'), month = String(1 + (Math.floor(i / 28) % 12)).padStart(2, '0');
    const moves = i % 20 === 7 ? clocked(movetext) : i % 5 === 3 ? movetext.replace(' ', ' {A comment by the club.} ') : movetext;
    // Kasparov–Topalov ends by resignation; the others by mate.
    games.push([
      `[Event "Club archive"]`, `[Site "Springfield"]`, `[Date "${2000 + (i % 25)}.${month}.${day}"]`, `[Round "${i + 1}"]`,
      `[White "Member ${i % 97}"]`, `[Black "Member ${(i * 7 + 3) % 97}"]`, '[Result "1-0"]', '', `${moves} 1-0`, '',
    ].join('\n'));
  }
  return `${games.join('\n')}`;
}

if (import.meta.url === `file://${process.argv[1]}`) process.stdout.write(largePgn(Number(process.argv[2]) || undefined));
