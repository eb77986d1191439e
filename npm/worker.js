// The end of morvane.worker.js, the engine as a Web Worker's script: make.mjs puts it after
// the engine's factory (createMorvane) and MORVANE_WASM, the WebAssembly module compressed
// with deflate and written in base64 (less than half the size of the module in base64
// alone). The worker speaks the one worker protocol (wasm_host.js) with whoever started it:
// the browser module's start(), through a blob: URL of this same source, or a page that
// starts it from its own address. A module that cannot be compiled (the page's
// Content-Security-Policy refuses WebAssembly, say) is reported as the factory reports its
// own failures: { failed: reason }.
var morvaneOptions = {  // the factory's Module: the host sets its onAbort
  instantiateWasm: function(imports, receiveInstance) {
    var text = atob(MORVANE_WASM);
    var packed = new Uint8Array(text.length);
    for (var i = 0; i < text.length; i++) packed[i] = text.charCodeAt(i);
    var unpacked = new Blob([packed]).stream().pipeThrough(new DecompressionStream('deflate'));
    new Response(unpacked).arrayBuffer()
      .then(function(bytes) { return WebAssembly.instantiate(bytes, imports); })
      .then(function(result) { receiveInstance(result.instance, result.module); },
            function(error) { morvaneOptions.onAbort(String(error)); });
    return {};
  },
};
// Named "morvane" and an id by the client-only module, the worker holds a Web Lock of its
// name from before its engine starts until it is gone, however it goes, so that the module
// learns of it (browser_client.mjs). That client posts nothing before { ready: true }, which
// the engine posts once it runs; without Web Locks, or refused one, the engine starts at once.
var lockName = /^morvane [0-9a-f-]{36}$/.test(self.name) && self.navigator && navigator.locks ? self.name : null;
var engineStarted = false;
function startEngine() {
  if (engineStarted) return;
  engineStarted = true;
  createMorvane(morvaneOptions);
}
if (lockName) {
  navigator.locks.request(lockName, function() {
    startEngine();
    return new Promise(function() {});  // held until the worker is gone
  }).catch(startEngine);
} else {
  startEngine();
}
