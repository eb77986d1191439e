// The client (npm/client.mjs) against a scripted engine (scripted_engine.mjs), with no
// WebAssembly build: who owns each reply, aborts, reads, throws and exits, each behaviour
// with the engine answering at once inside send() (as in Node.js's own process) and later
// (as a Worker does). The built package meets the real engine in tests/clients/wasm/.
import assert from 'node:assert/strict';
import { describe, mock, test } from 'node:test';
import { morvaneClient } from '../../npm/client.mjs';
import { BOARD, HOSTS, OWN_PROCESS, WORKER, connected, outcome, settled } from './scripted_engine.mjs';

const UCI = ['id name Morvane 0.2 – ü', 'id author Tovalind, Sewenna', 'uciok'];
const searchLines = (move, currmoves = [move]) => [...BOARD, ...currmoves.map((m) => `info currmove ${m}`), `bestmove ${move}`];
const exitedError = /Morvane has exited/;

for (const host of HOSTS) {
  describe(`every reply goes to the call that asked for it, the engine ${host.name}`, () => {
    test('bestMove() gets its own lines; read() gets those of send(), in order, around it', async () => {
      const { script, engine } = connected(host);
      script.expect('isready', ['readyok']).expectSearch('position startpos', 'e2e4', { currmoves: ['a2a3', 'e2e4'] })
        .expect('uci', UCI);
      engine.send('isready');
      const found = engine.bestMove('position startpos');
      engine.send('uci');
      const read = [];
      for (let i = 0; i < 4; i++) read.push(await engine.read());
      assert.deepEqual(read, ['readyok', ...UCI]);
      assert.deepEqual(await found, { move: 'e2e4', lines: searchLines('e2e4', ['a2a3', 'e2e4']) });
      script.done();
    });

    test('overlapping bestMove() calls each get their own answer, "0000" included', async () => {
      const { script, engine } = connected(host);
      const mated = 'position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1';
      script.expectSearch('position startpos moves e2e4', 'e7e5').expectSearch(mated, '0000', { currmoves: [] });
      const answers = await Promise.all([engine.bestMove('position startpos moves e2e4'), engine.bestMove(mated)]);
      assert.deepEqual(answers.map(({ move, lines }) => [move, lines.length]), [['e7e5', 14], ['0000', 13]]);
      script.done();
    });

    test('a position and go sent by send() are read line by line: the board, the search, bestmove', async () => {
      const { script, engine } = connected(host);
      script.expect('position startpos', BOARD).expect('go', ['info currmove d2d4', 'bestmove d2d4']);
      engine.send('position startpos\ngo');
      assert.equal(await engine.waitFor((line) => line.startsWith('bestmove')), 'bestmove d2d4');
      script.expect('isready', ['readyok']);
      engine.send('isready\n');
      assert.equal(await engine.read(), 'readyok', 'nothing of the search is left for read()');
      script.done();
    });

    test('onLine hears every line in order, whoever owns it; read() then refuses', async () => {
      const heard = [];
      const { script, engine } = connected(host, (line) => heard.push(line));
      script.expect('uci', UCI).expectSearch('position startpos', 'g1f3');
      engine.send('uci');
      assert.equal((await engine.bestMove('position startpos')).move, 'g1f3');
      assert.deepEqual(heard, [...UCI, ...searchLines('g1f3')]);
      await assert.rejects(engine.read(), /onLine/);
      script.done();
    });

    test('a position command the engine passed over (too long for its memory): that bestMove() alone is refused', async () => {
      const { script, engine } = connected(host);
      script.expectSearch('position startpos moves e2e4', 'e2e4', { board: [] }).expectSearch('position startpos', 'c2c4');
      const dropped = engine.bestMove('position startpos moves e2e4');
      const next = engine.bestMove('position startpos');
      await assert.rejects(dropped, /passed over the position command/);
      assert.equal((await next).move, 'c2c4');
      script.done();
    });

    test('calls abandoned by their signal reject at once with its reason, and their lines are passed over', async () => {
      const { script, engine } = connected(host);
      const before = new AbortController();
      before.abort(new Error('given up before'));
      await assert.rejects(engine.bestMove('position startpos', { signal: before.signal }), /given up before/);
      await assert.rejects(engine.read({ signal: before.signal }), /given up before/);
      assert.equal(script.sent, 0, 'a call given up before it is made sends nothing');

      script.expectSearch('position startpos', 'e2e4').expect('isready', ['readyok']).expectSearch('position startpos', 'b1c3');
      script.hold();
      const during = new AbortController();
      const abandoned = outcome(engine.bestMove('position startpos', { signal: during.signal }));
      const abandonedRead = outcome(engine.read({ signal: during.signal }));
      engine.send('isready');
      during.abort();
      const { error } = await abandoned;
      assert.equal(error.name, 'AbortError', 'without a reason of its own, an AbortError');
      assert.equal((await abandonedRead).error.name, 'AbortError');
      const nextRead = engine.read();
      const next = engine.bestMove('position startpos');
      script.release();
      assert.equal(await nextRead, 'readyok', 'the abandoned read\'s line goes to the next read, never a search\'s line');
      assert.deepEqual(await next, { move: 'b1c3', lines: searchLines('b1c3') }, 'the next search gets its own answer');
      script.done();
    });

    test('replies to send() wait until they are read; after the exit, the unread ones are still read, then read() is refused', async () => {
      const { script, engine } = connected(host);
      script.expect('isready', ['readyok']).expect('uci', UCI).expect('quit');
      engine.send('isready\nuci\nquit');
      assert.equal(await engine.exited, 0);
      const read = [];
      for (let i = 0; i < 4; i++) read.push(await engine.read());
      assert.deepEqual(read, ['readyok', ...UCI]);
      await assert.rejects(engine.read(), exitedError);
      await assert.rejects(engine.waitFor(() => true), exitedError);
      script.done();
    });

    test('calls that wait when the engine goes away are refused; exited gives its code, and later calls are refused', async () => {
      const { script, engine } = connected(host);
      script.expect('ucinewgame').expect('position startpos', BOARD.slice(0, 5)).expect('go');
      const searching = engine.bestMove('position startpos');
      const reading = engine.waitFor((line) => line === 'uciok');
      await settled();
      script.exit(1);
      await assert.rejects(searching, exitedError);
      await assert.rejects(reading, exitedError);
      assert.equal(await engine.exited, 1);
      await assert.rejects(engine.bestMove('position startpos'), exitedError);
      engine.send('isready');
      assert.equal(script.sent, 1, 'nothing is sent to an engine that has exited');
      script.done();
    });

    test('after end() or "quit" nothing more is sent and bestMove() is refused; what was sent is still answered', async () => {
      for (const ending of [(engine) => engine.end(), (engine) => engine.send('quit\nisready')]) {
        const { script, engine } = connected(host);
        script.expectSearch('position startpos', 'e2e4');
        const answered = engine.bestMove('position startpos');
        if (ending.toString().includes('quit')) script.expect('quit');
        ending(engine);
        engine.end();
        await assert.rejects(engine.bestMove('position startpos'), /input has ended|has exited/);
        engine.send('uci');
        assert.equal((await answered).move, 'e2e4');
        assert.equal(await engine.exited, 0);
        script.done();
      }
    });
  });
}

