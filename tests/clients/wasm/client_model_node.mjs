// The client's randomised model test (client_model.mjs) in Node.js, on the npm package as an
// app installs it: each seed's engines in this process, every answer checked against the
// native engine. A throw of onLine reaches the process as an uncaught exception, which is
// counted here. Prints what each seed did; fails with the seed at the first fault.
// Usage: node client_model_node.mjs NPM_FOLDER NATIVE_ENGINE SEED...
import { createRequire } from 'node:module';
import path from 'node:path';
import { randomPositions } from '../support/games.mjs';
import { nativeAnswers } from '../support/native.mjs';
import { appWithPackage } from '../support/npm_package.mjs';
import { runModel } from './client_model.mjs';

const [npmFolder, nativeEngine, ...seeds] = process.argv.slice(2);
const app = appWithPackage(npmFolder);
const { start } = createRequire(path.join(app, 'index.js'))('morvane');
const table = nativeAnswers(nativeEngine, [...randomPositions(7, 40), 'position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1']);

let thrown = 0;
process.on('uncaughtException', (error) => {
  if (!/^onLine's own error/.test(error.message)) throw error;
  thrown += 1;
});
for (const seed of seeds.map(Number)) {
  thrown = 0;
  try {
    const counts = await runModel(start, seed, table, () => thrown);
    console.log(`client model, seed ${seed}: ${JSON.stringify(counts)}`);
  } catch (error) {
    console.error(`client model: FAILED with seed ${seed}: ${error.stack}`);
    process.exit(1);
  }
}
