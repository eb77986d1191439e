// Keeps the README, the npm package's README, the changelogs and the guides in doc/ true to the
// repository:
// - every relative link resolves: the file exists, and a #fragment names one of its headings
//   (as GitHub makes their anchors);
// - every word of an inline code span that looks like a path of the repository names a file
//   or folder that exists. A word looks like one when its first folder is one of the
//   repository's own (`tools/test`, `doc/`) or one of src/'s, the form the C++ includes use
//   (`search/search.h`), or when it is a bare file name with an extension the repository's files
//   have (`alphabeta.cpp`); it may be written from the root, from the page's folder or from
//   src/. Not the repository's: the files the build makes (the npm package's, as
//   npm/package.json.in lists them, and the few others named below), the npm packages the
//   repository's package.json files depend on (`chess.js`), and the files of a reader's own
//   project that a page shows as examples, each named in bold on a line of its own before its
//   code (**`page.js`**), which the page may name again. The changelogs are left out of this
//   check: a changelog records paths as they were.
// Prints each fault and exits with 1 when there is any.
// Usage: node tools/links.mjs
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

// Files the build makes that the guides name bare, beside the npm package's own.
const MADE = ['morvane.client.mjs', 'morvane-bench.js', 'morvane.exe', 'morvane.6'];

const anchor = (heading) => heading.toLowerCase().replace(/[^\w\- ]/g, '').replace(/ /g, '-');
const headings = (text) => [...text.matchAll(/^#+ (.*)$/gm)].map(([, h]) => anchor(h));

// The faults of pages, in a repository whose files (paths from its root, folders by '/') are
// files and whose text read(file) gives.
export function faults(pages, files, read) {
  const known = new Set(files);
  for (const file of files) {
    for (let folder = path.posix.dirname(file); folder !== '.'; folder = path.posix.dirname(folder)) known.add(folder);
  }
  const exists = (file) => known.has(path.posix.normalize(file).replace(/\/$/, ''));
  const folders = new Set(files.filter((f) => f.includes('/')).map((f) => f.split('/')[0]));
  const sourceFolders = new Set(files.filter((f) => /^src\/[^/]+\//.test(f)).map((f) => f.split('/')[1]));
  const names = new Set(files.map((f) => path.posix.basename(f)));
  const extensions = new Set(files.map((f) => path.posix.extname(f)).filter(Boolean));
  const others = new Set(MADE);
  if (known.has('npm/package.json.in')) for (const name of JSON.parse(read('npm/package.json.in')).files) others.add(name);
  for (const file of files.filter((f) => path.posix.basename(f) === 'package.json')) {
    const { dependencies = {}, devDependencies = {} } = JSON.parse(read(file));
    for (const name of [...Object.keys(dependencies), ...Object.keys(devDependencies)]) others.add(name);
  }
  const spans = (text) => [...text.matchAll(/`([^`\n]+)`/g)].flatMap(([, span]) => span.split(/\s+/).filter(Boolean));

  const found = [];
  const pathFault = (page, word, examples) => {
    if (others.has(word) || examples.has(word)) return null;
    if (word.includes('/')) {
      const first = word.split('/')[0];
      if (!folders.has(first) && !sourceFolders.has(first)) return null;
      const from = [word, path.posix.join(path.posix.dirname(page), word), `src/${word}`];
      return from.some(exists) ? null : 'no such path';
    }
    const extension = path.posix.extname(word);
    if (!extension || !extensions.has(extension) || !/^\w[\w.-]*$/.test(word)) return null;
    return names.has(word) ? null : 'no such file';
  };
  for (const page of pages) {
    const text = read(page);
    for (const [, link] of text.matchAll(/\]\(([^)\s]+)\)/g)) {
      if (/^[a-z]+:/.test(link)) continue;
      const [file, fragment] = link.split('#');
      const target = file ? path.posix.join(path.posix.dirname(page), file) : page;
      const fault = !exists(target) ? 'no such file'
        : fragment && !headings(read(target)).includes(fragment) ? 'no such heading' : null;
      if (fault) found.push(`${page}: ${link}: ${fault}`);
    }
    if (path.posix.basename(page) === 'CHANGELOG.md') continue;
    const prose = text.replace(/^```[^]*?^```/gm, '');
    const examples = new Set(spans(prose.match(/^\*\*`.*$/gm)?.join('\n') ?? ''));
    for (const word of spans(prose)) {
      const fault = pathFault(page, word, examples);
      if (fault) found.push(`${page}: \`${word}\`: ${fault}`);
    }
  }
  return found;
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  process.chdir(path.join(path.dirname(new URL(import.meta.url).pathname), '..'));
  // Once each: during a merge, git lists a file in conflict once for each side.
  const files = [...new Set(execFileSync('git', ['ls-files', '-z'], { encoding: 'utf8' }).split('\0').filter(Boolean))];
  const pages = ['README.md', 'npm/README.md', 'CHANGELOG.md', 'npm/CHANGELOG.md',
    ...files.filter((f) => /^doc\/[^/]+\.md$/.test(f))];
  const found = faults(pages, files, (file) => fs.readFileSync(file, 'utf8'));
  for (const fault of found) console.log(fault);
  console.log(`links: ${pages.length} pages, ${found.length} faults`);
  process.exit(found.length > 0 ? 1 : 0);
}
