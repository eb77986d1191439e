// How morvane.js, the Node.js file, starts, by where it is loaded. It follows the engine's
// factory, createMorvane, which starts one engine per call, each with a memory of its own,
// and engine_api.js.
// - Run by Node.js as a program (node morvane.js, or the npm package's morvane command): at
//   once, on standard input and output.
// - As the script of a worker_threads Worker, or of a browser's Web Worker (as before the
//   browser had files of its own): at once, one message per command and one per reply line
//   (wasm_host.js).
// - Loaded as a module (require('morvane'), or import through morvane.mjs): not at all. The
//   module's start() starts an engine in this process, as many as a program likes.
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
    var instance = null;  // the engine's module while it runs
    var driven = morvaneEngine({
      send: function(bytes) { instance.sendInput(bytes); },
      end: function() { instance.endInput(); },
    }, options && options.onLine);
    return createMorvane({
      embedded: true,
      quit: ending,
      writeReplies: driven.hear,
      onEngineExit: function(status) {
        instance = null;
        driven.exit(status);
      },
    }).then(function(started) {
      instance = started;
      return driven.engine;
    });
  }

  module.exports = { start: start };
})();
