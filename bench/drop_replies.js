// The WebAssembly benchmark's replies (the search's "info currmove" lines) go nowhere.
Module['writeReplies'] = function() {};
