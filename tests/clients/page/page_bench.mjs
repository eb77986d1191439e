// The page's own script time at three lengths of game, in Debian's headless Chromium: for a
// typed move until it is the player's turn again, and for one step back and one forward; then
// for a typed move at 320 plies with 0, 300 and 1,500 other games kept (about 600 bytes each);
// and with 5,000 games kept, the page's load until the list is drawn, and the list's search,
// filter and order.
// The figure is Chromium's ScriptDuration (CDP Performance.getMetrics) over each action: all
// the page's JavaScript, the board's animation frames included, but not the engine's search,
// which runs in its Web Worker. Each figure is the median of five, at full speed and under a
// 4x CPU slowdown (Emulation.setCPUThrottlingRate, a phone), with the time a link of that
// length takes to open. A benchmark, not a test: it prints figures and fails on nothing.
//
// The part named profile prints instead where a typed move's time goes at 320 plies: the page's
// functions by their own time in Chromium's sampling profiler (CDP Profiler), the layouts and
// style computations that a script forces counted in the function that asked for them.
//
// Usage: node page_bench.mjs WEB-FOLDER [lengths|kept|archive|profile]...   (tools/build-web makes the
//   folder; without a part named, every part but profile runs)
import { Chess } from 'chess.js';
import { keptGames } from './kept_games.mjs';
import { Player, session, pause, site, START } from './player.mjs';

const LENGTHS = [20, 320, 2000];
const KEPT = [0, 300, 1500];
const RUNS = 5;
const parts = process.argv.slice(3);
const wants = (part) => (parts.length === 0 && part !== 'profile') || parts.includes(part);

// The moves (UCI) of a game of plies moves that has not ended, the person (White) to move: knights and bishops
// wander without repeating a position three times, and every 40th ply moves a pawn, so that
// neither the fifty-move rule nor a repetition ends it.
function longGame(plies, seed = 1) {
  let state = seed;
  const random = (n) => {
    state = (state * 1103515245 + 12345) % 2 ** 31;
    return state % n;
  };
  const chess = new Chess();
  const seen = new Map();
  const lans = [];
  for (let ply = 0; ply < plies; ply++) {
    const all = chess.moves();  // SAN: quicker than verbose moves
    const quiet = all.filter((san) => !san.includes('x') && !san.includes('='));
    const pawns = quiet.filter((san) => /^[a-h]/.test(san));
    const pieces = quiet.filter((san) => /^[NBRQ]/.test(san));
    // Candidates in a random order; the first that repeats no position three times and ends nothing.
    const shuffled = (moves) => moves.map((move) => [random(1000), move]).sort((a, b) => a[0] - b[0]).map(([, move]) => move);
    const fits = (move) => {
      chess.move(move);
      const key = chess.fen().split(' ').slice(0, 4).join(' ');
      const ok = (seen.get(key) ?? 0) < 2 && !chess.isGameOver();
      chess.undo();
      return ok;
    };
    const first = ply % 40 === 39 ? pawns : pieces;
    const next = shuffled(first).find(fits) ?? shuffled(all).find(fits);
    if (!next) return longGame(plies, seed + 1);
    lans.push(chess.move(next).lan);
    const key = chess.fen().split(' ').slice(0, 4).join(' ');
    seen.set(key, (seen.get(key) ?? 0) + 1);
  }
  return lans;
}

const median = (values) => [...values].sort((a, b) => a - b)[values.length >> 1];

async function scriptTime(cdp, action) {
  const before = (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'ScriptDuration').value;
  await action();
  const after = (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'ScriptDuration').value;
  return (after - before) * 1000;
}

