// What the page tests share: typing key scripts (key_script.mjs) as real key events,
// the in-process reference screens, the page's screen and how they differ, and the
// ok/FAIL report.
import { execFileSync } from 'node:child_process';
import { waitForState } from './browser.mjs';
import { KEY_NAMES, parseKeys } from './key_script.mjs';

// Within a step keys go in as fast as the browser takes them (type-ahead), except that
// Esc and Ctrl-C wait for the program, or the next key would join the Esc.
export async function typeKeys(page, keys) {
  for (const token of parseKeys(keys)) {
    if (token.size) {
      continue;  // the page has no console window to resize
    } else if (token.text !== undefined) {
      await page.keyboard.type(token.text);
    } else if (token.name === 'Ctrl-C') {
      await page.keyboard.down('Control');
      await page.keyboard.press(KEY_NAMES['Ctrl-C']);
      await page.keyboard.up('Control');
      await waitForState(page, ['waiting', 'ended']);
    } else if (token.name.startsWith('Alt-')) {
      await page.keyboard.down('Alt');
      await page.keyboard.press(KEY_NAMES[token.name]);
      await page.keyboard.up('Alt');
    } else {
      await page.keyboard.press(KEY_NAMES[token.name]);
      if (token.name === 'Esc') await waitForState(page, ['waiting', 'ended']);
    }
  }
  await waitForState(page, ['waiting', 'ended']);
}

// The screen an in-process run leaves for the keys, from the session_rows tool.
export function references(rowsTool) {
  return (program, keys) => {
    const lines = execFileSync(rowsTool, [program, keys], { encoding: 'utf8' }).split('\n');
    const [, row, column] = lines[25].split(' ');
    const state = lines[26].replace(/^state /, '');
    return { rows: lines.slice(0, 25), cursor: [Number(row), Number(column)], state };
  };
}

export async function pageScreen(page) {
  const screen = await page.evaluate(() => window.programScreen());
  const { state, outcome } = await page.evaluate(() => ({ ...document.body.dataset }));
  return { ...screen, state: state === 'ended' ? `ended ${outcome}` : state };
}

export function differences(got, want) {
  const found = [];
  for (let row = 0; row < 25; row++) {
    if (got.rows[row] !== want.rows[row]) {
      found.push(`row ${row + 1}:\n    page |${got.rows[row]}|\n    want |${want.rows[row]}|`);
    }
  }
  if (got.cursor.join() !== want.cursor.join()) found.push(`cursor: page ${got.cursor} want ${want.cursor}`);
  if (got.state !== want.state) found.push(`state: page ${got.state} want ${want.state}`);
  return found;
}

// Types each step of a session and compares the screen after it; the steps already
// typed make the reference. What differs at the first step that differs, or nothing.
export async function sessionProblems(page, session, reference) {
  let keys = '';
  for (const [index, step] of session.steps.entries()) {
    keys += step;
    if (step !== '') await typeKeys(page, step);
    const found = differences(await pageScreen(page), reference(session.program, keys));
    if (found.length > 0) return [`after step ${index + 1} (${JSON.stringify(step)}):`, ...found];
  }
  return [];
}

export function report() {
  let passed = 0;
  let failed = 0;
  return {
    check(name, problems) {
      if (problems.length === 0) {
        passed++;
        console.log(`ok   ${name}`);
      } else {
        failed++;
        console.log(`FAIL ${name}\n  ${problems.join('\n  ')}`);
      }
    },
    finish(what) {
      console.log(`${what}: ${passed} passed, ${failed} failed`);
      process.exit(failed === 0 ? 0 : 1);
    },
  };
}
