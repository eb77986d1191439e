// Drives the engine through node-uci, a real UCI client library, the way a Node.js
// GUI or bot would: handshake, new game, positions, searches and quit.
import assert from 'node:assert/strict';
import { Engine } from 'node-uci';

const enginePath = process.argv[2];
const engine = new Engine(enginePath);

await engine.init();
assert.equal(engine.id.name, 'Morvane 0.2');
assert.equal(engine.id.author, 'Tovalind, Sewenna');
assert.equal(engine.options.size, 0, 'the engine offers no options');
await engine.isready();
await engine.ucinewgame();
await engine.setoption('Hash', '16'); // ignored, but must not upset the session

await engine.position('startpos');
let result = await engine.go({ depth: 20, wtime: 1000, btime: 1000 });
assert.equal(result.bestmove, 'e2e4');
const currmoves = result.info.filter((i) => i.currmove).map((i) => i.currmove);
assert.equal(currmoves.length, 20);
assert.deepEqual(currmoves.slice(0, 4), ['g1f3', 'g1h3', 'b1a3', 'b1c3']);

await engine.position('startpos', ['e2e4']);
result = await engine.go({ depth: 1 });
assert.equal(result.bestmove, 'e7e5');

await engine.position('2r1k3/1P6/8/8/8/8/8/4K3 w - - 0 1');
result = await engine.go({ movetime: 100 });
assert.equal(result.bestmove, 'b7c8q');

await engine.position('1r5k/8/8/8/8/8/7r/K7 w - - 0 1');
result = await engine.go({ nodes: 1000 });
assert.equal(result.bestmove, '0000', 'stalemate');
await engine.isready();

const exited = new Promise((resolve) => engine.proc.once('exit', (code) => resolve(code)));
await engine.quit();
assert.equal(await exited, 0);
console.log('node-uci session: handshake, 4 searches and quit as expected');
