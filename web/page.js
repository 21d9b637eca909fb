// The page's entry: the choice of program, or one program's run, whose files load only
// then. For tests and embedding: body[data-state] is loading, choosing, running,
// waiting (the program waits for a key and the screen shows everything it wrote),
// ended (the run is over; body[data-outcome] is end, break or error) or failed.
// window.programScreen() gives the 25 rows and the cursor as the terminal shows them.
const PROGRAMS = ['arith', 'eisentest'];

const body = document.body;
const $ = (id) => document.getElementById(id);

function choose(note) {
  document.documentElement.dataset.view = 'choose';
  if (note) {
    $('chooser-note').textContent = note;
    $('chooser-note').hidden = false;
  }
  body.dataset.state = 'choosing';
}

function fail(text) {
  body.dataset.state = 'failed';
  $('status').textContent = '';
  $('load-error').textContent = text;
  $('load-error').hidden = false;
}

// Served pages keep working offline once visited; a page opened from a file has no worker.
function keepForOffline() {
  if (!('serviceWorker' in navigator) || !location.protocol.startsWith('http')) return;
  navigator.serviceWorker.register('service-worker.js').catch(() => {
    // Without the worker the page still works online.
  });
}

async function start() {
  keepForOffline();
  const name = new URLSearchParams(location.search).get('program');
  if (name === null || !PROGRAMS.includes(name)) {
    choose(name === null ? '' : `Não há programa "${name}".`);
    return;
  }
  document.title = `${name} · Aritmética`;
  if (typeof WebAssembly !== 'object') {
    fail('Este navegador não roda WebAssembly, de que os programas precisam. Use uma versão recente do Chrome, Edge, Firefox ou Safari.');
    return;
  }
  let view;
  try {
    view = await import('run-view');
  } catch (failure) {
    fail(`A página não pôde carregar seus arquivos (${failure.message}). Verifique a conexão e recarregue a página.`);
    return;
  }
  try {
    await view.startProgram(name);
  } catch (failure) {
    fail(`A página não pôde carregar ${failure.message}. Verifique a conexão e recarregue a página.`);
  }
}

start();
