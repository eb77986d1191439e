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
