// Sizes the terminal's font so that all 80 x 25 cells fit the box the layout leaves
// for the screen, in width and in height, at whatever window or rotation.
const COLUMNS = 80;
const ROWS = 25;
const FRAME = 14;  // the terminal's padding and border, both sides
const LARGEST = 40;
const SMALLEST = 4;

// The cells' size in CSS pixels as the terminal lays them out now.
function cellSize(terminal) {
  const screen = terminal.element.querySelector('.xterm-screen');
  return { width: screen.offsetWidth / COLUMNS, height: screen.offsetHeight / ROWS };
}

export function fitScreen(terminal, box) {
  const width = box.clientWidth - FRAME;
  const height = box.clientHeight - FRAME;
  if (width <= 0 || height <= 0) return terminal.options.fontSize;
  let size = terminal.options.fontSize;
  // The cell grows in proportion to the font, with rounding to whole device pixels:
  // scale once from the measured cell, then step down until it fits.
  const cell = cellSize(terminal);
  if (cell.width > 0 && cell.height > 0) {
    size = Math.min(size * width / (cell.width * COLUMNS), size * height / (cell.height * ROWS));
  }
  size = Math.max(SMALLEST, Math.min(LARGEST, Math.floor(size * 2) / 2));
  for (let tries = 0; tries < 8; tries++) {
    if (terminal.options.fontSize !== size) terminal.options.fontSize = size;
    const now = cellSize(terminal);
    if ((now.width * COLUMNS <= width && now.height * ROWS <= height) || size <= SMALLEST) break;
    size -= 0.5;
  }
  return size;
}
