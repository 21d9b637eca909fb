// The page around the programs: picks the program from ?program=, shows its 80x25
// screen in the terminal emulator and carries bytes both ways. The program itself
// (programs.wasm) does all the work; this side only moves bytes and tells the state.
//
// For tests and embedding: body[data-state] is loading, choosing, running, waiting (the
// program waits for a key and the screen shows everything it wrote), ended (the run is
// over; body[data-outcome] is end, break or error) or failed. window.programScreen()
// gives the 25 rows and the cursor as the terminal shows them.
import { Terminal } from './xterm.js';
import createPrograms from './programs.js';

const PROGRAMS = {
  arith: 'arith: divisores primos, M.D.C. e M.M.C., congruência linear',
  eisentest: 'eisentest: o critério de Eisenstein',
};
const OUTCOMES = {
  0: ['end', 'Fim da execução.'],
  1: ['break', 'Interrompido com Ctrl-C.'],
  2: ['error', 'Parou com erro.'],
};
// The advance of the screen font's glyphs, in ems.
const GLYPH_WIDTH = 1233 / 2048;

const body = document.body;
const $ = (id) => document.getElementById(id);

// Bytes typed on the terminal, kept until the program takes them.
class InputQueue {
  constructor() {
    this.chunks = [];
    this.waiter = null;  // the suspended program's wait, if any
  }

  push(bytes) {
    if (bytes.length === 0) return;
    this.chunks.push(bytes);
    if (this.waiter) this.wake(1);
  }

  // Copies queued bytes into the module's memory; how many were copied.
  takeInto(heap, at, capacity) {
    let copied = 0;
    while (this.chunks.length > 0 && copied < capacity) {
      const chunk = this.chunks[0];
      const n = Math.min(chunk.length, capacity - copied);
      heap.set(chunk.subarray(0, n), at + copied);
      copied += n;
      if (n === chunk.length) this.chunks.shift();
      else this.chunks[0] = chunk.subarray(n);
    }
    return copied;
  }

  // Resolves with 1 when input arrives, or 0 once timeoutMs has passed (never when negative).
  wait(timeoutMs) {
    if (this.chunks.length > 0) return Promise.resolve(1);
    return new Promise((resolve) => {
      const timer = timeoutMs >= 0 ? setTimeout(() => this.wake(0), timeoutMs) : null;
      this.waiter = { resolve, timer, forever: timeoutMs < 0 };
      showState();
    });
  }

  wake(result) {
    const waiter = this.waiter;
    this.waiter = null;
    if (waiter.timer !== null) clearTimeout(waiter.timer);
    waiter.resolve(result);
    showState();
  }

  clear() { this.chunks = []; }
}

const input = new InputQueue();
let pendingWrites = 0;
let running = false;
let failed = false;
let terminal = null;

function showState() {
  let state = 'running';
  if (failed) state = 'failed';
  else if (!running && pendingWrites === 0) state = 'ended';
  else if (running && input.waiter && input.waiter.forever && pendingWrites === 0) state = 'waiting';
  body.dataset.state = state;
}

// What the module calls (see console/browser_host.cpp).
const page = {
  write(bytes) {
    pendingWrites++;
    terminal.write(bytes, () => {
      pendingWrites--;
      showState();
    });
  },
  takeInput(heap, at, capacity) { return input.takeInto(heap, at, capacity); },
  waitInput(timeoutMs) { return input.wait(timeoutMs); },
};

function fitFont() {
  const box = $('run').clientWidth - 14;  // the terminal's padding and border
  const size = Math.max(8, Math.min(20, Math.floor(box / (80 * GLYPH_WIDTH))));
  if (terminal.options.fontSize !== size) terminal.options.fontSize = size;
}

function openTerminal() {
  terminal = new Terminal({
    cols: 80,
    rows: 25,
    scrollback: 0,
    fontFamily: '"Screen Glyphs", monospace',
    fontSize: 16,
    lineHeight: 1,
    letterSpacing: 0,
    cursorBlink: !matchMedia('(prefers-reduced-motion: reduce)').matches,
    cursorStyle: 'underline',
    cursorInactiveStyle: 'underline',
    drawBoldTextInBrightColors: false,
    theme: { background: '#000000', foreground: '#aaaaaa', cursor: '#aaaaaa', cursorAccent: '#000000' },
  });
  terminal.open($('terminal'));
  fitFont();
  window.addEventListener('resize', fitFont);
  const encoder = new TextEncoder();
  terminal.onData((data) => {
    if (running) input.push(encoder.encode(data));
  });
}

async function run(module, name) {
  input.clear();
  terminal.reset();
  $('run-again').hidden = true;
  $('status').textContent = '';
  delete body.dataset.outcome;
  running = true;
  showState();
  terminal.focus();
  let outcome;
  try {
    outcome = await module.ccall('run_program', 'number', ['string'], [name], { async: true });
  } catch (failure) {
    failed = true;
    running = false;
    $('status').textContent = 'Falha interna do programa: ' + failure + '. Recarregue a página.';
    showState();
    return;
  }
  running = false;
  input.clear();
  const [kind, text] = OUTCOMES[outcome] ?? ['', ''];
  body.dataset.outcome = kind;
  $('status').textContent = text;
  $('run-again').hidden = false;
  showState();
}

window.programScreen = () => {
  const buffer = terminal.buffer.active;
  const rows = [];
  for (let row = 0; row < 25; row++) rows.push(buffer.getLine(buffer.viewportY + row).translateToString(false));
  return { rows, cursor: [buffer.cursorY + 1, buffer.cursorX + 1] };
};

function choose(note) {
  $('chooser').hidden = false;
  if (note) {
    $('chooser-note').textContent = note;
    $('chooser-note').hidden = false;
  }
  body.dataset.state = 'choosing';
}

async function start() {
  const name = new URLSearchParams(location.search).get('program');
  if (name === null || !Object.hasOwn(PROGRAMS, name)) {
    choose(name === null ? '' : `Não há programa "${name}".`);
    return;
  }
  document.title = name;
  $('program-title').textContent = PROGRAMS[name];
  $('run').hidden = false;
  // The terminal measures its cells from the font, so it must be there first.
  await document.fonts.load('16px "Screen Glyphs"');
  openTerminal();
  const module = await createPrograms({ page });
  $('run-again').addEventListener('click', () => run(module, name));
  $('terminal').addEventListener('click', () => terminal.focus());
  await run(module, name);
}

start().catch((failure) => {
  failed = true;
  $('status').textContent = 'A página não pôde carregar o programa: ' + failure;
  showState();
});
