// The Worker that morvane.browser.mjs starts: one engine, embedded, driven by the module's
// messages. In: a Uint8Array of command bytes, or null for the end of input. Out: a
// Uint8Array of reply bytes as the engine prints them; { ready: true } once it runs;
// { exit: code } once it has ended; { failed: reason } when it cannot start.
(function() {
  var instance = null;
  var early = [];  // messages that came before the engine ran
  function deliver(message) {
    if (message === null) instance.endInput();
    else instance.sendInput(message);
  }
  self.onmessage = function(event) {
    if (instance) deliver(event.data);
    else early.push(event.data);
  };
  startMorvane({
    embedded: true,
    quit: function(status, toThrow) { throw toThrow; },
    writeReplies: function(bytes) { self.postMessage(bytes, [bytes.buffer]); },
    onEngineExit: function(code) { self.postMessage({ exit: code }); },
    onAbort: function(reason) { self.postMessage({ failed: String(reason) }); },
  }).then(function(started) {
    instance = started;
    self.postMessage({ ready: true });
    early.forEach(deliver);
    early = [];
  });
})();
