// WebKitGTK's MiniBrowser under Xvfb, through WebKitWebDriver (classic WebDriver, with
// selenium-webdriver as its client), with the part of puppeteer's API that the tests use.
// A browser context is a WebDriver session of its own (a MiniBrowser with its own storage,
// service workers and caches); a page is a window of its session (a second tab stays hidden
// under WebKitWebDriver, a window does not). Each session's first window stays open, so that
// closing the last page leaves the session.
//
// Classic WebDriver tells nothing of what happens on a page: the test server puts the
// harness's script (harnessScript) before each HTML page's own, and it reports console
// errors, uncaught errors, dialogs and requests to other origins back to the server, which
// hands them to the pages of the session whose cookie the report carries (pageFault), as
// puppeteer's events. A page's evaluateOnNewDocument scripts come with the harness's script.
import { spawn } from 'node:child_process';
import { EventEmitter } from 'node:events';
import fs from 'node:fs';
import http from 'node:http';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { Capabilities, WebDriver } from 'selenium-webdriver';
import { Origin } from 'selenium-webdriver/lib/input.js';
import { Executor, HttpClient } from 'selenium-webdriver/http/index.js';
import { emulateMedia, peakMemory } from './browser.mjs';

const MINIBROWSER = process.env.MINIBROWSER ?? '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
const COOKIE = 'morvane-harness';
const sessions = new Map();  // cookie value: Session

// WebDriver's code points for the keys the tests press.
const KEYS = {
  Enter: '\uE007', Tab: '\uE004', Escape: '\uE00C', Backspace: '\uE003', Delete: '\uE017', Space: ' ',
  ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015', Home: '\uE011', End: '\uE010',
  PageUp: '\uE00E', PageDown: '\uE00F', Shift: '\uE008', Control: '\uE009', Alt: '\uE00A', Meta: '\uE03D',
};
const key = (name) => KEYS[name] ?? name;

async function freePort() {
  const server = net.createServer();
  await new Promise((listening) => server.listen(0, '127.0.0.1', listening));
  const { port } = server.address();
  await new Promise((closed) => server.close(closed));
  return port;
}

// Xvfb on a display of its own: its number is the one it writes to the file descriptor given.
async function startXvfb() {
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '2560x1600x24', '-nolisten', 'tcp'],
    { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  const display = await new Promise((found, failed) => {
    let text = '';
    xvfb.stdio[3].on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) found(`:${text.trim()}`);
    });
    xvfb.on('exit', (code) => failed(new Error(`Xvfb exited with ${code}`)));
  });
  return { xvfb, display };
}

// The script the test server puts first in each HTML page: it reports what puppeteer's events
// would tell, and runs the session's evaluateOnNewDocument scripts.
export function harnessScript(request) {
  const session = sessions.get(cookieOf(request));
  return `(() => {
  const report = (kind, text) => fetch('/.harness/fault', { method: 'POST', body: JSON.stringify({ kind, text }), keepalive: true })
    .catch(() => {});
  const error = console.error;
  console.error = (...parts) => { report('console', parts.map(String).join(' ')); error.apply(console, parts); };
  addEventListener('error', (event) => report('pageerror', event.message));
  addEventListener('unhandledrejection', (event) => report('pageerror', String(event.reason?.message ?? event.reason)));
  for (const name of ['alert', 'confirm', 'prompt']) {
    window[name] = (message) => { report('dialog', String(message)); return name === 'confirm' ? false : null; };
  }
  // Requests to other origins only: a report is a request too.
  new PerformanceObserver((list) => list.getEntries().filter((entry) => !entry.name.startsWith(location.origin))
    .forEach((entry) => report('request', entry.name))).observe({ type: 'resource', buffered: true });
})();
${(session?.newDocument ?? []).join('\n')}\n`;
}

function cookieOf(request) {
  return new RegExp(`(?:^|; )${COOKIE}=([^;]*)`).exec(request.headers.cookie ?? '')?.[1];
}

