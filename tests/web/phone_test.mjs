// The page on phones: on-screen keyboards' event orders, timed as a slow phone sends
// them, each typing exactly the characters sent; the field and the latest output in
// view while a keyboard covers part of the page; touch targets a thumb can hit.
// Screens are held to in-process runs.
//
// Usage: node phone_test.mjs <site> <npm folder> <chromium> <session_rows>
import { launch, serve, waitForState } from './browser.mjs';
import { differences, pageScreen, references, report, typeKeys } from './session.mjs';

const [site, modules, chromium, rowsTool] = process.argv.slice(2);
if (!rowsTool) {
  console.error('usage: node phone_test.mjs <site> <npm folder> <chromium> <session_rows>');
  process.exit(2);
}
const reference = references(rowsTool);
const { check, finish } = report();
const LANDSCAPE = { width: 844, height: 390, isMobile: true, hasTouch: true, deviceScaleFactor: 3 };
const PORTRAIT = { width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 3 };

// Runs in the page: types `text` into the terminal's field as an on-screen keyboard does,
// `delay` ms between the events (0: the next task).
async function keyboardTypes(how, text, delay) {
  const area = document.querySelector('.xterm-helper-textarea');
  const pause = () => new Promise((resolve) => setTimeout(resolve, delay));
  const fire = (event) => {
    // keyCode is not settable from an event's init dictionary in every engine.
    if (event instanceof KeyboardEvent) Object.defineProperty(event, 'keyCode', { get: () => 229 });
    area.dispatchEvent(event);
  };
  const key = (type) => fire(new KeyboardEvent(type, { key: 'Unidentified', bubbles: true, cancelable: true, composed: true }));
  const change = (inputType, data, value, isComposing = false) => {
    fire(new InputEvent('beforeinput', { inputType, data, bubbles: true, cancelable: true, composed: true, isComposing }));
    area.value = value;
    area.selectionStart = area.selectionEnd = value.length;
    fire(new InputEvent('input', { inputType, data, bubbles: true, composed: true, isComposing }));
  };
  const unidentified = async (change) => {
    key('keydown');
    await pause();
    change();
    await pause();
    key('keyup');
    await pause();
  };
  if (how === 'keyCode 229' || how === 'autocorrect') {
    const [typed, corrected] = text.split('>');
    for (const character of typed) await unidentified(() => change('insertText', character, area.value + character));
    if (corrected !== undefined) {
      // The keyboard replaces the word it just saw with its correction.
      const start = area.value.length - typed.length;
      area.setSelectionRange(start, area.value.length);
      change('insertReplacementText', null, area.value.slice(0, start) + corrected);
    }
  } else if (how === 'composition') {
    const start = area.value;
    area.dispatchEvent(new CompositionEvent('compositionstart', { data: '', bubbles: true }));
    for (let length = 1; length <= text.length; length++) {
      await unidentified(() => {
        area.dispatchEvent(new CompositionEvent('compositionupdate', { data: text.slice(0, length), bubbles: true }));
        change('insertCompositionText', text.slice(0, length), start + text.slice(0, length), true);
      });
    }
    area.dispatchEvent(new CompositionEvent('compositionend', { data: text, bubbles: true }));
    await pause();
  } else if (how === 'strip paste') {
    await unidentified(() => change('insertText', text, area.value + text));
  }
}

// Each step: keys typed as key events (session_rows' notation), or text sent the way
// `how` says, with what the program must have got for it.
const ORDERS = [
  { how: 'keyCode 229', program: 'eisentest',
    steps: [[' '], ['3'], ['{Enter}'], ['1'], ['{Enter}'], ['2'], ['{Enter}'], ['2'], ['{Enter}'], ['1'], ['{Enter}'], ['2'],
      ['{Enter}'], ['0'], ['{Enter}']] },
  { how: 'composition', program: 'arith', steps: [['2'], ['1836311903'], ['{Enter}'], ['1134903170'], ['{Enter}'], ['k']] },
  { how: 'autocorrect', program: 'arith',
    steps: [['2'], ['1836311904>1836311903', '1836311904{Backspace}3'], ['{Enter}'], ['12>121', '121'], ['{Enter}']] },
  { how: 'strip paste', program: 'arith', steps: [['2'], ['1836311903\n', '1836311903{Enter}'], ['1134903170'], ['{Enter}']] },
];

