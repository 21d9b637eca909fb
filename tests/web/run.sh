#!/usr/bin/env bash
# The browser page end to end: builds the site (./build-web), types whole sessions on
# the page in headless Chromium, held cell for cell to in-process runs, then checks the
# page as its users meet it (fit, copy and paste, keyboard-only, touch, screen reader,
# the one-file page, offline, load failures), and last what it costs a user: load times
# over a throttled network, key to paint against a bare xterm.js page, Lighthouse.
# Usage: tests/web/run.sh <session_rows binary>
set -euo pipefail
cd "$(dirname "$0")/../.."
rows_tool=$(realpath "${1:?usage: tests/web/run.sh <session_rows binary>}")
trap 'status=$?; [ "$status" -eq 0 ] && echo "web: PASSED" || echo "web: FAILED (see above)" >&2' EXIT
# A failed build stops here, so no test ever runs on an older site.
source tests/web/setup.sh
status=0
node tests/web/browser_test.mjs build-wasm/site "$npm_dir" "$chromium" "$rows_tool" || status=1
node tests/web/page_test.mjs build-wasm/site build-wasm/single/aritmetica.html "$npm_dir" "$chromium" "$rows_tool" || status=1
node tests/web/timing.mjs build-wasm/site "$npm_dir" "$chromium" || status=1
exit "$status"
