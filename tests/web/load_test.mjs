// What the page asks of the network and of the first frame, none of which hangs on the
// machine's load (the times are the benchmark's: benchmark/page_timing.mjs):
// - the bytes over the wire for the arith menu, against the same site sent uncompressed;
// - the requests: each one a file of the site, none twice, no more than the page names;
// - Lighthouse in mobile mode: nothing render-blocking before the first frame, no layout
//   shift, accessibility and best practices at full marks.
//
// Usage: node load_test.mjs <site> <npm folder with puppeteer-core and lighthouse> <chromium>
import { readdirSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';
import { launch, serve, waitForState } from './browser.mjs';
import { report } from './session.mjs';

const [site, modules, chromium] = process.argv.slice(2);
if (!chromium) {
  console.error('usage: node load_test.mjs <site> <npm folder> <chromium>');
  process.exit(2);
}
const { check, finish } = report();
// Brotli takes the page to about a quarter of its size; half leaves room for any file.
const MOST_COMPRESSED = 0.5;

// The arith menu from an empty cache: the bytes received and the paths asked for.
async function menuLoad(browser, origin) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const session = await page.createCDPSession();
  await session.send('Network.enable');
  await session.send('Network.setCacheDisabled', { cacheDisabled: true });
  let bytes = 0;
  const paths = [];
  session.on('Network.requestWillBeSent', (event) => {
    if (!event.request.url.startsWith('data:')) paths.push(new URL(event.request.url).pathname);
  });
  session.on('Network.loadingFinished', (event) => { bytes += event.encodedDataLength; });
  await page.goto(`${origin}/?program=arith`);
  await waitForState(page, ['waiting'], 30000);
  // What held up the first frame, in the browser's own words.
  const blocking = await page.evaluate(() => performance.getEntriesByType('resource')
    .filter((entry) => entry.renderBlockingStatus === 'blocking').map((entry) => new URL(entry.name).pathname));
  // The service worker's own fetches of the files it keeps come after the menu.
  await page.evaluate(() => navigator.serviceWorker.ready);
  await context.close();
  return { bytes, paths, blocking };
}

async function network(browser) {
  const compressed = await serve(site);
  const plain = await serve(site, ['--plain']);
  try {
    const packed = await menuLoad(browser, compressed.origin);
    const whole = await menuLoad(browser, plain.origin);
    const ratio = packed.bytes / whole.bytes;
    check(`the arith menu: ${Math.round(packed.bytes / 1024)} KiB over the wire, ${ratio.toFixed(2)} of the ` +
      `${Math.round(whole.bytes / 1024)} KiB sent uncompressed (<= ${MOST_COMPRESSED})`,
      ratio <= MOST_COMPRESSED ? [] : ['too little compressed']);

    // Every file of the site once at most (a .gz or .br is sent under its file's name).
    const files = new Set(readdirSync(site).filter((name) => !/\.(gz|br)$/.test(name)));
    const problems = [];
    const asked = packed.paths.map((path) => (path === '/' ? 'index.html' : path.slice(1)));
    const twice = asked.filter((name, index) => asked.indexOf(name) !== index);
    const foreign = asked.filter((name) => !files.has(name));
    if (twice.length > 0) problems.push(`asked twice: ${twice.join(', ')}`);
    if (foreign.length > 0) problems.push(`not the site's: ${foreign.join(', ')}`);
    if (asked.length > files.size) problems.push(`${asked.length} requests for ${files.size} files`);
    // The page's own style sheet is what the first frame is drawn with.
    const blockers = packed.blocking.filter((path) => !/^\/page\.[0-9a-f]+\.css$/.test(path));
    check(`the arith menu: nothing holds up the first frame but the page's style sheet (${packed.blocking.join(', ')})`,
      blockers);
    check(`the arith menu: ${asked.length} requests, each for one of the site's ${files.size} files, none twice`, problems);
  } finally {
    compressed.stop();
    plain.stop();
  }
}

// One Lighthouse run: the scores and audits below do not move with the machine's load.
async function lighthouseMobile(browser) {
  const { default: lighthouse } = await import(
    createRequire(join(resolve(modules), 'node_modules', '_')).resolve('lighthouse'));
  const server = await serve(site);
  let lhr;
  try {
    const port = Number(new URL(browser.wsEndpoint()).port);
    ({ lhr } = await lighthouse(`${server.origin}/?program=arith`, {
      port, output: 'json', logLevel: 'error', onlyCategories: ['performance', 'accessibility', 'best-practices'],
      formFactor: 'mobile',
    }));
  } finally {
    server.stop();
  }
  const score = (name) => Math.round(lhr.categories[name].score * 100);
  const audits = lhr.audits;
  const below = (category) => lhr.categories[category].auditRefs
    .filter((ref) => ref.weight > 0 && audits[ref.id].score !== null && audits[ref.id].score < 1)
    .map((ref) => `${ref.id} ${audits[ref.id].score}`);
  const blocking = audits['render-blocking-resources'];
  const blockers = (blocking.details?.items ?? []).map((item) => item.url);
  check(`lighthouse mobile: nothing render-blocking before the first frame (${blocking.displayValue || 'none'})`,
    blockers.length === 0 && blocking.score !== 0 ? [] : blockers);
  const shift = audits['cumulative-layout-shift'].numericValue;
  check(`lighthouse mobile: cumulative layout shift ${shift.toFixed(3)} (< 0.1)`, shift < 0.1 ? [] : ['the page moves']);
  for (const category of ['accessibility', 'best-practices']) {
    check(`lighthouse mobile: ${category} ${score(category)} (100)`, score(category) === 100 ? [] : below(category));
  }
}

const { browser, close } = await launch(modules, chromium);
try {
  await network(browser);
  await lighthouseMobile(browser);
} catch (error) {
  check('the load run', [String(error?.stack ?? error)]);
} finally {
  await close();
}
finish('load');
