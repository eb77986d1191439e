// The JavaScript host's half of the WebAssembly seam (wasm.cpp), linked in with
// --js-library. One file serves three hosts; a build for browsers alone leaves out the
// Node.js parts (ENVIRONMENT_MAY_BE_NODE), so that it names no Node.js module:
// - Node.js, as a program: input is the process's standard input, replies are written to
//   its standard output at once, byte for byte (with Module.lineFeedsOnly, each without the
//   carriage return before its line feed: morvane-lf.js);
// - a worker: a browser's Web Worker (morvane.worker.js), or a Node.js worker_threads
//   Worker whose script is morvane.js (Module.port is then its parentPort). They speak the
//   one worker protocol. In: a string (its UTF-8 bytes) or an ArrayBuffer or typed array
//   (raw bytes) is input, with a line feed added when it does not end in one; null ends the
//   input; anything else is ignored. Out: each reply line as a string, without CR LF;
//   { ready: true } once the engine runs, { exit: code } once it has ended, and
//   { failed: reason } when it cannot start;
// - a program that embeds the engine (Module.embedded: node.js's start()): it hands input
//   to Module.sendInput(bytes) and Module.endInput(), and takes the reply bytes from
//   Module.writeReplies(bytes); Module.onEngineExit(code) hears that the engine has ended.
//
// The engine waits for input and pauses through Asyncify: the two imports below suspend
// it, and it resumes from the host's event loop once input has come or the time is up.
// When the engine exits ("quit", or the end of input) Node.js exits with its code; a
// worker says so and ignores later messages; an embedded engine just ends.
//
// The memory may grow to 4 GB, past the 2 GB that a signed 32-bit address can name, so
// addresses from the engine are read as unsigned (>>> 0).
//
// The minifier of this toolchain drops names bound by destructuring, so none is used.

