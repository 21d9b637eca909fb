// The one-file page as a downloader meets it: opened from file:// in headless
// Chromium, a whole session of each program typed on it, its screen after every step
// held cell for cell to in-process runs, and no request for anything but the file.
//
// Usage: node single_page_test.mjs <page.html> <npm folder with puppeteer-core> <chromium> <session_rows>
import { resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { launch, waitForState } from '../web/browser.mjs';
import { sessionsPlaying } from '../web/key_script.mjs';
import { references, report, sessionProblems } from '../web/session.mjs';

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
} catch (error) {
  check('the one-file page', [String(error?.stack ?? error)]);
} finally {
  await close();
}
finish('one-file page');
