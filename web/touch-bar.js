// The bar of keys a touch screen's keyboard lacks (index.html; page.css shows it on
// touch screens). Each button types its key into the terminal as the keyboard would,
// without taking the focus from it, so the on-screen keyboard stays up.

// Numbers are what the programs ask for, so the on-screen keyboard opens on digits;
// the last button switches it to letters and back.
const KEYBOARDS = {
  decimal: { label: 'abc', name: 'Teclado com letras', next: 'text' },
  text: { label: '123', name: 'Teclado numérico', next: 'decimal' },
};

const unescape = (text) => text.replace(/\\x([0-9a-f]{2})|\\([trn])/g, (_, hex, letter) =>
  (hex ? String.fromCharCode(parseInt(hex, 16)) : { t: '\t', r: '\r', n: '\n' }[letter]));

export function setUpTouchBar(bar, terminal) {
  const textarea = terminal.textarea;
  textarea.setAttribute('inputmode', 'decimal');
  for (const button of bar.querySelectorAll('button[data-key]')) {
    const bytes = unescape(button.dataset.key);
    button.addEventListener('click', () => terminal.input(bytes, true));
  }
  const keyboard = bar.querySelector('#keyboard-kind');
  keyboard.addEventListener('click', () => {
    const mode = KEYBOARDS[textarea.getAttribute('inputmode')] ?? KEYBOARDS.decimal;
    textarea.setAttribute('inputmode', mode.next);
    keyboard.textContent = KEYBOARDS[mode.next].label;
    keyboard.setAttribute('aria-label', KEYBOARDS[mode.next].name);
    // The on-screen keyboard changes only when the field is focused anew.
    textarea.blur();
    terminal.focus();
  });
  // A press on the bar leaves the focus where it was, in the terminal.
  bar.addEventListener('mousedown', (event) => event.preventDefault());
}
