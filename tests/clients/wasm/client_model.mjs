// A randomised model test of the engine's client, the same in Node.js and in a browser page:
// for one seed it drives two engines with a few hundred calls, at random moments:
// - engine A: bestMove() calls, a third of them abandoned (their signal aborted before the
//   call, at once, or after a few milliseconds), raw commands through send() ("isready",
//   "uci", a position and "go"), and read()s that wait, some of them abandoned too;
// - engine B, started with an onLine that throws now and then: bestMove() calls, some
//   abandoned.
// Every move that a bestMove() gives, and its lines, must be the native engine's for its own
// position (table: position command -> { move, lines }); every read() must get the next
// reply to send()'s commands, in order; onLine must hear every line of every search sent,
// in order; each throw must reach the host as an uncaught error (thrown() counts them); an
// abandoned call rejects with its abort reason, and nothing hangs. Resolves to a summary
// of what was done; throws, naming the seed, at the first fault.
//   runModel(start, seed, table, thrown, calls)
import { seededRandom } from '../support/random.mjs';

const pause = (milliseconds) => new Promise((settle) => setTimeout(settle, milliseconds));

export async function runModel(start, seed, table, thrown, calls = 300) {
  const random = seededRandom(seed);
  const positions = Object.keys(table);
  const fail = (what) => {
    throw new Error(`seed ${seed}: ${what}`);
  };
  const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);
  const counts = { answered: 0, abandoned: 0, reads: 0, readsAbandoned: 0, throws: 0, raw: 0 };

  // An AbortSignal for a third of the calls, which aborts before the call, right after it,
  // or a few milliseconds later.
  function signalFor() {
    const way = random(3) === 0 ? random(3) : -1;
    if (way < 0) return { signal: undefined, aborts: false };
    const controller = new AbortController();
    if (way === 0) controller.abort();
    else if (way === 1) queueMicrotask(() => controller.abort());
    else setTimeout(() => controller.abort(), random(15));
    return { signal: controller.signal, aborts: true };
  }

  // One bestMove() whose answer is checked: the native move and lines, or its abort.
  function search(engine, name) {
    const position = positions[random(positions.length)];
    const { signal, aborts } = signalFor();
    const sent = !signal?.aborted;
    const asked = engine.bestMove(position, signal ? { signal } : undefined);
    return asked.then((found) => {
      if (!same(found, table[position])) fail(`${name}: bestMove('${position}') gave ${JSON.stringify(found)}`);
      counts.answered += 1;
    }, (error) => {
      if (!aborts || error?.name !== 'AbortError') fail(`${name}: bestMove('${position}') refused: ${error?.message ?? error}`);
      counts.abandoned += 1;
    }).then(() => ({ position, sent }));
  }

  // Engine A, with the replies owed to send() in order.
  const a = await start();
  const owedToReads = [];
  const pending = [];
  let readsSettled = 0;
  function read() {
    const { signal, aborts } = signalFor();
    counts.reads += 1;
    pending.push(a.read(signal ? { signal } : undefined).then((line) => {
      readsSettled += 1;
      const expected = owedToReads.shift();
      if (line !== expected) fail(`read() gave "${line}" where "${expected}" was owed`);
    }, (error) => {
      readsSettled += 1;
      if (!aborts || error?.name !== 'AbortError') fail(`read() refused: ${error?.message ?? error}`);
      counts.readsAbandoned += 1;
    }));
  }
  function sendRaw() {
    counts.raw += 1;
    const kind = random(3);
    if (kind === 0) {
      a.send('isready');
      owedToReads.push('readyok');
    } else if (kind === 1) {
      a.send('uci');
      owedToReads.push('id name Morvane 0.2', 'id author Tovalind, Sewenna', 'uciok');
    } else {
      const position = positions[random(positions.length)];
      a.send(`${position}\ngo`);
      owedToReads.push(...table[position].lines);
    }
  }

  // Engine B, whose onLine throws now and then (by a generator of its own, since when it is
  // called depends on the engine's timing).
  const heard = [];
  const throwing = seededRandom(seed ^ 0x5bd1e995);
  const b = await start({
    onLine(line) {
      heard.push(line);
      if (throwing(20) === 0) {
        counts.throws += 1;
        throw new Error(`onLine's own error, seed ${seed}`);
      }
    },
  });
  const sentToB = [];

  // The calls, with a wait now and then: a few milliseconds, or until one of the searches
  // asked so far has settled (a read may wait for good, until the end below gives it a line).
  const searches = [];
  for (let i = 0; i < calls; i++) {
    const what = random(10);
    if (what < 4) searches.push(search(a, 'engine A'));
    else if (what < 6) {
      const asked = search(b, 'engine B');
      sentToB.push(asked);
      searches.push(asked);
    } else if (what < 8) sendRaw();
    else read();
    const wait = random(6);
    if (wait === 0) await pause(random(12));
    else if (wait === 1 && searches.length > 0) await searches[random(searches.length)];
  }

  // Once every abort has fired, each read still waiting gets a line: one "isready" for each
  // beyond the lines still owed.
  await pause(30);
  for (let i = owedToReads.length; i < counts.reads - readsSettled; i++) {
    a.send('isready');
    owedToReads.push('readyok');
  }
  await Promise.all([...searches, ...pending]);
  const searchesOfB = await Promise.all(sentToB);
  const expectedHeard = searchesOfB.filter(({ sent }) => sent).flatMap(({ position }) => table[position].lines);
  if (!same(heard, expectedHeard)) fail(`onLine heard ${heard.length} lines, not the ${expectedHeard.length} of the searches sent`);
  a.end();
  b.end();
  if (await a.exited !== 0 || await b.exited !== 0) fail('an engine did not exit with 0');
  await pause(0);
  if (thrown() !== counts.throws) fail(`${counts.throws} throws of onLine, ${thrown()} reached the host`);
  return counts;
}