async function keyboardOrders(browser, origin) {
  for (const { how, program, steps } of ORDERS) {
    for (const delay of [0, 60]) {
      const page = await browser.newPage();
      await page.setViewport(PORTRAIT);
      await page.goto(`${origin}/?program=${program}`);
      await waitForState(page, ['waiting']);
      if (program === 'eisentest') await typeKeys(page, ' ');
      let keys = program === 'eisentest' ? ' ' : '';
      let problems = [];
      // Named keys come from the keyboard as key events, as Enter does on phones.
      for (const [sent, got = sent] of steps.slice(program === 'eisentest' ? 1 : 0)) {
        if (sent.startsWith('{')) await typeKeys(page, sent);
        else await page.evaluate(keyboardTypes, how, sent, delay);
        await waitForState(page, ['waiting', 'ended']);
        keys += got;
        problems = differences(await pageScreen(page), reference(program, keys));
        if (problems.length > 0) {
          problems.unshift(`after ${JSON.stringify(sent)}:`);
          break;
        }
      }
      check(`${how}, ${delay === 0 ? 'the text one task after its keydown' : `${delay} ms between events`}: ` +
        `${program} gets every character once`, problems);
      await page.close();
    }
  }
}

// Input methods as Chromium's DevTools protocol sends them, the way an Android keyboard
// does: text committed, compositions, a word taken over, the caret moved, the keyboard's
// own delete. Each step is a DevTools call, a key script, or a function run in the page.
// Positions count back from the end of the field: the keyboard's view of the text.
const caretBack = (back) => `(() => { const area = document.querySelector('.xterm-helper-textarea');
  area.setSelectionRange(area.value.length - ${back[0]}, area.value.length - ${back[1]}); })()`;
const IME = [
  { name: 'a replacement range: "125" taken over by "135"', keys: '2135',
    steps: ['2', ['insertText', '1'], ['insertText', '2'], ['insertText', '5'], ['replace', 3, '135'], ['insertText', '135']] },
  { name: 'the last three characters selected and typed over', keys: '2135',
    steps: ['2', ['insertText', '125'], caretBack([3, 0]), ['insertText', '135']] },
  { name: 'a composition 1, 12, 125 committed as 135', keys: '2135',
    steps: ['2', ...['1', '12', '125'].map((text) => ['imeSetComposition', { text, selectionStart: text.length, selectionEnd: text.length }]),
      ['insertText', '135']] },
  { name: 'a word composed, corrected on commit to one that keeps its ending', keys: '2receive',
    steps: ['2', ...[...'recieve'].map((_, at, all) => ['imeSetComposition', { text: all.slice(0, at + 1).join(''),
      selectionStart: at + 1, selectionEnd: at + 1 }]), ['insertText', 'receive']] },
  { name: 'the caret slid one place left before typing', keys: '2182',
    steps: ['2', ['insertText', '1'], ['insertText', '8'], caretBack([1, 1]), ['insertText', '2']] },
  { name: 'a tap inside the text, then a composition', keys: '2184',
    steps: ['2', ['insertText', '18'], caretBack([1, 1]), ['imeSetComposition', { text: '4', selectionStart: 1, selectionEnd: 1 }],
      ['insertText', '4']] },
  { name: 'an en dash the program ignores, then Backspace', keys: '212{Backspace}',
    steps: ['2', ['insertText', '1'], ['insertText', '2'], ['insertText', '\u2013'], '{Backspace}'] },
  { name: 'an en dash within a composition, then Backspace', keys: '212{Backspace}',
    steps: ['2', ...['1', '12', '12\u2013'].map((text) => ['imeSetComposition', { text, selectionStart: text.length, selectionEnd: text.length }]),
      ['insertText', '12\u2013'], '{Backspace}'] },
  { name: 'an en dash the program ignores, then the keyboard\'s own delete', keys: '212{Backspace}',
    steps: ['2', ['insertText', '1'], ['insertText', '2'], ['insertText', '\u2013'], '(() => document.execCommand("delete"))()'] },
];

async function inputMethods(browser, origin) {
  for (const { name, keys, steps } of IME) {
    const page = await browser.newPage();
    await page.setViewport(PORTRAIT);
    await page.goto(`${origin}/?program=arith`);
    await waitForState(page, ['waiting']);
    const session = await page.createCDPSession();
    for (const step of steps) {
      if (typeof step === 'string' && step.startsWith('(')) {
        await page.evaluate(step);
      } else if (typeof step === 'string') {
        await typeKeys(page, step);
      } else if (step[0] === 'insertText') {
        await session.send('Input.insertText', { text: step[1] });
      } else if (step[0] === 'replace') {
        // A composition over the last characters, as a keyboard's correction of a word.
        const [, back, text] = step;
        const end = await page.$eval('.xterm-helper-textarea', (area) => area.value.length);
        await session.send('Input.imeSetComposition', { text, selectionStart: text.length, selectionEnd: text.length,
          replacementStart: end - back, replacementEnd: end });
      } else {
        await session.send(`Input.${step[0]}`, step[1]);
      }
      await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0))));
      await waitForState(page, ['waiting', 'ended']);
    }
    const problems = differences(await pageScreen(page), reference('arith', keys));
    // The field holds what the program took, its caret at the end: the next correction
    // starts from what is on the screen.
    const { value, caret } = await page.$eval('.xterm-helper-textarea',
      (area) => ({ value: area.value, caret: [area.selectionStart, area.selectionEnd] }));
    const entry = keys.replace(/.\{Backspace\}/g, '');
    if (value !== entry) problems.push(`the field holds ${JSON.stringify(value)}, the program ${JSON.stringify(entry)}`);
    if (caret.join() !== `${value.length},${value.length}`) problems.push(`the field's caret is at ${caret}`);
    // The rest of the tool, so the result shows the number typed.
    await typeKeys(page, '{Enter}18{Enter}');
    problems.push(...differences(await pageScreen(page), reference('arith', `${keys}{Enter}18{Enter}`)).map((problem) => `the result: ${problem}`));
    check(`input method, ${name}: the program gets what the keyboard shows`, problems);
    await page.close();
  }
}

