// The browser's engine file, morvane.worker.js, as a Web Worker in the browser that
// MORVANE_BROWSER names (support/browser.mjs), through the one worker protocol. Every transcript session, and hostile input
// (NUL bytes, empty messages, a 10 MB line, a 100 MB move list, a message of many lines, a
// burst of go and isready, messages after quit), is posted to a new worker; its reply
// lines must be the native engine's for the same bytes, one string message a line without
// CR LF, after { ready: true }, and followed by { exit: 0 } when the session quit or ended
// its input with null. Each other session ends with "isready", which must still be
// answered, and no console error, error event or request to anywhere but the test server
// may occur. Prints the time from new Worker to "uciok".
//
// Usage: node browser_worker.mjs WORKER_JS NATIVE_ENGINE TRANSCRIPT_DIR
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { after, before } from 'node:test';
import { fileURLToPath } from 'node:url';
import { launch, serve, test, watch } from '../support/browser.mjs';
import { nativeLines } from '../support/native.mjs';

const [workerJs, nativeEngine, transcriptDir] = process.argv.slice(2);
const here = path.dirname(fileURLToPath(import.meta.url));

// The command bytes of each case of a transcript file (lines "> TEXT", ">| TEXT" and
// ">> N TEXT", with the escapes \r \n \t \s \\ \xHH), as latin1 strings.
function transcriptInputs(file) {
  const unescape = (text) => text.replace(/\\(x[0-9a-fA-F]{2}|[^x])/g, (_, c) =>
    c.length === 3 ? String.fromCharCode(parseInt(c.slice(1), 16))
      : ({ r: '\r', n: '\n', t: '\t', s: ' ' })[c] ?? c);
  const cases = [];
  for (const line of fs.readFileSync(file, 'latin1').split('\n')) {
    if (line.startsWith('=== ')) cases.push({ name: `${path.basename(file, '.t')}.${line.slice(4)}`, input: '' });
    else if (cases.length === 0) continue;
    else if (line.startsWith('>|')) cases.at(-1).input += unescape(line.slice(3));
    else if (line.startsWith('>>')) {
      const match = /^>> (\d+) (.*)$/.exec(line);
      cases.at(-1).input += unescape(match[2]).repeat(Number(match[1]));
    } else if (line.startsWith('>')) cases.at(-1).input += `${unescape(line.slice(2))}\n`;
  }
  return cases;
}

// The native engine's reply lines for the bytes the messages stand for: each message's
// bytes, with a line feed after any that does not end in one; other values are ignored.
function nativeReplies(messages) {
  const parts = [];
  for (const message of messages) {
    let bytes;
    if ('text' in message) bytes = Buffer.from(message.text, 'utf8');
    else if ('bytes' in message) bytes = Buffer.from(message.bytes, 'base64');
    else if ('buffer' in message) bytes = Buffer.from(message.buffer, 'base64');
    else if ('rounds' in message) bytes = Buffer.from(knightRounds(message.rounds), 'latin1');
    else if (message.value === null) break;  // the end of the input
    else continue;
    parts.push(bytes);
    if (bytes.length === 0 || bytes.at(-1) !== 10) parts.push(Buffer.from('\n'));
  }
  const input = Buffer.concat(parts);
  const ends = /(^|\n)quit\r?\n/.test(input.toString('latin1')) || messages.some(({ value }) => value === null);
  return { lines: nativeLines(nativeEngine, input), ends };
}

// The knights go out and come back, megabytes times over (worker_page.html makes the same).
function knightRounds(megabytes) {
  return 'position startpos moves' + ' g1f3 g8f6 f3g1 f6g8'.repeat(megabytes * 1024 * 1024 / 20);
}

const bytes = (latin1) => ({ bytes: Buffer.from(latin1, 'latin1').toString('base64') });
const buffer = (latin1) => ({ buffer: Buffer.from(latin1, 'latin1').toString('base64') });
const text = (value) => ({ text: value });

