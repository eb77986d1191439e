// Morvane, a small chess engine that speaks UCI, in WebAssembly: each engine runs in this
// process with a memory of its own, reads UCI command lines and replies as the native
// program does on standard input and output.

/** One running engine. */
export interface Engine {
  /**
   * Sends one or more command lines ("uci", "position startpos moves e2e4\ngo"); a line end
   * is added when the text does not end in one. Lines are carried out in order; a line sent
   * during a search is carried out after that search's bestmove, as on standard input.
   */
  send(text: string): void;
  /**
   * The next reply line not read yet, without its line end. Reply lines wait until they are
   * read (unless onLine was given to start()).
   */
  read(): Promise<string>;
  /** Reads reply lines until test accepts one, and resolves to it. */
  waitFor(test: (line: string) => boolean): Promise<string>;
  /**
   * Ends the engine's input, as at the end of standard input: it carries out what it was
   * sent, then exits, and its memory is freed.
   */
  end(): void;
  /** The engine's exit code (0), once it has ended: after "quit", or after end(). */
  readonly exited: Promise<number>;
}

export interface StartOptions {
  /** Called with every reply line, in order; read() then has nothing to read. */
  onLine?: (line: string) => void;
}

/** Starts an engine; resolves once it runs. Several may run at once. */
export function start(options?: StartOptions): Promise<Engine>;
