// While an on-screen keyboard covers part of the page: the page is laid out in what is
// left in sight (the visual viewport, which browsers that lay the keyboard over the page
// shrink, and browsers that resize the page shrink with it), the screen keeps its size
// rather than shrinking to unreadable cells, and the screen's box scrolls so that the
// cursor's row and the rows the program wrote since the last key are in view. Marks at
// the box's edges say that more rows lie above or below.
const ROWS = 25;
const COVERED = 0.85;  // a visible height below this share of the tallest seen: a keyboard

const touchScreen = () => matchMedia('(pointer: coarse)').matches;

// The part of the layout in sight, in CSS px of the layout viewport.
function visibleArea() {
  const view = window.visualViewport;
  if (!view) return { top: 0, left: 0, width: innerWidth, height: innerHeight, scale: 1 };
  return { top: view.offsetTop, left: view.offsetLeft, width: view.width, height: view.height, scale: view.scale };
}

export function followKeyboard(terminal, { main, box, above, below }) {
  let tallest = { width: 0, height: 0 };
  let written = null;  // the rows rendered since the last key, [first, last]
  let covered = false;

  const rowBox = (row) => {
    const screen = terminal.element.querySelector('.xterm-screen').getBoundingClientRect();
    const height = screen.height / ROWS;
    return { top: screen.top + row * height, bottom: screen.top + (row + 1) * height, height };
  };

  // The box's part in sight: the lines beside it may make it taller than what is left.
  const sight = () => {
    const { top, bottom } = box.getBoundingClientRect();
    const { left, width } = terminal.element.getBoundingClientRect();
    const area = visibleArea();
    return { top: Math.max(top, area.top), bottom: Math.min(bottom, area.top + area.height), left, width };
  };
  const sightHeight = (shown) => shown.bottom - shown.top;

  // Scrolls the box as little as it can so that the rows written since the last key and
  // the cursor's row are in view; when they do not all fit, the cursor's row and the
  // written rows next to it.
  function reveal() {
    const cursor = terminal.buffer.active.cursorY;
    const shown = sight();
    let top = rowBox(Math.min(cursor, written?.[0] ?? cursor)).top;
    let bottom = rowBox(Math.max(cursor, written?.[1] ?? cursor)).bottom;
    if (bottom - top > sightHeight(shown)) {
      const row = rowBox(cursor);
      [top, bottom] = row.top === top ? [top, top + sightHeight(shown)] : [row.bottom - sightHeight(shown), row.bottom];
    }
    let by = 0;
    if (bottom > shown.bottom) by = bottom - shown.bottom;
    if (top - by < shown.top) by = top - shown.top;
    box.scrollTop += by;
    mark();
  }

  function mark() {
    const shown = sight();
    // A row counts as out of sight when more than half of it is.
    const half = rowBox(0).height / 2;
    for (const [element, more, top] of [[above, covered && rowBox(0).top < shown.top - half, shown.top],
      [below, covered && rowBox(ROWS - 1).bottom > shown.bottom + half, shown.bottom - below.offsetHeight]]) {
      element.hidden = !more;
      // In the box's right corner, over the screen's border more than its cells.
      element.style.top = `${top}px`;
      element.style.left = `${shown.left + shown.width - element.offsetWidth}px`;
    }
  }

  function layOut() {
    const area = visibleArea();
    if (area.width !== tallest.width) tallest = { width: area.width, height: 0 };
    tallest.height = Math.max(tallest.height, area.height);
    const typing = document.activeElement === terminal.textarea;
    // A pinch zoom shrinks the visual viewport too; that is the user's own choice.
    const now = touchScreen() && typing && area.scale < 1.05 && area.height < COVERED * tallest.height;
    covered = now;
    document.documentElement.toggleAttribute('data-keyboard', now);
    const place = now ? { top: `${area.top}px`, left: `${area.left}px`, width: `${area.width}px`, height: `${area.height}px` }
      : { top: '', left: '', width: '', height: '' };
    Object.assign(main.style, place);
    if (now) reveal();
    else {
      box.scrollTop = 0;
      mark();
    }
  }

  terminal.onData(() => { written = null; });
  terminal.onRender(({ start, end }) => {
    written = written ? [Math.min(written[0], start), Math.max(written[1], end)] : [start, end];
    if (covered) requestAnimationFrame(reveal);
  });
  window.visualViewport?.addEventListener('resize', layOut);
  window.visualViewport?.addEventListener('scroll', layOut);
  addEventListener('resize', layOut);
  terminal.textarea.addEventListener('focus', layOut);
  terminal.textarea.addEventListener('blur', () => setTimeout(layOut, 0));
  box.addEventListener('scroll', mark, { passive: true });
  layOut();
  // Whether the screen keeps its size now rather than fitting the box.
  return { keepsSize: () => covered };
}
