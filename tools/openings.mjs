// Makes web/openings.tsv, the page's table of opening names (web/openings.js reads it), from
// lichess's chess-openings data set: the repository lichess-org/chess-openings, its files a.tsv
// to e.tsv (columns eco, name and pgn), public domain (CC0). Each of the data set's lines is
// played with chess.js, and its position named by the key of its EPD (a FEN's first four
// fields as chess.js writes them: an en passant square only where a pawn can take there, as
// the data set's own EPDs). When two lines reach one position, the first in the data set's
// order names it. Families and their positions are sorted, so that the table changes only
// where the data set does. The page's table was made from the data set's commit 51b886249b9e.
//
// Usage: node tools/openings.mjs FOLDER-WITH-A-TO-E.TSV >web/openings.tsv
import fs from 'node:fs';
import path from 'node:path';
import { Chess } from '../web/node_modules/chess.js/dist/esm/chess.js';
import { epdOf, keyOf } from '../web/openings.js';

const folder = process.argv[2];
if (!folder) {
  console.error('usage: node tools/openings.mjs FOLDER-WITH-A-TO-E.TSV >web/openings.tsv');
  process.exit(2);
}

const byKey = new Map();  // key -> { epd, named: [family, eco, variation] }
for (const volume of ['a', 'b', 'c', 'd', 'e']) {
  const [header, ...rows] = fs.readFileSync(path.join(folder, `${volume}.tsv`), 'utf8').trimEnd().split('\n');
  if (header !== 'eco\tname\tpgn') throw new Error(`${volume}.tsv: columns "${header}", not eco, name, pgn`);
  for (const row of rows) {
    const [eco, name, pgn] = row.split('\t');
    const chess = new Chess();
    chess.loadPgn(pgn);
    const epd = epdOf(chess.fen()), key = keyOf(epd);
    const [family, variation = ''] = name.split(/: (.*)/);
    if (byKey.has(key) && byKey.get(key).epd !== epd) throw new Error(`${epd} and ${byKey.get(key).epd} share a key`);
    if (!byKey.has(key)) byKey.set(key, { epd, named: [family, eco, variation] });
  }
}
const families = new Map();
for (const [key, { named: [family, eco, variation] }] of byKey) {
  if (!families.has(family)) families.set(family, []);
  families.get(family).push(`${key}\t${eco}\t${variation}`);
}
const order = (a, b) => (a < b ? -1 : a > b ? 1 : 0);
const lines = [...families.keys()].sort(order).flatMap((family) => [family, ...families.get(family).sort(order)]);
process.stdout.write(`${lines.join('\n')}\n`);
console.error(`openings: ${byKey.size} named positions in ${families.size} families`);
