// The browser the tests drive, and a static file server on 127.0.0.1 for the pages it loads.
// MORVANE_BROWSER names the browser: chromium (Debian's, through puppeteer-core over the
// DevTools protocol, the default), firefox (Debian's Firefox ESR, through puppeteer-core over
// WebDriver BiDi) or webkit (WebKitGTK's MiniBrowser under Xvfb, through WebKitWebDriver and
// classic WebDriver: webdriver_browser.mjs). Each starts with a fresh profile and without its
// background services, which would try to reach the network; none is downloaded.
//
// Every browser gives the tests the same puppeteer API, as far as they use it: where one has
// no way of its own, the harness does the same from inside the page (the media a page is shown
// for, a script added under its Content-Security-Policy); doc/testing.md lists what a browser
// cannot do under automation, and the cases that are left out there, by name.
import { AsyncLocalStorage } from 'node:async_hooks';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { test as nodeTest } from 'node:test';
import puppeteer from 'puppeteer-core';
import { harnessScript, launchWebKit, pageFault } from './webdriver_browser.mjs';

export const browserName = process.env.MORVANE_BROWSER ?? 'chromium';
if (!['chromium', 'firefox', 'webkit'].includes(browserName)) throw new Error(`no browser "${browserName}"`);

// The cases left out in a browser, by name, with the reason: what it cannot do under
// automation, or a fault of the page that the case found there and that is still open;
// doc/testing.md lists them too.
const NO_DOWNLOADS = 'MiniBrowser under WebKitWebDriver saves no download';
const NO_TREE = 'puppeteer\'s accessibility tree (page.accessibility.snapshot()) needs the DevTools protocol';
const NO_FILE_CHOOSER = 'WebKitWebDriver has no file chooser to answer (puppeteer\'s waitForFileChooser())';
const NO_PRINT = 'WebKitWebDriver has no Print Page command';
const NO_PHONE = 'MiniBrowser\'s window is at least 447 CSS pixels wide: no phone\'s width';
const LEFT_OUT = {
  chromium: {},
  firefox: {
    'The promotion dialog stands over its square, either way up and at the edge; no dialog in the tree until it asks':
      NO_TREE,
  },
  webkit: {
    'Save as file: a .pgn with the date, the players and the result': NO_DOWNLOADS,
    'Records the page cannot read are listed as they are and can be downloaded; the older format is migrated': NO_DOWNLOADS,
    'From the list: open a game, delete one with an undo, download one or all as PGN': NO_DOWNLOADS,
    'Said where the player looks: beside the move box on a phone, check and stepping announced, engine failures in the live region':
      NO_PHONE,
    ['Sizes: the board fits every window (phones both ways, a tablet, desktops, 200% zoom), its coordinates outside the ' +
      'squares; the status stays in view on a phone']: NO_PHONE,
    'A link carries the whole game, and Copy link gives it':
      'WebKitWebDriver grants no clipboard permission: navigator.clipboard.readText() is refused',
    'Printed on A4: the final board and every move of a 30-move game on one page, no buttons': NO_PRINT,
    'Printed from a phone, a desktop and a wide window: the board drawn to its box on the page, every move there, one page':
      NO_PRINT,
    'The promotion dialog stands over its square, either way up and at the edge; no dialog in the tree until it asks':
      NO_TREE,
    ['5,000 games: searched by players and moves, filtered, ordered, drawn as the list scrolls; a game found plays on as ' +
      'chess.js has it']: 'WebKit\'s storage for a page holds fewer than the 5,000 games the case keeps (its quota is exceeded)',
    ['Files of many games go into the list under their own names and results; the list downloaded and loaded back is ' +
      'the same']: NO_FILE_CHOOSER,
    ['Of several games, the player adds those they choose; one game pasted opens; a game that cannot be read is named ' +
      'with its number']: NO_FILE_CHOOSER,
    'A file of 9,000 games is read while the page goes on answering, with its progress shown': NO_FILE_CHOOSER,
    'Keyboard only: moves on the board and typed, with visible focus':
      'under WebKitWebDriver no control its Tab keys focus matches :focus-visible, a button neither: its keys are no keyboard to WebKit',
    'A FEN or PGN being written is not replaced by the page until the game changes':
      'WebKitWebDriver\'s keys do not type over the text that the case selected by script',
    'With a real full quota: the undo of a delete stays until the game is back, and Download all games holds it meanwhile':
      NO_DOWNLOADS,
    'With a throwing setItem: the undo of a delete stays until the game is back, and Download all games holds it meanwhile':
      NO_DOWNLOADS,
  },
};

