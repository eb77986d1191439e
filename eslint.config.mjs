// The JavaScript linter's settings for every JavaScript file of the project (tools/lint).
import js from '@eslint/js';
import globals from 'globals';

// Emscripten's preprocessor lines (#if ENVIRONMENT_MAY_BE_NODE) in a JS library are blanked,
// line for line, so that the rest is read as the JavaScript it is.
const emscriptenLibrary = {
  meta: { name: 'emscripten-library' },
  preprocess: (text) => [text.replace(/^#.*$/gm, '')],
  postprocess: (messages) => messages.flat(),
  supportsAutofix: false,
};

// What the engine's JavaScript halves share once Emscripten has put them together: its
// factory and runtime, and the files around it.
const engineGlobals = {
  createMorvane: 'readonly', MORVANE_WASM: 'readonly', Module: 'readonly', MorvaneHost: 'writable', HEAPU8: 'readonly',
  Asyncify: 'readonly', ExitStatus: 'readonly', ENVIRONMENT_IS_NODE: 'readonly',
  ENVIRONMENT_IS_WORKER: 'readonly', mergeInto: 'readonly', LibraryManager: 'readonly',
};

export default [
  { ignores: ['build/', 'dist/', '**/node_modules/', 'fuzz/corpus/'] },
  js.configs.recommended,
  {
    rules: {
      'no-unused-vars': ['error', { args: 'after-used', caughtErrors: 'none' }],
      'prefer-const': 'error',
    },
  },
  // The engine's JavaScript: the host's half of the WebAssembly seam (src/platform/), and the
  // files that make.mjs puts around the factory (npm/): each a piece of one script, where what
  // one defines, another uses.
  {
    files: ['src/platform/*.js', 'npm/*.js'],
    languageOptions: {
      sourceType: 'script',
      globals: { ...globals.browser, ...globals.worker, ...globals.node, ...engineGlobals },
    },
    rules: {
      'no-unused-vars': ['error', { vars: 'local', args: 'after-used', caughtErrors: 'none' }],
    },
  },
  { files: ['src/platform/wasm_host.js'], processor: emscriptenLibrary },
  // node.js is the body of the function that make.mjs wraps it in, which it returns from.
  {
    files: ['npm/node.js'],
    languageOptions: { sourceType: 'commonjs', globals: { morvaneClient: 'readonly' } },
  },
  { files: ['npm/lf.js'], languageOptions: { sourceType: 'commonjs' } },
  // The client and the browser's modules, ES modules that make.mjs carries into the built files.
  { files: ['npm/client.mjs', 'npm/board_lines.mjs', 'npm/browser*.mjs'], languageOptions: { globals: globals.browser } },
  { files: ['npm/make.mjs', 'npm/morvane.mjs'], languageOptions: { globals: globals.node } },
  { files: ['bench/*.js'], languageOptions: { sourceType: 'script', globals: { Module: 'writable' } } },
  { files: ['web/**/*.js'], languageOptions: { globals: globals.browser } },
  { files: ['web/sw.js'], languageOptions: { globals: globals.serviceworker } },
  {
    files: ['tests/**/*.mjs', 'bench/**/*.mjs', 'tools/*.mjs', 'eslint.config.mjs'],
    languageOptions: { globals: globals.node },
  },
  // The clients that drive a browser hand it functions to run there.
  { files: ['tests/clients/**/*.mjs'], languageOptions: { globals: { ...globals.node, ...globals.browser } } },
  { files: ['tests/clients/**/*page*.js'], languageOptions: { globals: globals.browser } },
  { files: ['tests/clients/**/*worker*.js'], languageOptions: { globals: globals.worker } },
];