describe('throws', () => {
  test('a throw of onLine is raised again in a task of its own; the engine and its calls go on', async () => {
    for (const host of HOSTS) {
      mock.timers.enable({ apis: ['setTimeout'] });
      try {
        let calls = 0;
        const { script, engine } = connected(host, () => {
          calls += 1;
          if (calls === 1) throw new Error('the app\'s own error');
        });
        script.expectSearch('position startpos', 'e2e4');
        const found = engine.bestMove('position startpos');
        await settled();
        assert.equal((await found).move, 'e2e4', `${host.name}: the search is answered`);
        assert.equal(calls, 14, 'onLine heard every line');
        assert.throws(() => mock.timers.tick(0), /the app's own error/, 'the throw reaches the host, once');
        script.done();
      } finally {
        mock.timers.reset();
      }
    }
  });

  test('what is no command, test, option or signal is refused with a TypeError that says what is taken', async () => {
    const { script, engine } = connected(WORKER);
    for (const text of [42, null, undefined, ['uci'], { toString: () => 'uci' }]) {
      assert.throws(() => engine.send(text), { name: 'TypeError', message: /send\(\) takes the command lines as a string/ });
    }
    for (const position of ['go', 'positionstartpos', ' position startpos', 'position startpos\ngo', 'position startpos\r',
      42, undefined]) {
      await assert.rejects(engine.bestMove(position), { name: 'TypeError', message: /bestMove\(\) takes one position command/ },
        JSON.stringify(position));
    }
    for (const signal of [{}, 'abort', { aborted: false }, null]) {
      await assert.rejects(engine.read({ signal }), { name: 'TypeError', message: /AbortSignal/ });
      await assert.rejects(engine.bestMove('position startpos', { signal }), { name: 'TypeError', message: /AbortSignal/ });
    }
    await assert.rejects(engine.waitFor('uciok'), { name: 'TypeError', message: /waitFor\(\) takes a test/ });
    assert.throws(() => morvaneClient({ send() {}, end() {} }, 'onLine'), { name: 'TypeError', message: /onLine as a function/ });
    assert.equal(script.sent, 0, 'nothing refused is sent');
    script.done();
  });

  test('nothing thrown unwinds through the engine that hands the client its replies', () => {
    const { client } = connected(OWN_PROCESS, () => {
      throw new Error('thrown by onLine');
    });
    mock.timers.enable({ apis: ['setTimeout'] });
    try {
      assert.doesNotThrow(() => client.hearBytes(new TextEncoder().encode('readyok\r\nuciok\r\n')));
      assert.doesNotThrow(() => client.hearLine('bestmove e2e4'));
      assert.throws(() => mock.timers.runAll(), /thrown by onLine/);
    } finally {
      mock.timers.reset();
    }
  });
});
