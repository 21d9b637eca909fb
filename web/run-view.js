// One program on the page: its 80x25 screen in the terminal emulator, the bytes
// carried both ways, and the controls around it. The program itself (its module,
// arith-program or eisentest-program) does all the work; this side only moves bytes and
// tells the state.
import { InputQueue } from 'input-queue';
import { fitScreen } from 'fit-screen';
import { attachPageKeys, moveFocus } from 'terminal-keys';
import { setUpTouchBar } from 'touch-bar';
import { takeTextInput } from 'text-input';
import { followKeyboard } from 'keyboard-view';

// xterm.js is imported in startProgram, before the program's code is asked for.
let Terminal = null;

// By the numbers run_program returns (RunOutcome in programs.cpp).
const OUTCOMES = {
  0: ['end', 'Fim da execução.'],
  1: ['break', 'Interrompido com Ctrl-C.'],
  2: ['error', 'Parou com erro.'],
};
// What the codes of the error message on the screen mean: every code of ErrorCode
// (console/numbers/run_error.hpp), held to it by tests/packaging/check_run_outcomes.py.
const ERROR_MEANINGS = {
  5: 'argumento inválido',
  6: 'estouro (um valor grande demais para a sua variável)',
  7: 'memória insuficiente',
  9: 'índice fora do intervalo',
  11: 'divisão por zero',
};

const body = document.body;
const $ = (id) => document.getElementById(id);

let terminal = null;
let keyboard = null;
let textInput = null;
let pendingWrites = 0;
let running = false;
let failed = false;
// The program's first screen is painted before its code has arrived (paintFirstScreen);
// what is typed on it meanwhile waits for the program's first key wait, when the program
// has drawn that screen itself, so that the keys meet the screen they were typed on.
// Until then typedAhead holds them; null when no screen was painted ahead, or once given.
let typedAhead = null;
let firstScreenMarked = false;
let programReadyMarked = false;
const input = new InputQueue(showState);
// The screen takes keys as the program's own: Ctrl-C, Tab and the rest go to it.
const takesKeys = () => running || typedAhead !== null;

function showState() {
  let state = 'running';
  if (failed) state = 'failed';
  else if (!running && pendingWrites === 0) state = 'ended';
  else if (running && input.waitsForKey() && pendingWrites === 0) state = 'waiting';
  body.dataset.state = state;
  if (state === 'waiting' && typedAhead !== null) {
    const keys = typedAhead;
    typedAhead = null;
    queueMicrotask(() => keys.forEach((bytes) => input.push(bytes)));
  }
  if (state === 'waiting' && !programReadyMarked) {
    programReadyMarked = true;
    requestAnimationFrame(() => {
      if (!firstScreenMarked) performance.mark('first-screen');
      firstScreenMarked = true;
      performance.mark('program-ready');
    });
  }
}

// What the module calls (see console/hosts/browser/browser_host.cpp).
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

function screenRows() {
  const buffer = terminal.buffer.active;
  const rows = [];
  for (let row = 0; row < 25; row++) rows.push(buffer.getLine(buffer.viewportY + row).translateToString(false));
  return rows;
}

window.programScreen = () => {
  const buffer = terminal.buffer.active;
  return { rows: screenRows(), cursor: [buffer.cursorY + 1, buffer.cursorX + 1] };
};

function screenText() {
  const rows = screenRows().map((row) => row.trimEnd());
  while (rows.length > 0 && rows.at(-1) === '') rows.pop();
  return rows.join('\n') + '\n';
}

async function copyText(text) {
  const back = document.activeElement;
  try {
    await navigator.clipboard.writeText(text);
    return true;
  } catch {
    // No clipboard API outside a secure page (http from another machine): the old way.
    const area = document.createElement('textarea');
    area.value = text;
    area.setAttribute('readonly', '');
    area.style.position = 'fixed';
    area.style.opacity = '0';
    body.append(area);
    area.select();
    const copied = document.execCommand('copy');
    area.remove();
    back?.focus();
    return copied;
  }
}

