// cm-chessboard's table and list of the position for screen readers (see ../../Chessboard.d.ts).
export class Accessibility { constructor(chessboard: object, props?: object) }