// A report of the harness's script (JSON { kind, text }), or a 404 the test server gave
// (text): to every page of the request's session, or of every session when it carries none.
export function pageFault(request, body) {
  const session = sessions.get(cookieOf(request));
  const pages = session ? [...session.pages] : [...sessions.values()].flatMap((each) => [...each.pages]);
  const { kind, text } = body.startsWith('{') ? JSON.parse(body) : { kind: 'response', text: body };
  for (const page of pages) page.report(kind, text);
}

export async function launchWebKit() {
  const { xvfb, display } = await startXvfb();
  // Whatever way the tests end, the display and the drivers end with them.
  process.on('exit', () => {
    xvfb.kill();
    for (const session of sessions.values()) session.driverProcess.kill();
  });
  // The page that each session opens first, at 127.0.0.1 as the test servers are, to set the
  // cookie that tells the session's requests apart (a cookie is for every port of its host).
  const home = http.createServer((_, response) => response.writeHead(200, { 'Content-Type': 'text/html' })
    .end('<!doctype html><title>harness</title>'));
  await new Promise((listening) => home.listen(0, '127.0.0.1', listening));
  const homeUrl = `http://127.0.0.1:${home.address().port}/`;
  const all = new Set();
  let defaultContext;
  const browser = {
    async createBrowserContext() {
      const context = await Session.start(display, homeUrl);
      all.add(context);
      context.closed.then(() => all.delete(context));
      return context;
    },
    defaultBrowserContext() {
      defaultContext ??= new DefaultContext(browser);
      return defaultContext;
    },
    newPage: () => browser.defaultBrowserContext().newPage(),
  };
  return {
    name: 'webkit',
    browser,
    async close() {
      await Promise.all([...all].map((context) => context.close()));
      home.close();
      xvfb.kill();
    },
    allowDownloads: (page, context) => context.downloads(),
    peakPageMemory: () => Math.max(0, ...[...all].map((context) => peakMemory(context.driverProcess.pid, /WebKitWebProcess/))),
  };
}

// The browser's default context, its session started at its first page.
class DefaultContext {
  constructor(browser) {
    this.browser = browser;
  }

  async session() {
    this.started ??= this.browser.createBrowserContext();
    return this.started;
  }

  async newPage() {
    return (await this.session()).newPage();
  }

  async close() {
    if (this.started) await (await this.started).close();
  }
}