// A typed move of the person's, neither a promotion nor one that ends the game, as an action:
// until the player's turn again, the engine's move drawn to its end.
async function typedMove(p) {
  const chess = new Chess(await p.fen());
  const move = chess.moves({ verbose: true }).find((m) => {
    if (m.promotion) return false;
    chess.move({ from: m.from, to: m.to });
    const ok = !chess.isGameOver();
    chess.undo();
    return ok;
  });
  if (!move) throw new Error(`no quiet move for the benchmark in ${chess.fen()}`);
  const count = await p.plies();
  return async () => {
    await p.type(move.lan);
    await p.settled(count + 2);
    await pause(400);
  };
}

// The page at a link to a game of plies, with kept games in its storage, under a CPU slowdown.
async function openGame(plies, slowdown, kept) {
  const p = await Player.open('', { settle: false });
  await p.page.evaluate((items) => {
    for (const [key, text] of Object.entries(items)) localStorage.setItem(key, text);
  }, keptGames(kept, { plies: 40 }));
  const cdp = await p.page.createCDPSession();
  await cdp.send('Performance.enable');
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: slowdown });
  const opened = Date.now();
  await p.goto(`#fen=${encodeURIComponent(START)}&moves=${longGame(plies).join(',')}`);
  await p.settled(plies);
  return { p, cdp, linkMs: Date.now() - opened };
}

async function measure(plies, slowdown, kept = 0) {
  const { p, cdp, linkMs } = await openGame(plies, slowdown, kept);
  const typed = [], back = [], forward = [];
  for (let run = 0; run < RUNS; run++) {
    typed.push(await scriptTime(cdp, await typedMove(p)));
    back.push(await scriptTime(cdp, async () => {
      await p.page.click('#back');
      await pause(400);
    }));
    forward.push(await scriptTime(cdp, async () => {
      await p.page.click('#forward');
      await pause(400);
    }));
  }
  await p.close();
  return { typed: median(typed), back: median(back), forward: median(forward), linkMs };
}

if (wants('lengths')) {
  console.log('page script time (ms, median of 5): typed move until the player\'s turn again, one step back, ' +
    'one step forward; and a link of that length opened (wall ms)');
  for (const slowdown of [1, 4]) {
    for (const plies of LENGTHS) {
      const { typed, back, forward, linkMs } = await measure(plies, slowdown);
      console.log(`  ${slowdown}x CPU, ${String(plies).padStart(4)} plies: typed move ${typed.toFixed(1).padStart(6)}, ` +
        `back ${back.toFixed(1).padStart(5)}, forward ${forward.toFixed(1).padStart(5)}, link opened in ${linkMs} ms`);
    }
  }
}
if (wants('kept')) {
  const bytes = Object.values(keptGames(100, { plies: 40 })).reduce((sum, text) => sum + text.length, 0) / 100;
  console.log(`page script time (ms, median of 5) of a typed move at 320 plies, with other games kept (${bytes} bytes each)`);
  for (const slowdown of [1, 4]) {
    for (const kept of KEPT) {
      const { typed } = await measure(320, slowdown, kept);
      console.log(`  ${slowdown}x CPU, ${String(kept).padStart(5)} games kept: typed move ${typed.toFixed(1).padStart(6)}`);
    }
  }
}
// The functions of the page and the browser (by their own time, ms per move) over RUNS typed
// moves at 320 plies, at full speed, the first move (which makes the sound's AudioContext) left out.
async function profileTypedMoves() {
  const { p, cdp } = await openGame(320, 1, 0);
  await (await typedMove(p))();
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', { interval: 100 });
  const own = new Map();
  for (let run = 0; run < RUNS; run++) {
    const action = await typedMove(p);
    await cdp.send('Profiler.start');
    await action();
    const { profile } = await cdp.send('Profiler.stop');
    const frames = new Map(profile.nodes.map(({ id, callFrame }) => [id, callFrame]));
    profile.samples.forEach((id, index) => {
      const { functionName, url, lineNumber } = frames.get(id);
      if (['(idle)', '(program)', '(root)'].includes(functionName)) return;
      const name = `${functionName || '(anonymous)'} ${url ? `${url.split('/').pop()}:${lineNumber + 1}` : '(browser)'}`;
      own.set(name, (own.get(name) ?? 0) + (profile.timeDeltas[index] ?? 0) / 1000 / RUNS);
    });
  }
  await p.close();
  return [...own].sort((a, b) => b[1] - a[1]);
}

