// Prints, as JSON, each program's first screen: the bytes its module writes before it
// first waits for a key, from the built parts. The page paints them while the module
// still loads, so the menu does not wait for the program's code; the program's own first
// frame then paints the same cells again.
//   node web/first_frames.mjs <parts folder>
import { readdirSync, readFileSync } from 'node:fs';
import { resolve } from 'node:path';

const parts = resolve(process.argv[2]);
// The modules are built for the web, which they take this for.
globalThis.window ??= globalThis;

async function firstFrame(name) {
  const { default: createProgram } = await import(`${parts}/${name}-program.js`);
  const writes = [];
  let waited;
  const waiting = new Promise((resolveWait) => { waited = resolveWait; });
  const page = {
    write: (bytes) => writes.push(Buffer.from(bytes)),
    takeInput: () => 0,
    // The first key wait: the first screen is complete. A timed wait would be a pause
    // inside it, which a first screen has no reason for.
    waitInput: (timeoutMs) => {
      if (timeoutMs >= 0) throw new Error(`${name} pauses before its first screen`);
      waited();
      return new Promise(() => {});
    },
  };
  const module = await createProgram({
    page, wasmBinary: readFileSync(`${parts}/${name}-program.wasm`), locateFile: (path) => path,
  });
  const outcome = module.ccall('run_program', 'number', ['string'], [name], { async: true });
  const ended = await Promise.race([waiting.then(() => false), outcome.then(() => true)]);
  if (ended || writes.length === 0) throw new Error(`${name} wrote no first screen before ending`);
  return new TextDecoder('utf-8', { fatal: true }).decode(Buffer.concat(writes));
}

// Every program whose module the parts hold.
const programs = readdirSync(parts).map((file) => /^(\w+)-program\.wasm$/.exec(file)?.[1]).filter(Boolean);
if (programs.length === 0) throw new Error(`no program's module in ${parts}`);
const frames = {};
for (const name of programs.sort()) frames[name] = await firstFrame(name);
process.stdout.write(JSON.stringify(frames) + '\n');
// The programs stay suspended at their key wait.
process.exit(0);
