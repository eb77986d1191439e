// Module hooks for the page's modules under Node.js: the page imports its libraries from
// vendor/ beside it, which only tools/build-web makes; here they come from web/node_modules
// (`npm ci` in web/), so that these tests run from a clone without the engine's build.
const nodeModules = new URL('../../web/node_modules/', import.meta.url);
const VENDOR = { 'chess.js/chess.js': 'chess.js/dist/esm/chess.js' };
// chessops's modules, each of its dist/esm/ (tools/build-web copies that folder); the board's,
// its src/ as it is.
const vendorFile = (path) => VENDOR[path] ?? (/^chessops\/[a-zA-Z]+\.js$/.test(path) ? path.replace('/', '/dist/esm/')
  : /^cm-chessboard\/src\//.test(path) ? path : null);
// The npm package's modules that tools/build-web puts beside the page: the board lines' reader,
// and the client-only module, made from browser_client.mjs and the modules it imports.
const npm = new URL('../../npm/', import.meta.url);
const BESIDE = { 'board_lines.mjs': 'board_lines.mjs', 'morvane.client.mjs': 'browser_client.mjs' };

export async function resolve(specifier, context, nextResolve) {
  const vendored = /\/vendor\/(.+)$/.exec(specifier);
  const file = vendored && vendorFile(vendored[1]);
  if (file) return { url: new URL(file, nodeModules).href, shortCircuit: true };
  const beside = /^\.\/([a-z_.]+\.mjs)$/.exec(specifier)?.[1];
  if (BESIDE[beside] && context.parentURL?.includes('/web/')) {
    return { url: new URL(BESIDE[beside], npm).href, shortCircuit: true };
  }
  return nextResolve(specifier, context);
}
