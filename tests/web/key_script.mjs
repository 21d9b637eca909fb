// Key scripts and session files (tests/sessions/) as tests/support/key_script.hpp reads
// them: each character one key press, {Name} a named key, {Space} a blank, {Size:CxR} a
// console resize, which the page has no part in. The same names as the C++ table, each
// with the key a browser presses for it (Alt- and Ctrl- keys are chords).
// Run as a program, it prints what it reads the way session_rows does, so that a test
// holds the two readers to each other: --tokens FILE, --names.
import { readdirSync, readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

export const KEY_NAMES = {
  Enter: 'Enter', Esc: 'Escape', Backspace: 'Backspace', Tab: 'Tab', Left: 'ArrowLeft', Right: 'ArrowRight',
  Up: 'ArrowUp', Down: 'ArrowDown', F1: 'F1', 'Alt-x': 'x', 'Ctrl-C': 'c',
};

// Tokens {text}, {name} or {size: [columns, rows]}; throws on a bad script.
export function parseKeys(keys) {
  const tokens = [];
  for (let i = 0; i < keys.length; i++) {
    if (keys[i] !== '{') {
      tokens.push({ text: keys[i] });
      continue;
    }
    const close = keys.indexOf('}', i);
    if (close < 0) throw new Error(`an unclosed brace in ${keys}`);
    const name = keys.slice(i + 1, close);
    const size = /^Size:([1-9][0-9]*)x([1-9][0-9]*)$/.exec(name);
    if (name === 'Space') tokens.push({ text: ' ' });
    else if (size) tokens.push({ size: [Number(size[1]), Number(size[2])] });
    else if (name in KEY_NAMES) tokens.push({ name });
    else throw new Error(`no key {${name}} in ${keys}`);
    i = close;
  }
  return tokens;
}

// { name, program, rows, plays, steps }: the steps begin with '' (the screen before any key).
export function readSession(path) {
  const session = { name: '', program: '', rows: 25, plays: [], steps: [''] };
  const lines = readFileSync(path, 'utf8').split('\n');
  if (lines.at(-1) === '') lines.pop();
  for (const [index, line] of lines.entries()) {
    const where = `${path}:${index + 1}`;
    if (line.startsWith('#')) {
      if (!session.name) session.name = line.replace(/^[# ]+/, '');
    } else if (!session.program) {
      if (!line.startsWith('program: ')) throw new Error(`${where}: "program: NAME" must come before the steps`);
      session.program = line.slice('program: '.length);
    } else if (session.steps.length === 1 && line.startsWith('rows: ')) {
      session.rows = Number(line.slice('rows: '.length));
      if (!(session.rows >= 1 && session.rows <= 25)) throw new Error(`${where}: rows must be 1 to 25`);
    } else if (session.steps.length === 1 && line.startsWith('plays: ')) {
      session.plays = line.slice('plays: '.length).split(' ').filter(Boolean);
    } else {
      if (line === '' || line.endsWith(' ') || line.endsWith('\r')) throw new Error(`${where}: a blank step or end`);
      parseKeys(line);
      session.steps.push(line);
    }
  }
  if (!session.program) throw new Error(`${path}: no "program: NAME" line`);
  return session;
}

// The session files whose "plays:" line names tag (tests/sessions/plays.py lists the tags).
export function sessionsPlaying(tag) {
  const folder = new URL('../sessions/', import.meta.url);
  return readdirSync(folder).filter((name) => name.endsWith('.keys')).sort()
    .map((name) => readSession(new URL(name, folder))).filter((session) => session.plays.includes(tag));
}

function listing(tokens) {
  return tokens.map((token) => {
    if (token.text !== undefined) return `char 0x${token.text.charCodeAt(0).toString(16).padStart(2, '0')}\n`;
    if (token.size) return `size ${token.size[0]}x${token.size[1]}\n`;
    return `key ${token.name}\n`;
  }).join('');
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const [form, path] = process.argv.slice(2);
  if (form === '--names') {
    process.stdout.write(Object.keys(KEY_NAMES).map((name) => `${name}\n`).join(''));
  } else if (form === '--tokens' && path) {
    const session = readSession(path);
    process.stdout.write(`${['plays', ...session.plays].join(' ')}\n` + session.steps.slice(1).map((step) => `step\n${listing(parseKeys(step))}`).join(''));
  } else {
    console.error('usage: node key_script.mjs --tokens SESSION_FILE | --names');
    process.exit(2);
  }
}