// node:test's test(name, [options], fn), which leaves out a case the browser cannot do, saying
// why.
export function test(name, options, fn) {
  const reason = LEFT_OUT[browserName][name];
  if (typeof options === 'function') return nodeTest(name, { skip: reason ?? false }, options);
  return nodeTest(name, { ...options, skip: options.skip ?? reason ?? false }, fn);
}

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.css': 'text/css', '.json': 'application/json', '.png': 'image/png', '.svg': 'image/svg+xml',
  '.webmanifest': 'application/manifest+json',
};

// Serves the file that resolve(urlPath) names (null: 404). Returns the server and its
// origin, and settings a test may change while it runs:
// - headers(urlPath): extra response headers, such as a Content-Security-Policy;
// - delay(urlPath): milliseconds to wait before answering;
// - down: true while the server drops every connection, as if the network were gone;
// - drop(urlPath): true to drop the connection of that request alone.
// Under WebKit, whose WebDriver reports nothing that happens on a page, each HTML page served
// gets the harness's script first (webdriver_browser.mjs), which reports it back here.
export async function serve(resolve) {
  const settings = { headers: () => ({}), delay: () => 0, down: false, drop: () => false };
  const sockets = new Set();
  const server = http.createServer(async (request, response) => {
    const urlPath = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    if (settings.down || settings.drop(urlPath)) {
      request.socket.destroy();
      return;
    }
    if (browserName === 'webkit' && urlPath.startsWith('/.harness/')) {
      harnessRequest(request, response, urlPath);
      return;
    }
    const wait = settings.delay(urlPath);
    if (wait > 0) await new Promise((done) => setTimeout(done, wait));
    const file = resolve(urlPath);
    if (!file || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      if (browserName === 'webkit') pageFault(request, `404 for ${origin}${request.url}`);
      response.writeHead(404, settings.headers(urlPath)).end();
      return;
    }
    const type = TYPES[path.extname(file)] ?? 'application/octet-stream';
    response.writeHead(200, { 'Content-Type': type, ...settings.headers(urlPath) });
    if (request.method === 'HEAD') response.end();
    else if (browserName === 'webkit' && type.startsWith('text/html')) response.end(withHarness(fs.readFileSync(file, 'utf8')));
    else fs.createReadStream(file).pipe(response);
  });
  server.on('connection', (socket) => {
    sockets.add(socket);
    socket.on('close', () => sockets.delete(socket));
  });
  await new Promise((listening) => server.listen(0, '127.0.0.1', listening));
  const origin = `http://127.0.0.1:${server.address().port}`;
  return {
    server,
    settings,
    origin,
    // Drops the connections the browser keeps open, so that down takes effect at once.
    dropConnections: () => sockets.forEach((socket) => socket.destroy()),
    close: () => {
      sockets.forEach((socket) => socket.destroy());
      server.close();
    },
  };
}

// The harness's script before any of the page's own, from the page's origin, so that a
// Content-Security-Policy of 'self' lets it run.
function withHarness(html) {
  const tag = '<script src="/.harness/page.js"></script>';
  const head = /<head[^>]*>|<!doctype[^>]*>/i.exec(html);
  return head ? html.replace(head[0], `${head[0]}${tag}`) : `${tag}${html}`;
}

function harnessRequest(request, response, urlPath) {
  if (urlPath === '/.harness/page.js') {
    response.writeHead(200, { 'Content-Type': 'text/javascript', 'Cache-Control': 'no-store' });
    response.end(harnessScript(request));
    return;
  }
  let body = '';
  request.on('data', (chunk) => { body += chunk; });
  request.on('end', () => {
    pageFault(request, body);
    response.writeHead(204, { 'Cache-Control': 'no-store' }).end();
  });
}

