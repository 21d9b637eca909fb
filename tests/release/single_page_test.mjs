// The one-file page as a downloader meets it: opened from file:// in headless
// Chromium, a whole session of each program typed on it, its screen after every step
// held cell for cell to in-process runs, and no request for anything but the file; its
// links back to the choice stay in the file, and its licences open within it.
//
// Usage: node single_page_test.mjs <page.html> <npm folder with puppeteer-core> <chromium> <session_rows>
import { resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { launch, waitForState } from '../web/browser.mjs';
import { sessionsPlaying } from '../web/key_script.mjs';
import { references, report, sessionProblems, typeKeys } from '../web/session.mjs';

const [single, modules, chromium, rowsTool] = process.argv.slice(2);
if (!rowsTool) {
  console.error('usage: node single_page_test.mjs <page.html> <npm folder> <chromium> <session_rows>');
  process.exit(2);
}
const reference = references(rowsTool);
const { check, finish } = report();

// The sessions the terminal builds are typed in too.
const SESSIONS = sessionsPlaying('release');

const url = pathToFileURL(resolve(single)).href;
const { browser, close } = await launch(modules, chromium);
try {
  for (const session of SESSIONS) {
    const page = await browser.newPage();
    const problems = [];
    page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
    page.on('request', (request) => {
      if (!/^(file|data|blob):/.test(request.url())) problems.push(`request for ${request.url()}`);
    });
    await page.goto(`${url}?program=${session.program}`);
    await waitForState(page, ['waiting', 'failed']);
    problems.push(...await sessionProblems(page, session, reference));
    check(`${session.program}: a whole session on the page opened from file://`, problems);
    await page.close();
  }

  // After a run, each way back leads to the choice in this same file, whose about line
  // opens every licence inside it.
  for (const link of ['#other-program', 'h1 a']) {
    const page = await browser.newPage();
    const problems = [];
    await page.goto(`${url}?program=arith`);
    await waitForState(page, ['waiting']);
    await typeKeys(page, 'x');
    await page.click(link);
    await waitForState(page, ['choosing'], 10000).catch(() => problems.push(`"${link}" led to ${page.url()}`));
    if (problems.length === 0 && page.url().replace(/\?$/, '') !== url) problems.push(`"${link}" led to ${page.url()}`);
    if (link === 'h1 a' && problems.length === 0) {
      const about = await page.$eval('#about', (line) => line.textContent);
      if (!/aritmetica \d+\.\d+\.\d+\b/.test(about)) problems.push(`the about line says ${JSON.stringify(about)}`);
      for (const href of await page.$$eval('#about a', (links) => links.map((a) => a.getAttribute('href')))) {
        await page.click(`#about a[href="${href}"]`);
        const shown = await page.evaluate(() => {
          const target = document.querySelector(':target');
          return target?.getBoundingClientRect().height > 0 ? target.textContent : '';
        });
        if (shown.length < 500 || !shown.includes('Copyright')) problems.push(`${href} shows ${JSON.stringify(shown.slice(0, 80))}`);
      }
    }
    check(`"${link}" after a run: the choice in the same file${link === 'h1 a' ? ', and its three licences open' : ''}`,
      problems);
    await page.close();
  }
} catch (error) {
  check('the one-file page', [String(error?.stack ?? error)]);
} finally {
  await close();
}
finish('one-file page');