const sessions = [];
for (const file of fs.readdirSync(transcriptDir).filter((f) => f.endsWith('.t')).sort()) {
  for (const { name, input } of transcriptInputs(path.join(transcriptDir, file))) {
    // The exact bytes in one message, alternately as a typed array and as an ArrayBuffer.
    sessions.push({ name, messages: [sessions.length % 2 ? bytes(input) : buffer(input), text('isready')] });
    // Line by line as strings, where the bytes are text.
    const utf8 = Buffer.from(input, 'latin1').toString('utf8');
    if (input.length < 100000 && Buffer.from(utf8, 'utf8').equals(Buffer.from(input, 'latin1'))) {
      const lines = input.split('\n');
      if (lines.at(-1) === '') lines.pop();
      sessions.push({ name: `${name} (a message a line)`, messages: [...lines, 'isready'].map(text) });
    }
  }
}
sessions.push(
  { name: 'NUL bytes', messages: [bytes('uci\0\nis\0ready\n\0\0\0\nposition startpos\0 moves e2e4\n'), text('isready')] },
  { name: 'empty messages', messages: [text(''), bytes(''), buffer(''), text('\n'), text('isready')] },
  { name: 'a 10 MB move list', messages: [text(knightRounds(10)), text('isready')] },
  { name: 'a 100 MB move list', messages: [{ rounds: 100 }, text('isready')] },
  { name: 'a 10 MB line of junk', messages: [text('x'.repeat(10 * 1024 * 1024)), text('isready')] },
  { name: 'a message of many lines',
    messages: [text('uci\r\nisready\nposition startpos moves d2d4\n'.repeat(2000) + 'go\n'), text('isready')] },
  { name: 'a burst of go and isready',
    messages: [text('position startpos'), ...Array.from({ length: 12 }, (_, i) => text(i % 2 ? 'isready' : 'go'))] },
  { name: 'messages of no known kind are ignored',
    messages: [{ value: 42 }, { value: { uci: true } }, { value: undefined }, text('isready')] },
  { name: 'null ends the input', messages: [text('position startpos'), text('go'), { value: null }, text('isready')] },
  { name: 'quit ends it quietly and later messages are ignored',
    messages: [text('uci'), text('go'), text('quit'), text('isready'), text('go')] },
);

let server, origin, launched, page, faults;
const figures = [];
before(async () => {
  ({ server, origin } = await serve((url) => {
    if (url === '/') return path.join(here, 'worker_page.html');
    if (url === '/morvane.worker.js') return workerJs;
    return null;
  }));
  launched = await launch();
  page = await launched.browser.newPage();
  faults = watch(page, origin);
  await page.goto(`${origin}/`);
});
after(async () => {
  await launched.close();
  server.close();
  console.log(`summary: ${figures.join('; ')}`);
});

test('every transcript session and hostile input: the native engine\'s lines, between ready and exit', async () => {
  let lines = 0;
  for (const session of sessions) {
    const { lines: expected, ends } = nativeReplies(session.messages);
    const { replies, events, errors } = await page.evaluate(
      (messages, count) => window.runSession(messages, count, 200), session.messages, expected.length);
    assert.deepEqual(errors, [], `${session.name}: no error event`);
    assert.equal(replies.length, expected.length, `${session.name}: as many messages as native lines`);
    assert.deepEqual(replies, expected, `${session.name}: the native engine's lines`);
    assert.deepEqual(events, ['{"ready":true}', ...(ends ? ['{"exit":0}'] : [])], `${session.name}: ready, then exit if it ended`);
    if (!ends) assert.equal(replies.at(-1), 'readyok', `${session.name}: answers isready afterwards`);
    lines += replies.length;
  }
  // The most memory a page's process (where the page and its workers run) has held: the 100 MB
  // move list's session is the largest.
  const peak = launched.peakPageMemory();
  assert.deepEqual(faults, [], 'no console error, uncaught error or outside request');
  figures.push(`${sessions.length} sessions, ${lines} reply messages as native`,
    `a 100 MB move list played, the page process's peak memory ${(peak / 2 ** 20).toFixed(0)} MB`);
});

test('new Worker to uciok', async () => {
  const startups = [];
  for (let i = 0; i < 15; i++) startups.push(await page.evaluate(() => window.timeToUciok()));
  const median = startups.sort((a, b) => a - b)[7].toFixed(1);
  figures.push(`new Worker to uciok ${median} ms (median of 15, ${fs.statSync(workerJs).size} bytes)`);
});
