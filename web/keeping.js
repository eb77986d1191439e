// How the tab keeps its games in the list (saved.js), so that no move is lost without a word.
//
// Each write of a game reads its item, compares its stamp with the one this tab last wrote or
// read, and writes, under a Web Lock named after the item's key: two tabs' writes of one game
// never interleave, and the later of two tabs playing on in the same game finds the other's
// write and keeps its own moves as a game of their own. The browser may show a tab another
// tab's write a moment late even so; then the tab whose write was replaced unseen learns it
// from the storage event, and keeps its moves as a game of their own too.
//
// A write the browser refuses (its storage full) leaves the item as it was; the tab holds the
// game in its session (saved.js's holdUnkept), which a reload keeps, says exactly what is not
// kept, and writes it again at the next change and whenever room may have been made.
import { sansOf, turnAfter } from './game.js';
import { recordOf } from './records.js';
import { dropUnkept, FULL, holdUnkept, overwrote, readStored, writeGame } from './saved.js';

// What of game is not kept when its item holds plies of its moves (null: there is no item),
// as the end of a sentence.
/** @param {import('./game.js').Game} game @param {number | null} plies */
export function unkeptWords(game, plies) {
  if (plies === null) return 'this game is not kept';
  if (plies >= game.moves.length) return 'this game\'s latest change is not kept';
  const fullmove = Number(game.startFen.split(' ')[5]) || 1;
  const first = turnAfter(game, 0);
  const number = fullmove + Math.floor((plies + (first === 'b' ? 1 : 0)) / 2);
  const dots = turnAfter(game, plies) === 'w' ? '.' : '. …';
  const count = game.moves.length - plies;
  const move = `${number}${dots} ${sansOf(game)[plies]}`;
  return count === 1 ? `this game's latest move, ${move}, is not kept`
    : `this game's latest ${count} moves, from ${move} on, are not kept`;
}

// The warning for what is not kept (unkeptWords' words), for why the browser refused
// (saved.js's FULL or REFUSED); held: whether the tab holds it across a reload.
export function unkeptSentence(words, why, held) {
  const until = why === FULL
    ? 'Download your games, then delete old ones in the list below; it is kept as soon as there is room.'
    : 'Download your games to keep them.';
  const tab = held ? 'This tab still has it after a reload; closing the tab loses it.'
    : 'A reload or closing the tab loses it.';
  return `${why}, so ${words}. ${until} ${tab}`;
}

const lockKey = (scope, id) => `${scope}game:${id}`;

// Runs write() with the Web Lock of the game's item held (at once where the browser has no
// Web Locks); a write that cannot wait for a lock is made at once.
function underLock(name, write) {
  if (!globalThis.navigator?.locks) {
    write();
    return;
  }
  navigator.locks.request(name, write).catch(write);
}

export class Keeper {
  // scope: saved.js's; record(game): what is kept of a game (game.js's recordOf by default);
  // ownMoves(game): the game's moves as a game of their own (game.js's asNewGame), made the
  // tab's game when it is; the game it gives is kept. say(sentence): tells the person what
  // happened to a game; changed(id): after each write of the game id, kept or not.
  constructor(scope, { record = recordOf, ownMoves, say, changed }) {
    this.scope = scope;
    this.record = record;
    this.say = say;
    this.ownMoves = ownMoves;
    this.changed = changed;
    this.items = new Map();    // id → { version, plies }: the game's item as this tab last wrote or read it
    this.pending = new Map();  // id → the game's latest value, waiting for its lock
    this.written = new Map();  // id → the game's value as last written by this tab
    this.unkept = new Map();   // id → { game, sentence }: refused by the browser
  }

  // The tab now plays the game id, whose item it has read as item ({ version, plies }: the
  // item's stamp and how many moves it holds; null: it has none).
  opened(id, item) {
    this.items.set(id, item);
  }

