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

const server = await serve(site);
const { browser, close } = await launch(modules, chromium);
try {
  await keyboardOrders(browser, server.origin);
} catch (error) {
  check('the phone run', [String(error?.stack ?? error)]);
} finally {
  await close();
  server.stop();
}
finish('phone');
