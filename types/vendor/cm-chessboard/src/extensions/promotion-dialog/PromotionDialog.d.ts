// cm-chessboard's promotion dialog (see ../../Chessboard.d.ts); hidden is its closed state.
export class PromotionDialog {
  constructor(chessboard: object, props?: object);
  setDisplayState(state: 'hidden' | 'displayed'): void;
}
