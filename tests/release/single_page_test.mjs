// The one-file page as a downloader meets it: opened from file:// in headless
// Chromium, a whole session of each program typed on it, its screen after every step
// held cell for cell to in-process runs, and no request for anything but the file.
//
// Usage: node single_page_test.mjs <page.html> <npm folder with puppeteer-core> <chromium> <session_rows>
import { resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { launch, waitForState } from '../web/browser.mjs';
import { references, report, sessionProblems } from '../web/session.mjs';

const [single, modules, chromium, rowsTool] = process.argv.slice(2);
if (!rowsTool) {
  console.error('usage: node single_page_test.mjs <page.html> <npm folder> <chromium> <session_rows>');
  process.exit(2);
}
const reference = references(rowsTool);
const { check, finish } = report();

// The steps the terminal builds are typed in too (tools/release/sessions/).
const SESSIONS = [
  {
    program: 'arith',
    steps: ['', '1', '{Backspace}1000000007{Enter}', 'k', '2', '18363119O{Backspace}03{Enter}', '1134903170{Enter}',
            'k', '3', '3{Enter}12{Enter}18{Enter}3{Left}30{Enter}', 'k', '4', '3{Enter}1{Enter}7{Enter}', 'k', '2',
            '2147483648{Enter}'],
  },
  {
    program: 'eisentest',
    steps: ['', ' ', '3{Enter}', '1{Enter}2{Enter}', '2{Enter}1{Enter}', '2{Backspace}2{Enter}0{Enter}'],
  },
];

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
