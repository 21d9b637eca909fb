// What the page costs a user, each figure beside the same figure for a bare xterm.js
// page (the same terminal, font and options, echoing keys itself), measured in the same
// run, with the ratio. Figures, not gates: they move with the machine's load.
// - Load over a slow network (1.6 Mbps down, 150 ms latency, DevTools emulation): from
//   navigation to the arith menu on the screen, and to the bare page's first frame; then
//   to the program taking keys (the menu is painted before the program's code arrives;
//   keys typed on it wait for the program), where the bare page takes them at once; the
//   choice page, and the same site sent uncompressed, beside them.
// - Key to paint: from a real key event to the frame that shows its echo, on the page
//   (through the program) and on the bare page.
// - Lighthouse's mobile performance score, the median of three runs of each.
//
// Usage: node page_timing.mjs <site> <npm folder with puppeteer-core and lighthouse> <chromium> [--load-only]
// (--load-only: the slow-network load alone, for trying a change quickly)
import { copyFileSync, mkdirSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';
import { launch, serve, waitForState } from '../tests/web/browser.mjs';

const [site, modules, chromium, only] = process.argv.slice(2);
const loadOnly = only === '--load-only';
if (!chromium) {
  console.error('usage: node page_timing.mjs <site> <npm folder> <chromium>');
  process.exit(2);
}
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const SLOW = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 };
const figures = [];
// One row of the table printed at the end: the page's figure, the bare page's, the ratio.
function figure(name, ours, bare, unit) {
  figures.push({ name, ours, bare, unit });
  console.log(`     ${name}: ${ours.toFixed(1)} ${unit}, bare xterm.js page ${bare.toFixed(1)} ${unit}, ` +
    `${(ours / bare).toFixed(2)}x`);
}

// One navigation from an empty cache over the slow network; ms from its start to the
// first screen (the page's menu, or the bare page's first frame) and to the program's
// first key wait, or to the choice.
async function slowLoad(browser, url, choice) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 1000, height: 720 });
  const session = await page.createCDPSession();
  await session.send('Network.enable');
  await session.send('Network.setCacheDisabled', { cacheDisabled: true });
  await session.send('Network.emulateNetworkConditions', SLOW);
  await page.goto(url);
  let ms;
  if (!choice) {
    await waitForState(page, ['waiting'], 60000);
    await page.waitForFunction(() => performance.getEntriesByName('program-ready').length > 0);
    ms = await page.evaluate(() => Object.fromEntries(['first-screen', 'program-ready']
      .map((name) => [name, performance.getEntriesByName(name)[0].startTime])));
  } else {
    // When the choice's text was painted (Element Timing, on its first line).
    ms = await page.evaluate(() => new Promise((resolve) => {
      new PerformanceObserver((list) => {
        const entry = list.getEntries().find((found) => found.identifier === 'choice');
        if (entry) resolve(entry.renderTime);
      }).observe({ type: 'element', buffered: true });
    }));
  }
  await context.close();
  return ms;
}

async function slowNetwork(browser, bare) {
  const compressed = await serve(site);
  const plain = await serve(site, ['--plain']);
  const times = { menu: [], ready: [], bare: [], bareReady: [], choice: [] };
  // In turn, so that both meet the same machine load.
  for (let round = 0; round < 3; round++) {
    const page = await slowLoad(browser, `${compressed.origin}/?program=arith`, false);
    const echo = await slowLoad(browser, `${bare.origin}/echo.html`, false);
    times.menu.push(page['first-screen']);
    times.ready.push(page['program-ready']);
    times.bare.push(echo['first-screen']);
    times.bareReady.push(echo['program-ready']);
    times.choice.push(await slowLoad(browser, `${compressed.origin}/`, true));
  }
  const uncompressed = (await slowLoad(browser, `${plain.origin}/?program=arith`, false))['first-screen'];
  compressed.stop();
  plain.stop();
  const ms = (values) => values.map(Math.round).join(', ');
  console.log(`     1.6 Mbps, 150 ms: arith menu ${ms(times.menu)} ms, taking keys ${ms(times.ready)} ms, ` +
    `bare page ${ms(times.bare)} ms, choice page ${ms(times.choice)} ms; the menu uncompressed ` +
    `${Math.round(uncompressed)} ms`);
  figure('load at 1.6 Mbps, 150 ms (median of 3)', median(times.menu), median(times.bare), 'ms');
  figure('  to the program taking keys', median(times.ready), median(times.bareReady), 'ms');
}

