// Debian's headless Chromium driven by puppeteer-core (no browser download), and a static
// file server on 127.0.0.1 for the pages it loads. The browser starts with a fresh profile
// and without its background services, which would try to reach the network.
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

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
export async function serve(resolve) {
  const settings = { headers: () => ({}), delay: () => 0, down: false, drop: () => false };
  const sockets = new Set();
  const server = http.createServer(async (request, response) => {
    const urlPath = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    if (settings.down || settings.drop(urlPath)) {
      request.socket.destroy();
      return;
    }
    const wait = settings.delay(urlPath);
    if (wait > 0) await new Promise((done) => setTimeout(done, wait));
    const file = resolve(urlPath);
    if (!file || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404, settings.headers(urlPath)).end();
      return;
    }
    response.writeHead(200, {
      'Content-Type': TYPES[path.extname(file)] ?? 'application/octet-stream',
      ...settings.headers(urlPath),
    });
    if (request.method === 'HEAD') response.end();
    else fs.createReadStream(file).pipe(response);
  });
  server.on('connection', (socket) => {
    sockets.add(socket);
    socket.on('close', () => sockets.delete(socket));
  });
  await new Promise((listening) => server.listen(0, '127.0.0.1', listening));
  return {
    server,
    settings,
    origin: `http://127.0.0.1:${server.address().port}`,
    // Drops the connections the browser keeps open, so that down takes effect at once.
    dropConnections: () => sockets.forEach((socket) => socket.destroy()),
    close: () => {
      sockets.forEach((socket) => socket.destroy());
      server.close();
    },
  };
}

export async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'morvane-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--disable-dev-shm-usage'],
  });
  return {
    browser,
    async close() {
      await browser.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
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
