// The page as its users meet it, around the programs: fitting every window, copy and
// paste, leaving the terminal by keyboard, the touch key bar, what a screen reader
// gets, the error line, the question before leaving a run, the one-file page from the
// disk, offline use and files that fail to load. Screens are held to in-process runs.
//
// Usage: node page_test.mjs <site> <one-file page> <npm folder> <chromium> <session_rows>
import { resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { launch, serve, waitForState } from './browser.mjs';
import { differences, pageScreen, references, report, typeKeys } from './session.mjs';

const [site, single, modules, chromium, rowsTool] = process.argv.slice(2);
if (!rowsTool) {
  console.error('usage: node page_test.mjs <site> <one-file page> <npm folder> <chromium> <session_rows>');
  process.exit(2);
}
const reference = references(rowsTool);
const { check, finish } = report();

async function open(context, url, viewport = { width: 1000, height: 720 }) {
  const page = await context.newPage();
  await page.setViewport(viewport);
  const problems = [];
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  await page.goto(url);
  return { page, problems };
}

async function chord(page, modifiers, key) {
  for (const modifier of modifiers) await page.keyboard.down(modifier);
  await page.keyboard.press(key);
  for (const modifier of [...modifiers].reverse()) await page.keyboard.up(modifier);
}

const clipboard = (page) => page.evaluate(() => navigator.clipboard.readText());

// Selects one row of the screen with the mouse, as a user drags across it.
async function selectRow(page, row) {
  const box = await page.$eval('.xterm-screen', (screen) => {
    const { left, top, width, height } = screen.getBoundingClientRect();
    return { left, top, width, height };
  });
  const y = box.top + (row - 0.5) * box.height / 25;
  await page.mouse.move(box.left + 1, y);
  await page.mouse.down();
  await page.mouse.move(box.left + box.width / 2, y, { steps: 4 });
  await page.mouse.move(box.left + box.width - 1, y, { steps: 4 });
  await page.mouse.up();
}

function sameScreen(screen, program, keys) {
  return differences(screen, reference(program, keys));
}

// Every viewport from phones to a large desktop: the whole screen in view without
// scrolling, the status and "run again" too; a small portrait screen suggests turning,
// and touch screens get the key bar.
const VIEWPORTS = [
  { width: 390, height: 844, isMobile: true, hasTouch: true, portrait: true },
  { width: 844, height: 390, isMobile: true, hasTouch: true },
  { width: 1366, height: 657 },
  { width: 1280, height: 610 },
  { width: 1024, height: 768 },
  { width: 1920, height: 1080 },
];

async function fitChecks(context, origin) {
  const fonts = {};
  for (const viewport of VIEWPORTS) {
    const { width, height } = viewport;
    const { page, problems } = await open(context, `${origin}/?program=arith`, viewport);
    await waitForState(page, ['waiting']);
    await typeKeys(page, 'x');  // ended: "run again" and the status show
    const seen = await page.evaluate(() => {
      const rect = (selector) => document.querySelector(selector).getBoundingClientRect().toJSON();
      const hint = document.getElementById('rotate-hint');
      return {
        screen: rect('.xterm-screen'), again: rect('#run-again'), status: rect('#status'),
        scroll: [document.documentElement.scrollWidth, document.documentElement.scrollHeight],
        font: parseFloat(getComputedStyle(document.querySelector('.xterm-rows')).fontSize),
        hint: hint.offsetParent !== null,
        bar: document.getElementById('touch-bar').offsetParent !== null,
      };
    });
    const inView = (box) => box.width > 0 && box.left >= 0 && box.top >= 0 && box.right <= width && box.bottom <= height;
    for (const [name, box] of [['screen', seen.screen], ['run again', seen.again], ['status', seen.status]]) {
      if (!inView(box)) problems.push(`${name} not wholly in view: ${JSON.stringify(box)}`);
    }
    if (seen.scroll[0] > width || seen.scroll[1] > height) problems.push(`the page scrolls: ${seen.scroll}`);
    if (seen.hint !== Boolean(viewport.portrait)) problems.push(`rotate hint shown: ${seen.hint}`);
    if (seen.bar !== Boolean(viewport.hasTouch)) problems.push(`key bar shown: ${seen.bar}`);
    fonts[`${width}x${height}`] = seen.font;
    check(`${width}x${height}: all 25 rows and 80 columns, status and "run again" in view (font ${seen.font} px)`,
      problems);
    await page.close();
  }
  // Sized from the height as well as the width: the taller desktop gets the larger text.
  check('the font grows with the window, in height as in width',
    fonts['1920x1080'] > fonts['1366x657'] && fonts['1366x657'] > fonts['1280x610'] && fonts['844x390'] > fonts['390x844']
      ? [] : [`font sizes ${JSON.stringify(fonts)}`]);
}

async function copyAndPaste(context, origin) {
  const { page, problems } = await open(context, `${origin}/?program=arith`);
  await waitForState(page, ['waiting']);
  await typeKeys(page, '212{Enter}18{Enter}');
  const keys = '212{Enter}18{Enter}';
  const mdcRow = (await pageScreen(page)).rows.findIndex((row) => row.includes('mdc(')) + 1;
  await selectRow(page, mdcRow);
  await chord(page, ['Control'], 'c');
  await waitForState(page, ['waiting', 'ended']);
  const copied = await clipboard(page);
  if (!/^\s*mdc\(\s*18\s*,\s*12\s*\)\s*=\s*6\s*$/.test(copied)) problems.push(`Ctrl-C with a selection copied ${JSON.stringify(copied)}`);
  problems.push(...sameScreen(await pageScreen(page), 'arith', keys).map((problem) => `after the copy: ${problem}`));
  check('Ctrl-C with a selection copies it and the run goes on', problems.splice(0));

  // Each paste key types the clipboard: the second tool, to its end key.
  const pastes = [[['Control'], 'v', '1836311903\n'], [['Shift'], 'Insert', '1134903170\n'], [['Control', 'Shift'], 'V', 'kx']];
  await typeKeys(page, 'k2');
  for (const [modifiers, key, text] of pastes) {
    await page.evaluate((text) => navigator.clipboard.writeText(text), text);
    await chord(page, modifiers, key);
    await waitForState(page, ['waiting', 'ended']);
  }
  problems.push(...sameScreen(await pageScreen(page), 'arith', `${keys}k21836311903{Enter}1134903170{Enter}kx`));
  check('Ctrl-V, Shift-Insert and Ctrl-Shift-V paste the clipboard as typed keys', problems.splice(0));

  // After the run, Ctrl-C copies too; the button copies the whole screen as text.
  await selectRow(page, 1);
  await chord(page, ['Control'], 'c');
  const afterRun = await clipboard(page);
  const firstRow = (await pageScreen(page)).rows[0].trimEnd();
  if (afterRun.trimEnd() !== firstRow) problems.push(`after the run Ctrl-C copied ${JSON.stringify(afterRun)}`);
  await page.click('#copy-screen');
  await page.waitForFunction(() => document.getElementById('copy-note').textContent !== '');
  const whole = await clipboard(page);
  const rows = (await pageScreen(page)).rows.map((row) => row.trimEnd());
  while (rows.at(-1) === '') rows.pop();
  if (whole !== rows.join('\n') + '\n') problems.push(`"copy the screen" gave ${JSON.stringify(whole.slice(0, 200))}`);
  check('after the run Ctrl-C copies the selection, and "Copiar a tela" copies the 25 rows as text', problems);
  await page.close();
}

async function keyboardOnly(context, origin) {
  const { page, problems } = await open(context, `${origin}/?program=arith`);
  await waitForState(page, ['waiting']);
  const frame = () => page.$eval('#terminal', (element) => getComputedStyle(element).boxShadow + getComputedStyle(element).borderColor);
  const focusedLook = await frame();
  const inTerminal = () => page.evaluate(() => document.getElementById('terminal').contains(document.activeElement));
  if (!(await inTerminal())) problems.push('the terminal is not focused at the start');
  await typeKeys(page, '1');
  await page.keyboard.press('F6');
  const left = await page.evaluate(() => document.activeElement.id || document.activeElement.tagName);
  if (await inTerminal()) problems.push('F6 left the focus in the terminal');
  if (focusedLook === await frame()) problems.push('the focused terminal looks the same as the unfocused one');
  await page.keyboard.press('F6');
  if (!(await inTerminal())) problems.push('F6 outside did not come back to the terminal');
  problems.push(...sameScreen(await pageScreen(page), 'arith', '1'));
  check(`during a run F6 moves the focus out (to ${left}) and back, the program gets neither; focus is visible`,
    problems.splice(0));

  await typeKeys(page, '{Ctrl-C}');
  await page.keyboard.press('Tab');
  const next = await page.evaluate(() => document.activeElement.id);
  if (next !== 'run-again') problems.push(`Tab after the run went to "${next}"`);
  await page.keyboard.press('Enter');
  await waitForState(page, ['waiting', 'ended']);
  if (!(await inTerminal())) problems.push(`the new run did not take the focus (${await page.evaluate(() => document.activeElement.outerHTML.slice(0, 80))})`);
  problems.push(...sameScreen(await pageScreen(page), 'arith', ''));
  check('after the run Tab leaves the terminal for "run again", and Enter there starts a fresh run', problems);
  await page.close();
}

// Pixels of PNG screenshots, decoded by the browser in a page of their own: for each
// picture, how many pixels differ from the first picture's (or, alone, from its own
// first pixel) by more than a faint shade.
async function differingPixels(context, pictures) {
  const page = await context.newPage();
  try {
    return await page.evaluate(async (pictures) => {
      const decode = async (base64) => {
        const bitmap = await createImageBitmap(await (await fetch(`data:image/png;base64,${base64}`)).blob());
        const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
        const drawing = canvas.getContext('2d');
        drawing.drawImage(bitmap, 0, 0);
        return drawing.getImageData(0, 0, bitmap.width, bitmap.height).data;
      };
      const decoded = await Promise.all(pictures.map(decode));
      const far = (a, at, b, bt) => Math.abs(a[at] - b[bt]) + Math.abs(a[at + 1] - b[bt + 1]) + Math.abs(a[at + 2] - b[bt + 2]) > 96;
      return decoded.map((pixels, index) => {
        let count = 0;
        for (let at = 0; at < pixels.length; at += 4) {
          if (index === 0 ? far(pixels, at, pixels, 0) : far(pixels, at, decoded[0], at)) count++;
        }
        return count;
      });
    }, pictures);
  } finally {
    await page.close();
  }
}

// Forced colours, as Windows High Contrast sets them: the cursor still drawn, and the
// focused terminal marked apart from the blurred one.
async function forcedColours(context, origin) {
  const page = await context.newPage();
  await page.setViewport({ width: 1000, height: 720 });
  const session = await page.createCDPSession();
  // A steady cursor, so every picture shows it.
  await session.send('Emulation.setEmulatedMedia', { features: [{ name: 'forced-colors', value: 'active' },
    { name: 'prefers-reduced-motion', value: 'reduce' }] });
  await page.goto(`${origin}/?program=arith`);
  await waitForState(page, ['waiting']);
  const problems = [];
  if (!(await page.evaluate(() => matchMedia('(forced-colors: active)').matches))) problems.push('no forced colours');
  const cell = await page.evaluate(() => {
    const screen = document.querySelector('.xterm-screen').getBoundingClientRect();
    const [row, column] = window.programScreen().cursor;
    const width = screen.width / 80;
    const height = screen.height / 25;
    return { x: screen.left + (column - 1) * width, y: screen.top + (row - 1) * height, width, height };
  });
  const shot = (clip) => page.screenshot({ encoding: 'base64', ...(clip ? { clip } : {}) });
  const [cursor] = await differingPixels(context, [await shot(cell)]);
  // An underline across the cell at the least, its colour far from the cell's blank.
  if (cursor < 2 * Math.floor(cell.width)) problems.push(`the cursor's cell has ${cursor} pixels off its background`);
  const focused = await shot();
  await page.evaluate(() => document.activeElement.blur());
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  const [, changed] = await differingPixels(context, [focused, await shot()]);
  const frame = await page.$eval('#terminal', (terminal) => terminal.offsetWidth + terminal.offsetHeight);
  if (changed < frame) problems.push(`focused and blurred screenshots differ in ${changed} pixels`);
  check(`forced colours: the cursor drawn (${cursor} pixels), focus visible (${changed} pixels change on blur)`, problems);
  await page.close();
}

// Error stops: the line under the screen says what the code means; the screen is the program's.
const ERRORS = [
  { program: 'arith', keys: '20{Enter}5{Enter}', code: 11, meaning: 'divisão por zero' },
  { program: 'eisentest', keys: ' 2{Enter}1{Enter}1{Enter}40000{Enter}0{Enter}', code: 6, meaning: 'estouro' },
];

async function errorLine(context, origin) {
  for (const { program, keys, code, meaning } of ERRORS) {
    const { page, problems } = await open(context, `${origin}/?program=${program}`);
    await waitForState(page, ['waiting']);
    await typeKeys(page, keys);
    const line = await page.$eval('#error-meaning', (element) => element.textContent);
    if (!line.includes(`Erro ${code}: ${meaning}`)) problems.push(`the line says ${JSON.stringify(line)}`);
    problems.push(...sameScreen(await pageScreen(page), program, keys));
    check(`${program}, error ${code}: "${meaning}" under the screen, the screen unchanged`, problems);
    await page.close();
  }
}

async function leavingMidRun(context, origin) {
  const { page, problems } = await open(context, `${origin}/?program=arith`);
  await waitForState(page, ['waiting']);
  await typeKeys(page, '1');
  const asked = [];
  const questioned = new Promise((resolve) => page.on('dialog', async (dialog) => {
    asked.push(dialog.type());
    await dialog.dismiss();
    resolve();
  }));
  // Dismissed, the question keeps the page and the navigation never ends: wait for the question.
  await page.evaluate(() => { location.href = 'about:blank'; });
  await Promise.race([questioned, new Promise((resolve) => setTimeout(resolve, 30000))]);
  if (asked.join() !== 'beforeunload') problems.push(`leaving mid-run asked: ${asked}`);
  if (!page.url().includes('program=arith')) {
    problems.push('the page left although the question was dismissed');
  } else {
    await typeKeys(page, '{Ctrl-C}');
    await page.goto('about:blank');
    if (asked.length !== 1) problems.push('leaving after the run asked again');
  }
  check('leaving during a run asks first; after the run it does not', problems);
  await page.close();
}

async function touchBar(context, origin) {
  const { page, problems } = await open(context, `${origin}/?program=arith`,
    { width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 3 });
  await waitForState(page, ['waiting']);
  const shown = await page.$eval('#touch-bar', (bar) => bar.offsetParent !== null);
  if (!shown) problems.push('no key bar on the touch screen');
  const names = await page.$$eval('#touch-bar button', (buttons) => buttons.map((button) => button.getAttribute('aria-label')));
  const tap = async (label) => {
    const box = await (await page.$(`#touch-bar button[aria-label="${label}"]`)).boundingBox();
    await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
    await waitForState(page, ['waiting', 'ended']);
  };
  const byKey = Object.fromEntries(['Esc', 'Ctrl-C', 'Apagar', 'menos', 'Enter'].map((word) =>
    [word, names.find((name) => name.includes(word))]));
  if (Object.values(byKey).includes(undefined)) problems.push(`the bar's names: ${names}`);
  const mode = await page.$eval('.xterm-helper-textarea', (area) => area.getAttribute('inputmode'));
  if (mode !== 'decimal') problems.push(`the on-screen keyboard mode is ${mode}`);
  if (problems.length === 0) {
    await typeKeys(page, '2');
    await tap(byKey.menos);
    await typeKeys(page, '123');
    await tap(byKey.Apagar);
    problems.push(...sameScreen(await pageScreen(page), 'arith', '2-123{Backspace}'));
    await tap(byKey.Enter);
    await typeKeys(page, '99');
    await tap(byKey.Esc);
    await typeKeys(page, '8');
    await tap(byKey.Enter);
    const focused = await page.evaluate(() => document.activeElement.className);
    if (!focused.includes('xterm-helper-textarea')) problems.push(`after the taps the focus is on ${focused}`);
    problems.push(...sameScreen(await pageScreen(page), 'arith', '2-123{Backspace}{Enter}99{Esc}8{Enter}'));
    await tap(byKey['Ctrl-C']);
    if ((await pageScreen(page)).state !== 'ended break') problems.push('the Ctrl-C button did not break the run');
  }
  check(`touch: the key bar (${names.join('; ')}) types Esc, Ctrl-C, erase, minus and Enter, the keyboard opens on digits`,
    problems);
  await page.close();
}

async function screenReader(context, origin) {
  const { page, problems } = await open(context, `${origin}/?program=arith`);
  await waitForState(page, ['waiting']);
  // The readers' copy of the rows follows the screen after a short pause.
  await page.waitForFunction(() => document.getElementById('screen-text').textContent.includes('ARITMETICA'),
    { timeout: 30000 }).catch(() => {});
  const tree = await page.accessibility.snapshot({ interestingOnly: false });
  const texts = [];
  const walk = (node) => {
    texts.push(`${node.role}:${node.name ?? ''}`);
    for (const child of node.children ?? []) walk(child);
  };
  walk(tree);
  const all = texts.join('\n');
  for (const wanted of ['arith: divisores primos', 'ARITMETICA', 'Divisores primos de um inteiro', 'pressione a tecla da sua opcao']) {
    if (!all.includes(wanted)) problems.push(`no "${wanted}" in the accessibility tree`);
  }
  if (!/textbox:Teclado do programa/.test(all)) problems.push('no textbox named "Teclado do programa"');
  if (!/region:Tela do programa/.test(all)) problems.push('no region named "Tela do programa"');
  if (!/log:Texto da tela/.test(all)) problems.push('no log named "Texto da tela"');
  if (/Terminal input/.test(all)) problems.push('an English label is left');
  const lang = await page.$eval('html', (html) => html.lang);
  if (lang !== 'pt') problems.push(`lang is ${lang}`);
  check('a screen reader gets the menu\'s text, in a region and a textbox with Portuguese names, lang="pt"', problems);
  await page.close();
}

async function oneFile(context) {
  const url = pathToFileURL(resolve(single)).href;
  const { page, problems } = await open(context, `${url}?program=arith`);
  const elsewhere = [];
  page.on('request', (request) => {
    if (!/^(file|data):/.test(request.url())) elsewhere.push(request.url());
  });
  try {
    await waitForState(page, ['waiting']);
    await typeKeys(page, '112{Enter}');
    problems.push(...sameScreen(await pageScreen(page), 'arith', '112{Enter}'));
    await typeKeys(page, 'kx');
    await page.goto(url);
    await waitForState(page, ['choosing']);
    await page.click('#choose-eisentest');
    await waitForState(page, ['waiting']);
    problems.push(...sameScreen(await pageScreen(page), 'eisentest', ''));
  } catch (error) {
    problems.push(`the page did not run: state ${await page.evaluate(() => document.body.dataset.state)}, ${error.message}`);
  }
  if (elsewhere.length > 0) problems.push(`requests: ${elsewhere.join(', ')}`);
  check('the one-file page from file:// runs both programs and asks for nothing else', problems);
  await page.close();

  const served = await open(context, pathToFileURL(resolve(site, 'index.html')).href + '?program=arith');
  await served.page.waitForSelector('#load-error:not([hidden])', { timeout: 30000 }).catch(() => {});
  const said = await served.page.$eval('#load-error', (element) => (element.hidden ? '' : element.textContent));
  check('the site\'s own index.html from file:// says why it cannot run and names the one-file page',
    said.includes('aritmetica.html') ? [] : [`it says ${JSON.stringify(said)}`]);
  await served.page.close();
}

// Offline for real: the site's server is gone, not only the page's network.
async function offline(context) {
  const server = await serve(site);
  const origin = server.origin;
  const { page, problems } = await open(context, `${origin}/?program=arith`);
  await waitForState(page, ['waiting']);
  await typeKeys(page, 'x');
  await page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller) {
      await new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true }));
    }
  });
  const session = await page.createCDPSession();
  const { installabilityErrors: errors } = await session.send('Page.getInstallabilityErrors');
  console.log(`     installability errors: ${errors.length === 0 ? 'none' : errors.map((error) => error.errorId).join(', ')}`);
  if (errors.length > 0) problems.push(`not installable: ${errors.map((error) => error.errorId)}`);
  server.stop();
  await page.setOfflineMode(true);
  try {
    for (const program of ['arith', 'eisentest']) {
      await page.goto(`${origin}/?program=${program}`);
      await waitForState(page, ['waiting', 'failed']);
      problems.push(...sameScreen(await pageScreen(page), program, '').map((problem) => `offline ${program}: ${problem}`));
      await typeKeys(page, program === 'arith' ? 'x' : ' 0{Enter}');  // ended, so leaving asks nothing
    }
    await page.goto(`${origin}/`);
    await waitForState(page, ['choosing']);
  } catch (error) {
    problems.push(`offline: ${error.message}`);
  }
  await page.setOfflineMode(false);
  check('after one visit both programs and the choice load offline; the page is installable', problems);
  await page.close();
}

