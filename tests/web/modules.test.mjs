// The page's modules do nothing when they are imported: each is imported here, under Node.js,
// where there is no page (no document, no window), so a module that touched the page or
// started anything of its own at import would throw. app.js, the page's script, starts the
// page (startPage) and is left out, as are the service worker and the classic loading script.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { test } from 'node:test';
import { load } from './page_modules.mjs';

const SCRIPTS = ['app.js', 'sw.js', 'loading.js'];
const modules = fs.readdirSync(new URL('../../web/', import.meta.url)).filter((name) => name.endsWith('.js') &&
  !SCRIPTS.includes(name));

test('every page module imports without a page: nothing is built, drawn or started at import', async () => {
  assert.equal(typeof globalThis.document, 'undefined');
  assert.ok(modules.length >= 30, `${modules.length} modules`);
  for (const name of modules) await assert.doesNotReject(load(name), name);
});