  // Keeps game, now or as soon as its lock is free; a later value of the same game waiting
  // for its lock takes the place of an earlier one.
  keep(game) {
    const waiting = this.pending.has(game.id);
    this.pending.set(game.id, game);
    if (!waiting) underLock(lockKey(this.scope, game.id), () => this.write(game.id));
  }

  write(id) {
    const game = this.pending.get(id);
    if (!game) return;
    this.pending.delete(id);
    const item = this.items.get(id) ?? null;
    const written = writeGame(this.scope, this.record(game), item?.version ?? null);
    if (written.deleted) {
      // Deleted in another tab while this one plays it: kept again, as played here.
      this.items.set(id, null);
      this.pending.set(id, game);
      this.write(id);
      this.say('This game was deleted in another tab while it was played here: it is kept again, with every move.');
      return;
    }
    if (written.conflict) {
      this.keepApart(game, 'This game was played on in another tab too: the moves made here are kept as a game of their own in the list.');
      return;
    }
    this.settle(game, written);
  }

  // The game's moves as a game of their own, kept at once (its item is new: no tab waits for it).
  keepApart(game, told) {
    const latest = this.pending.get(game.id) ?? game;
    this.pending.delete(game.id);
    const own = this.ownMoves(latest);
    this.say(told);
    this.items.set(own.id, null);
    this.forget(game.id);
    this.pending.set(own.id, own);
    this.write(own.id);
  }

  forget(id) {
    this.unkept.delete(id);
    dropUnkept(this.scope, id);
  }

  // After a write of game: kept (then any game refused before is tried again: there may be
  // room now), or refused, with the game held in the tab and said.
  settle(game, written) {
    if (written.refused) {
      const item = this.items.get(game.id) ?? null;
      const held = !holdUnkept(this.scope, this.record(game), item?.version ?? null);
      this.unkept.set(game.id, { game, plies: item?.plies ?? null, why: written.refused, held });
    } else {
      this.items.set(game.id, { version: written.version, plies: game.moves.length });
      this.written.set(game.id, game);
      const retried = this.unkept.has(game.id);
      this.forget(game.id);
      if (!retried) this.retry();
    }
    this.changed(game.id);
  }

  // Writes every game still waiting for its lock at once: the page is going (a reload, a
  // closed tab), and a lock granted after that would write nothing.
  flush() {
    for (const id of [...this.pending.keys()]) this.write(id);
  }

  // Writes again every game the browser refused before (a game was deleted, say).
  retry() {
    for (const { game } of [...this.unkept.values()]) this.keep(game);
  }

  // The sentence of what is not kept, of the game id when it is not kept, else of the others
  // (null: everything is kept).
  unkeptSentence(id) {
    const own = this.unkept.get(id);
    if (own) return unkeptSentence(unkeptWords(own.game, own.plies), own.why, own.held);
    const others = [...this.unkept.values()];
    if (others.length === 0) return null;
    const words = `${others.length === 1 ? 'a game' : `${others.length} games`} played in this tab ` +
      `${others.length === 1 ? 'is' : 'are'} not kept`;
    return unkeptSentence(words, others[0].why, others.every(({ held }) => held));
  }

  // The games this tab could not keep, for a download.
  unkeptGames() {
    return [...this.unkept.values()].map(({ game }) => game);
  }

  // Another tab changed the item key to text (a storage event): when the item as this tab sees
  // it now was written without its writer having seen this tab's own last write of that game,
  // that write is in no item, so its moves are kept as a game of their own now. The item as it
  // stands decides, not the event's text: an event may come late, after this tab's own later
  // write has replaced what it tells of, and that write holds this tab's moves.
  changedElsewhere(key, text) {
    const id = key.slice(lockKey(this.scope, '').length);
    const item = this.items.get(id);
    const game = this.written.get(id);
    if (!item || !game) return;
    const shown = readStored(key);
    const now = shown?.refused ? text : shown?.text ?? null;
    if (now === null || !overwrote(now, item.version)) return;
    this.items.set(id, null);
    this.keepApart(game, 'This game was played on in another tab at the same moment: the moves made here are kept as a game of their own in the list.');
  }
}
