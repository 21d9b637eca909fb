// What the page costs a user, each figure against a peer measured in the same run:
// - over a slow network (1.6 Mbps down, 150 ms latency, DevTools emulation), the time
//   from navigation to the choice page and to the arith menu, with the precompressed
//   files and, for comparison, the same site sent uncompressed;
// - key to paint: from a real key event to the frame that shows its echo, on the page
//   (through the program) and on a bare xterm.js page that echoes the same keys;
// - Lighthouse in mobile mode on the served site.
//
// Usage: node timing.mjs <site> <npm folder with puppeteer-core and lighthouse> <chromium>
import { readdirSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';
import { launch, serve, waitForState } from './browser.mjs';
import { report } from './session.mjs';

const [site, modules, chromium] = process.argv.slice(2);
if (!chromium) {
  console.error('usage: node timing.mjs <site> <npm folder> <chromium>');
  process.exit(2);
}
const { check, finish } = report();
const median = (values) => values.toSorted((a, b) => a - b)[Math.floor(values.length / 2)];
const SLOW = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 };
const LIMITS = { choice: 800, menu: 1500, keyToPaint: 1.2 };

// One navigation from an empty cache over the slow network; ms from its start.
async function slowLoad(browser, url, program) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 1000, height: 720 });
  const session = await page.createCDPSession();
  await session.send('Network.enable');
  await session.send('Network.setCacheDisabled', { cacheDisabled: true });
  await session.send('Network.emulateNetworkConditions', SLOW);
  let bytes = 0;
  session.on('Network.loadingFinished', (event) => { bytes += event.encodedDataLength; });
  await page.goto(url);
  let ms;
  if (program) {
    await waitForState(page, ['waiting'], 30000);
    await page.waitForFunction(() => performance.getEntriesByName('first-screen').length > 0);
    ms = await page.evaluate(() => performance.getEntriesByName('first-screen')[0].startTime);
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
  return { ms, bytes };
}

