// The page's state: the tab's game (game.js) and what the page holds beside it while it plays
// that game, declared here once with the page that carries it; app.js makes both and hands
// the page to the modules that read or change it.

/** @typedef {import('./game.js').Game} Game */

/**
 * Morvane's hint for the person (hint.js): the game and position it was asked in, the move
 * (UCI) and its SAN.
 * @typedef {{ id: string, ply: number, move: string, san: string }} Hint
 */

/**
 * A review of the game under way or done (review.js).
 * @typedef {object} Review
 * @property {AbortController} stop  gives up the review
 * @property {object[]} rows  the rows found so far, one for each of the person's moves
 * @property {number} planned  how many rows the review will have
 * @property {boolean} done  whether every row is found
 */

/**
 * @typedef {object} PageState
 * @property {Game} game  the tab's game, as shown
 * @property {number} generation  changes with every change of game: a reply for an older game is dropped
 * @property {boolean} engineReady  the engine has answered "readyok"
 * @property {boolean} thinking  the engine is searching this game's position
 * @property {{ from: string, to: string } | null} promotion  the person's move to the last rank, waiting for its piece
 * @property {{ key: string, text?: string } | null} deleted  the game deleted last from the list, for an undo
 * @property {Game[]} takenBack  the game before each take back since the game last changed otherwise, for an undo
 * @property {Hint | null} hint  Morvane's hint for the person, shown while its position is
 * @property {boolean} hinting  the engine is asked for a hint
 * @property {Review | null} review  the review of the game, shown in its pane
 * @property {ReturnType<typeof setTimeout> | null} entryTimer  the tab's history entry waiting to follow the game (history.js)
 * @property {number} entryWritten  when the tab's history entry was last written (performance.now())
 * @property {Map<string, number>} unwritten  by game id, the ply of a step whose entry was left before it followed (history.js)
 * @property {{ name: string, released: boolean, release: () => void } | null} held  the Web Lock the tab holds for its game (tabs.js)
 */

/**
 * The page: its state and the parts that act for it, handed to each module that reads or
 * changes them (made once, by app.js).
 * @typedef {object} Page
 * @property {PageState} state  what the page holds
 * @property {import('./engine.js').Engine} engine  the engine, in its Web Worker
 * @property {import('./keeping.js').Keeper} keeper  keeps the tab's games in the list (games.js)
 * @property {string} scope  the page's name in the browser's storage (saved.js)
 * @property {string} title  the page's own title
 * @property {() => void} sound  sounds a move, when the person wants it (sound.js)
 */

/** The page's state when it opens, playing game. @param {Game} game @returns {PageState} */
export function pageState(game) {
  return {
    game, generation: 0, engineReady: false, thinking: false, promotion: null, deleted: null, takenBack: [],
    hint: null, hinting: false, review: null, entryTimer: null, entryWritten: 0, unwritten: new Map(), held: null,
  };
}