// One WebKitWebDriver and its session; its commands go one at a time, each to its page's window.
class Session {
  static async start(display, homeUrl) {
    const port = await freePort();
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'morvane-webkit-'));
    const driverProcess = spawn('WebKitWebDriver', [`--port=${port}`], {
      stdio: 'ignore', env: { ...process.env, DISPLAY: display, HOME: profile, XDG_DOWNLOAD_DIR: path.join(profile, 'Downloads') },
    });
    const url = `http://127.0.0.1:${port}`;
    for (let tries = 0; !(await fetch(`${url}/status`).then((r) => r.ok, () => false)); tries++) {
      if (tries > 100) throw new Error('WebKitWebDriver did not start');
      await new Promise((wait) => setTimeout(wait, 50));
    }
    const capabilities = new Capabilities({
      'webkitgtk:browserOptions': { binary: MINIBROWSER, args: ['--automation'] },
      timeouts: { script: 600000, pageLoad: 60000, implicit: 0 },
      unhandledPromptBehavior: 'dismiss',
    });
    const driver = await WebDriver.createSession(new Executor(new HttpClient(url)), capabilities);
    const session = new Session(driver, driverProcess, profile);
    await driver.get(homeUrl);
    await driver.manage().addCookie({ name: COOKIE, value: session.id, path: '/' });
    session.home = await driver.getWindowHandle();
    session.current = session.home;
    sessions.set(session.id, session);
    return session;
  }

  constructor(driver, driverProcess, profile) {
    this.driver = driver;
    this.driverProcess = driverProcess;
    this.profile = profile;
    this.id = path.basename(profile);
    this.pages = new Set();
    this.newDocument = [];
    this.queue = Promise.resolve();
    this.closed = new Promise((done) => { this.markClosed = done; });
  }

  // Runs command(driver) after the commands before it, in window (a handle).
  run(window, command) {
    const result = this.queue.then(async () => {
      if (window && this.current !== window) {
        await this.driver.switchTo().window(window);
        this.current = window;
      }
      return command(this.driver);
    });
    this.queue = result.catch(() => {});
    return result;
  }

  async newPage() {
    const handle = await this.run(null, async (driver) => {
      await driver.switchTo().newWindow('window');
      this.current = await driver.getWindowHandle();
      return this.current;
    });
    const page = new Page(this, handle);
    this.pages.add(page);
    await page.setViewport({ width: 800, height: 600 });
    return page;
  }

  // WebKitWebDriver grants no permission: the cases that need one are left out.
  async overridePermissions() {}

  downloads() {
    const folder = path.join(this.profile, 'Downloads');
    fs.mkdirSync(folder, { recursive: true });
    return folder;
  }

  async close() {
    if (this.ended) return;
    this.ended = true;
    sessions.delete(this.id);
    await this.queue;
    await this.driver.quit().catch(() => {});
    this.driverProcess.kill();
    fs.rmSync(this.profile, { recursive: true, force: true });
    this.markClosed();
  }
}

// The script that runs source (a function's text) with args in the page, resolving to its
// value as JSON (puppeteer returns values as JSON too), after prelude (a script that may set
// the function's first arguments: target).
function inPage(prelude, source) {
  return `const done = arguments[arguments.length - 1];
const args = arguments[0];
Promise.resolve().then(() => { ${prelude}; return (${source})(...target, ...args); })
  .then((value) => done({ json: value === undefined ? undefined : JSON.stringify(value) }),
    (error) => done({ error: String(error && error.message || error) }));`;
}

class Page extends EventEmitter {
  constructor(session, handle) {
    super();
    this.session = session;
    this.handle = handle;
    this.media = { type: '', scheme: '' };
    this.keyboard = {
      press: (name) => this.keys([['down', name], ['up', name]]),
      down: (name) => this.keys([['down', name]]),
      up: (name) => this.keys([['up', name]]),
      type: (text) => this.keys([...text].flatMap((c) => [['down', c], ['up', c]])),
    };
    this.pointer = { x: 0, y: 0 };
    this.mouse = {
      click: (x, y) => this.clickAt(x, y),
      move: (x, y) => {
        this.pointer = { x, y };
        return this.run((driver) => driver.actions({ async: true })
          .move({ x: Math.round(x), y: Math.round(y), origin: Origin.VIEWPORT, duration: 0 }).perform());
      },
      // The wheel scrolls the box under the pointer that can scroll, or else the page, as a
      // wheel does (WebKitWebDriver has no wheel).
      wheel: ({ deltaX = 0, deltaY = 0 } = {}) => this.evaluate(({ x, y }, dx, dy) => {
        let box = document.elementFromPoint(x, y);
        const scrolls = (element) => /(auto|scroll)/.test(getComputedStyle(element).overflowY) &&
          element.scrollHeight > element.clientHeight;
        while (box && !scrolls(box)) box = box.parentElement;
        (box ?? window).scrollBy(dx, dy);
      }, this.pointer, deltaX, deltaY),
    };
    this.touchscreen = { tap: (x, y) => this.clickAt(x, y) };
  }

  run(command) {
    return this.session.run(this.handle, command);
  }