// What the keyboard saw in one run is not the next run's entry.
async function freshField(browser, origin) {
  const page = await browser.newPage();
  await page.setViewport(PORTRAIT);
  await page.goto(`${origin}/?program=arith`);
  await waitForState(page, ['waiting']);
  const session = await page.createCDPSession();
  await session.send('Input.insertText', { text: 'x' });
  await waitForState(page, ['ended']);
  await page.click('#run-again');
  await waitForState(page, ['waiting']);
  const value = await page.$eval('.xterm-helper-textarea', (area) => area.value);
  check('a new run starts with an empty field', value === '' ? [] : [`the field holds ${JSON.stringify(value)}`]);
  await page.close();
}

// In place of the page's visualViewport before it loads: the same, but for a height the
// test sets, as when a keyboard is laid over the page.
function overlaidKeyboard() {
  const real = window.visualViewport;
  const fake = new EventTarget();
  window.keyboardLeaves = null;
  for (const name of ['offsetTop', 'offsetLeft', 'pageTop', 'pageLeft', 'width', 'scale']) {
    Object.defineProperty(fake, name, { get: () => real[name] });
  }
  Object.defineProperty(fake, 'height', { get: () => window.keyboardLeaves ?? real.height });
  for (const name of ['resize', 'scroll']) real.addEventListener(name, () => fake.dispatchEvent(new Event(name)));
  Object.defineProperty(window, 'visualViewport', { value: fake, configurable: true });
}

// What is in sight: the rows wholly inside both the screen's box and the visual viewport.
function inSight() {
  const view = window.visualViewport;
  const box = document.getElementById('screen-box').getBoundingClientRect();
  const top = Math.max(box.top, view.offsetTop);
  const bottom = Math.min(box.bottom, view.offsetTop + view.height);
  const screen = document.querySelector('.xterm-screen').getBoundingClientRect();
  const rows = [];
  for (let row = 0; row < 25; row++) {
    const rowTop = screen.top + row * screen.height / 25;
    if (rowTop >= top - 0.5 && rowTop + screen.height / 25 <= bottom + 0.5) rows.push(row + 1);
  }
  const shown = (id) => !document.getElementById(id).hidden;
  // The cursor's cell, and whether a mark lies over it.
  const [row, column] = window.programScreen().cursor;
  const cell = { x: screen.left + (column - 0.5) * screen.width / 80, y: screen.top + (row - 0.5) * screen.height / 25 };
  const covered = ['more-above', 'more-below'].some((id) => {
    const mark = document.getElementById(id).getBoundingClientRect();
    return shown(id) && cell.x >= mark.left && cell.x <= mark.right && cell.y >= mark.top && cell.y <= mark.bottom;
  });
  return {
    covered,
    rows, above: shown('more-above'), below: shown('more-below'),
    font: parseFloat(getComputedStyle(document.querySelector('.xterm-rows')).fontSize),
    cell: screen.height / 25,
  };
}

const KEYBOARDS = [
  { name: 'the page resized', viewport: LANDSCAPE, leaves: 200 },
  { name: 'the page resized', viewport: PORTRAIT, leaves: 450 },
  { name: 'a keyboard over the page', viewport: LANDSCAPE, leaves: 195, overlaid: true },
  { name: 'a keyboard over the page', viewport: PORTRAIT, leaves: 420, overlaid: true },
];