function tell(text) {
  const note = $('copy-note');
  note.textContent = text;
  clearTimeout(tell.timer);
  tell.timer = setTimeout(() => { note.textContent = ''; }, 4000);
}

async function copy(text) {
  tell(await copyText(text) ? 'Copiado.' : 'O navegador não deixou copiar.');
}

function refit() {
  // With an on-screen keyboard up the screen keeps its size; its box scrolls instead.
  if (keyboard?.keepsSize()) return;
  fitScreen(terminal, $('screen-box'));
}

function setUpFullScreen() {
  const button = $('full-screen');
  if (!document.fullscreenEnabled) {
    button.hidden = true;
    return;
  }
  button.addEventListener('click', async () => {
    if (document.fullscreenElement) {
      await document.exitFullscreen();
      return;
    }
    try {
      await document.querySelector('main').requestFullscreen();
      // A phone shows the most on its side; desktops refuse the lock, which is fine.
      await screen.orientation?.lock?.('landscape');
    } catch {
      // Full screen or the lock refused: the page stays as it was.
    }
  });
  document.addEventListener('fullscreenchange', () => {
    button.textContent = document.fullscreenElement ? 'Sair da tela cheia' : 'Tela cheia';
  });
}

function stylesheetLoaded() {
  const link = document.querySelector('link[rel="stylesheet"][href*="xterm"]');
  if (!link || link.sheet) return Promise.resolve();
  return new Promise((resolve, reject) => {
    link.addEventListener('load', resolve, { once: true });
    link.addEventListener('error', () => reject(new Error(link.href)), { once: true });
  });
}

function openTerminal() {
  Terminal.strings.promptLabel = 'Teclado do programa';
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
  refit();
  new ResizeObserver(refit).observe($('screen-box'));
  const encoder = new TextEncoder();
  terminal.onData((data) => {
    if (!takesKeys()) return;
    if (typedAhead !== null) typedAhead.push(encoder.encode(data));
    else input.push(encoder.encode(data));
  });
  textInput = takeTextInput($('terminal'), terminal);
  keyboard = followKeyboard(terminal,
    { main: document.querySelector('main'), box: $('screen-box'), above: $('more-above'), below: $('more-below') });
  attachPageKeys(terminal, {
    running: takesKeys,
    copy,
    leave: (step) => moveFocus($('terminal'), step),
  });
  // F6 from anywhere else on the page comes back to the terminal.
  document.addEventListener('keydown', (event) => {
    if (event.key !== 'F6' || event.ctrlKey || event.altKey || event.metaKey) return;
    if ($('terminal').contains(event.target)) return;
    event.preventDefault();
    terminal.focus();
  });
  $('terminal').addEventListener('click', () => {
    if (!terminal.hasSelection()) terminal.focus();
  });
  $('copy-screen').addEventListener('click', () => copy(screenText()));
  $('copy-screen').disabled = false;
  setUpTouchBar($('touch-bar'), terminal);
  setUpFullScreen();
  setUpScreenText();
}

// A text copy of the 25 rows for screen readers (the terminal's own rows are hidden
// from them), brought up to date once the output pauses, off the path from key to paint.
function setUpScreenText() {
  const holder = $('screen-text');
  const rows = Array.from({ length: 25 }, () => holder.appendChild(document.createElement('div')));
  let timer = null;
  const update = () => {
    timer = null;
    screenRows().forEach((text, row) => {
      const trimmed = text.trimEnd();
      if (rows[row].textContent !== trimmed) rows[row].textContent = trimmed;
    });
  };
  terminal.onWriteParsed(() => {
    if (timer === null) timer = setTimeout(update, 100);
  });
}

function confirmLeaving(event) {
  event.preventDefault();
  event.returnValue = '';
}