// Starts the browser that MORVANE_BROWSER names. Returns { name, browser, close(),
// allowDownloads(page, context), peakPageMemory() }: browser is puppeteer's (createBrowserContext,
// defaultBrowserContext, newPage), or the same for WebKit; allowDownloads lets a page's
// downloads land in a folder, which it returns; peakPageMemory() is the most memory (bytes) one
// of the browser's page processes, where pages and their workers run, has held.
export async function launch() {
  if (browserName === 'webkit') return launchWebKit();
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), `morvane-${browserName}-`));
  const downloads = path.join(profile, 'downloads');
  fs.mkdirSync(downloads);
  const browser = browserName === 'firefox'
    ? await puppeteer.launch({
      browser: 'firefox',
      executablePath: process.env.FIREFOX ?? '/usr/bin/firefox-esr',
      headless: true,
      userDataDir: profile,
      extraPrefsFirefox: {
        'browser.download.dir': downloads, 'browser.download.folderList': 2, 'browser.download.useDownloadDir': true,
        'browser.download.always_ask_before_handling_new_types': false,
        'dom.events.testing.asyncClipboard': true,  // navigator.clipboard.readText() without a paste menu
        'focusmanager.testmode': true,  // a window raised without asking a desktop: one in front (frontTurns)
        'network.http.http3.enable': false,
      },
    })
    : await puppeteer.launch({
      executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
      headless: true,
      userDataDir: profile,
      // Chromium's sandbox refuses to run as root, and only then is it turned off.
      args: [...(process.getuid?.() === 0 ? ['--no-sandbox'] : []), '--disable-gpu', '--disable-quic', '--no-first-run',
        '--disable-background-networking', '--disable-component-update', '--disable-sync',
        '--disable-dev-shm-usage'],
    });
  // Each page in a window of its own: a tab behind another is hidden, and draws no animation.
  if (browserName === 'firefox') fitPages(browser, firefoxPage, { type: 'window' });
  const pageProcess = browserName === 'firefox' ? /-contentproc/ : /--type=renderer/;
  return {
    name: browserName,
    browser,
    async close() {
      await browser.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
    async allowDownloads(page, context) {
      if (browserName === 'firefox') return downloads;  // the profile's, for every context
      const folder = fs.mkdtempSync(path.join(profile, 'downloads-'));
      const cdp = await page.createCDPSession();
      await cdp.send('Browser.setDownloadBehavior',
        { behavior: 'allow', downloadPath: folder, browserContextId: context.id });
      return folder;
    },
    peakPageMemory: () => peakMemory(browser.process().pid, pageProcess),
  };
}

// Firefox keeps one of its windows in front at a time, as a desktop does: only there does an
// Enter or a Space on the focused button press it, and does the focused element match :focus
// and :focus-visible. Keys sent to a window behind still reach its page, which sees them typed
// (a text box takes them, a form is sent) but no button pressed. A window opened, closed or
// brought to the front moves the front; a click does not. So the cases side by side take the
// front in turns: each key sent and each window opened, closed or brought to the front waits
// for the turn before it, and a key brings its window to the front first.
const frontTurns = { last: Promise.resolve(), held: new AsyncLocalStorage() };

// Runs fn() in the next turn at the front, or at once within a turn already held.
function inTurn(fn) {
  if (frontTurns.held.getStore()) return fn();
  const turn = frontTurns.last.then(() => frontTurns.held.run(true, fn));
  frontTurns.last = turn.catch(() => {});
  return turn;
}

// Runs fn() while page's window is in front, for what only the window in front shows: how its
// focus looks. Keys take the front on their own. Chromium and WebKit need no turns: there the
// cases pass side by side without them.
export function inFront(page, fn) {
  if (browserName !== 'firefox') return fn();
  return inTurn(async () => {
    await page.bringToFront();
    return fn();
  });
}

// Gives every page the browser makes, in any of its contexts, what fit(page) adds to it, and
// makes it with the options given, in its turn at the front (a new window takes the front).
function fitPages(browser, fit, options) {
  const fitted = (make) => async (more = {}) => fit(await inTurn(() => make({ ...options, ...more })));
  const fitContext = (context) => {
    if (!context.fitted) {
      context.newPage = fitted(context.newPage.bind(context));
      const close = context.close.bind(context);
      context.close = () => inTurn(close);
      // The clipboard needs no permission here (dom.events.testing.asyncClipboard), and
      // Firefox knows no permission of that name.
      const overridePermissions = context.overridePermissions.bind(context);
      context.overridePermissions = (origin, names) =>
        overridePermissions(origin, names.filter((name) => !name.startsWith('clipboard-')));
      context.fitted = true;
    }
    return context;
  };
  browser.newPage = fitted(browser.newPage.bind(browser));
  const createBrowserContext = browser.createBrowserContext.bind(browser);
  browser.createBrowserContext = async (...args) => fitContext(await createBrowserContext(...args));
  fitContext(browser.defaultBrowserContext());
}

