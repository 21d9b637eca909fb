// WebKitGTK, the engine of Safari, driven through its WebDriver server (Debian's
// webkit2gtk-driver) in a virtual X display. Each page is a session of its own, with
// the few calls of a puppeteer page the session tests use.
import { spawn } from 'node:child_process';
import { createServer } from 'node:net';
import { createInterface } from 'node:readline';

const MINIBROWSER = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
// WebDriver's codes for the named keys puppeteer takes.
const KEYS = {
  Enter: '\uE007', Escape: '\uE00C', Backspace: '\uE003', Tab: '\uE004', ArrowLeft: '\uE012', ArrowUp: '\uE013',
  ArrowRight: '\uE014', ArrowDown: '\uE015', F1: '\uE031', F6: '\uE036', Control: '\uE009', Alt: '\uE00A',
  Shift: '\uE008', Insert: '\uE016',
};
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// A virtual display, which Xvfb names once it is up. Its number is drawn at random, and
// drawn again when it is taken: Xvfb takes a display lock for stale when the process that
// holds it is in another PID namespace, as every step of ./test is.
function startDisplay(tries = 20) {
  const number = 100 + Math.floor(Math.random() * 30000);
  const child = spawn('Xvfb', [`:${number}`, '-displayfd', '1', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
    { stdio: ['ignore', 'pipe', 'ignore'] });
  return new Promise((resolve, reject) => {
    let up = false;
    child.on('error', reject);
    child.on('exit', (code) => {
      if (up) return;  // stopped after its run
      if (tries > 1) resolve(startDisplay(tries - 1));
      else reject(new Error(`Xvfb stopped (${code})`));
    });
    createInterface({ input: child.stdout }).once('line', (line) => {
      up = true;
      resolve({ child, name: `:${line.trim()}` });
    });
  });
}

function stopped(child) {
  if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
  return new Promise((resolve) => {
    const kill = setTimeout(() => child.kill('SIGKILL'), 5000);
    child.once('exit', () => {
      clearTimeout(kill);
      resolve();
    });
    child.kill('SIGTERM');
  });
}

// The page's side of a call: a function and its arguments, the answer by the callback.
const wrap = (fn) => `const done = arguments[arguments.length - 1];
Promise.resolve().then(() => (${fn}).apply(null, Array.prototype.slice.call(arguments, 0, -1)))
  .then((value) => done({ value }), (error) => done({ error: String(error) + ' ' + (error && error.stack || '') }));`;

class Page {
  constructor(driver, id) {
    this.driver = driver;
    this.id = id;
    const actions = (steps) => this.call('POST', 'actions', { actions: [{ type: 'key', id: 'keyboard', actions: steps }] });
    const code = (key) => KEYS[key] ?? key;
    this.keyboard = {
      type: (text) => actions([...text].flatMap((c) => [{ type: 'keyDown', value: c }, { type: 'keyUp', value: c }])),
      press: (key) => actions([{ type: 'keyDown', value: code(key) }, { type: 'keyUp', value: code(key) }]),
      down: (key) => actions([{ type: 'keyDown', value: code(key) }]),
      up: (key) => actions([{ type: 'keyUp', value: code(key) }]),
    };
  }

  call(method, path, body) { return this.driver(method, `/session/${this.id}/${path}`, body); }

  // Listening to the page's requests and messages needs more than WebDriver gives.
  on() {}

  async setViewport({ width, height }) { await this.call('POST', 'window/rect', { width, height }); }

  async goto(url) { await this.call('POST', 'url', { url }); }

  async evaluate(fn, ...args) {
    const answer = await this.call('POST', 'execute/async', { script: wrap(fn), args });
    if (answer.error) throw new Error(`in the page: ${answer.error}`);
    return answer.value;
  }

  async waitForFunction(fn, { timeout = 30000 } = {}, ...args) {
    const end = Date.now() + timeout;
    for (;;) {
      try {
        if (await this.evaluate(fn, ...args)) return;
      } catch (error) {
        // A link just clicked can take the document away under a poll; poll the next one.
        if (error.code !== 'no such frame') throw error;
      }
      if (Date.now() > end) throw new Error(`waiting for ${fn} timed out after ${timeout} ms`);
      await sleep(30);
    }
  }

  $eval(selector, fn) {
    return this.evaluate(`(selector) => (${fn})(document.querySelector(selector))`, selector);
  }

  $$eval(selector, fn) {
    return this.evaluate(`(selector) => (${fn})(Array.from(document.querySelectorAll(selector)))`, selector);
  }

  async click(selector) {
    const found = await this.call('POST', 'element', { using: 'css selector', value: selector });
    await this.call('POST', `element/${Object.values(found)[0]}/click`, {});
  }

  async close() { await this.driver('DELETE', `/session/${this.id}`); }
}

export async function launchWebKit() {
  const display = await startDisplay();
  const port = await freePort();
  const server = spawn('WebKitWebDriver', [`--port=${port}`],
    { env: { ...process.env, DISPLAY: display.name }, stdio: ['ignore', 'ignore', 'inherit'] });
  const driver = async (method, path, body) => {
    const response = await fetch(`http://127.0.0.1:${port}${path}`,
      { method, headers: { 'content-type': 'application/json' }, body: body ? JSON.stringify(body) : undefined });
    const answer = await response.json();
    if (!response.ok) {
      throw Object.assign(new Error(`WebDriver ${method} ${path}: ${JSON.stringify(answer.value)}`),
        { code: answer.value?.error });
    }
    return answer.value;
  };
  for (let tries = 0; ; tries++) {
    try {
      if ((await driver('GET', '/status')).ready !== undefined) break;
    } catch (error) {
      if (tries > 200) throw new Error(`WebKitWebDriver did not answer: ${error.message}`);
      await sleep(50);
    }
  }
  const browser = {
    async newPage() {
      const { sessionId } = await driver('POST', '/session', {
        capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary: MINIBROWSER, args: ['--automation'] } } },
      });
      return new Page(driver, sessionId);
    },
  };
  // Ended and waited for, so that nothing of the run outlives it.
  const close = async () => {
    await Promise.all([server, display.child].map(stopped));
  };
  return { browser, close };
}
