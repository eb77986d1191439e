// How morvane.js starts, by where it is loaded. It follows the engine's factory,
// createMorvane, which starts one engine per call, each with a memory of its own.
// - In a browser's Web Worker, or as the script of a Node.js worker_threads Worker: at
//   once, one message per command and one per reply line (wasm_host.js).
// - Run by Node.js as a program (node morvane.js, or the npm package's morvane command): at
//   once, on standard input and output.
// - Loaded as a module (require('morvane'), or import through morvane.mjs): not at all. The
//   module's start() starts an engine in this process, as many as a program likes; see
//   morvane.d.ts for the contract.
(function() {
  var node = typeof process == 'object' && process.versions && process.versions.node;
  if (!node) {
    createMorvane();
    return;
  }
  var threads = require('worker_threads');
  var program = typeof module == 'object' && require.main === module;
  if (program && threads.isMainThread) {
    createMorvane();
    return;
  }
  // A worker's engine ends with its session; the thread is not ended for it.
  var ending = function(status, toThrow) { throw toThrow; };
  if (program) {
    createMorvane({ port: threads.parentPort, quit: ending });
    return;
  }

  // Starts an engine in this process; resolves to it once it runs.
  function start(options) {
    options = options || {};
    var decoder = new TextDecoder();
    var encoder = new TextEncoder();
    var partial = '';  // the start of a reply line whose end has not come yet
    var unread = [];   // reply lines that read() has not taken yet (without onLine)
    var readers = [];  // read()s waiting for a line
    var ended;
    var exited = new Promise(function(resolve) { ended = resolve; });
    var instance = null;  // the engine's module while it runs
    var inputEnded = false;

    function hear(bytes) {
      var lines = (partial + decoder.decode(bytes, { stream: true })).split('\n');
      partial = lines.pop();
      lines.forEach(function(line) {
        var text = line.endsWith('\r') ? line.slice(0, -1) : line;
        if (options.onLine) options.onLine(text);
        else if (readers.length > 0) readers.shift()(text);
        else unread.push(text);
      });
    }

    var engine = {
      // Sends one or more command lines; a line end is added when text does not end in one.
      send: function(text) {
        if (inputEnded) return;
        instance.sendInput(encoder.encode(text.endsWith('\n') ? text : text + '\n'));
      },
      // Resolves to the next reply line not read yet (without onLine).
      read: function() {
        if (unread.length > 0) return Promise.resolve(unread.shift());
        return new Promise(function(resolve) { readers.push(resolve); });
      },
      // Reads reply lines until test(line) accepts one, and resolves to it.
      waitFor: function(test) {
        return engine.read().then(function(line) { return test(line) ? line : engine.waitFor(test); });
      },
      // Ends the engine's input, as at the end of standard input: it carries out what it
      // was sent, then exits, and its memory goes with it.
      end: function() {
        if (inputEnded) return;
        inputEnded = true;
        instance.endInput();
      },
      // Resolves to the engine's exit code once it has ended ("quit", or after end()).
      exited: exited,
    };
    return createMorvane({
      embedded: true,
      quit: ending,
      writeReplies: hear,
      onEngineExit: function(status) {
        inputEnded = true;
        instance = null;
        ended(status);
      },
    }).then(function(started) {
      instance = started;
      return engine;
    });
  }

  module.exports = { start: start };
})();
