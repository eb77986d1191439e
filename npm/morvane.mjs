// The engine as an ES module in Node.js: import { start } from 'morvane'. The same engine as
// morvane.js, a classic script (also a program and a worker's script), imported as Node.js
// imports CommonJS, so that bundlers for Node.js and bun build --compile follow it too.
import morvane from './morvane.js';

export const start = morvane.start;
export default morvane;
