// Drives the engine through node-uci, a real UCI client library, the way a Node.js
// GUI or bot would: handshake, new game, positions, searches and quit.
// Usage: node uci_client.mjs MORVANE
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { Engine } from 'node-uci';

const engine = new Engine(process.argv[2]);

test('the handshake: its name and authors, no options, isready, ucinewgame, an option it lacks', async () => {
  await engine.init();
  assert.equal(engine.id.name, 'Morvane 0.2');
  assert.equal(engine.id.author, 'Tovalind, Sewenna');
  assert.equal(engine.options.size, 0, 'the engine offers no options');
  await engine.isready();
  await engine.ucinewgame();
  await engine.setoption('Hash', '16'); // ignored, but must not upset the session
});

test('the first search announces the 20 root moves in the search order and plays e2e4', async () => {
  await engine.position('startpos');
  const result = await engine.go({ depth: 20, wtime: 1000, btime: 1000 });
  assert.equal(result.bestmove, 'e2e4');
  const currmoves = result.info.filter((i) => i.currmove).map((i) => i.currmove);
  assert.equal(currmoves.length, 20);
  assert.deepEqual(currmoves.slice(0, 4), ['g1f3', 'g1h3', 'b1a3', 'b1c3']);
});

// The arguments of go are ignored: every search is the same five plies.
const searches = [
  { position: ['startpos', ['e2e4']], go: { depth: 1 }, bestmove: 'e7e5' },
  { position: ['2r1k3/1P6/8/8/8/8/8/4K3 w - - 0 1'], go: { movetime: 100 }, bestmove: 'b7c8q' },
  { position: ['1r5k/8/8/8/8/8/7r/K7 w - - 0 1'], go: { nodes: 1000 }, bestmove: '0000' }, // stalemate
];
for (const { position, go, bestmove } of searches) {
  test(`position ${position.flat().join(' ')}, go ${JSON.stringify(go)}: bestmove ${bestmove}`, async () => {
    await engine.position(...position);
    assert.equal((await engine.go(go)).bestmove, bestmove);
  });
}

test('isready after the searches, then quit ends the process with 0', async () => {
  await engine.isready();
  const exited = new Promise((resolve) => engine.proc.once('exit', (code) => resolve(code)));
  await engine.quit();
  assert.equal(await exited, 0);
});
