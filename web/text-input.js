// Text that reaches the terminal's field without a key event of its own: on-screen
// keyboards (a keydown with key "Unidentified" and keyCode 229, the text one or more
// tasks later), composition, autocorrect replacing a word, a paste from the keyboard's
// clipboard strip. The terminal's own handling looks at the field one task after the
// keydown and drops text that comes later, so the page takes all of it here, from the
// input events, and the terminal sees only keys it can type by itself.
//
// The program's line editor only appends at the end and erases from the end, and takes
// only printable ASCII. So the field is kept as the entry the program holds: its caret at
// the end, and, outside a composition, its text what the program took (an ignored
// character is dropped from it, a Backspace typed as a key erases in it too). A keyboard
// then corrects what is on the screen, and each change to the field becomes erases and
// characters, each sent once.
const ERASE = '\x7f';

// What the line editor keeps: codes 32 to 126; it ignores the rest.
const taken = (character) => character >= ' ' && character <= '~';
const takenCount = (text) => [...text].filter(taken).length;

// The change from `before` to `after` as the editor can be typed: everything after the
// part they share at the start erased (only the characters the editor took), then the
// rest of `after`. A correction inside a word is typed again from there on.
export function typedChange(before, after) {
  let start = 0;
  const shorter = Math.min(before.length, after.length);
  while (start < shorter && before[start] === after[start]) start++;
  const erased = takenCount(before.slice(start));
  return ERASE.repeat(erased) + after.slice(start).replace(/\r?\n/g, '\r');
}

// The entry after the program gets `data` (bytes as the terminal sends them), by the
// editor's rules: printable characters appended, Backspace and the Left arrow erase the
// last one, Esc erases all, Enter and Ctrl-C start a new entry, other keys do nothing.
export function entryAfter(entry, data) {
  let text = entry;
  for (let at = 0; at < data.length;) {
    const sequence = /^\x1b(?:\[[0-9;]*|O[0-9;]*)[A-Za-z~]/.exec(data.slice(at));
    if (sequence) {
      if (sequence[0].endsWith('D')) text = text.slice(0, -1);
      at += sequence[0].length;
      continue;
    }
    if (data[at] === '\x1b' && at + 1 < data.length) {
      at += 2;  // Alt with a key: no character
      continue;
    }
    const character = data[at++];
    if (character === ERASE || character === '\b') text = text.slice(0, -1);
    else if (character === '\x1b' || character === '\r' || character === '\n' || character === '\x03') text = '';
    else if (taken(character)) text += character;
  }
  return text;
}

// Listens on `holder`, an ancestor of the terminal's textarea, in the capture phase, so
// these events are handled before the terminal's own listeners on the textarea see them.
// Returns what a new run calls.
export function takeTextInput(holder, terminal) {
  const textarea = terminal.textarea;
  const type = (text) => terminal.input(text, true);
  let entry = '';  // what the program's line editor holds, as far as its keys tell
  let known = textarea.value;  // the field's text that has been typed already
  let composing = false;
  let pressed = null;  // a keypress the terminal types itself, whose input follows it
  const mine = (event) => event.target === textarea;

  const caretToEnd = () => {
    const end = textarea.value.length;
    if (textarea.selectionStart !== end || textarea.selectionEnd !== end) textarea.setSelectionRange(end, end);
  };
  // Outside a composition the field holds the entry; inside one the keyboard owns it.
  const settle = () => {
    if (composing) return;
    if (textarea.value !== entry) textarea.value = entry;
    known = entry;
    if (document.activeElement === textarea) caretToEnd();
  };
  terminal.onData((data) => {
    entry = entryAfter(entry, data);
    settle();
  });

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
      if (!mine(event)) return;
      event.stopPropagation();
      if (name === 'compositionstart') {
        composing = true;
        known = textarea.value;
      } else if (name === 'compositionend') {
        composing = false;
        // Some engines end the composition before its last input event, some after.
        const typed = typedChange(known, textarea.value);
        known = textarea.value;
        if (typed !== '') type(typed);
        settle();
      }
    }, true);
  }
  // The terminal empties the field on Enter, Ctrl-C and blur; what is there now is the start.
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
    let typed = typedAlready ? '' : typedChange(known, now);
    // Erasing in an empty field changes nothing there, but the program's entry may hold text.
    if (typed === '' && !typedAlready && event.inputType === 'deleteContentBackward') typed = ERASE;
    known = now;
    if (typed !== '') type(typed);
    if (!event.isComposing) settle();
  }, true);
  // A keyboard's caret moves (a slide on the space bar, a tap inside the text) would put
  // the next character where the program cannot: the caret goes back to the end.
  document.addEventListener('selectionchange', () => {
    if (document.activeElement !== textarea || composing) return;
    if (textarea.selectionStart === textarea.selectionEnd) caretToEnd();
  });
  textarea.addEventListener('focus', settle);
  // A new run starts with an empty entry.
  return {
    reset() {
      entry = '';
      settle();
    },
  };
}