mergeInto(LibraryManager.library, {
  $MorvaneHost: {
    chunks: [],     // input not yet read, oldest first (Uint8Arrays)
    ended: false,   // no input will come after chunks
    waiting: null,  // the read that waits for input, to be called once some has come
    listening: false,
    running: false, // the engine has asked for input once
    gone: false,    // the reader of the output has gone: replies are dropped
    port: null,     // a worker's source of messages and target of replies

    // Installs a worker's message handler at once, so that no early message is lost.
    // Node.js listens to standard input only once the engine first reads (a program
    // that never reads, such as the benchmark, leaves it alone).
    start: function() {
      if (Module['embedded']) {
        Module['sendInput'] = function(bytes) { MorvaneHost.arrive(bytes); };
        Module['endInput'] = MorvaneHost.finish;
        return;
      }
      MorvaneHost.port = Module['port'] || (ENVIRONMENT_IS_WORKER ? self : null);
      if (!MorvaneHost.port) return;
      MorvaneHost.listen();
      // A worker that cannot start (its WebAssembly refused by the page's
      // Content-Security-Policy, say) says why.
      Module['onAbort'] = function(what) {
        MorvaneHost.port.postMessage({ failed: String(what) });
      };
    },

    listen: function() {
      if (MorvaneHost.listening || Module['embedded']) return;
      MorvaneHost.listening = true;
      var port = MorvaneHost.port;
      if (port) {
        var encoder = new TextEncoder();
        var receive = function(data) {
          if (data === null) {
            MorvaneHost.finish();
            return;
          }
          var bytes = MorvaneHost.messageBytes(data, encoder);
          if (bytes) MorvaneHost.arrive(bytes);
        };
        if (port.on) port.on('message', receive);
        else port.onmessage = function(event) { receive(event.data); };
#if ENVIRONMENT_MAY_BE_NODE
      } else if (ENVIRONMENT_IS_NODE) {
        var stdin = process.stdin;
        // One chunk at a time: input waits in the pipe, not in memory, until it is read.
        stdin.on('data', function(chunk) {
          stdin.pause();
          MorvaneHost.arrive(new Uint8Array(chunk.buffer, chunk.byteOffset, chunk.length));
        });
        stdin.on('end', MorvaneHost.finish);
        stdin.on('error', MorvaneHost.finish);
        MorvaneHost.askForInput = function() { stdin.resume(); };
#endif
      }
    },

    // A worker says that its engine has ended, and takes no more messages.
    stopListening: function(code) {
      var port = MorvaneHost.port;
      if (!port) return;
      port.postMessage({ exit: code });
      if (port.on) port.close(); else port.onmessage = null;
    },

    // The input bytes of a worker message; null for a message of any other kind.
    messageBytes: function(data, encoder) {
      var bytes = null;
      if (typeof data == 'string') {
        bytes = encoder.encode(data);
      } else if (data instanceof ArrayBuffer) {
        bytes = new Uint8Array(data.slice(0));
      } else if (ArrayBuffer.isView(data)) {
        bytes = new Uint8Array(data.buffer.slice(data.byteOffset, data.byteOffset + data.byteLength));
      }
      if (bytes === null) return null;
      if (bytes.length > 0 && bytes[bytes.length - 1] == 10) return bytes;
      var ended = new Uint8Array(bytes.length + 1);
      ended.set(bytes);
      ended[bytes.length] = 10;
      return ended;
    },

    askForInput: function() {},

    // Input that comes after its end is no input.
    arrive: function(bytes) {
      if (MorvaneHost.ended) return;
      if (bytes.length > 0) MorvaneHost.chunks.push(bytes);
      MorvaneHost.wake();
    },

    finish: function() {
      MorvaneHost.ended = true;
      MorvaneHost.wake();
    },

    wake: function() {
      var waiting = MorvaneHost.waiting;
      if (waiting && (MorvaneHost.chunks.length > 0 || MorvaneHost.ended)) {
        MorvaneHost.waiting = null;
        waiting();
      }
    },

    // Calls ready once input is there or has ended. A worker says that its engine runs when
    // it first asks for input.
    whenInput: function(ready) {
      MorvaneHost.listen();
      if (!MorvaneHost.running && MorvaneHost.port) MorvaneHost.port.postMessage({ ready: true });
      MorvaneHost.running = true;
      MorvaneHost.waiting = ready;
      MorvaneHost.wake();
      if (MorvaneHost.waiting) MorvaneHost.askForInput();
    },

    // Moves up to size bytes of input to the engine's memory at buffer; 0 at the end.
    take: function(buffer, size) {
      var count = 0;
      var chunks = MorvaneHost.chunks;
      while (count < size && chunks.length > 0) {
        var chunk = chunks[0];
        var part = Math.min(chunk.length, size - count);
        HEAPU8.set(chunk.subarray(0, part), buffer + count);
        count += part;
        if (part == chunk.length) chunks.shift(); else chunks[0] = chunk.subarray(part);
      }
      return count;
    },

    // Resumes the suspended engine. Its exit unwinds as an ExitStatus, which is how a
    // "quit" ends: quietly, for a worker with its later messages ignored.
    resume: function(wakeUp, value) {
      try {
        wakeUp(value);
      } catch (e) {
        if (!(e instanceof ExitStatus)) throw e;
        MorvaneHost.stopListening(e.status);
        if (Module['onEngineExit']) Module['onEngineExit'](e.status);
      }
    },

    write: function(bytes) {
      if (Module['writeReplies']) {
        Module['writeReplies'](bytes);
      } else if (MorvaneHost.port) {
        MorvaneHost.postLines(bytes);
#if ENVIRONMENT_MAY_BE_NODE
      } else if (ENVIRONMENT_IS_NODE) {
        MorvaneHost.writeStandardOutput(bytes);
#endif
      }
    },

#if ENVIRONMENT_MAY_BE_NODE
    // Writes all bytes to standard output now, waiting while a non-blocking output is
    // full; a reader that has gone ends output quietly.
    writeStandardOutput: function(bytes) {
      if (Module['lineFeedsOnly']) bytes = MorvaneHost.withoutCarriageReturns(bytes);
      var fs = require('fs');
      var offset = 0;
      while (offset < bytes.length && !MorvaneHost.gone) {
        try {
          offset += fs.writeSync(1, bytes, offset, bytes.length - offset);
        } catch (e) {
          if (e.code != 'EAGAIN') {
            MorvaneHost.gone = true;
          } else if (MorvaneHost.writeWhenThereIsRoom(bytes.subarray(offset))) {
            return;
          } else {
            Atomics.wait(new Int32Array(new SharedArrayBuffer(4)), 0, 0, 1);
          }
        }
      }
    },

    // A full non-blocking output is waited on without the processor: a thread of its own
    // (made at the first wait) writes the rest through a stream on the same descriptor,
    // whose event loop waits until the output takes it, while this thread sleeps in
    // Atomics.wait until that is done. Its stream never reads and never closes the
    // descriptor before the process ends; on a terminal it is Node.js's own terminal stream,
    // which makes the terminal blocking, as Node.js does for its standard output. False when the thread cannot wait on this output
    // (a kind of descriptor Node.js has no stream for), or did not start within 10 s: the
    // caller then tries again each millisecond, as it always did.
    outputThread: null,
    writeWhenThereIsRoom: function(bytes) {
      var thread = MorvaneHost.outputThread;
      if (thread === null) thread = MorvaneHost.outputThread = MorvaneHost.startOutputThread();
      if (!thread) return false;
      Atomics.store(thread.state, 0, 0);
      thread.worker.postMessage(bytes);
      Atomics.wait(thread.state, 0, 0);
      var outcome = Atomics.load(thread.state, 0);
      if (outcome == 2) MorvaneHost.gone = true;
      if (outcome == 3) MorvaneHost.outputThread = false;
      return outcome != 3;
    },

    // state[0]: 1 once the bytes are written, 2 when the reader has gone, 3 when this output
    // cannot be waited on; state[1]: 1 once the thread runs.
    startOutputThread: function() {
      var state = new Int32Array(new SharedArrayBuffer(8));
      var source = "var threads = require('worker_threads'), state = threads.workerData, output = null;" +
        "try { var tty = require('tty');" +
        " output = tty.isatty(1) ? new tty.WriteStream(1) : new (require('net').Socket)({ fd: 1, readable: false });" +
        " output.on('error', function() {}); } catch (e) {}" +
        "function tell(outcome) { Atomics.store(state, 0, outcome); Atomics.notify(state, 0); }" +
        "threads.parentPort.on('message', function(bytes) {" +
        " if (!output) tell(3); else output.write(bytes, function(error) { tell(error ? 2 : 1); }); });" +
        "Atomics.store(state, 1, 1); Atomics.notify(state, 1);";
      var worker = new (require('worker_threads').Worker)(source, { eval: true, workerData: state });
      worker.unref();
      if (Atomics.wait(state, 1, 0, 10000) == 'timed-out') {
        worker.terminate();
        return false;
      }
      return { worker: worker, state: state };
    },

    // The bytes without each carriage return that comes right before a line feed.
    withoutCarriageReturns: function(bytes) {
      return bytes.filter(function(byte, i) { return byte != 13 || bytes[i + 1] != 10; });
    },
#endif

    line: [],  // the bytes of a reply line not yet ended, in pieces
    decoder: null,

    // Posts each complete line (up to LF, without a CR before it) as one message.
    postLines: function(bytes) {
      if (!MorvaneHost.decoder) MorvaneHost.decoder = new TextDecoder();
      var start = 0;
      for (var i = 0; i < bytes.length; i++) {
        if (bytes[i] != 10) continue;
        MorvaneHost.line.push(bytes.subarray(start, i));
        var whole = MorvaneHost.joined(MorvaneHost.line);
        MorvaneHost.line = [];
        var end = whole.length > 0 && whole[whole.length - 1] == 13 ? whole.length - 1 : whole.length;
        MorvaneHost.port.postMessage(MorvaneHost.decoder.decode(whole.subarray(0, end)));
        start = i + 1;
      }
      if (start < bytes.length) MorvaneHost.line.push(bytes.subarray(start));
    },

    joined: function(pieces) {
      if (pieces.length == 1) return pieces[0];
      var length = 0;
      pieces.forEach(function(piece) { length += piece.length; });
      var whole = new Uint8Array(length);
      var at = 0;
      pieces.forEach(function(piece) { whole.set(piece, at); at += piece.length; });
      return whole;
    },
  },
  $MorvaneHost__postset: 'MorvaneHost.start();',

  morvane_read__deps: ['$Asyncify', '$MorvaneHost'],
  morvane_read: function(buffer, size) {
    buffer >>>= 0;
    size >>>= 0;
    return Asyncify.handleSleep(function(wakeUp) {
      MorvaneHost.whenInput(function() {
        MorvaneHost.resume(wakeUp, MorvaneHost.take(buffer, size));
      });
    });
  },

  morvane_write__deps: ['$MorvaneHost'],
  morvane_write: function(bytes, size) {
    bytes >>>= 0;
    size >>>= 0;
    MorvaneHost.write(HEAPU8.slice(bytes, bytes + size));
  },

  // The pause ends at a deadline and never watches the clock awake. Node.js running the
  // engine as a program sleeps there with Atomics.wait, which the system wakes on time (its
  // input waits in the pipe meanwhile); a worker or an embedded engine gives the event loop
  // back until the deadline, with timers that are set again for what is left when they fire
  // early, so that its messages and its end are handled as they come.
  morvane_pause__deps: ['$Asyncify', '$MorvaneHost'],
  morvane_pause: function(milliseconds) {
    var deadline = performance.now() + milliseconds;
#if ENVIRONMENT_MAY_BE_NODE
    if (ENVIRONMENT_IS_NODE && !MorvaneHost.port && !Module['embedded']) {
      var cell = new Int32Array(new SharedArrayBuffer(4));
      for (var left = milliseconds; left > 0; left = deadline - performance.now()) {
        Atomics.wait(cell, 0, 0, left);
      }
      return;
    }
#endif
    return Asyncify.handleSleep(function(wakeUp) {
      var wait = function() {
        var left = deadline - performance.now();
        if (left > 0) setTimeout(wait, left);
        else MorvaneHost.resume(wakeUp, 0);
      };
      wait();
    });
  },
});