// Watches the terminal's rows: each key's time to the render that changed them.
function watchKeyToPaint() {
  window.keyToPaint = [];
  let pressed = null;
  addEventListener('keydown', (event) => { pressed = event.timeStamp; }, true);
  new MutationObserver(() => {
    if (pressed === null) return;
    window.keyToPaint.push(performance.now() - pressed);
    pressed = null;
  }).observe(document.querySelector('.xterm-rows'), { subtree: true, childList: true, characterData: true });
}

// The same terminal with the page's options (a blinking cursor keeps frames coming, which
// decides when an echo can paint), echoing each key itself. Its script and font are asked
// for at once, as a page written for speed would.
function echoPage(fontSize) {
  const name = (pattern) => readdirSync(site).find((file) => pattern.test(file) && !/\.(gz|br)$/.test(file));
  return `<!doctype html><html lang="pt"><head><meta charset="utf-8"><title>echo</title>
<link rel="modulepreload" href="${name(/^xterm\.\w+\.js$/)}">
<link rel="preload" as="font" crossorigin href="${name(/^screen-font\.\w+\.woff2$/)}">
<link rel="stylesheet" href="${name(/^xterm\.\w+\.css$/)}">
<style>@font-face { font-family: "Screen Glyphs"; src: url("${name(/^screen-font\.\w+\.woff2$/)}"); }</style></head>
<body style="background:#000"><main><div id="terminal"></div><script type="module">
import { Terminal } from './${name(/^xterm\.\w+\.js$/)}';
await document.fonts.load('16px "Screen Glyphs"');
const terminal = new Terminal({
  cols: 80, rows: 25, scrollback: 0, fontFamily: '"Screen Glyphs", monospace', fontSize: ${fontSize}, lineHeight: 1,
  letterSpacing: 0, cursorBlink: true, cursorStyle: 'underline', cursorInactiveStyle: 'underline',
  drawBoldTextInBrightColors: false,
  theme: { background: '#000000', foreground: '#aaaaaa', cursor: '#aaaaaa', cursorAccent: '#000000' },
});
terminal.open(document.getElementById('terminal'));
terminal.onData((data) => terminal.write(data));
terminal.focus();
terminal.write('pronto', () => requestAnimationFrame(() => {
  performance.mark('first-screen');
  performance.mark('program-ready');
}));
document.body.dataset.state = 'waiting';
</script></main></body></html>`;
}

// The bare page, from a folder of its own beside the site (with the site's xterm.js,
// style sheet and font, and their precompressed forms), served by the same server.
function barePage(fontSize) {
  const folder = resolve(site, '..', 'bare-page');
  rmSync(folder, { recursive: true, force: true });
  mkdirSync(folder);
  for (const file of readdirSync(site).filter((name) => /^(xterm\.\w+\.(js|css)|screen-font\.\w+\.woff2)/.test(name))) {
    copyFileSync(join(site, file), join(folder, file));
  }
  writeFileSync(join(folder, 'echo.html'), echoPage(fontSize));
  return folder;
}

async function pageFontSize(browser) {
  const server = await serve(site);
  const page = await browser.newPage();
  await page.setViewport({ width: 1000, height: 720 });
  await page.goto(`${server.origin}/?program=arith`);
  await waitForState(page, ['waiting']);
  const size = await page.evaluate(() => parseFloat(getComputedStyle(document.querySelector('.xterm-rows')).fontSize));
  await page.close();
  server.stop();
  return size;
}