function explainError() {
  for (const row of screenRows().reverse()) {
    const found = /Error\s+(\d+)\s+at pgm-ctr:/.exec(row);
    if (!found) continue;
    const meaning = ERROR_MEANINGS[found[1]];
    if (meaning) {
      return `Erro ${found[1]}: ${meaning}. O número depois de pgm-ctr diz em que passo do programa ele parou.`;
    }
  }
  return '';
}

// The screen as the module wrote it before it reached this page (web/first_frames.mjs).
// The program's own first frame paints the same cells again, as it starts from a screen
// it does not know.
function paintFirstScreen(name) {
  const frame = JSON.parse($('first-frames')?.textContent || '{}')[name];
  if (typeof frame !== 'string') return;
  typedAhead = [];
  firstScreenMarked = true;
  terminal.write(frame, () => {
    window.screenPaintedAhead = window.programScreen();
    requestAnimationFrame(() => performance.mark('first-screen'));
  });
}

async function run(module, name) {
  // The first run keeps the screen painted ahead, and what is typed on it.
  if (typedAhead === null) {
    input.clear();
    terminal.reset();
  }
  textInput.reset();
  $('run-again').hidden = true;
  $('status').textContent = '';
  $('error-meaning').textContent = '';
  delete body.dataset.outcome;
  running = true;
  window.addEventListener('beforeunload', confirmLeaving);
  showState();
  terminal.focus();
  let outcome;
  try {
    outcome = await module.ccall('run_program', 'number', ['string'], [name], { async: true });
  } catch (failure) {
    failed = true;
    running = false;
    window.removeEventListener('beforeunload', confirmLeaving);
    $('status').textContent = 'Falha interna do programa: ' + failure + '. Recarregue a página.';
    showState();
    return;
  }
  running = false;
  window.removeEventListener('beforeunload', confirmLeaving);
  input.clear();
  const [kind, text] = OUTCOMES[outcome] ?? ['', ''];
  body.dataset.outcome = kind;
  $('status').textContent = text;
  if (kind === 'error') $('error-meaning').textContent = explainError();
  $('run-again').hidden = false;
  showState();
}

// The one-file page carries the modules' code in the document itself.
function embeddedWasm(name) {
  const holder = document.getElementById(`${name}-program-wasm`);
  if (!holder) return {};
  const text = atob(holder.textContent.trim());
  const bytes = new Uint8Array(text.length);
  for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
  return { wasmBinary: bytes, locateFile: (path) => path };
}

// The program's module, compiled and instantiated; nothing runs until run().
async function loadProgram(name) {
  try {
    const { default: createProgram } = await import(`${name}-program`);
    return await createProgram({ page, ...embeddedWasm(name) });
  } catch (failure) {
    throw new Error(`o código do programa, ${name}-program.wasm (${failure?.message ?? failure})`);
  }
}

// Resolves once the program's first run has started; rejects with what failed to load.
export async function startProgram(name) {
  try {
    ({ Terminal } = await import('xterm'));
  } catch (failure) {
    throw new Error(`o terminal, xterm.js (${failure?.message ?? failure})`);
  }
  // The program's code comes second (see index.html): the screen needs xterm.js first.
  window.askForProgramCode?.();
  const loading = loadProgram(name);
  loading.catch(() => {});  // reported below, after the terminal's own failures
  try {
    await stylesheetLoaded();
  } catch (failure) {
    throw new Error(`a folha de estilo do terminal (${failure.message})`);
  }
  // The terminal measures its cells from the font, so it must be there first.
  await document.fonts.load('16px "Screen Glyphs"');
  openTerminal();
  paintFirstScreen(name);
  let module;
  try {
    module = await loading;
  } catch (failure) {
    // A screen that will never take a key is not left standing; after the frame, which
    // may still be on its way into the terminal.
    terminal.write('\x1bc');
    throw failure;
  }
  $('run-again').addEventListener('click', () => run(module, name));
  run(module, name);
}
