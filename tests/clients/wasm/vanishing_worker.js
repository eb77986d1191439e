// morvane.worker.js that closes itself, with no message and no error event, when it is sent
// the line "vanish" (as bytes, as the client sends): as a worker that goes away does.
self.addEventListener('message', (event) => {
  if (ArrayBuffer.isView(event.data) && new TextDecoder().decode(event.data) === 'vanish\n') {
    event.stopImmediatePropagation();
    self.close();
  }
});
importScripts('/morvane/morvane.worker.js');
