// chessops's own types (vendor/chessops/ is its dist/esm/, copied by tools/build-web).
export * from '../../../web/node_modules/chessops/dist/types/util.js';
