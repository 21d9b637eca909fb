// The page in headless Chromium against in-process runs of the same keys. Every key is
// typed on the page as a user types it; after each step the page's 25 rows, read from
// the terminal emulator's buffer, its cursor and its state must equal what the native
// session_rows tool prints for the keys so far, cell for cell. In Chromium, Firefox or
// WebKitGTK; the site served, or the one-file page from file:// when it is given.
//
// Usage: node browser_test.mjs <site> <npm folder with puppeteer-core> <chromium> <session_rows> [engine] [one-file page]
import { readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { launchEngine, serve, waitForState } from './browser.mjs';
import { sessionsPlaying } from './key_script.mjs';
import { differences, pageScreen, references, report, sessionProblems, typeKeys } from './session.mjs';

const [site, modules, chromium, rowsTool, engine = 'chromium', single] = process.argv.slice(2);
const reference = references(rowsTool);
const { check, finish } = report();
if (!rowsTool) {
  console.error('usage: node browser_test.mjs <site> <npm folder> <chromium> <session_rows> [engine] [one-file page]');
  process.exit(2);
}

// The sessions of tests/sessions/ played here.
const PAGE_SESSIONS = sessionsPlaying('page');
const [ARITH_BREAK] = sessionsPlaying('page-break');
const [AFTER_BREAK] = sessionsPlaying('page-after-break');

// The screen the page paints while the program's code still arrives is the program's own
// first screen, cell for cell.
async function paintedAhead(page, program) {
  const ahead = await page.evaluate(() => window.screenPaintedAhead ?? null);
  if (ahead === null) return ['nothing was painted before the program ran'];
  const want = reference(program, '');
  return differences({ ...ahead, state: want.state }, want);
}

async function playSession(page, session) {
  check(session.name, await sessionProblems(page, session, reference));
}

// From file:// the one-file page stands for the site's index.html.
const address = (origin, query) => (single ? pathToFileURL(resolve(single)).href + query.replace(/^index\.html/, '')
  : `${origin}/${query}`);
const ownFile = (origin, url) => (single ? url.startsWith('file:') : url.startsWith(origin + '/'));

async function openProgram(browser, origin, query) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1000, height: 720 });
  const outside = [];
  const errors = [];
  page.on('request', (request) => {
    if (!ownFile(origin, request.url()) && !request.url().startsWith('data:')) outside.push(request.url());
  });
  page.on('requestfailed', (request) => errors.push(`request failed: ${request.url()}`));
  page.on('response', (response) => {
    if (response.status() >= 400) errors.push(`HTTP ${response.status()}: ${response.url()}`);
  });
  page.on('pageerror', (error) => errors.push(`page error: ${error.message}`));
  page.on('console', (message) => {
    if (message.type() === 'error' || message.type() === 'warning') errors.push(`console: ${message.text()}`);
  });
  await page.goto(address(origin, query));
  // What the engine's driver cannot listen to, the page's own timings still show.
  outside.push(...await page.evaluate(() => performance.getEntriesByType('resource').map((entry) => entry.name)
    .filter((name) => !name.startsWith('data:') && new URL(name).origin !== location.origin)));
  return { page, outside, errors };
}

function checkQuiet(name, opened) {
  const problems = [...opened.errors];
  if (opened.outside.length > 0) problems.push(`requests beyond the page's own server: ${opened.outside.join(', ')}`);
  check(name, problems);
}

// The licences the "about" line links, as they must read: the project's own, and the
// site's copies of the others (the one-file page carries them inside).
const LICENCES = {
  'LICENSE.txt': readFileSync(new URL('../../LICENSE', import.meta.url), 'utf8'),
  'xterm-LICENSE.txt': readFileSync(join(site, 'xterm-LICENSE.txt'), 'utf8'),
  'screen-font-LICENSE.txt': readFileSync(join(site, 'screen-font-LICENSE.txt'), 'utf8'),
};
const words = (text) => text.split(/\s+/).filter(Boolean).join(' ');
const settled = (page) => page.waitForFunction(() => document.readyState === 'complete' && document.body !== null);

// "Outro programa" and the title go back to the choice, in the same file when the page is one.
async function backToChoice(browser, origin) {
  for (const link of ['#other-program', 'h1 a']) {
    const opened = await openProgram(browser, origin, 'index.html?program=arith');
    const { page } = opened;
    const problems = [];
    await waitForState(page, ['waiting']);
    await typeKeys(page, 'x');  // ended: leaving asks nothing
    const before = await page.evaluate(() => location.pathname);
    await page.click(link);
    const chosen = await waitForState(page, ['choosing'], 10000).then(() => true, () => false);
    const after = await page.evaluate(() => [location.protocol, location.pathname, location.search, document.title]);
    const samePlace = single ? after[1] === before : after[1].replace(/index\.html$/, '') === before.replace(/index\.html$/, '');
    if (!chosen || !samePlace || after[2].includes('program')) problems.push(`went from ${before} to ${after.join(' ')}`);
    check(`"${link}" after a run leads back to the choice${single ? ' in the same file' : ''}`, problems);
    await page.close();
  }
}

