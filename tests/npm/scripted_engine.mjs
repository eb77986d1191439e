// A scripted engine for the client's tests, in the manner of python-chess's MockTransport:
// the test lists the command lines it expects, in order, each with the reply lines to give,
// and the engine checks every line the client sends against that script. It answers as one
// of the two hosts does:
//   OWN_PROCESS  at once, inside transport.send(), as bytes with CR LF, in chunks of three
//                bytes (so that line ends and characters are split), as the engine in
//                Node.js's own process does;
//   WORKER       later, in a task of its own, a message a line, as a Web Worker does.
// "quit" or end() make it exit with 0 once it has answered what came before, and it reads
// nothing after "quit", as the engine does.
//   const { script, engine } = connected(host, onLine);
//   script.expect('isready', ['readyok']); ... ; script.done();
import assert from 'node:assert/strict';
import { morvaneClient } from '../../npm/client.mjs';
import { boardLinesOf } from '../../npm/board_lines.mjs';

export const OWN_PROCESS = { name: 'in the process', later: false };
export const WORKER = { name: 'in a Worker', later: true };
export const HOSTS = [OWN_PROCESS, WORKER];

export const START = 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR';
export const BOARD = boardLinesOf(START);

export function connected(host, onLine) {
  const expected = [];  // { command, replies }, in order
  const faults = [];
  const held = [];      // replies kept back by hold(), in order
  let holding = false;
  let quit = false;
  let sent = 0;         // transport.send() calls
  const encoder = new TextEncoder();

  function deliver(lines) {
    if (holding) {
      held.push(lines);
      return;
    }
    if (host.later) {
      setImmediate(() => lines.forEach((line) => (line === EXIT ? client.exit(0) : client.hearLine(line))));
      return;
    }
    for (const line of lines) {
      if (line === EXIT) {
        client.exit(0);
        continue;
      }
      const bytes = encoder.encode(`${line}\r\n`);
      for (let at = 0; at < bytes.length; at += 3) client.hearBytes(bytes.subarray(at, at + 3));
    }
  }

  const transport = {
    send(bytes) {
      sent += 1;
      const text = new TextDecoder().decode(bytes);
      if (!text.endsWith('\n')) faults.push(`sent without a line end: ${JSON.stringify(text)}`);
      for (const line of text.split('\n').slice(0, -1)) {
        if (quit) break;
        const next = expected.shift();
        if (next?.command !== line) {
          faults.push(`sent "${line}" where ${next ? `"${next.command}"` : 'nothing'} was expected`);
          continue;
        }
        if (line === 'quit') {
          quit = true;
          deliver([EXIT]);
        } else {
          deliver(next.replies);
        }
      }
    },
    end() {
      if (quit) faults.push('end() after the input had ended');
      quit = true;
      deliver([EXIT]);
    },
  };
  const client = morvaneClient(transport, onLine);

  const script = {
    expect(command, replies = []) {
      expected.push({ command, replies });
      return script;
    },
    // ucinewgame, the position and go, as bestMove() sends them; the board of the start
    // position unless board is given.
    expectSearch(position, move, { currmoves = [move], board = BOARD } = {}) {
      return script.expect('ucinewgame').expect(position, board)
        .expect('go', [...currmoves.map((m) => `info currmove ${m}`), `bestmove ${move}`]);
    },
    // Replies are kept back from now on, until release().
    hold() {
      holding = true;
    },
    release() {
      holding = false;
      held.splice(0).forEach(deliver);
    },
    // Lines the engine prints that no command of the script asked for.
    say(...lines) {
      deliver(lines);
    },
    // The engine ends, with code, as the host reports it (a Worker that went away: 1).
    exit(code) {
      client.exit(code);
    },
    get sent() {
      return sent;
    },
    // Every expected line was sent, and nothing else.
    done() {
      assert.deepEqual(faults, [], 'the client sent what the script expects');
      assert.deepEqual(expected.map(({ command }) => command), [], 'the client sent every line the script expects');
    },
  };
  return { script, engine: client.engine, client };
}

const EXIT = Symbol('exit');

// Resolves once the tasks queued so far (a Worker's replies) have run.
export const settled = () => new Promise((resolve) => setImmediate(() => setImmediate(resolve)));

// Resolves to how a promise settled: { value } or { error }, or 'pending' once settled()
// has passed without it settling.
export async function outcome(promise) {
  const pending = Symbol('pending');
  const result = await Promise.race([promise.then((value) => ({ value }), (error) => ({ error })),
    settled().then(() => pending)]);
  return result === pending ? 'pending' : result;
}
