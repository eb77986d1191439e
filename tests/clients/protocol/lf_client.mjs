// A session through a client that reads only LF as a line end, as fastchess and GNOME Chess
// do: @lubert/node-uci-engine (npm) splits the engine's output on LF and compares whole
// lines, so to it "uciok\r" is not "uciok". Through it, morvane-lf starts (uci, uciok,
// isready, readyok) and plays both sides of a game from the start position, every move
// checked by chess.js and every bestmove line a bare move text. The CR LF engine, given the
// same client, never gets past "uci": that is what morvane-lf is for.
//
// Usage: node lf_client.mjs MORVANE-LF MORVANE
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { after, test } from 'node:test';
import { Chess } from 'chess.js';

const { Engine } = createRequire(import.meta.url)('@lubert/node-uci-engine');
const [lfEngine, crlfEngine] = process.argv.slice(2);
const quiet = { debug() {}, log() {}, info() {}, warn() {}, error() {} };

// Whether the client gets the engine through uci and isready within the time given.
function starts(engine, milliseconds) {
  return new Promise((resolve) => {
    const timer = setTimeout(() => resolve(false), milliseconds);
    engine.start(() => {
      clearTimeout(timer);
      resolve(true);
    });
  });
}

// The engine's bestmove line for the position, as the client read it.
function bestmoveLine(engine, fen) {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`no bestmove for ${fen}`)), 20000);
    const stop = engine.on('output', (event) => {
      if (!event.getOutput().startsWith('bestmove')) return;
      clearTimeout(timer);
      stop();
      resolve(event.getOutput());
    });
    engine.go({ fen }, { depth: 5 });
  });
}

const game = new Chess();

test('morvane-lf answers uci and isready through the client and plays 40 plies, each a bare legal move', async () => {
  const lf = new Engine(lfEngine, quiet);
  assert.ok(await starts(lf, 10000), 'morvane-lf answers uci and isready through the client');
  while (!game.isGameOver() && game.history().length < 40) {
    const line = await bestmoveLine(lf, game.fen());
    const match = /^bestmove ([a-h][1-8])([a-h][1-8])([qrbn]?)$/.exec(line);
    assert.ok(match, `a bare move text: ${JSON.stringify(line)}`);
    game.move({ from: match[1], to: match[2], promotion: match[3] || undefined });  // throws if illegal
  }
  lf.quit();
  lf.destroy();
});

test('the CR LF engine never gets past "uci" through this client', async () => {
  const crlf = new Engine(crlfEngine, quiet);
  assert.equal(await starts(crlf, 2000), false, 'the CR LF engine is not understood by this client');
  crlf.destroy();
});

after(() => console.log(`summary: @lubert/node-uci-engine read ${game.history().length} bare bestmove lines ` +
  'from morvane-lf, all legal; with CR LF it never got past "uci"'));
