// The engine as an ES module: import { start } from 'morvane'. The same engine as
// morvane.js, which is a classic script (it is also a program and a worker's script).
import { createRequire } from 'node:module';

const morvane = createRequire(import.meta.url)('./morvane.js');

export const { start } = morvane;
export default morvane;