// Firefox over WebDriver BiDi has no way to emulate a media type or feature, nor to bypass a
// page's policy: the page's own media rules are rewritten instead, and a script file is run
// through BiDi, which no policy stops. Its keys, its window's closing and bringing to the front
// take their turns at the front (frontTurns).
function firefoxPage(page) {
  for (const name of ['press', 'down', 'up', 'type', 'sendCharacter']) {
    const send = page.keyboard[name].bind(page.keyboard);
    page.keyboard[name] = (...args) => inFront(page, () => send(...args));
  }
  for (const name of ['bringToFront', 'close']) {
    const act = page[name].bind(page);
    page[name] = (...args) => inTurn(() => act(...args));
  }
  const media = { type: '', scheme: '' };
  page.emulateMediaType = async (type) => {
    media.type = type ?? '';
    await page.evaluate(emulateMedia, media);
  };
  page.emulateMediaFeatures = async (features = []) => {
    media.scheme = features.find(({ name }) => name === 'prefers-color-scheme')?.value ?? '';
    await page.evaluate(emulateMedia, media);
  };
  page.setBypassCSP = async () => {};
  const addScriptTag = page.addScriptTag.bind(page);
  page.addScriptTag = (options) => (options.path
    ? page.evaluate(fs.readFileSync(options.path, 'utf8')) : addScriptTag(options));
  return page;
}

// Runs in the page: rewrites each @media rule of its style sheets, as first written, for a
// media type (print or screen; '' for the browser's own) and a colour scheme (dark or light;
// '' for the browser's own). A query for another type matches nothing; a colour scheme's
// feature becomes one that always or never holds.
export function emulateMedia({ type, scheme }) {
  const never = '(max-width: -1px)', always = '(min-width: 0px)';
  const rewrite = (query) => {
    let text = query;
    if (scheme) {
      text = text.replace(/\(\s*prefers-color-scheme\s*:\s*(dark|light)\s*\)/gi,
        (_, value) => (value.toLowerCase() === scheme ? always : never));
    }
    const typed = /^\s*(only\s+)?(not\s+)?(screen|print)\b(.*)$/i.exec(text);
    if (type && typed) {
      const matches = (typed[3].toLowerCase() === type) !== Boolean(typed[2]);
      text = matches ? `all${typed[4]}` : 'not all';
    }
    return text;
  };
  const visit = (rules) => {
    for (const rule of rules) {
      if (rule instanceof CSSMediaRule) {
        rule.firstMedia ??= rule.media.mediaText;
        rule.media.mediaText = rule.firstMedia.split(',').map(rewrite).join(',');
      }
      if (rule.cssRules) visit(rule.cssRules);
    }
  };
  for (const sheet of document.styleSheets) {
    try {
      visit(sheet.cssRules);
    } catch {
      // A sheet of another origin, which a page may not read.
    }
  }
}

// The most memory (bytes) that a process under root whose command line matches pattern has
// held.
export function peakMemory(root, pattern) {
  const children = new Map();
  for (const pid of fs.readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      const parent = Number(/\) \S+ (\d+)/.exec(fs.readFileSync(`/proc/${pid}/stat`, 'latin1'))[1]);
      children.set(parent, [...(children.get(parent) ?? []), Number(pid)]);
    } catch {
      // A process that has gone meanwhile.
    }
  }
  let peak = 0;
  const visit = (pid) => {
    try {
      if (pattern.test(fs.readFileSync(`/proc/${pid}/cmdline`, 'latin1'))) {
        peak = Math.max(peak, 1024 * Number(/VmHWM:\s+(\d+)/.exec(fs.readFileSync(`/proc/${pid}/status`, 'latin1'))?.[1] ?? 0));
      }
    } catch {
      // As above.
    }
    (children.get(pid) ?? []).forEach(visit);
  };
  visit(root);
  return peak;
}

// Records what must not happen on a page: console errors, uncaught errors, failed
// requests, and requests to anywhere but origin.
export function watch(page, origin) {
  const faults = [];
  page.on('console', (message) => {
    if (message.type() === 'error') faults.push(`console error: ${message.text()}`);
  });
  page.on('pageerror', (error) => faults.push(`uncaught error: ${error.message}`));
  page.on('response', (response) => {
    if (response.status() >= 400) faults.push(`${response.status()} for ${response.url()}`);
  });
  page.on('request', (request) => {
    const url = request.url();
    if (!url.startsWith(`${origin}/`) && !url.startsWith('data:')) faults.push(`request to ${url}`);
  });
  return faults;
}
