// Checks that every relative link of the README, the changelog and the guides in doc/
// resolves: the file exists, and a #fragment names one of its headings (as GitHub makes
// their anchors).
// Prints each broken link and exits with 1 when there is any.
// Usage: node tools/links.mjs
import fs from 'node:fs';
import path from 'node:path';

const anchor = (heading) => heading.toLowerCase().replace(/[^\w\- ]/g, '').replace(/ /g, '-');
const headings = (file) => [...fs.readFileSync(file, 'utf8').matchAll(/^#+ (.*)$/gm)].map(([, h]) => anchor(h));
const pages = ['README.md', 'CHANGELOG.md', ...fs.readdirSync('doc').filter((f) => f.endsWith('.md')).map((f) => `doc/${f}`)];
let broken = 0;
for (const page of pages) {
  for (const [, link] of fs.readFileSync(page, 'utf8').matchAll(/\]\(([^)\s]+)\)/g)) {
    if (/^[a-z]+:/.test(link)) continue;
    const [file, fragment] = link.split('#');
    const target = file ? path.join(path.dirname(page), file) : page;
    const fault = !fs.existsSync(target) ? 'no such file'
      : fragment && !headings(target).includes(fragment) ? 'no such heading' : null;
    if (fault) {
      console.log(`${page}: ${link}: ${fault}`);
      broken++;
    }
  }
}
console.log(`links: ${pages.length} pages, ${broken} broken`);
process.exit(broken > 0 ? 1 : 0);