const ARITH_CODE = /\/arith-program\.[0-9a-f]+\.wasm$/;
// A file that does not arrive: the page says which and what to do, and leaves no screen
// that will never take a key.
const LOSSES = [
  { blocked: ARITH_CODE, said: 'o código do programa' },
  { blocked: /\/xterm\.[0-9a-f]+\.js$/, said: 'Verifique a conexão' },
];

async function loadFailures(context, origin) {
  for (const { blocked, said } of LOSSES) {
    const page = await context.newPage();
    await page.setBypassServiceWorker(true);
    await page.setRequestInterception(true);
    page.on('request', (request) => (blocked.test(request.url()) ? request.abort() : request.continue()));
    await page.goto(`${origin}/?program=arith`);
    await waitForState(page, ['failed', 'waiting']);
    const message = await page.$eval('#load-error', (element) => (element.hidden ? '' : element.textContent));
    // With no terminal there is no screen either.
    const left = await page.evaluate(() => (document.querySelector('.xterm') ? window.programScreen().rows.join('').trim() : ''));
    check(`a lost ${blocked.source.replace(/\\/g, '')} is explained on the page, with no screen left`,
      [...(message.includes(said) ? [] : [`the page says ${JSON.stringify(message)}`]),
        ...(left === '' ? [] : [`the screen still shows ${JSON.stringify(left.slice(0, 60))}…`])]);
    await page.close();
  }
}

