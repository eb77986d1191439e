// The page's browser cases that change what the test server serves (a slow or missing
// engine, no network, an update, a file that does not come through, a Content-Security-Policy),
// one at a time: offline after one visit, an update at the next visit, one build at a time, the
// browser's installability check, and the time from page load to a ready engine.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { describe } from 'node:test';
import { Chess } from 'chess.js';
import { session, pause, Player, served, site, stats, webFolder } from './player.mjs';
import { test } from '../support/browser.mjs';

// A copy of the page's folder as the next build: its page says "Morvane, updated", and its
// build and its service worker's version are the next ones. Removed with fs.rmSync.
function nextBuild() {
  const next = fs.mkdtempSync(path.join(os.tmpdir(), 'morvane-page-'));
  fs.cpSync(webFolder, next, { recursive: true });
  const index = path.join(next, 'index.html');
  fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace('<h1>Morvane</h1>', '<h1>Morvane, updated</h1>')
    .replace(/(<meta name="morvane-build" content="[^"]*)"/, '$1-next"'));
  const worker = path.join(next, 'sw.js');
  fs.writeFileSync(worker, fs.readFileSync(worker, 'utf8').replace(/^const VERSION = '(.*)';$/m, "const VERSION = '$1-next';"));
  return next;
}

// A page that has been visited once, its service worker in control.
async function visited() {
  const p = await Player.open();
  await p.page.evaluate(() => navigator.serviceWorker.ready);
  await p.page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 10000 })
    .catch(() => p.page.reload());
  return p;
}

