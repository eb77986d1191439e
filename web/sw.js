// The page's service worker. After one visit the page and everything it loads, the engine
// included, also come without a network. While the network is there every file comes from
// it, checked with the server, so that an update is never hidden behind an old copy; without
// one they come from the cache. The cache is named after the page's folder and the build
// (tools/build-web writes VERSION and FILES, and the build into index.html): each build's
// worker removes the caches of the builds before it at its own folder only, so builds served
// at /stable/ and /beta/ of one site keep theirs.
//
// A page is one build: a page that came from the cache gets every file from the cache, and
// a page of another build than the cache's (a newer one, from the network) gets none from
// it, so that no page runs with another build's modules or engine.
// The worker's own scope: the page's service worker, whose events are its installing, its
// activation and the page's requests.
const worker = /** @type {ServiceWorkerGlobalScope} */ (/** @type {unknown} */ (self));
const VERSION = 'unbuilt';
const FILES = [];
const FOLDER = new URL(worker.registration.scope).pathname;
const CACHE = `morvane-${FOLDER}-${VERSION}`;

// Where each page (a client's id) came from: 'cache', 'this build' or 'another build'. A
// worker started afresh knows none, and takes them as of this build.
const pages = new Map();

worker.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Past the browser's HTTP cache, which could hold an older build's files.
    await cache.addAll(['./', ...FILES].map((file) => new Request(file, { cache: 'reload' })));
    await worker.skipWaiting();
  })());
});

// Whether the cache name is another build's at this very folder: "morvane-<folder>-<version>",
// the version a hash without a slash. The caches of a folder whose name begins like this
// one's (/x/-beta/ beside /x/) are that folder's own.
function isOlderBuildHere(name) {
  const prefix = `morvane-${FOLDER}-`;
  return name.startsWith(prefix) && !name.slice(prefix.length).includes('/') && name !== CACHE;
}

worker.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (isOlderBuildHere(name)) await caches.delete(name);
    }
    await worker.clients.claim();
  })());
});

worker.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== worker.location.origin) return;
  event.respondWith(request.mode === 'navigate' ? openPage(event) : pageFile(event));
});

const fromCache = async (request) => (await caches.open(CACHE)).match(request, { ignoreSearch: true });

// The page: the network's copy, checked with the server even when the browser's HTTP cache
// holds one it thinks fresh (a server without Cache-Control lets it guess for hours; a
// navigation's request cannot be given other options, so it is made anew from its address);
// without a network, the cache's.
async function openPage(event) {
  try {
    const response = await fetch(new Request(event.request.url), { cache: 'no-cache' });
    const build = /<meta name="morvane-build" content="([^"]*)"/.exec(await response.clone().text())?.[1];
    pages.set(event.resultingClientId, build === VERSION ? 'this build' : 'another build');
    return response;
  } catch (error) {
    const cached = await fromCache(event.request) ?? await fromCache('./');
    if (!cached) throw error;
    pages.set(event.resultingClientId, 'cache');
    return cached;
  }
}

// A file of a page: from where its page came.
async function pageFile(event) {
  const page = pages.get(event.clientId) ?? 'this build';
  if (page === 'cache') {
    const cached = await fromCache(event.request);
    if (cached) return cached;
  }
  try {
    return await fetch(event.request, { cache: 'no-cache' });
  } catch (error) {
    const cached = page === 'another build' ? undefined : await fromCache(event.request);
    if (cached) return cached;
    throw error;
  }
}
