// A line-by-line session with a child process, for tests that check every reply line.
import { spawn } from 'node:child_process';

export class Session {
  constructor(command, args = []) {
    this.proc = spawn(command, args, { stdio: ['pipe', 'pipe', 'inherit'] });
    this.lines = [];
    this.waiting = null;
    this.buffer = '';
    this.exit = new Promise((resolve) => this.proc.once('exit', (code) => resolve(code)));
    this.proc.stdout.setEncoding('latin1');
    this.proc.stdout.on('data', (chunk) => {
      this.buffer += chunk;
      let feed;
      while ((feed = this.buffer.indexOf('\n')) >= 0) {
        this.lines.push(this.buffer.slice(0, feed).replace(/\r$/, ''));
        this.buffer = this.buffer.slice(feed + 1);
      }
      this.wake();
    });
    this.proc.stdout.on('end', () => {
      this.ended = true;
      this.wake();
    });
  }

  wake() {
    if (this.waiting) {
      const resolve = this.waiting;
      this.waiting = null;
      resolve();
    }
  }

  send(line) {
    this.proc.stdin.write(line + '\n');
  }

  // The next output line; fails after timeoutMs or at the end of the output.
  async readLine(timeoutMs = 60000) {
    const deadline = Date.now() + timeoutMs;
    while (this.lines.length === 0) {
      if (this.ended) throw new Error('the program closed its output');
      if (Date.now() > deadline) throw new Error('no reply in time');
      // The timer goes with the wait, so that no finished session keeps the process alive.
      let timer;
      await new Promise((resolve) => {
        this.waiting = resolve;
        timer = setTimeout(resolve, Math.max(1, deadline - Date.now()));
      });
      clearTimeout(timer);
    }
    return this.lines.shift();
  }

  // Lines up to and including the first that matches.
  async readUntil(pattern, timeoutMs = 60000) {
    const lines = [];
    for (;;) {
      const line = await this.readLine(timeoutMs);
      lines.push(line);
      if (pattern.test(line)) return lines;
    }
  }

  async close(timeoutMs = 10000) {
    this.proc.stdin.end();
    const timer = setTimeout(() => this.proc.kill('SIGKILL'), timeoutMs);
    const code = await this.exit;
    clearTimeout(timer);
    return code;
  }
}