  report(kind, text) {
    if (kind === 'console') this.emit('console', { type: () => 'error', text: () => text, location: () => ({}) });
    if (kind === 'pageerror') this.emit('pageerror', new Error(text));
    if (kind === 'dialog') this.emit('dialog', { message: () => text, dismiss: async () => {}, accept: async () => {} });
    if (kind === 'request') this.emit('request', { url: () => text });
    if (kind === 'response') {
      const [status, , url] = text.split(' ');
      this.emit('response', { status: () => Number(status), url: () => url });
    }
  }

  // Runs a function (or its text) in the page, after prelude.
  async script(prelude, fn, args) {
    const source = fn.toString();
    const { json, error } = await this.run((driver) => driver.executeAsyncScript(inPage(prelude, source), args));
    if (error !== undefined) throw new Error(`Evaluation failed: ${error}`);
    return json === undefined ? undefined : JSON.parse(json);
  }

  // fn: a function, or an expression's text.
  evaluate(fn, ...args) {
    return this.script('const target = []', typeof fn === 'function' ? fn : `() => (${fn})`, args);
  }

  $eval(selector, fn, ...args) {
    return this.script(`const found = document.querySelector(${JSON.stringify(selector)});
if (!found) throw new Error('no element matches ${selector.replaceAll("'", "\\'")}');
const target = [found]`, fn, args);
  }

  $$eval(selector, fn, ...args) {
    return this.script(`const target = [[...document.querySelectorAll(${JSON.stringify(selector)})]]`, fn, args);
  }

  async $(selector) {
    const found = await this.evaluate((s) => document.querySelector(s) !== null, selector);
    return found ? new ElementHandle(this, selector) : null;
  }

  async waitForFunction(fn, options = {}, ...args) {
    const timeout = options.timeout ?? 30000;
    const until = Date.now() + timeout;
    const source = fn.toString();
    for (;;) {
      // A number or text comes back as it is, for jsonValue(); anything else only as truthy.
      const value = await this.script('const target = []', `async (...a) => { const v = await (${source})(...a); ` +
        'return typeof v === \'number\' || typeof v === \'string\' ? v : Boolean(v); }', args);
      if (value) return { jsonValue: async () => value };
      if (Date.now() > until) {
        const error = new Error(`Waiting failed: ${timeout}ms exceeded`);
        error.name = 'TimeoutError';
        throw error;
      }
      await new Promise((wait) => setTimeout(wait, options.polling ?? 100));
    }
  }

  async waitForSelector(selector, options = {}) {
    await this.waitForFunction((s, visible) => {
      const element = document.querySelector(s);
      if (!element || !visible) return element !== null;
      const box = element.getBoundingClientRect();
      return box.width > 0 && box.height > 0 && getComputedStyle(element).visibility !== 'hidden';
    }, { timeout: options.timeout }, selector, Boolean(options.visible));
    return new ElementHandle(this, selector);
  }

  async goto(url) {
    await this.run((driver) => driver.get(url));
  }

  async reload() { await this.run((driver) => driver.navigate().refresh()); }
  async goBack() { await this.run((driver) => driver.navigate().back()); }
  async goForward() { await this.run((driver) => driver.navigate().forward()); }
  title() { return this.run((driver) => driver.getTitle()); }
  url() { return this.run((driver) => driver.getCurrentUrl()); }
  async bringToFront() { await this.run(() => {}); }

  // The middle of the element that selector names, scrolled into view as puppeteer does.
  async click(selector) {
    const box = await this.$eval(selector, (element) => {
      element.scrollIntoView({ block: 'nearest', inline: 'nearest' });
      const { x, y, width, height } = element.getBoundingClientRect();
      return { x, y, width, height };
    });
    await this.clickAt(box.x + box.width / 2, box.y + box.height / 2);
  }

  clickAt(x, y) {
    return this.run((driver) => driver.actions({ async: true })
      .move({ x: Math.round(x), y: Math.round(y), origin: Origin.VIEWPORT, duration: 0 }).press().release().perform());
  }

