// The keys the page keeps for itself rather than passing to the program: copying a
// selection, pasting, and leaving the terminal. Everything else goes to the program.
//
//   Ctrl-C, Ctrl-Shift-C (Cmd-C): with a selection, copy it; without one, Ctrl-C is
//     the break key as before.
//   Ctrl-V, Ctrl-Shift-V, Shift-Insert (Cmd-V): the browser's own paste, which the
//     terminal turns into typed keys.
//   F6, Shift-F6: focus to the next or previous control, during a run too (no
//     program tells F6 from any other key); F6 elsewhere on the page comes back.
//   Tab, Shift-Tab once the run has ended: the browser's focus order.

function isLetter(event, letter) { return event.key.toLowerCase() === letter; }

function isCopy(event) {
  return isLetter(event, 'c') && !event.altKey && (event.ctrlKey !== event.metaKey);
}

function isPaste(event) {
  if (event.key === 'Insert') return event.shiftKey && !event.ctrlKey && !event.altKey;
  return isLetter(event, 'v') && !event.altKey && (event.ctrlKey !== event.metaKey);
}

export function attachPageKeys(terminal, { running, copy, leave }) {
  terminal.attachCustomKeyEventHandler((event) => {
    const keydown = event.type === 'keydown';
    if (isCopy(event) && (terminal.hasSelection() || event.metaKey || !running())) {
      if (keydown && terminal.hasSelection()) {
        event.preventDefault();
        copy(terminal.getSelection());
      }
      return false;
    }
    if (isPaste(event)) return false;  // the paste event follows, and the terminal types it
    if (event.key === 'F6' && !event.ctrlKey && !event.altKey && !event.metaKey) {
      if (keydown) {
        event.preventDefault();
        leave(event.shiftKey ? -1 : 1);
      }
      return false;
    }
    if (event.key === 'Tab' && !running()) return false;
    return true;
  });
}

// Moves focus from `from` to the next (step 1) or previous (-1) focusable element.
export function moveFocus(from, step) {
  const focusable = [...document.querySelectorAll('a[href], button:not([disabled]), textarea, [tabindex]')]
    .filter((element) => element.tabIndex >= 0 && !element.closest('[hidden]') && element.offsetParent !== null);
  const inside = focusable.filter((element) => from.contains(element));
  const outside = focusable.filter((element) => !from.contains(element));
  const after = outside.filter((element) =>
    (from.compareDocumentPosition(element) & Node.DOCUMENT_POSITION_FOLLOWING) !== 0);
  const before = outside.filter((element) => !after.includes(element));
  const target = step > 0 ? (after[0] ?? before[0]) : (before.at(-1) ?? after.at(-1));
  if (target && !inside.includes(target)) target.focus();
}
