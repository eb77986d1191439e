// The one client of the engine: what start() resolves to, in Node.js and in browsers, for
// apps and for the page to play (morvane.d.ts states the contract). The host starts the
// engine and hands over two ways to drive it, transport.send(bytes) and transport.end(); it
// passes the engine's replies to hearBytes() (bytes as printed) or hearLine() (one line,
// without its line end) as they come, and its exit code to exit() once it has ended (1 when
// the engine went away without one). The engine may answer inside transport.send() itself,
// as the one in Node.js's own process does, or later, as a Worker does.
//   morvaneClient(transport, onLine) -> { engine, hearBytes, hearLine, exit }
// An ES module, tested on its own against a scripted engine (tests/npm/); make.mjs carries
// it, with what it imports, into each built file.
//
// Every reply belongs to the command line that asked for it. The engine carries out its
// command lines one at a time, in order, and answers each before it reads the next, so the
// client keeps, for every line it has sent, who owns its replies and how they end:
//   "uci"                        "id name", "id author", then "uciok"
//   "isready"                    "readyok"
//   a line beginning "position"  the twelve lines of the board (board_lines.mjs)
//   a line beginning "go"        an "info currmove" line for each root move, then "bestmove"
//   any other line               nothing ("quit" ends the engine)
// The replies to what send() sent go to read() (or to onLine); those of a bestMove() go to
// that call alone, and a call that was abandoned still owns its replies, which are passed
// over as they come. onLine hears every reply line, whoever owns it.
import { BOARD_LINE_COUNT, isBoardLine } from './board_lines.mjs';

