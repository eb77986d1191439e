// The engine behind polyglot, the adapter that xboard-style GUIs use for UCI engines.
// We speak the xboard protocol to polyglot: a game is set up in force mode with the
// opponent castling, taking en passant and under-promoting, and at several points the
// engine is asked to move; each reply must arrive as a legal "move ..." line.
// Usage: node polyglot_adapter.mjs MORVANE [POLYGLOT]
import assert from 'node:assert/strict';
import { after, test } from 'node:test';
import { Chess } from 'chess.js';
import { Session } from '../support/engine_session.mjs';

const [enginePath, polyglotPath = 'polyglot'] = process.argv.slice(2);

// A game in which White takes en passant (e5f6) and under-promotes to a knight
// (g7h8n), Black castles long (e8c8) and White castles short (e1g1).
const line = ['e2e4', 'd7d5', 'e4e5', 'f7f5', 'e5f6', 'b8c6', 'f6g7', 'g8f6', 'g7h8n',
  'c8f5', 'g1f3', 'd8d7', 'f1e2', 'e8c8', 'e1g1'];
const checkpoints = [5, 9, 14, 15]; // after the en passant, the promotion and both castlings

const legal = [];
for (const plies of checkpoints) {
  const prefix = line.slice(0, plies);
  test(`after ${plies} plies (${prefix.at(-1)}): the move polyglot passes on is legal`, async (t) => {
    const chess = new Chess();
    for (const m of prefix) chess.move({ from: m.slice(0, 2), to: m.slice(2, 4), promotion: m[4] });
    const adapter = new Session(polyglotPath, ['-noini', '-ec', enginePath, '-log', 'false']);
    adapter.send('xboard');
    adapter.send('protover 2');
    await adapter.readUntil(/^feature .*done=1/);
    adapter.send('new');
    adapter.send('force');
    for (const m of prefix) adapter.send(`usermove ${m}`);
    adapter.send('go');
    const reply = (await adapter.readUntil(/^move /)).at(-1).slice('move '.length);
    adapter.send('quit');
    await adapter.close();
    t.diagnostic(`move ${reply}`);
    assert.doesNotThrow(() => chess.move({ from: reply.slice(0, 2), to: reply.slice(2, 4), promotion: reply[4] }),
      `"move ${reply}" is legal after ${prefix.join(' ')}`);
    legal.push(reply);
  });
}

after(() => console.log(`summary: ${checkpoints.length} moves asked through polyglot, ${legal.length} legal`));
