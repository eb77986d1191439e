// cm-chessboard's arrows (see ../../Chessboard.d.ts).
export class Arrows { constructor(chessboard: object, props?: object) }
export const ARROW_TYPE: Record<'default' | 'success' | 'secondary' | 'warning' | 'info' | 'danger', { class: string }>;
