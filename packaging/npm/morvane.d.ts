// Morvane, a small chess engine that speaks UCI, in WebAssembly. import { start } from
// 'morvane' gives the same engine in Node.js (in this process, or in a worker_threads
// Worker) and in a browser (each engine in a Web Worker of its own, which start() makes):
// it reads UCI command lines and replies as the native program does on standard input and
// output.

/** One running engine. */
export interface Engine {
  /**
   * Sends one or more command lines ("uci", "position startpos moves e2e4\ngo"); a line end
   * is added when the text does not end in one. Lines are carried out in order; a line sent
   * during a search is carried out after that search's bestmove, as on standard input.
   * After end() or "quit", nothing more is sent.
   */
  send(text: string): void;
  /**
   * The next reply line not read yet, without its line end. Reply lines wait until they are
   * read. Rejects when the signal aborts (the line then goes to the next read), once the
   * engine has exited and every line is read, and always when start() was given onLine.
   */
  read(options?: ReadOptions): Promise<string>;
  /** Reads reply lines until test accepts one, and resolves to it; rejects as read() does. */
  waitFor(test: (line: string) => boolean, options?: ReadOptions): Promise<string>;
  /**
   * The common case in one call: sends "isready", the position command (one line, such as
   * "position startpos moves e2e4") and "go", and resolves to the move with the lines of
   * that position and search: the board lines, an "info currmove" line for each root move,
   * and the "bestmove" line last. Reply lines of earlier commands that were not read yet
   * are passed over. Calls run one after another. The move is "0000" when the side to move
   * has none. Rejects a command with a line end in it, and as read() does.
   */
  bestMove(position: string, options?: ReadOptions): Promise<BestMove>;
  /**
   * Ends the engine's input, as at the end of standard input: it carries out what it was
   * sent, then exits, and its memory is freed (in a browser, with its Worker).
   */
  end(): void;
  /**
   * The engine's exit code once it has ended: 0 after "quit" or end(); in a browser, 1 when
   * its Worker failed.
   */
  readonly exited: Promise<number>;
}

export interface ReadOptions {
  /** An AbortSignal (the browser's or Node.js's) that gives up the wait when it aborts. */
  signal?: {
    readonly aborted: boolean;
    readonly reason?: unknown;
    addEventListener(type: 'abort', listener: () => void, options?: { once?: boolean }): void;
    removeEventListener(type: 'abort', listener: () => void): void;
  };
}

export interface BestMove {
  /** The move in UCI notation ("e7e5", "e7e8q"), or "0000". */
  move: string;
  /** The reply lines of the position command and the search, "bestmove ..." last. */
  lines: string[];
}

export interface StartOptions {
  /** Called with every reply line, in order; read() then has nothing to read. */
  onLine?: (line: string) => void;
}

/**
 * Starts an engine; resolves once it runs. Several may run at once. In a browser it
 * rejects, with a sentence that says why, when the Worker or its WebAssembly cannot start
 * (a Content-Security-Policy needs worker-src blob: and 'wasm-unsafe-eval').
 */
export function start(options?: StartOptions): Promise<Engine>;
