#!/usr/bin/env bash
# The browser page end to end: builds the site (./build-web), installs puppeteer-core as
# locked (no browser download: it drives Debian's chromium) and types whole sessions on
# the page in headless Chromium, held cell for cell to in-process runs.
# Usage: tests/web/run.sh <session_rows binary>
set -euo pipefail
cd "$(dirname "$0")/../.."
rows_tool=$(realpath "${1:?usage: tests/web/run.sh <session_rows binary>}")

chromium=$(command -v chromium || true)
if [ -z "$chromium" ]; then
  echo "web: FAILED: no chromium on PATH (Debian's package chromium)" >&2
  exit 1
fi

./build-web | sed 's/^/web: /'

npm_dir=build-wasm/test-npm
mkdir -p "$npm_dir"
# npm ci starts from nothing each time; skip it while the lock is the one installed.
if ! cmp -s tests/web/package-lock.json "$npm_dir/installed-lock.json"; then
  cp tests/web/package.json tests/web/package-lock.json "$npm_dir/"
  (cd "$npm_dir" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error >/dev/null)
  cp tests/web/package-lock.json "$npm_dir/installed-lock.json"
fi

if node tests/web/browser_test.mjs build-wasm/site "$npm_dir" "$chromium" "$rows_tool"; then
  echo "web: PASSED"
else
  echo "web: FAILED (see above)" >&2
  exit 1
fi