  keys(steps) {
    return this.run((driver) => {
      const actions = driver.actions({ async: true });
      for (const [how, name] of steps) {
        if (how === 'down') actions.keyDown(key(name));
        else actions.keyUp(key(name));
      }
      return actions.perform();
    });
  }

  async focus(selector) {
    await this.$eval(selector, (element) => element.focus());
  }

  // As Chromium, where select() focuses a field: a selection made in it is typed over.
  async type(selector, text) {
    await this.$eval(selector, (element) => {
      if (document.activeElement === element) return;
      const { selectionStart, selectionEnd } = element;
      element.focus();
      if (selectionStart !== undefined && selectionStart !== null) element.setSelectionRange(selectionStart, selectionEnd);
    });
    await this.keyboard.type(text);
  }

  async select(selector, ...values) {
    return this.$eval(selector, (element, chosen) => {
      for (const option of element.options) option.selected = chosen.includes(option.value);
      element.dispatchEvent(new Event('input', { bubbles: true }));
      element.dispatchEvent(new Event('change', { bubbles: true }));
      return [...element.selectedOptions].map((option) => option.value);
    }, values);
  }

  // The window's size such that the page's own (innerWidth, innerHeight) is the viewport's.
  // A device scale factor, a phone's viewport and touch cannot be set through WebDriver.
  async setViewport(viewport) {
    this.viewportSet = viewport;
    let { width, height } = viewport;
    for (let i = 0; i < 3; i++) {
      await this.run((driver) => driver.manage().window().setRect({ width, height }));
      const inner = await this.evaluate(() => [innerWidth, innerHeight]);
      if (inner[0] === viewport.width && inner[1] === viewport.height) return;
      width += viewport.width - inner[0];
      height += viewport.height - inner[1];
    }
  }

  viewport() { return this.viewportSet; }

  async screenshot(options = {}) {
    const shot = await this.run(async (driver) => {
      if (!options.fullPage) return driver.takeScreenshot();
      return (await driver.findElement({ css: 'html' })).takeScreenshot();
    });
    const bytes = Buffer.from(shot, 'base64');
    if (options.path) fs.writeFileSync(options.path, bytes);
    return bytes;
  }

  async pdf() {
    return Buffer.from(await this.run((driver) => driver.printPage({ width: 21.0, height: 29.7 })), 'base64');
  }

  async emulateMediaType(type) {
    this.media.type = type ?? '';
    await this.evaluate(emulateMedia, this.media);
  }

  async emulateMediaFeatures(features = []) {
    this.media.scheme = features.find(({ name }) => name === 'prefers-color-scheme')?.value ?? '';
    await this.evaluate(emulateMedia, this.media);
  }

  // The network cannot be turned off through WebDriver: the cases that go offline also make
  // the test server drop every connection, which is what the page meets.
  async setOfflineMode() {}

  // A script file runs as WebDriver's script, which no Content-Security-Policy stops.
  async setBypassCSP() {}
  async addScriptTag({ path: file }) {
    await this.run((driver) => driver.executeScript(fs.readFileSync(file, 'utf8')));
  }

  async evaluateOnNewDocument(fn, ...args) {
    this.session.newDocument.push(`(${fn})(...${JSON.stringify(args)});`);
  }

  createCDPSession() {
    throw new Error('WebKit has no DevTools protocol');
  }

  async close() {
    this.session.pages.delete(this);
    await this.run(async (driver) => {
      await driver.close();
      await driver.switchTo().window(this.session.home);
      this.session.current = this.session.home;
    });
  }
}

// An element that a selector names, found again at each use.
class ElementHandle {
  constructor(page, selector) {
    this.page = page;
    this.selector = selector;
  }

  boundingBox() {
    return this.page.$eval(this.selector, (element) => {
      const { x, y, width, height } = element.getBoundingClientRect();
      return { x, y, width, height };
    });
  }

  click() { return this.page.click(this.selector); }
}
