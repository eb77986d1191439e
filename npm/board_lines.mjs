// The twelve lines of the board that the engine prints after each position command, written
// once for JavaScript: the client counts them to know where a position command's answer ends,
// and the page to play reads the engine's board from them. For the start position:
//   info string +   A B C D E F G H   +
//   info string
//   info string 8   r n b q k b n r   8
//   ...                                   (ranks 7 to 2)
//   info string 1   R N B Q K B N R   1
//   info string
//   info string +   A B C D E F G H   +
// A square is "." when empty, else its man's letter (white's upper case, black's lower case).

export const BOARD_LINE_COUNT = 12;

const PREFIX = 'info string';
const FRAME = `${PREFIX} +   A B C D E F G H   +`;

/** Whether a reply line can be one of the board's lines: "info string", alone or with more. */
export function isBoardLine(line) {
  return line === PREFIX || line.startsWith(`${PREFIX} `);
}

/** The twelve lines that show placement, a FEN's first field (ranks 8 to 1, "/" between). */
export function boardLinesOf(placement) {
  const ranks = placement.split('/').map((rank, i) => {
    const squares = rank.replace(/[1-8]/g, (empty) => '.'.repeat(Number(empty)));
    return `${PREFIX} ${8 - i}   ${[...squares].join(' ')}   ${8 - i}`;
  });
  return [FRAME, PREFIX, ...ranks, PREFIX, FRAME];
}

/**
 * The placement (a FEN's first field) that twelve board lines show, or null when the lines
 * are not exactly the engine's board.
 */
export function placementOfBoardLines(lines) {
  if (lines.length !== BOARD_LINE_COUNT) return null;
  const ranks = [];
  for (const line of lines.slice(2, 10)) {
    const squares = /^info string [1-8] {3}((?:[.pnbrqkPNBRQK] ){7}[.pnbrqkPNBRQK]) {3}[1-8]$/.exec(line)?.[1];
    if (!squares) return null;
    ranks.push(squares.replaceAll(' ', '').replace(/\.+/g, (empty) => String(empty.length)));
  }
  const placement = ranks.join('/');
  const shown = boardLinesOf(placement);
  return lines.every((line, i) => line === shown[i]) ? placement : null;
}
