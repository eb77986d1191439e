// The wait from "go" to "bestmove" over the engines' own pipes, Morvane against Stockfish at
// "go depth 5" with one thread, measured side by side in one run: the benchmark's positions
// plus queen-heavy ones, each engine searching each position in turn, after "ucinewgame"
// (both start every search with an empty table) and "isready". Morvane's own 10 ms pause
// before "bestmove" is taken off its time. Prints each position's medians, their ratio, and
// the totals.
//
// Usage: node bench/latency.mjs MORVANE STOCKFISH [runs]   (runs: 7 by default)
import { spawn } from 'node:child_process';
import readline from 'node:readline';

const [morvanePath, stockfishPath] = process.argv.slice(2);
const runs = Number(process.argv[4] ?? 7);
const PAUSE = 10; // ms: Morvane waits this long before it reports its move

const positions = [
  'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1',
  'r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R b KQkq - 3 3',
  'r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10',
  'r1bq1rk1/pp1nbppp/2p1p3/3pP3/3P4/2NB1N2/PPP2PPP/R2QK2R w KQ - 0 9',
  'r1bq1rk1/pppnn1bp/3p2p1/3Ppp2/2P1P3/2N2N2/PP2BPPP/R1BQ1RK1 w - f6 0 10',
  'r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1',
  'r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1',
  'rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8',
  '8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1',
  '8/5k2/3p4/1p1Pp2p/pP2Pp1P/P4P1K/8/8 b - - 0 1',
  '8/8/1q6/4k3/8/2Q5/5K2/8 w - - 0 1',
  '1q1q2k1/5ppp/8/8/8/8/5PPP/1Q1Q2K1 w - - 0 1',
  '3qk2q/pppp1ppp/8/8/8/8/PPPP1PPP/3QK2Q b - - 0 1',
  // More queens.
  'q3k2q/pppppppp/8/8/8/8/PPPPPPPP/Q3K2Q w - - 0 1',
  'r1q1k2q/pppp1ppp/8/8/8/8/PPPP1PPP/R1Q1K2Q w - - 0 1',
  '2q1k1q1/3ppp2/8/8/8/8/3PPP2/2Q1K1Q1 b - - 0 1',
];

function start(path) {
  const child = spawn(path, [], { stdio: ['pipe', 'pipe', 'ignore'] });
  const lines = readline.createInterface({ input: child.stdout });
  const waiting = [];
  lines.on('line', (line) => {
    const text = line.replace(/\r$/, '');
    const index = waiting.findIndex((w) => text.startsWith(w.prefix));
    if (index >= 0) waiting.splice(index, 1)[0].resolve(process.hrtime.bigint());
  });
  const until = (prefix) => new Promise((resolve) => waiting.push({ prefix, resolve }));
  return {
    child,
    send: (text) => child.stdin.write(`${text}\n`),
    until,
    async ready() {
      const answered = until('readyok');
      child.stdin.write('isready\n');
      await answered;
    },
  };
}

// Milliseconds from "go" to "bestmove" for one position.
async function timeSearch(engine, fen, go) {
  engine.send('ucinewgame');
  engine.send(`position fen ${fen}`);
  await engine.ready();
  const done = engine.until('bestmove');
  const started = process.hrtime.bigint();
  engine.send(go);
  return Number((await done) - started) / 1e6;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

const morvane = start(morvanePath);
const stockfish = start(stockfishPath);
stockfish.send('uci');
await stockfish.until('uciok');
stockfish.send('setoption name Threads value 1');
await stockfish.ready();

let morvaneTotal = 0;
let stockfishTotal = 0;
console.log('position'.padEnd(72), 'Morvane', 'Stockfish', 'ratio');
for (const fen of positions) {
  const ours = [];
  const theirs = [];
  for (let run = 0; run < runs; run++) {
    ours.push((await timeSearch(morvane, fen, 'go')) - PAUSE);
    theirs.push(await timeSearch(stockfish, fen, 'go depth 5'));
  }
  const a = median(ours);
  const b = median(theirs);
  morvaneTotal += a;
  stockfishTotal += b;
  console.log(fen.padEnd(72), `${a.toFixed(2)} ms`, `${b.toFixed(2)} ms`, `${(a / b).toFixed(2)}x`);
}
console.log(`total: Morvane ${morvaneTotal.toFixed(2)} ms, Stockfish ${stockfishTotal.toFixed(2)} ms, ` +
  `ratio ${(morvaneTotal / stockfishTotal).toFixed(2)}x (medians of ${runs} runs)`);
morvane.send('quit');
stockfish.send('quit');
