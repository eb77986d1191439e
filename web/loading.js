// Says so when the page's own modules cannot run because one of their files did not load (the
// connection dropped for it, say): the status would otherwise stay at "Starting the engine…".
// A classic script before the modules, since a module graph that fails cannot speak for
// itself; a file, not inline, since the page's policy runs only scripts of its own. The
// browser fires the failure at the module's script element, which a listener on the window
// hears only in its capture phase.
addEventListener('error', (event) => {
  if (!(event.target instanceof HTMLScriptElement) || event.target.type !== 'module') return;
  document.getElementById('status').dataset.state = 'error';
  document.getElementById('status-text').textContent =
    'A file of this page could not be loaded, so the page cannot start. Check the connection, then reload the page.';
}, true);
