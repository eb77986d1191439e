// The page's modules (web/) for its tests under Node.js's own test runner, with their
// libraries from web/node_modules (vendor_hooks.mjs). A clone needs only `npm ci` in web/.
import fs from 'node:fs';
import { register } from 'node:module';

const nodeModules = new URL('../../web/node_modules/chess.js/', import.meta.url);
if (!fs.existsSync(nodeModules)) {
  throw new Error('The page\'s libraries are missing: run `npm ci` in web/ first (tools/build-web does it too).');
}
register('./vendor_hooks.mjs', import.meta.url);

// The page's module file (say 'game.js'), imported.
export const load = (file) => import(new URL(`../../web/${file}`, import.meta.url).href);

// chess.js, as the page has it.
export const loadChess = () => import(new URL('dist/esm/chess.js', nodeModules).href);
