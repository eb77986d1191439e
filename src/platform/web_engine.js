// The engine of the browser's two files, morvane.worker.js and the Worker that
// morvane.browser.mjs starts; make_web.mjs puts it after the engine's factory
// (createMorvane) and MORVANE_WASM, the WebAssembly module compressed with deflate and
// written in base64: less than half the size of the module in base64 alone.
//
// startMorvane(options) starts one engine, as createMorvane(options) does, with its
// WebAssembly from MORVANE_WASM. A module that cannot be compiled (the page's
// Content-Security-Policy refuses WebAssembly, say) is reported to options.onAbort, as the
// factory reports its own failures.
function startMorvane(options) {
  options = options || {};
  options.instantiateWasm = function(imports, receiveInstance) {
    var text = atob(MORVANE_WASM);
    var packed = new Uint8Array(text.length);
    for (var i = 0; i < text.length; i++) packed[i] = text.charCodeAt(i);
    var unpacked = new Blob([packed]).stream().pipeThrough(new DecompressionStream('deflate'));
    new Response(unpacked).arrayBuffer()
      .then(function(bytes) { return WebAssembly.instantiate(bytes, imports); })
      .then(function(result) { receiveInstance(result.instance, result.module); },
            function(error) { if (options.onAbort) options.onAbort(String(error)); });
    return {};
  };
  return createMorvane(options);
}
