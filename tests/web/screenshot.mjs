// The page with the arith menu, as a PNG for the docs.
// Usage: node screenshot.mjs <site> <npm folder with puppeteer-core> <chromium> <png>
import { launch, serve, waitForState } from './browser.mjs';

const [site, modules, chromium, out] = process.argv.slice(2);
const server = await serve(site);
const { browser, close } = await launch(modules, chromium);
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1000, height: 720 });
  // A steady cursor, so the picture does not depend on the moment it is taken.
  await page.emulateMediaFeatures([{ name: 'prefers-reduced-motion', value: 'reduce' }]);
  await page.goto(`${server.origin}/index.html?program=arith`);
  await waitForState(page, ['waiting']);
  await page.screenshot({ path: out });
} finally {
  await close();
  server.stop();
}
