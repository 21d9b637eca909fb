// Text that reaches the terminal's field without a key event of its own: on-screen
// keyboards (a keydown with key "Unidentified" and keyCode 229, the text one or more
// tasks later), composition, autocorrect replacing a word, a paste from the keyboard's
// clipboard strip. The terminal's own handling looks at the field one task after the
// keydown and drops text that comes later, so the page takes all of it here, from the
// input events, and the terminal sees only keys it can type by itself.
//
// The field's value is what the keyboard believes was typed: every change to it becomes
// erases and characters, each sent once, so the program's entry shows the same text.
const ERASE = '\x7f';

// The change from `before` to `after` as what a user would type: erases, then text.
export function typedChange(before, after) {
  let start = 0;
  const shorter = Math.min(before.length, after.length);
  while (start < shorter && before[start] === after[start]) start++;
  let end = 0;
  while (end < shorter - start && before[before.length - 1 - end] === after[after.length - 1 - end]) end++;
  const erased = before.length - end - start;
  const inserted = after.slice(start, after.length - end);
  return ERASE.repeat(erased) + inserted.replace(/\r?\n/g, '\r');
}

// Listens on `holder`, an ancestor of the terminal's textarea, in the capture phase, so
// these events are handled before the terminal's own listeners on the textarea see them.
export function takeTextInput(holder, textarea, type) {
  let known = textarea.value;
  let pressed = null;  // a keypress the terminal types itself, whose input follows it
  const mine = (event) => event.target === textarea;

  // A keydown that names no key: the text comes by the input events instead.
  holder.addEventListener('keydown', (event) => {
    pressed = null;
    if (mine(event) && (event.keyCode === 229 || event.isComposing)) event.stopPropagation();
  }, true);
  holder.addEventListener('keypress', (event) => {
    if (mine(event)) pressed = event.key;
  }, true);
  for (const name of ['compositionstart', 'compositionupdate', 'compositionend']) {
    holder.addEventListener(name, (event) => {
      if (mine(event)) event.stopPropagation();
    }, true);
  }
  // The terminal empties the field on Enter and Ctrl-C; what is there now is the start.
  holder.addEventListener('beforeinput', (event) => {
    if (mine(event)) known = textarea.value;
  }, true);
  holder.addEventListener('input', (event) => {
    if (!mine(event)) return;
    event.stopPropagation();
    const now = textarea.value;
    // A paste event was typed already by the terminal, which then empties the field, and
    // so was the character of a keypress.
    const typedAlready = event.inputType === 'insertFromPaste' || event.inputType === 'insertFromDrop' ||
      (pressed !== null && event.inputType === 'insertText' && event.data === pressed);
    pressed = null;
    if (typedAlready) {
      known = now;
      return;
    }
    let typed = typedChange(known, now);
    // Erasing in an empty field changes nothing there, but the program's entry may hold text.
    if (typed === '' && event.inputType === 'deleteContentBackward') typed = ERASE;
    known = now;
    if (typed !== '') type(typed);
  }, true);
}
