// morvane-lf: the engine of morvane.js with LF alone after each reply, for clients that read
// only LF as a line end. The engine's replies never hold a carriage return of their own, so
// leaving out the one before each line feed gives exactly the bytes of the native morvane-lf.
// runProgram is morvane.js's own export for its programs, not in the package's declarations.
const morvane = /** @type {{ runProgram(options: { lineFeedsOnly: boolean }): void }} */ (
  /** @type {unknown} */ (require('./morvane.js')));
morvane.runProgram({ lineFeedsOnly: true });
