// Morvane, a small chess engine that speaks UCI, in WebAssembly. import { start } from
// 'morvane' (or the default import, or require('morvane')) gives the same engine in Node.js
// (in this process) and in a browser (each engine in a Web Worker of its own, which start()
// makes): it reads UCI command lines and replies as the native program does on standard
// input and output.

/**
 * One running engine.
 *
 * Every reply belongs to the command that asked for it: the replies to what send() sent go to
 * read() and waitFor(), in order; the lines of a bestMove() go to that call alone, never to
 * read(), and those of a call that was abandoned (its signal aborted) are passed over.
 * onLine, when given to start(), hears every reply line, whoever it belongs to.
 */
export interface Engine {
  /**
   * Sends one or more command lines ("uci", "position startpos moves e2e4\ngo"); a line end
   * is added when the text does not end in one. Lines are carried out in order; a line sent
   * during a search is carried out after that search's bestmove, as on standard input.
   * After end() or "quit", nothing more is sent. Throws a TypeError for anything but a string.
   */
  send(text: string): void;
  /**
   * The next reply to a command that send() sent, without its line end. Those replies wait
   * until they are read. Rejects when the signal aborts (the line then goes to the next read),
   * once the engine has exited and every such line is read, and always when start() was given
   * onLine.
   */
  read(options?: ReadOptions): Promise<string>;
  /** Reads replies until test accepts one, and resolves to it; rejects as read() does. */
  waitFor(test: (line: string) => boolean, options?: ReadOptions): Promise<string>;
  /**
   * The common case in one call: sends "ucinewgame", the position command (one line that
   * begins with the word "position", such as "position startpos moves e2e4") and "go", and
   * resolves to the move (a position command that sets up nothing searches the start
   * position, as a new engine would),
   * with the lines of that position and search: the twelve board lines, an "info currmove"
   * line for each root move, and the "bestmove" line last. The move is "0000" when the side
   * to move has none. Calls may overlap; each gets its own answer. When the signal aborts, the
   * call rejects at once and its lines are passed over as they come. Rejects anything but a
   * position command with a TypeError, and rejects once the engine's input has ended or the
   * engine has exited.
   */
  bestMove(position: string, options?: ReadOptions): Promise<BestMove>;
  /**
   * Ends the engine's input, as at the end of standard input: it carries out what it was
   * sent, then exits, and its memory is freed (in a browser, with its Worker).
   */
  end(): void;
  /**
   * The engine's exit code once it has ended: 0 after "quit" or end(); in a browser, 1 when
   * its Worker failed or went away (noticed within a second in a secure context, through a
   * Web Lock that the Worker holds). Calls still waiting for a reply are then refused.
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
  /**
   * Called with every reply line, in order, bestMove()'s included; read() then has nothing
   * to read. A throw from it does not stop the engine: it is raised again, as the app's own
   * uncaught error, in a task of its own.
   */
  onLine?: (line: string) => void;
  /**
   * In a browser: the address of morvane.worker.js (served by the page itself), for a page
   * whose Content-Security-Policy does not allow blob: workers. Without it the Worker is
   * made from the engine's source that the module carries. Node.js ignores it.
   */
  worker?: string | { readonly href: string };
}

/**
 * Starts an engine; resolves once it runs. Several may run at once. In a browser it
 * rejects, with a sentence that says why, when the Worker or its WebAssembly cannot start
 * (a Content-Security-Policy needs worker-src blob: and 'wasm-unsafe-eval').
 */
export function start(options?: StartOptions): Promise<Engine>;

declare const morvane: { start: typeof start };
export default morvane;
