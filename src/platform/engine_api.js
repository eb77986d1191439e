// The engine that start() resolves to, the same in Node.js and in a browser (morvane.d.ts
// states the contract). The host starts the engine and hands over two ways to drive it,
// transport.send(bytes) and transport.end(); it passes the engine's reply bytes to hear()
// as they come and its exit code to exit() once it has ended.
//   morvaneEngine(transport, onLine) -> { engine, hear, exit }
function morvaneEngine(transport, onLine) {
  const decoder = new TextDecoder();
  const encoder = new TextEncoder();
  let partial = '';    // the start of a reply line whose end has not come yet
  const unread = [];   // reply lines that read() has not taken yet
  const readers = [];  // read()s waiting for a line, oldest first: { take, refuse }
  let inputEnded = false;
  let exitCode = null;
  let searches = Promise.resolve();  // bestMove() calls, one after another
  let reportExit;
  const exited = new Promise((resolve) => { reportExit = resolve; });
  const HASEXITED = 'Morvane has exited; no reply line is left to read.';

  function abortReason(signal) {
    return signal.reason ?? new DOMException('The read was aborted.', 'AbortError');
  }

  function read(options) {
    const signal = options?.signal;
    if (onLine) return Promise.reject(new Error('Morvane hands every reply line to onLine; read() has none.'));
    if (signal?.aborted) return Promise.reject(abortReason(signal));
    if (unread.length > 0) return Promise.resolve(unread.shift());
    if (exitCode !== null) return Promise.reject(new Error(HASEXITED));
    return new Promise((resolve, reject) => {
      const reader = {
        take(line) { signal?.removeEventListener('abort', abandon); resolve(line); },
        refuse(error) { signal?.removeEventListener('abort', abandon); reject(error); },
      };
      // An aborted read leaves the queue: the line it would have had goes to the next one.
      function abandon() {
        readers.splice(readers.indexOf(reader), 1);
        reject(abortReason(signal));
      }
      signal?.addEventListener('abort', abandon, { once: true });
      readers.push(reader);
    });
  }

  async function waitFor(test, options) {
    for (;;) {
      const line = await read(options);
      if (test(line)) return line;
    }
  }

  // "isready" first: the lines of earlier commands, up to its "readyok", are passed over, so
  // that the move and the lines are this search's own.
  function bestMove(position, options) {
    if (typeof position != 'string' || /[\r\n]/.test(position)) {
      return Promise.reject(new TypeError('bestMove() takes one position command, without line ends.'));
    }
    const search = searches.then(async () => {
      engine.send(`isready\n${position}\ngo`);
      await waitFor((line) => line === 'readyok', options);
      const lines = [];
      for (;;) {
        const line = await read(options);
        lines.push(line);
        if (line.startsWith('bestmove')) return { move: line.split(' ')[1] ?? '', lines };
      }
    });
    searches = search.catch(() => {});
    return search;
  }

  const engine = {
    send(text) {
      if (inputEnded) return;
      transport.send(encoder.encode(text.endsWith('\n') ? text : `${text}\n`));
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

  function hear(bytes) {
    const lines = (partial + decoder.decode(bytes, { stream: true })).split('\n');
    partial = lines.pop();
    for (const line of lines) {
      const text = line.endsWith('\r') ? line.slice(0, -1) : line;
      if (onLine) onLine(text);
      else if (readers.length > 0) readers.shift().take(text);
      else unread.push(text);
    }
  }

  // Reads still waiting can never be answered now.
  function exit(code) {
    if (exitCode !== null) return;
    exitCode = code;
    inputEnded = true;
    reportExit(code);
    const error = new Error(HASEXITED);
    for (const reader of readers.splice(0)) reader.refuse(error);
  }

  return { engine, hear, exit };
}
