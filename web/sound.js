// Heard: a short sound for each move, which the person may turn off (remembered). Browsers
// start sound only after a gesture of the person's.
import { $ } from './dom.js';
import { say } from './draw.js';
import { keepSetting, setting } from './saved.js';

// Sets the sound's switch as the person left it and listens to it: the function that sounds a
// move.
/** @param {string} scope @returns {() => void} */
export function soundOf(scope) {
  /** @type {AudioContext | null} */
  let audio = null;
  for (const type of ['pointerdown', 'keydown']) {
    document.addEventListener(type, () => { audio ??= new AudioContext(); }, { once: true, capture: true });
  }
  $('sound').checked = setting(scope, 'sound', 'on') === 'on';
  $('sound').addEventListener('change', () => {
    const refused = keepSetting(scope, 'sound', $('sound').checked ? 'on' : 'off')?.refused;
    if (refused) say(`${refused}, so the page forgets this choice at a reload.`);
  });
  return function moveSound() {
    if (!$('sound').checked || !audio) return;
    const tone = audio.createOscillator(), gain = audio.createGain();
    tone.frequency.value = 660;
    gain.gain.setValueAtTime(0.15, audio.currentTime);
    gain.gain.exponentialRampToValueAtTime(0.001, audio.currentTime + 0.08);
    tone.connect(gain).connect(audio.destination);
    tone.start();
    tone.stop(audio.currentTime + 0.08);
  };
}