async function keyboardUp(browser, origin) {
  for (const { name, viewport, leaves, overlaid } of KEYBOARDS) {
    const page = await browser.newPage();
    await page.setViewport(viewport);
    if (overlaid) await page.evaluateOnNewDocument(overlaidKeyboard);
    await page.goto(`${origin}/?program=arith`);
    await waitForState(page, ['waiting']);
    const problems = [];
    const before = await page.evaluate(inSight);
    const raise = async (height) => {
      if (overlaid) {
        await page.evaluate((height) => {
          window.keyboardLeaves = height;
          window.visualViewport.dispatchEvent(new Event('resize'));
        }, height);
      } else {
        await page.setViewport({ ...viewport, height: height ?? viewport.height });
      }
      await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    };
    await raise(leaves);
    const want = async (what, keys) => {
      // The box scrolls in the frame after the one that drew the output.
      await page.waitForFunction(`(${inSight})().rows.includes(window.programScreen().cursor[0])`,
        { timeout: 30000, polling: 'raf' }).catch(() => {});
      const seen = await page.evaluate(inSight);
      const screen = await pageScreen(page);
      problems.push(...differences(screen, reference('arith', keys)).map((problem) => `${what}: ${problem}`));
      const rows = [screen.cursor[0], ...screen.rows.flatMap((row, index) => (/mdc\(|mmc\(/.test(row) ? [index + 1] : []))];
      const hidden = rows.filter((row) => !seen.rows.includes(row));
      if (seen.covered) problems.push(`${what}: a mark lies over the cursor`);
      if (hidden.length > 0) problems.push(`${what}: rows ${hidden} out of sight (in sight: ${seen.rows})`);
      if (seen.font !== before.font) problems.push(`${what}: the font went from ${before.font} to ${seen.font} px`);
      // Marks for a row more than half hidden; a row wholly in sight has none.
      if ((seen.above && seen.rows.includes(1)) || (seen.below && seen.rows.includes(25)) ||
        (!seen.above && seen.rows[0] > 2) || (!seen.below && seen.rows.at(-1) < 24)) {
        problems.push(`${what}: marks above ${seen.above}, below ${seen.below}, rows in sight ${seen.rows}`);
      }
      return seen;
    };
    await typeKeys(page, '2');
    const up = await want('the second tool', '2');
    await typeKeys(page, '212{Enter}18{Enter}');
    await want('its results', '2212{Enter}18{Enter}');
    // On its side the screen cannot fit above a keyboard; upright it may.
    if (viewport === LANDSCAPE && up.rows.length === 25) problems.push('the keyboard hid nothing: the test shows nothing');
    await raise(null);
    const down = await page.evaluate(inSight);
    if (down.rows.length !== 25 || down.above || down.below || down.font !== before.font) {
      problems.push(`keyboard down: ${JSON.stringify(down)}`);
    }
    check(`${viewport.width}x${viewport.height}, ${name} leaving ${leaves} px: the font kept (${before.font} px), ` +
      `the cursor's row and the results in sight, marks for the rows out of sight, all back once it goes`, problems);
    await page.close();
  }
}

// Every control a thumb may hit, during the run and after it, at 44 x 44 CSS px or more,
// none of them over the screen, and the whole screen in view.
async function touchTargets(browser, origin) {
  for (const viewport of [LANDSCAPE, PORTRAIT]) {
    const page = await browser.newPage();
    await page.setViewport(viewport);
    await page.goto(`${origin}/?program=arith`);
    const problems = [];
    for (const [when, keys] of [['during the run', ''], ['after it', 'x']]) {
      await waitForState(page, ['waiting', 'ended']);
      await typeKeys(page, keys);
      const seen = await page.evaluate(() => {
        const box = (element) => element.getBoundingClientRect().toJSON();
        const controls = [...document.querySelectorAll('main button, main a[href]')]
          .filter((element) => element.offsetParent !== null)
          .map((element) => ({ name: element.textContent.trim(), ...box(element) }));
        return { controls, screen: box(document.querySelector('.xterm-screen')) };
      });
      const { screen } = seen;
      if (screen.left < 0 || screen.top < 0 || screen.right > viewport.width || screen.bottom > viewport.height) {
        problems.push(`${when}: the screen is not wholly in view: ${JSON.stringify(screen)}`);
      }
      for (const control of seen.controls) {
        if (control.width < 44 || control.height < 44) {
          problems.push(`${when}: "${control.name}" is ${control.width.toFixed(1)} x ${control.height.toFixed(1)} px`);
        }
        const over = control.left < screen.right && control.right > screen.left && control.top < screen.bottom &&
          control.bottom > screen.top;
        if (over) problems.push(`${when}: "${control.name}" lies over the screen`);
      }
    }
    check(`${viewport.width}x${viewport.height}: every control at least 44 x 44 px, the whole screen in view`, problems);
    await page.close();
  }
}

const server = await serve(site);
const { browser, close } = await launch(modules, chromium);
try {
  await keyboardOrders(browser, server.origin);
  await inputMethods(browser, server.origin);
  await freshField(browser, server.origin);
  await keyboardUp(browser, server.origin);
  await touchTargets(browser, server.origin);
} catch (error) {
  check('the phone run', [String(error?.stack ?? error)]);
} finally {
  await close();
  server.stop();
}
finish('phone');
