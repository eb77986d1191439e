// What the page uses of cm-chessboard (vendor/cm-chessboard/, copied by tools/build-web), which
// ships JavaScript without types: the board, its input events and its frame.
export type Square = string;
export type Colour = 'w' | 'b';

/** A kind of square mark: its CSS class and the sprite's slice it draws. */
export interface MarkerType { class: string; slice: string }

/** What the board hands the move input handler; the handler's answer (a boolean) matters for some. */
export interface MoveInputEvent {
  type: string;
  squareFrom: Square;
  squareTo?: Square;
  piece?: string;
}

export const INPUT_EVENT_TYPE: {
  moveInputStarted: string; movingOverSquare: string; validateMoveInput: string;
  moveInputCanceled: string; moveInputFinished: string;
};
export const BORDER_TYPE: { none: string; thin: string; frame: string };

/** An extension class and the properties it is made with. */
export interface ExtensionEntry { class: new (chessboard: Chessboard, props?: object) => object; props?: object }

export interface ChessboardProps {
  position?: string;
  orientation?: Colour;
  assetsUrl?: string;
  style?: {
    cssClass?: string;
    pieces?: { file?: string };
    animationDuration?: number;
    borderType?: string;
  };
  extensions?: ExtensionEntry[];
}

export class Chessboard {
  constructor(element: HTMLElement, props?: ChessboardProps);
  props: ChessboardProps & { style: { cssClass: string; pieces: { file: string } } };
  view: { svg: SVGSVGElement; redrawPieces(): void };
  setPosition(fen: string, animated?: boolean): Promise<void>;
  getOrientation(): Colour;
  setOrientation(colour: Colour, animated?: boolean): Promise<void>;
  enableMoveInput(handler: (event: MoveInputEvent) => boolean | void, colour?: Colour): void;
  disableMoveInput(): void;
  isMoveInputEnabled(): boolean;
  cancelMoveInput(): void;
  addMarker(type: MarkerType, square: Square): void;
  removeMarkers(type?: MarkerType, square?: Square): void;
  addArrow(type: { class: string }, from: Square, to: Square): void;
  removeArrows(): void;
  showPromotionDialog(square: Square, colour: Colour, callback: (result: { piece?: string } | null) => void): void;
  isPromotionDialogShown(): boolean;
  getExtension<T>(extensionClass: new (...args: never[]) => T): T;
}