// The "about" line, in both views: the version, the licence, and each licence a click away.
async function aboutLine(browser, origin) {
  const problems = [];
  for (const query of ['', 'index.html?program=arith']) {
    const { page } = await openProgram(browser, origin, query);
    await waitForState(page, ['choosing', 'waiting']);
    const about = await page.evaluate(() => {
      const line = document.getElementById('about');
      return line?.getBoundingClientRect().height > 0 ? line.textContent : '';
    });
    if (!/aritmetica \d+\.\d+\.\d+\b.*MIT/s.test(about)) problems.push(`${query || 'the choice'}: the about line says ${JSON.stringify(about)}`);
    await page.close();
  }
  for (const [name, text] of Object.entries(LICENCES)) {
    const { page } = await openProgram(browser, origin, '');
    await waitForState(page, ['choosing']);
    const href = await page.evaluate((name) => [...document.querySelectorAll('#about a')]
      .map((link) => link.getAttribute('href')).find((href) => href === name || href === `#licence-${name.replace(/\.txt$/, '')}`), name);
    if (href === undefined) {
      problems.push(`no link to ${name}`);
      await page.close();
      continue;
    }
    await page.click(`#about a[href="${href}"]`);
    let shown = '';
    try {
      if (single) {
        // Within the file: the licence shows over the page, and "Fechar" takes it away.
        await page.waitForFunction(() => document.querySelector(':target')?.getBoundingClientRect().height > 0,
          { timeout: 10000 });
        shown = await page.evaluate(() => document.querySelector(':target pre').textContent);
        await page.click(':target a[href="#"]');
        await page.waitForFunction(() => [...document.querySelectorAll('.licence')]
          .every((section) => section.getBoundingClientRect().height === 0), { timeout: 10000 });
      } else {
        await page.waitForFunction((name) => location.pathname.endsWith(`/${name}`), { timeout: 10000 }, name);
        await settled(page);
        shown = await page.evaluate(() => document.body.textContent);
      }
    } catch (error) {
      problems.push(`${name}: ${error.message.split('\n')[0]}`);
    }
    if (words(shown) !== words(text)) problems.push(`${name}: the link shows ${JSON.stringify(shown.slice(0, 80))}…`);
    await page.close();
  }
  check('the about line, in the choice and the run, names the version and the licence, and opens all three licences',
    problems);
}

const server = await serve(site);
const { browser, close } = await launchEngine(engine, modules, chromium);
try {
  const paintChecked = new Set();
  for (const session of PAGE_SESSIONS) {
    const opened = await openProgram(browser, server.origin, `index.html?program=${session.program}`);
    await waitForState(opened.page, ['waiting', 'ended']);
    if (!paintChecked.has(session.program)) {
      paintChecked.add(session.program);
      check(`${session.program}: the screen painted before its code arrived is its first screen`,
        await paintedAhead(opened.page, session.program));
    }
    await playSession(opened.page, session);
    checkQuiet(`${session.program}: no page error, no failed request, nothing loaded from elsewhere`, opened);
    await opened.page.close();
  }

  const opened = await openProgram(browser, server.origin, 'index.html?program=arith');
  const page = opened.page;
  await waitForState(page, ['waiting', 'ended']);
  await playSession(page, ARITH_BREAK);
  const againShown = await page.$eval('#run-again', (button) => !button.hidden);
  check('"run again" appears when a run ends', againShown ? [] : ['no "run again" control']);
  if (againShown) {
    await page.click('#run-again');
    await waitForState(page, ['waiting', 'ended']);
    await playSession(page, { ...AFTER_BREAK, name: `again: ${AFTER_BREAK.name}` });
  }
  checkQuiet('arith, twice: no page error, no failed request', opened);
  await page.close();

  // Without a program the page offers both; choosing one starts it at once.
  const chooser = await openProgram(browser, server.origin, '');
  await waitForState(chooser.page, ['choosing']);
  const offered = await chooser.page.$$eval('#chooser a', (links) => links.map((link) => link.getAttribute('href')));
  const chooserProblems = [];
  if (offered.join() !== '?program=arith,?program=eisentest') chooserProblems.push(`offered: ${offered}`);
  await chooser.page.click('#choose-eisentest');
  await waitForState(chooser.page, ['waiting']);
  chooserProblems.push(...differences(await pageScreen(chooser.page), reference('eisentest', '')));
  check('without a program the page offers both, and a choice starts it', chooserProblems);
  await chooser.page.close();

  const unknown = await openProgram(browser, server.origin, '?program=primos');
  await waitForState(unknown.page, ['choosing']);
  const note = await unknown.page.$eval('#chooser-note', (element) => (element.hidden ? '' : element.textContent));
  check('an unknown program name shows the choice with a note', note.includes('primos') ? [] : ['no note']);
  await unknown.page.close();

  await backToChoice(browser, server.origin);
  await aboutLine(browser, server.origin);
} catch (error) {
  check('the browser run', [String(error?.stack ?? error)]);
} finally {
  await close();
  server.stop();
}

finish(`web, ${engine}, ${single ? 'from file://' : 'served'}`);
