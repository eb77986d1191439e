// The clock of a game with a time control: each side has its time, which runs on its turn
// (the person's on theirs, Morvane's while it is to move), and gains the increment after each
// of its moves. A clock is a value, changed only by the functions below, each given the time
// now (ms since 1970): { base, increment, left: { w, b }, since }, base and increment in ms,
// left each side's time when its clock last stopped, since the time the clock of the side to
// move started (null: stopped, as while the page is closed). A side whose time is up has lost,
// unless the other side cannot checkmate by any series of moves (a king alone, or with one
// knight or one bishop): then it is a draw.

/**
 * A game's clock (all times in ms).
 * @typedef {object} Clock
 * @property {number} base  each side's time at the start
 * @property {number} increment  the time a side gains after each of its moves
 * @property {{ w: number, b: number }} left  each side's time when its clock last stopped
 * @property {number | null} since  when the clock of the side to move started (null: stopped)
 */

const MINUTE = 60000, SECOND = 1000;

// The time controls offered: minutes and seconds of increment, "5+0" and so on.
export const CONTROLS = ['5+0', '10+5', '15+10'];

// The time control of text "M+S" (minutes, then seconds added after each move): { base,
// increment } in ms, or { problem } with a sentence.
export function controlOf(text) {
  const match = /^\s*(\d{1,3}(?:\.\d+)?)\s*\+\s*(\d{1,3})\s*$/.exec(text);
  if (!match) return { problem: 'A time control is minutes and seconds of increment, such as 5+3.' };
  const base = Math.round(Number(match[1]) * MINUTE), increment = Number(match[2]) * SECOND;
  if (base < SECOND || base > 180 * MINUTE) return { problem: 'A time control has from 1 second to 180 minutes.' };
  return { base, increment };
}

// A clock for control, stopped, each side with the whole time.
export const clockOf = ({ base, increment }) => ({ base, increment, left: { w: base, b: base }, since: null });

// The time left to colour at now, when colour is to move (turn).
export function timeLeft(clock, colour, turn, now) {
  const running = colour === turn && clock.since !== null ? now - clock.since : 0;
  return Math.max(0, clock.left[colour] - running);
}

// The clock once mover has moved at now: its time less what it took, plus the increment; the
// other side's clock runs from now.
export function afterMove(clock, mover, now) {
  const left = { ...clock.left, [mover]: timeLeft(clock, mover, mover, now) + clock.increment };
  return { ...clock, left, since: now };
}

// The clock stopped at now (turn to move), as it is kept while the page is closed.
export function stopped(clock, turn, now) {
  if (clock.since === null) return clock;
  return { ...clock, left: { ...clock.left, [turn]: timeLeft(clock, turn, turn, now) }, since: null };
}

// The clock running again from now for the side to move.
export const started = (clock, now) => ({ ...clock, since: now });

// What the page notes of a game's clock stopped when the page went away (the game's own item
// is written a moment later, which a closing page may not live to see): the game's id and
// number of moves with the clock, as text.
export const stoppedNote = (id, plies, clock) => JSON.stringify({ id, plies, clock });

// The clock of a game (id, its number of moves plies, its kept clock) as the page went away:
// the note's clock when the note is of that game as it stands and its item was kept with the
// clock still running, else the kept clock.
export function clockAsLeft(note, id, plies, clock) {
  if (!clock || clock.since === null) return clock;
  let noted;
  try {
    noted = JSON.parse(note);
  } catch {
    return clock;
  }
  const left = noted?.id === id && noted.plies === plies ? readClock(noted.clock) : null;
  return left && left.since === null ? left : clock;
}

// A kept clock as it was kept, or null when it is not a clock.
export function readClock(kept) {
  const time = (value) => Number.isFinite(value) && value >= 0;
  if (!kept || !time(kept.base) || !time(kept.increment) || !time(kept.left?.w) || !time(kept.left?.b)) return null;
  const { base, increment, left: { w, b }, since } = kept;
  return { base, increment, left: { w, b }, since: time(since) ? since : null };
}

// How a game ends when colour's time is up in the position fen: { result, winner, reason },
// a draw when the other side has no mating material left.
export function timeoutEnd(fen, colour) {
  const winner = colour === 'w' ? 'b' : 'w';
  const pieces = [...fen.split(' ')[0]].filter((square) => /[a-z]/i.test(square) &&
    (winner === 'w' ? square === square.toUpperCase() : square === square.toLowerCase()));
  const others = pieces.map((piece) => piece.toLowerCase()).filter((piece) => piece !== 'k');
  if (others.length === 0 || (others.length === 1 && 'nb'.includes(others[0]))) {
    return { result: '1/2-1/2', winner: null, reason: 'time' };
  }
  return { result: winner === 'w' ? '1-0' : '0-1', winner, reason: 'time' };
}

// A time as a clock shows it: "4:05", "1:02:03" past an hour, tenths under ten seconds ("0:09.4").
export function timeText(ms) {
  const tenths = Math.floor(ms / 100);
  const seconds = Math.floor(tenths / 10), minutes = Math.floor(seconds / 60), hours = Math.floor(minutes / 60);
  const two = (n) => String(n).padStart(2, '0');
  if (seconds < 10) return `0:0${seconds}.${tenths % 10}`;
  return hours ? `${hours}:${two(minutes % 60)}:${two(seconds % 60)}` : `${minutes}:${two(seconds % 60)}`;
}

// A time control in words: "10+5" for 10 minutes and 5 seconds added after each move.
export const controlText = ({ base, increment }) => `${base / MINUTE}+${increment / SECOND}`;

// Draws the clocks in the rows of players (data-colour, material.js) for clock at now with turn
// to move, or empty clocks (their room kept) for a game without one. ticking: whether the
// side to move's clock runs now.
export function drawClocks(clock, turn, now, ticking) {
  for (const row of /** @type {NodeListOf<HTMLElement>} */ (document.querySelectorAll('.player'))) {
    const shown = /** @type {HTMLElement} */ (row.querySelector('.clock'));
    const colour = row.dataset.colour;
    const left = clock ? timeLeft(clock, colour, ticking ? turn : null, now) : 0;
    const text = clock ? timeText(left) : '';
    const running = String(Boolean(clock) && ticking && colour === turn);
    if (shown.textContent === text && shown.dataset.colour === colour && shown.dataset.running === running) continue;
    shown.textContent = text;
    shown.dataset.colour = colour;
    shown.dataset.running = running;
    shown.dataset.low = String(Boolean(clock) && left < 10 * SECOND);
    shown.setAttribute('aria-label', clock ? `${row.querySelector('.player-name').textContent}: ${text} left` : '');
  }
}