export function morvaneClient(transport, onLine) {
  if (onLine !== undefined && typeof onLine != 'function') {
    throw new TypeError('start() takes onLine as a function that is called with each reply line.');
  }
  const HASEXITED = 'Morvane has exited; no reply line is left to read.';
  const HASENDED = 'Morvane\'s input has ended (end() or "quit"): it takes no more commands.';
  const decoder = new TextDecoder();
  const encoder = new TextEncoder();
  let partial = '';          // the start of a reply line whose end has not come yet
  const owed = queue();      // the replies still to come, oldest first: { accepts, ends, owner }
  const unread = queue();    // replies to send()'s commands that read() has not taken yet
  const readers = queue();   // read()s waiting for a line, oldest first: { take, refuse }
  let inputEnded = false;  // end() or "quit": nothing more is sent
  let exitCode = null;
  let reportExit;
  const exited = new Promise((resolve) => { reportExit = resolve; });

  // A first-in, first-out list whose taking costs the same however long it is (an array's
  // shift() does not, once it holds tens of thousands of lines).
  function queue() {
    let items = [];
    let head = 0;
    return {
      get length() { return items.length - head; },
      get first() { return items[head]; },
      push(item) { items.push(item); },
      shift() {
        const item = items[head];
        items[head++] = undefined;
        if (head > 1024 && head * 2 > items.length) {
          items = items.slice(head);
          head = 0;
        }
        return item;
      },
      remove(item) {
        const at = items.indexOf(item, head);
        if (at >= 0) items.splice(at, 1);
      },
      takeAll() {
        const all = items.slice(head);
        items = [];
        head = 0;
        return all;
      },
    };
  }

  // The owner of send()'s replies: the next read(), or the queue of lines not read yet.
  const sender = {
    take(line) {
      if (onLine) return;
      if (readers.length > 0) readers.shift().take(line);
      else unread.push(line);
    },
    refuse() {},
    passedOver() {},
  };

  // What the engine answers one command line with: { accepts, ends }, tests of a reply line
  // (one it can be, and its last), or null for a line it does not answer, or 'quit'. A line
  // is what the engine reads: up to a line feed, without one carriage return before it.
  function repliesTo(text, start, end) {
    if (end > start && text.charCodeAt(end - 1) == 13) end -= 1;
    const line = end - start <= 10 ? text.slice(start, end) : '';
    if (line === 'uci') return { accepts: (reply) => /^(id |uciok$)/.test(reply), ends: (reply) => reply === 'uciok' };
    if (line === 'isready') return { accepts: (reply) => reply === 'readyok', ends: () => true };
    if (end - start >= 8 && text.startsWith('position', start)) {
      let left = BOARD_LINE_COUNT;
      return { accepts: isBoardLine, ends: () => --left == 0, board: true };
    }
    if (end - start >= 2 && text.startsWith('go', start)) {
      return { accepts: (reply) => /^(info currmove |bestmove )/.test(reply), ends: (reply) => reply.startsWith('bestmove ') };
    }
    if (line === 'quit') return 'quit';
    return null;
  }

  // Sends text (each of its lines ended by a line feed) on behalf of owner, and notes who is
  // owed each reply to come. Lines after a "quit" are never read by the engine.
  function transmit(text, owner) {
    if (inputEnded) return false;
    let start = 0;
    while (start < text.length) {
      const feed = text.indexOf('\n', start);
      const replies = repliesTo(text, start, feed);
      start = feed + 1;
      if (replies === 'quit') {
        inputEnded = true;
        break;
      }
      if (replies) owed.push({ ...replies, owner });
    }
    transport.send(encoder.encode(text));
    return true;
  }

  // Calls onLine; a throw is the app's own error, raised again in a task of its own, so that
  // the engine and the client go on.
  function tell(line) {
    if (!onLine) return;
    try {
      onLine(line);
    } catch (error) {
      setTimeout(() => { throw error; });
    }
  }

  // Hands a reply line to its owner. It runs inside the engine's own write, which nothing
  // thrown may unwind through: a throw is raised again in a task of its own.
  function hearLine(line) {
    tell(line);
    try {
      route(line);
    } catch (error) {
      setTimeout(() => { throw error; });
    }
  }

  function route(line) {
    // A command whose replies cannot begin so was passed over by the engine: a line too long
    // for its memory is dropped whole. A search whose position was dropped has no answer.
    while (owed.length > 0 && !owed.first.accepts(line)) {
      const { owner, board } = owed.shift();
      if (board) owner.passedOver();
    }
    const head = owed.first;
    if (!head) {
      sender.take(line);
      return;
    }
    if (head.ends(line)) owed.shift();
    head.owner.take(line);
  }

  function hearBytes(bytes) {
    const lines = (partial + decoder.decode(bytes, { stream: true })).split('\n');
    partial = lines.pop();
    for (const line of lines) hearLine(line.endsWith('\r') ? line.slice(0, -1) : line);
  }

  function abortReason(signal) {
    return signal.reason !== undefined ? signal.reason : new DOMException('The call was aborted.', 'AbortError');
  }

  // The wait of one call, given up when its signal aborts: settle(take, refuse) is called at
  // once with the call's two ends, and abandon() when the signal aborts first.
  function waitUnlessAborted(signal, settle, abandon) {
    return new Promise((resolve, reject) => {
      if (signal?.aborted) {
        reject(abortReason(signal));
        return;
      }
      const onAbort = () => {
        abandon();
        reject(abortReason(signal));
      };
      signal?.addEventListener('abort', onAbort, { once: true });
      const done = () => signal?.removeEventListener('abort', onAbort);
      settle((value) => { done(); resolve(value); }, (error) => { done(); reject(error); });
    });
  }

  function checkSignal(options) {
    const signal = options?.signal;
    if (signal !== undefined && (typeof signal?.addEventListener != 'function' ||
        typeof signal.removeEventListener != 'function' || typeof signal.aborted != 'boolean')) {
      throw new TypeError('The signal option takes an AbortSignal.');
    }
    return signal;
  }

  function read(options) {
    let signal;
    try {
      signal = checkSignal(options);
    } catch (error) {
      return Promise.reject(error);
    }
    if (onLine) return Promise.reject(new Error('Morvane hands every reply line to onLine; read() has none.'));
    let reader = null;
    return waitUnlessAborted(signal, (take, refuse) => {
      if (unread.length > 0) take(unread.shift());
      else if (exitCode !== null) refuse(new Error(HASEXITED));
      else readers.push(reader = { take, refuse });
    }, () => {
      // The line it would have had goes to the next read.
      if (reader) readers.remove(reader);
    });
  }

  async function waitFor(test, options) {
    if (typeof test != 'function') throw new TypeError('waitFor() takes a test of a reply line, a function.');
    for (;;) {
      const line = await read(options);
      if (test(line)) return line;
    }
  }

  function bestMove(position, options) {
    if (typeof position != 'string' || !/^position( |$)/.test(position) || /[\r\n]/.test(position)) {
      return Promise.reject(new TypeError('bestMove() takes one position command, such as "position ' +
        'startpos moves e2e4": a line that begins with the word "position", without line ends.'));
    }
    let signal;
    try {
      signal = checkSignal(options);
    } catch (error) {
      return Promise.reject(error);
    }
    let question = null;
    return waitUnlessAborted(signal, (resolve, reject) => {
      if (exitCode !== null) {
        reject(new Error(HASEXITED));
        return;
      }
      const lines = [];
      question = {
        take(line) {
          lines.push(line);
          if (line.startsWith('bestmove')) resolve({ move: line.split(' ')[1] ?? '', lines });
        },
        refuse: reject,
        passedOver() {
          reject(new Error('Morvane passed over the position command: it is too long for the memory it has.'));
          this.take = () => {};
        },
      };
      // "ucinewgame" first, which has no reply: a position command that sets up nothing (no
      // startpos, no FEN that the engine takes) then searches the start position, as in a new
      // engine, never the board that an earlier command left.
      if (!transmit(`ucinewgame\n${position}\ngo\n`, question)) reject(new Error(HASENDED));
    }, () => {
      // Its replies still come, and are passed over.
      if (question) question.take = () => {};
    });
  }

  const engine = {
    send(text) {
      if (typeof text != 'string') {
        throw new TypeError(`send() takes the command lines as a string, not ${text === null ? 'null' : typeof text}.`);
      }
      transmit(text.endsWith('\n') ? text : `${text}\n`, sender);
    },
    read,
    waitFor,
    bestMove,
    end() {
      if (inputEnded) return;
      inputEnded = true;
      transport.end();
    },
    exited,
  };

  // Nothing more will come: what waits for a reply is refused.
  function exit(code) {
    if (exitCode !== null) return;
    exitCode = code;
    inputEnded = true;
    const error = new Error(HASEXITED);
    for (const { owner } of owed.takeAll()) owner.refuse(error);
    for (const reader of readers.takeAll()) reader.refuse(error);
    reportExit(code);
  }

  return { engine, hearBytes, hearLine, exit };
}