// Keys typed on the menu painted ahead, while the program's code is held back, reach the
// program once it runs: none is lost, none comes twice, and Ctrl-C is the program's too.
const TYPED_AHEAD = [
  { keys: '112', type: (page) => page.keyboard.type('112') },
  { keys: '{Ctrl-C}', type: (page) => chord(page, ['Control'], 'c') },
];

async function typedBeforeTheCode(context, origin) {
  const problems = [];
  for (const { keys, type } of TYPED_AHEAD) {
    const page = await context.newPage();
    await page.setBypassServiceWorker(true);
    await page.setRequestInterception(true);
    const held = [];
    page.on('request', (request) => (ARITH_CODE.test(request.url()) ? held.push(request) : request.continue()));
    await page.goto(`${origin}/?program=arith`);
    await page.waitForFunction(() => window.screenPaintedAhead !== undefined);
    await page.focus('#terminal textarea');
    await type(page);
    const before = await page.evaluate(() => document.body.dataset.state);
    if (before !== 'loading') problems.push(`${keys}: the program ran before its code was let through (${before})`);
    for (const request of held) await request.continue();
    await waitForState(page, ['waiting', 'ended']);
    problems.push(...sameScreen(await pageScreen(page), 'arith', keys).map((line) => `${keys}: ${line}`));
    await page.close();
  }
  check('keys typed on the menu before the program\'s code arrives (Ctrl-C too) reach the program once, in order',
    problems);
}

const server = await serve(site);
const { browser, close } = await launch(modules, chromium);
try {
  const context = browser.defaultBrowserContext();
  await context.overridePermissions(server.origin, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
  await fitChecks(context, server.origin);
  await copyAndPaste(context, server.origin);
  await keyboardOnly(context, server.origin);
  await forcedColours(context, server.origin);
  await errorLine(context, server.origin);
  await leavingMidRun(context, server.origin);
  await touchBar(context, server.origin);
  await screenReader(context, server.origin);
  await loadFailures(await browser.createBrowserContext(), server.origin);
  await typedBeforeTheCode(await browser.createBrowserContext(), server.origin);
  await oneFile(context);
  await offline(context);
} catch (error) {
  check('the page run', [String(error?.stack ?? error)]);
} finally {
  await close();
  server.stop();
}
finish('page');
