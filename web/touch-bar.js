// A bar of the keys a touch screen's keyboard lacks, shown on touch devices. Each
// button types its key into the terminal as the keyboard would, without taking the
// focus from it (so the on-screen keyboard stays up).
const KEYS = [
  { label: 'Esc', name: 'Esc: apagar a linha', bytes: '\x1b' },
  { label: 'Ctrl-C', name: 'Ctrl-C: interromper o programa', bytes: '\x03' },
  { label: '←', name: 'Apagar o último caractere', bytes: '\x7f' },
  { label: 'Tab', name: 'Tab', bytes: '\t' },
  { label: '−', name: 'Sinal de menos', bytes: '-' },
  { label: 'Enter', name: 'Enter: confirmar', bytes: '\r' },
];

// Numbers are what the programs ask for, so the on-screen keyboard opens on digits;
// the last button switches it to letters and back.
const KEYBOARDS = {
  decimal: { label: 'abc', name: 'Teclado com letras', next: 'text' },
  text: { label: '123', name: 'Teclado numérico', next: 'decimal' },
};

const touchDevice = matchMedia('(pointer: coarse)');

export function setUpTouchBar(bar, terminal) {
  const textarea = terminal.textarea;
  const show = () => {
    bar.hidden = !touchDevice.matches;
    if (touchDevice.matches) textarea.setAttribute('inputmode', textarea.getAttribute('inputmode') ?? 'decimal');
  };
  for (const key of KEYS) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = key.label;
    button.setAttribute('aria-label', key.name);
    button.addEventListener('click', () => terminal.input(key.bytes, true));
    bar.append(button);
  }
  const keyboard = document.createElement('button');
  keyboard.type = 'button';
  const label = () => {
    const mode = KEYBOARDS[textarea.getAttribute('inputmode') ?? 'decimal'] ?? KEYBOARDS.decimal;
    keyboard.textContent = mode.label;
    keyboard.setAttribute('aria-label', mode.name);
  };
  keyboard.addEventListener('click', () => {
    const mode = KEYBOARDS[textarea.getAttribute('inputmode') ?? 'decimal'] ?? KEYBOARDS.decimal;
    textarea.setAttribute('inputmode', mode.next);
    label();
    // The on-screen keyboard changes only when the field is focused anew.
    textarea.blur();
    terminal.focus();
  });
  bar.append(keyboard);
  // A press on the bar leaves the focus where it was, in the terminal.
  bar.addEventListener('mousedown', (event) => event.preventDefault());
  show();
  label();
  touchDevice.addEventListener('change', show);
}