async function slowNetwork(browser) {
  const compressed = await serve(site);
  const plain = await serve(site, ['--plain']);
  const figures = {};
  for (const [name, server] of [['compressed', compressed], ['plain', plain]]) {
    const choice = [];
    const menu = [];
    let bytes = 0;
    // The uncompressed peer is only a comparison: once is enough.
    for (let round = 0; round < (name === 'plain' ? 1 : 3); round++) {
      choice.push((await slowLoad(browser, `${server.origin}/`, false)).ms);
      const loaded = await slowLoad(browser, `${server.origin}/?program=arith`, true);
      menu.push(loaded.ms);
      bytes = loaded.bytes;
    }
    figures[name] = { choice: median(choice), menu: median(menu), bytes };
    console.log(`     ${name}: choice page ${choice.map(Math.round).join(', ')} ms, arith menu ${menu.map(Math.round).join(', ')} ms,` +
      ` ${Math.round(bytes / 1024)} KiB over the wire`);
  }
  compressed.stop();
  plain.stop();
  const { choice, menu } = figures.compressed;
  check(`1.6 Mbps, 150 ms: choice page ${Math.round(choice)} ms (<= ${LIMITS.choice}), arith menu ${Math.round(menu)} ms ` +
    `(<= ${LIMITS.menu}; uncompressed ${Math.round(figures.plain.menu)} ms)`,
    choice <= LIMITS.choice && menu <= LIMITS.menu ? [] : ['over the limit']);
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
// decides when an echo can paint), echoing each key itself.
function echoPage(fontSize) {
  const name = (pattern) => readdirSync(site).find((file) => pattern.test(file));
  return `<!doctype html><html lang="pt"><head><meta charset="utf-8"><title>echo</title>
<link rel="stylesheet" href="${name(/^xterm\.\w+\.css$/)}">
<style>@font-face { font-family: "Screen Glyphs"; src: url("${name(/^screen-font\.\w+\.woff2$/)}"); }</style></head>
<body style="background:#000"><div id="terminal"></div><script type="module">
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
document.body.dataset.state = 'waiting';
</script></body></html>`;
}

async function keyToPaint(browser) {
  const server = await serve(site);
  const page = await browser.newPage();
  await page.setViewport({ width: 1000, height: 720 });
  await page.goto(`${server.origin}/?program=arith`);
  await waitForState(page, ['waiting']);
  await page.keyboard.press('1');
  await waitForState(page, ['waiting']);
  const fontSize = await page.evaluate(() => parseFloat(getComputedStyle(document.querySelector('.xterm-rows')).fontSize));
  const echo = await browser.newPage();
  await echo.setViewport({ width: 1000, height: 720 });
  await echo.setBypassServiceWorker(true);  // the page's worker would fetch echo.html itself
  await echo.setRequestInterception(true);
  echo.on('request', (request) => (request.url().endsWith('/echo.html')
    ? request.respond({ contentType: 'text/html', body: echoPage(fontSize) }) : request.continue()));
  await echo.goto(`${server.origin}/echo.html`);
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
  const ours = median(times.page);
  const bare = median(times.echo);
  check(`key to paint: median ${ours.toFixed(1)} ms on the page, ${bare.toFixed(1)} ms on a bare xterm.js echo page ` +
    `(${(ours / bare).toFixed(2)}x, <= ${LIMITS.keyToPaint}x; ${times.page.length} and ${times.echo.length} keys)`,
    ours <= LIMITS.keyToPaint * bare && times.page.length >= 250 ? [] : ['too slow, or too few keys measured']);
}

// Lighthouse's scores move from run to run with the machine's load (total blocking time
// most), so the run that counts is the median of three by performance, as its authors
// advise.
async function lighthouseMobile(browser) {
  const { default: lighthouse } = await import(
    createRequire(join(resolve(modules), 'node_modules', '_')).resolve('lighthouse'));
  const server = await serve(site);
  const port = Number(new URL(browser.wsEndpoint()).port);
  const runs = [];
  try {
    for (let run = 0; run < 3; run += 1) {
      const result = await lighthouse(`${server.origin}/?program=arith`, {
        port, output: 'json', logLevel: 'error', onlyCategories: ['performance', 'accessibility', 'best-practices'],
        formFactor: 'mobile',
      });
      runs.push(result.lhr);
    }
  } finally {
    server.stop();
  }
  const score = (lhr, name) => Math.round(lhr.categories[name].score * 100);
  console.log(`     lighthouse mobile, three runs: performance ${runs.map((lhr) => score(lhr, 'performance')).join(', ')}`);
  const lhr = [...runs].sort((a, b) => score(a, 'performance') - score(b, 'performance'))[1];
  const scores = Object.fromEntries(Object.keys(lhr.categories).map((name) => [name, score(lhr, name)]));
  const audits = lhr.audits;
  const failing = Object.values(lhr.categories).flatMap((category) => category.auditRefs)
    .filter((ref) => ref.weight > 0 && audits[ref.id].score !== null && audits[ref.id].score < 1)
    .map((ref) => `${ref.id} ${audits[ref.id].score}: ${audits[ref.id].displayValue ?? ''}`);
  console.log(`     lighthouse mobile, the median run: ${JSON.stringify(scores)}, FCP ${audits['first-contentful-paint'].displayValue},` +
    ` LCP ${audits['largest-contentful-paint'].displayValue}, TBT ${audits['total-blocking-time'].displayValue}`);
  if (failing.length > 0) console.log(`     below full marks: ${failing.join('; ')}`);
  check(`lighthouse mobile: performance ${scores.performance} (>= 95), accessibility ${scores.accessibility} (100),` +
    ` best practices ${scores['best-practices']} (100)`,
    scores.performance >= 95 && scores.accessibility === 100 && scores['best-practices'] === 100 ? [] : ['below the mark']);
}

const { browser, close } = await launch(modules, chromium);
try {
  await slowNetwork(browser);
  await keyToPaint(browser);
  await lighthouseMobile(browser);
} catch (error) {
  check('the timing run', [String(error?.stack ?? error)]);
} finally {
  await close();
}
finish('timing');
