// The browsers on the built page, served by the site's own server on a free
// loopback port. Shared by the browser tests, the benchmark and the screenshot tool.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { createInterface } from 'node:readline';
import { launchWebKit } from './webdriver.mjs';

const SERVER = fileURLToPath(new URL('../../web/serve.py', import.meta.url));

// The site's own server (precompressed files, cache headers), on a free loopback port;
// it stops by itself after 10 idle minutes or 20000 connections. `extra` adds options.
export function serve(site, extra = []) {
  const child = spawn('python3', [SERVER, '--port', '0', '--idle-exit', '600', '--max-connections', '20000', ...extra, resolve(site)],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolvePort, reject) => {
    child.on('error', reject);
    child.on('exit', (code) => reject(new Error(`the static server stopped (${code})`)));
    createInterface({ input: child.stdout }).once('line', (line) => {
      resolvePort({ origin: `http://127.0.0.1:${Number(line)}`, stop: () => child.kill('SIGTERM') });
    });
  });
}

const puppeteerIn = (modules) => createRequire(join(resolve(modules), 'node_modules', '_'))('puppeteer-core');

export async function launch(modules, chromium) {
  const puppeteer = puppeteerIn(modules);
  const profile = mkdtempSync(join(tmpdir(), 'web-test-profile-'));
  const args = [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`,
  ];
  // Chromium refuses to start as root with its sandbox on.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args });
  const close = async () => {
    await browser.close();
    rmSync(profile, { recursive: true, force: true });
  };
  return { browser, close };
}

// The engines the page's sessions run in: Chromium, Firefox ESR over WebDriver BiDi
// (Debian's firefox-esr) and WebKitGTK, Safari's engine, through its WebDriver server.
export const ENGINES = ['chromium', 'firefox', 'webkit'];

export async function launchEngine(engine, modules, chromium) {
  if (engine === 'chromium') return launch(modules, chromium);
  if (engine === 'webkit') return launchWebKit();
  if (engine !== 'firefox') throw new Error(`no engine ${engine}`);
  const browser = await puppeteerIn(modules).launch({ browser: 'firefox', executablePath: '/usr/bin/firefox-esr', headless: true });
  return { browser, close: () => browser.close() };
}

// Resolves once the page shows one of `states` in body[data-state].
// A poll can land between two documents, before the next one has a body.
export function waitForState(page, states, timeout = 30000) {
  return page.waitForFunction((wanted) => wanted.includes(document.body?.dataset.state), { timeout, polling: 'raf' },
    states);
}