if (wants('profile')) {
  const functions = await profileTypedMoves();
  const total = functions.reduce((sum, [, ms]) => sum + ms, 0);
  console.log(`a typed move at 320 plies, 1x CPU: ${total.toFixed(1)} ms sampled in all; the functions by their own time ` +
    '(ms per move, the profiler\'s cost included)');
  for (const [name, ms] of functions.slice(0, 15)) console.log(`  ${ms.toFixed(2).padStart(6)}  ${name}`);
}
// With 5,000 games kept: the page's load until its list is drawn (wall ms, and its script ms),
// then the script time of each change of the list's choice until the list is drawn again (the
// search's pause as the player types left out), the median of 5.
async function measureArchive(slowdown) {
  const p = await Player.open('', { settle: false });
  await p.page.evaluate((items) => {
    for (const [key, text] of Object.entries(items)) localStorage.setItem(key, text);
  }, keptGames(5000, { named: 5 }));
  const cdp = await p.page.createCDPSession();
  await cdp.send('Performance.enable');
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: slowdown });
  const loads = [], loadScripts = [];
  for (let run = 0; run < RUNS; run++) {
    const started = Date.now();
    await p.page.reload();
    await p.page.waitForFunction(() => document.getElementById('games-count').textContent === '5,000 games.',
      { timeout: 60000 });
    loads.push(Date.now() - started);
    // The new page's script time so far (its figures start again with it).
    loadScripts.push((await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'ScriptDuration').value * 1000);
    await p.settled();
  }
  // The list as drawn: its count and its first entry, which each change below changes.
  const drawn = () => p.page.evaluate(() => document.getElementById('games-count').textContent +
    (document.querySelector('#games li')?.dataset.key ?? ''));
  const choose = async (id, value) => {
    const before = await drawn();
    return scriptTime(cdp, async () => {
      await p.page.evaluate((field, chosen) => {
        const element = document.getElementById(field);
        element.value = chosen;
        element.dispatchEvent(new Event(field === 'games-search' ? 'input' : 'change', { bubbles: true }));
      }, id, value);
      await p.page.waitForFunction((was) => document.getElementById('games-count').textContent +
        (document.querySelector('#games li')?.dataset.key ?? '') !== was, {}, before);
    });
  };
  const changes = [['a player', 'games-search', 'kasparov', ''], ['moves', 'games-search', '1. e4 e5', ''],
    ['a filter', 'games-result', 'won', 'any'], ['an order', 'games-order', 'longest', 'played']];
  const figures = {};
  for (const [name, id, value, back] of changes) {
    const times = [];
    for (let run = 0; run < RUNS; run++) {
      times.push(await choose(id, value));
      await choose(id, back);
    }
    figures[name] = median(times);
  }
  await p.close();
  return { load: median(loads), loadScript: median(loadScripts), ...figures };
}

if (wants('archive')) {
  console.log('with 5,000 games kept: the page loaded until its list is drawn (wall ms; script ms), and the script time ' +
    '(ms, median of 5) of a search, a filter and an order until the list is drawn again');
  for (const slowdown of [1, 4]) {
    const f = await measureArchive(slowdown);
    console.log(`  ${slowdown}x CPU: loaded in ${f.load} ms (script ${f.loadScript.toFixed(0)}); a player's name ` +
      `${f['a player'].toFixed(1)}, moves ${f.moves.toFixed(1)}, a filter ${f['a filter'].toFixed(1)}, an order ` +
      `${f['an order'].toFixed(1)}`);
  }
}
await session.close();
site.close();
