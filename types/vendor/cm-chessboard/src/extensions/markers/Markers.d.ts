// cm-chessboard's square marks (see ../../Chessboard.d.ts).
export class Markers { constructor(chessboard: object, props?: object) }