describe('The page as a site serves it', { concurrency: 1 }, () => {
  test('"Starting the engine…" stays until the engine is ready', async () => {
    site.settings.delay = (url) => (url === '/morvane.worker.js' ? 1500 : 0);
    try {
      // Each status said, when, and whether the board took a move then: from the start, since a
      // browser may wait for the engine's file before its page counts as loaded (Firefox does).
      const p = await Player.open('', {
        settle: false,
        onNewDocument: () => {
          window.statuses = [];
          document.addEventListener('readystatechange', () => {
            if (document.readyState !== 'interactive') return;
            const status = document.getElementById('status');
            const note = () => window.statuses.push({ text: (status.querySelector('#status-text') ?? status).textContent,
              at: performance.now(), accepting: document.getElementById('board').hasAttribute('data-accepting') });
            note();
            new MutationObserver(note).observe(status, { childList: true, characterData: true, subtree: true });
          });
        },
      });
      await p.settled(0);
      const statuses = await p.page.evaluate(() => window.statuses);
      const ready = statuses.findIndex(({ text }) => text !== 'Starting the engine…');
      assert.ok(ready > 0, `"Starting the engine…" first (${JSON.stringify(statuses)})`);
      assert.ok(statuses[ready].at >= 1400, `until the engine's file has come (${statuses[ready].at.toFixed(0)} ms)`);
      assert.ok(statuses.slice(0, ready).every(({ accepting }) => !accepting), 'no move is taken before then');
      await p.close();
    } finally {
      site.settings.delay = () => 0;
    }
  });

  test('A missing engine is reported with what to do, never as endless thinking', async () => {
    const missing = fs.mkdtempSync(path.join(os.tmpdir(), 'morvane-page-'));
    fs.cpSync(webFolder, missing, { recursive: true });
    fs.rmSync(path.join(missing, 'morvane.worker.js'));
    served.folder = missing;
    try {
      const p = await Player.open('', { settle: false });
      await p.page.waitForFunction(() => document.getElementById('status').dataset.state === 'error',
        { timeout: 10000 });
      assert.match(await p.status(), /was not found \(HTTP 404\)/);
      // The live region a moment later, where the browser is busy (WebKit under load).
      await p.page.waitForFunction(() => /was not found/.test(document.getElementById('message').textContent), { timeout: 5000 })
        .catch(() => {});
      assert.match(await p.message(), /was not found \(HTTP 404\)/, 'and in the live region');
      await p.page.select('#side', 'b');
      await pause(300);
      assert.doesNotMatch(await p.status(), /thinking/);
      await p.close([/404 for .*morvane\.worker\.js/, /Failed to load resource/, /service worker/i, /sw\.js/,
        /Loading Worker from .*morvane\.worker\.js/]);  // Firefox's word for the 404
    } finally {
      served.folder = webFolder;
      fs.rmSync(missing, { recursive: true, force: true });
    }
  });

  test('Installable, and it plays offline after one visit', async () => {
    const p = await Player.open('', { context: session.browser.defaultBrowserContext() });
    await p.page.evaluate(() => navigator.serviceWorker.ready);
    await p.page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 10000 })
      .catch(() => p.page.reload());  // not visited(): the installability check wants this context
    if (session.name === 'chromium') {  // the one browser that tells whether it would install a page
      const cdp = await p.page.createCDPSession();
      const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
      assert.deepEqual(installabilityErrors, [], 'the browser offers to install it');
      const manifest = await cdp.send('Page.getAppManifest');
      assert.deepEqual(manifest.errors, []);
    }
    // The network goes: the browser is offline and the server drops every connection.
    await p.page.setOfflineMode(true);
    site.settings.down = true;
    site.dropConnections();
    try {
      await p.page.reload();
      await p.settled(0);
      const reference = new Chess();
      await p.play(reference, { from: 'e2', to: 'e4' });
    } finally {
      site.settings.down = false;
      await p.page.setOfflineMode(false);
    }
    await p.close([/ERR_INTERNET_DISCONNECTED|ERR_CONNECTION|Failed to load resource/]);
  });

  // Also behind a server that sends no Cache-Control but an old Last-Modified, which lets the
  // browser keep its copy for hours by heuristic (python3 -m http.server does so).
  test('An update is served at the next visit, and offline afterwards too (the cache follows the build)', async () => {
    const weekAgo = new Date(Date.now() - 7 * 24 * 3600 * 1000).toUTCString();
    for (const headers of [{}, { 'Last-Modified': weekAgo }]) {
      const next = nextBuild();
      site.settings.headers = () => headers;
      const p = await Player.open();
      await p.page.evaluate(() => navigator.serviceWorker.ready);
      await p.goto('');  // a second visit, which the browser may answer from its own cache
      served.folder = next;
      try {
        await p.goto('');
        assert.equal(await p.page.$eval('h1', (h) => h.textContent), 'Morvane, updated',
          `the new page at the next visit (${JSON.stringify(headers)})`);
        await p.page.waitForFunction(async () => (await caches.keys()).some((name) => name.endsWith('-next')) &&
          (await caches.keys()).length === 1, { timeout: 10000 });
        await p.page.setOfflineMode(true);
        site.settings.down = true;
        site.dropConnections();
        await p.goto('');
        assert.equal(await p.page.$eval('h1', (h) => h.textContent), 'Morvane, updated', 'offline: the new page');
      } finally {
        site.settings.down = false;
        site.settings.headers = () => ({});
        served.folder = webFolder;
        await p.page.setOfflineMode(false);
        fs.rmSync(next, { recursive: true, force: true });
      }
      await p.close([/ERR_INTERNET_DISCONNECTED|ERR_CONNECTION|Failed to load resource/]);
    }
  });

  // The next build is served, but one of its files does not come through: the new page must
  // not run with the old build's copy of it from the offline cache (each file falling back on
  // its own would run a new page with an old engine). The engine's failure is said; once the
  // file comes through, the new build plays.
  test('One build at a time: a file of a new build that does not come through is never taken from the old build', async () => {
    for (const file of ['/morvane.worker.js', '/game.js']) {
      const p = await visited();
      const next = nextBuild();
      const answered = [];
      p.page.on('response', (response) => {
        if (new URL(response.url()).pathname === file) answered.push(`${response.status()} ${response.url()}`);
      });
      served.folder = next;
      site.settings.drop = (url) => url === file;
      site.dropConnections();
      try {
        await p.goto('', { settle: false });
        assert.equal(await p.page.$eval('h1', (h) => h.textContent), 'Morvane, updated', 'the new page');
        if (file === '/morvane.worker.js') {
          await p.page.waitForFunction(() => ['error', 'waiting'].includes(document.getElementById('status').dataset.state),
            { timeout: 10000 }).catch(() => {});
          assert.equal(await p.state(), 'error', `the new page does not start the old engine: "${await p.status()}"`);
          assert.match(await p.status(), /could not be loaded\. Check the connection, then reload the page\./);
        } else {
          await p.page.waitForFunction(() => document.getElementById('status').dataset.state === 'error', { timeout: 10000 })
            .catch(() => {});
          assert.match(await p.status(), /^A file of this page could not be loaded, so the page cannot start\./,
            'said, not "Starting the engine…" for ever');
        }
        assert.deepEqual(answered.filter((line) => line.startsWith('200 ')), [], `${file} did not come from the old build`);
        site.settings.drop = () => false;
        await p.goto('');  // the whole new build now
        assert.equal(await p.page.$eval('h1', (h) => h.textContent), 'Morvane, updated');
        await p.play(new Chess(), { from: 'e2', to: 'e4' });
      } finally {
        site.settings.drop = () => false;
        served.folder = webFolder;
        fs.rmSync(next, { recursive: true, force: true });
      }
      await p.close([/ERR_CONNECTION|ERR_EMPTY_RESPONSE|Failed to load resource|Failed to fetch|module script/i,
        /respondWith\(\) that rejected/]);  // Firefox's word for the file that did not come through
    }
  });

  test('A strict Content-Security-Policy: plays with \'wasm-unsafe-eval\', says why without it', async () => {
    const policy = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self' 'unsafe-inline'";
    site.settings.headers = () => ({ 'Content-Security-Policy': policy });
    try {
      const p = await Player.open();
      await p.play(new Chess(), { from: 'e2', to: 'e4' });
      await p.close();
      site.settings.headers = () => ({ 'Content-Security-Policy': policy.replace(" 'wasm-unsafe-eval'", '') });
      const q = await Player.open('', { settle: false });
      await q.page.waitForFunction(() => document.getElementById('status').dataset.state === 'error',
        { timeout: 10000 });
      assert.match(await q.status(), /Content-Security-Policy does not allow WebAssembly.*'wasm-unsafe-eval'/);
      await q.close([/Content Security Policy|CompileError|WebAssembly/]);
    } finally {
      site.settings.headers = () => ({});
    }
  });

  test('Time from page load to a ready engine, and to a board that takes a move', async () => {
    for (let i = 0; i < 5; i++) {
      const p = await Player.open('', {
        onNewDocument: () => {
          document.addEventListener('readystatechange', () => {
            if (document.readyState !== 'interactive') return;
            const board = document.getElementById('board');
            new MutationObserver(() => {
              if (board.hasAttribute('data-accepting')) window.acceptingAt ??= performance.now();
            }).observe(board, { attributes: true, attributeFilter: ['data-accepting'] });
          });
        },
      });
      stats.readyMs.push(await p.page.evaluate(() => performance.getEntriesByName('morvane-ready')[0].startTime));
      stats.acceptingMs.push(await p.page.evaluate(() => window.acceptingAt));
      await p.close();
    }
  });
});
