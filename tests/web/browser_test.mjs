// The page in headless Chromium against in-process runs of the same keys. Every key is
// typed on the page as a user types it; after each step the page's 25 rows, read from
// the terminal emulator's buffer, its cursor and its state must equal what the native
// session_rows tool prints for the keys so far, cell for cell. In Chromium, Firefox or
// WebKitGTK; the site served, or the one-file page from file:// when it is given.
//
// Usage: node browser_test.mjs <site> <npm folder with puppeteer-core> <chromium> <session_rows> [engine] [one-file page]
import { resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { launchEngine, serve, waitForState } from './browser.mjs';
import { sessionsPlaying } from './key_script.mjs';
import { differences, pageScreen, references, report, sessionProblems } from './session.mjs';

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

const server = await serve(site);
const { browser, close } = await launchEngine(engine, modules, chromium);
try {
  for (const session of PAGE_SESSIONS) {
    const opened = await openProgram(browser, server.origin, `index.html?program=${session.program}`);
    await waitForState(opened.page, ['waiting', 'ended']);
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
} catch (error) {
  check('the browser run', [String(error?.stack ?? error)]);
} finally {
  await close();
  server.stop();
}

finish(`web, ${engine}, ${single ? 'from file://' : 'served'}`);
