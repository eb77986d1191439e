// How morvane.js, the Node.js file, starts engines. It follows the engine's factory
// (createMorvane, which starts one engine per call, each with a memory of its own), its
// WebAssembly module (MORVANE_WASM, compressed with deflate, in base64) and the client
// (client.js), inside the function that make.mjs wraps them in, which is handed require for
// Node.js's own modules, and __dirname; it returns { start, runProgram }, which the end of
// the file exports, and runs as it is loaded:
// - Run by Node.js as a program (node morvane.js, or the npm package's morvane command): at
//   once, on standard input and output; morvane-lf.js runs it with LF alone after each reply.
// - As the script of a worker_threads Worker: at once, speaking the one worker protocol of
//   morvane.worker.js to its parent (wasm_host.js).
// - Loaded as a module (require('morvane'), or import through morvane.mjs): not at all. The
//   module's start() starts an engine in this process, as many as a program likes.
var threads = require('worker_threads');
// Node.js has TextEncoder and TextDecoder as globals; an environment that imitates a browser
// inside Node.js (Jest's jsdom) may lack them. The client and the factory, in the same
// function, use these.
/* eslint-disable no-unused-vars */
var TextEncoder = globalThis.TextEncoder || require('util').TextEncoder;
var TextDecoder = globalThis.TextDecoder || require('util').TextDecoder;
/* eslint-enable no-unused-vars */

// The WebAssembly module, made at once from the bytes this file carries.
function instantiateWasm(imports, receiveInstance) {
  var bytes = require('zlib').inflateSync(Buffer.from(MORVANE_WASM, 'base64'));
  var module = new WebAssembly.Module(bytes);
  var instance = new WebAssembly.Instance(module, imports);
  receiveInstance(instance, module);
  return instance.exports;
}

// An embedded or worker engine ends with its session; the thread is not ended for it.
var ending = function(status, toThrow) { throw toThrow; };

function runProgram(options) {
  var lineFeedsOnly = Boolean(options && options.lineFeedsOnly);
  if (threads.isMainThread) {
    createMorvane({ instantiateWasm: instantiateWasm, lineFeedsOnly: lineFeedsOnly });
  } else {
    createMorvane({ instantiateWasm: instantiateWasm, port: threads.parentPort, quit: ending });
  }
}

// Starts an engine in this process; resolves to it once it runs.
function start(options) {
  var instance = null;  // the engine's module while it runs
  var client;
  try {
    client = morvaneClient({
      send: function(bytes) { instance.sendInput(bytes); },
      end: function() { instance.endInput(); },
    }, options ? options.onLine : undefined);
  } catch (error) {
    return Promise.reject(error);
  }
  return createMorvane({
    instantiateWasm: instantiateWasm,
    embedded: true,
    quit: ending,
    writeReplies: client.hearBytes,
    onEngineExit: function(status) {
      instance = null;  // its memory goes with it
      client.exit(status);
    },
  }).then(function(started) {
    instance = started;
    return client.engine;
  });
}

// @ts-ignore: the body of make.mjs's function returns
return { start: start, runProgram: runProgram };