async function keyToPaint(browser, bare) {
  const server = await serve(site);
  const page = await browser.newPage();
  await page.setViewport({ width: 1000, height: 720 });
  await page.goto(`${server.origin}/?program=arith`);
  await waitForState(page, ['waiting']);
  await page.keyboard.press('1');
  await waitForState(page, ['waiting']);
  const echo = await browser.newPage();
  await echo.setViewport({ width: 1000, height: 720 });
  await echo.goto(`${bare.origin}/echo.html`);
  await waitForState(echo, ['waiting']);
  const times = { page: [], echo: [] };
  for (const [name, target] of [['page', page], ['echo', echo]]) await target.evaluate(watchKeyToPaint);
  // Rounds in turn, each page first in every other one, so that both meet the same
  // machine load; gaps of random length, so that keys fall at every point between two
  // frames.
  for (let round = 0; round < 10; round++) {
    for (const [name, target] of (round % 2 ? [['page', page], ['echo', echo]] : [['echo', echo], ['page', page]])) {
      await target.bringToFront();
      if (target === page) {
        // A fresh entry each round (it holds 255 characters); Esc's own erasing is not counted.
        await page.keyboard.press('Escape');
        await new Promise((resolve) => setTimeout(resolve, 150));
        await page.evaluate(() => window.keyToPaint.splice(0));
      }
      for (let key = 0; key < 30; key++) {
        await target.keyboard.press(String((key + round) % 10));
        await new Promise((resolve) => setTimeout(resolve, 20 + Math.random() * 30));
      }
      await target.waitForFunction(() => window.keyToPaint.length > 0);
      times[name].push(...await target.evaluate(() => window.keyToPaint.splice(0)));
    }
  }
  await page.close();
  await echo.close();
  server.stop();
  console.log(`     key to paint: ${times.page.length} keys on the page, ${times.echo.length} on the bare page`);
  figure('key to paint (median)', median(times.page), median(times.echo), 'ms');
}

// Lighthouse's performance moves from run to run with the machine's load (total blocking
// time most), so each page's figure is the median of three runs, taken in turn.
async function lighthouseMobile(browser, bare) {
  const { default: lighthouse } = await import(
    createRequire(join(resolve(modules), 'node_modules', '_')).resolve('lighthouse'));
  const server = await serve(site);
  const port = Number(new URL(browser.wsEndpoint()).port);
  const runs = { page: [], bare: [] };
  const score = (lhr) => Math.round(lhr.categories.performance.score * 100);
  try {
    for (let run = 0; run < 3; run += 1) {
      for (const [name, url] of [['page', `${server.origin}/?program=arith`], ['bare', `${bare.origin}/echo.html`]]) {
        const { lhr } = await lighthouse(url, { port, output: 'json', logLevel: 'error', onlyCategories: ['performance'],
          formFactor: 'mobile' });
        runs[name].push(lhr);
      }
    }
  } finally {
    server.stop();
  }
  const middle = (lhrs) => [...lhrs].sort((a, b) => score(a) - score(b))[1];
  for (const [name, lhrs] of Object.entries(runs)) {
    const { audits } = middle(lhrs);
    console.log(`     lighthouse mobile, ${name}: performance ${lhrs.map(score).join(', ')}; the median run's` +
      ` FCP ${audits['first-contentful-paint'].displayValue}, LCP ${audits['largest-contentful-paint'].displayValue},` +
      ` TBT ${audits['total-blocking-time'].displayValue}`);
  }
  figure('lighthouse mobile performance (median of 3)', score(middle(runs.page)), score(middle(runs.bare)), 'points');
  const lcp = (lhrs) => middle(lhrs).audits['largest-contentful-paint'].numericValue;
  figure('lighthouse mobile LCP (the median run)', lcp(runs.page), lcp(runs.bare), 'ms');
}

const { browser, close } = await launch(modules, chromium);
let failed = false;
try {
  const bare = await serve(barePage(await pageFontSize(browser)));
  try {
    await slowNetwork(browser, bare);
    if (!loadOnly) {
      await keyToPaint(browser, bare);
      await lighthouseMobile(browser, bare);
    }
  } finally {
    bare.stop();
  }
} catch (error) {
  console.log(`page timing: the run failed: ${error?.stack ?? error}`);
  failed = true;
} finally {
  await close();
}
console.log('\npage timing, against a bare xterm.js page in the same run:');
for (const { name, ours, bare, unit } of figures) {
  console.log(`  ${name.padEnd(46)} ${ours.toFixed(1).padStart(8)} ${bare.toFixed(1).padStart(8)} ${unit.padEnd(6)} ` +
    `${(ours / bare).toFixed(2)}x`);
}
process.exit(failed ? 1 : 0);
