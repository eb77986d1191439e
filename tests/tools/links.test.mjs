// The guides' checker (tools/links.mjs) on a small repository of its own: each page below is
// checked alone, and must give exactly the faults listed.
import assert from 'node:assert/strict';
import test from 'node:test';

import { faults } from '../../tools/links.mjs';

const repository = {
  'src/search/search.h': '',
  'src/search/alphabeta.cpp': '',
  'tools/test': '',
  'web/game.js': '',
  'doc/search.md': '# The search\n## Where things are\n',
  'npm/package.json.in': JSON.stringify({ files: ['morvane.js', 'README.md'] }),
  'web/package.json': JSON.stringify({ dependencies: { 'chess.js': '1.0.0' } }),
};

const cases = [
  ['paths from the root, from the page, from src/', '`src/search/` `tools/test` `search.md` `search/search.h` `../tools/test`', []],
  ['a path whose file is gone', 'the move choice (`search/movechoice.cpp`)', ['`search/movechoice.cpp`: no such path']],
  ['a folder that is gone', '`src/gone/` and `tools/`', ['`src/gone/`: no such path']],
  ['a bare file name', '`alphabeta.cpp` and `movechoice.cpp`', ['`movechoice.cpp`: no such file']],
  ['each word of a command', '`tools/test release` and `tools/tset release`', ['`tools/tset`: no such path']],
  ['what the build makes, packages, outside folders, other words', '`morvane.js` `chess.js` `build/release/src/morvane` `/usr/games/stockfish` `e2e4` `info string` `-list.md`', []],
  ['an example file named in bold before its code', '**`page.js`** (or `page.mjs`)\n\n```js\n```\n\nThen `page.js` and `page.mjs` run; `app.js` does not exist.', ['`app.js`: no such file']],
  ['code blocks are commands and output, not prose', '```sh\ntools/gone\n```\n', []],
  ['links', '[ok](search.md#where-things-are) [file](gone.md) [heading](search.md#gone) [web](https://example.org/x.md)',
    ['gone.md: no such file', 'search.md#gone: no such heading']],
];

test('the checker finds each stale path and link, and nothing else', () => {
  for (const [name, text, expected] of cases) {
    const files = { ...repository, 'doc/page.md': text };
    const found = faults(['doc/page.md'], Object.keys(files), (file) => files[file]);
    assert.deepEqual(found, expected.map((fault) => `doc/page.md: ${fault}`), name);
  }
});

test('the changelog keeps the paths of the past, but its links must resolve', () => {
  const files = { ...repository, 'CHANGELOG.md': 'Removed `search/movechoice.cpp`; see [the search](doc/gone.md).' };
  assert.deepEqual(faults(['CHANGELOG.md'], Object.keys(files), (file) => files[file]),
    ['CHANGELOG.md: doc/gone.md: no such file']);
});
