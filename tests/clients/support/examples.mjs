// The examples of a guide in doc/: each code block that follows a line naming its file in
// bold (**`example.mjs`**), as { file, code }, in the order they stand.
import fs from 'node:fs';

export function examples(markdownFile) {
  const text = fs.readFileSync(markdownFile, 'utf8');
  const found = [...text.matchAll(/^\*\*`([\w./-]+)`\*\*[^\n]*\n+```\w*\n([\s\S]*?)^```$/gm)];
  return found.map(([, file, code]) => ({ file, code }));
}
