// Module hooks for the page's modules under Node.js: the page imports its libraries from
// vendor/ beside it, which only tools/build-web makes; here they come from web/node_modules
// (`npm ci` in web/), so that these tests run from a clone without the engine's build.
const nodeModules = new URL('../../web/node_modules/', import.meta.url);
const VENDOR = { 'chess.js/chess.js': 'chess.js/dist/esm/chess.js' };
// chessops's modules, each of its dist/esm/ (tools/build-web copies that folder).
const vendorFile = (path) => VENDOR[path] ?? (/^chessops\/[a-zA-Z]+\.js$/.test(path) ? path.replace('/', '/dist/esm/') : null);

export async function resolve(specifier, context, nextResolve) {
  const vendored = /\/vendor\/(.+)$/.exec(specifier);
  const file = vendored && vendorFile(vendored[1]);
  if (file) return { url: new URL(file, nodeModules).href, shortCircuit: true };
  return nextResolve(specifier, context);
}
