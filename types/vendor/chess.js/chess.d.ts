// The page's chess.js (vendor/chess.js/chess.js, copied by tools/build-web) has the types its
// package ships.
export * from '../../../web/node_modules/chess.js/dist/types/chess.js';
