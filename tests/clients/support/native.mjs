// The native engine's reply lines for a session's input bytes: its standard output split
// at CR LF, every line of which must end so.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';

export function nativeLines(engine, input) {
  const run = spawnSync(engine, [], { input, maxBuffer: 1 << 30 });
  assert.equal(run.status, 0, 'the native engine exits with 0');
  const lines = run.stdout.toString('utf8').split('\r\n');
  assert.equal(lines.pop(), '', 'every native reply ends in CR LF');
  return lines;
}

// The native engine's answer to each position command, as bestMove() gives it: { move,
// lines }, the twelve board lines, the search's lines and the bestmove line, by command.
export function nativeAnswers(engine, positions) {
  const lines = nativeLines(engine, positions.map((position) => `${position}\ngo\n`).join(''));
  const answers = {};
  for (const position of positions) {
    const end = lines.findIndex((line) => line.startsWith('bestmove '));
    const own = lines.splice(0, end + 1);
    answers[position] = { move: own.at(-1).split(' ')[1], lines: own };
  }
  return answers;
}
