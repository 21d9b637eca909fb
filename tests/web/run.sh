#!/usr/bin/env bash
# The browser page end to end: builds the site (web/build), types whole sessions on
# the page in Chromium, Firefox ESR and WebKitGTK, served and from file://, held cell
# for cell to in-process runs, then checks the page as its users meet it (fit, copy and
# paste, keyboard-only, touch, screen reader, the one-file page, offline, load failures),
# on phones (on-screen keyboards' event orders, the field in sight with the keyboard up,
# touch targets), and what it asks of the network and the first frame. Load times and
# key to paint are the benchmark's (benchmark/run), not gates here.
# Usage: tests/web/run.sh <session_rows binary>
set -euo pipefail
cd "$(dirname "$0")/../.."
rows_tool=$(realpath "${1:?usage: tests/web/run.sh <session_rows binary>}")
trap 'status=$?; [ "$status" -eq 0 ] && echo "web: PASSED" || echo "web: FAILED (see above)" >&2' EXIT
# A failed build stops here, so no test ever runs on an older site.
source tests/web/setup.sh
status=0
# Debian 12's node is 18: no call newer than that in the tests or the page.
node tests/web/node18_apis.mjs tests/web/*.mjs web/*.js benchmark/*.mjs || status=1
single=build-wasm/single/aritmetica.html
for engine in chromium firefox webkit; do
  node tests/web/browser_test.mjs build-wasm/site "$npm_dir" "$chromium" "$rows_tool" "$engine" || status=1
  node tests/web/browser_test.mjs build-wasm/site "$npm_dir" "$chromium" "$rows_tool" "$engine" "$single" || status=1
done
node tests/web/page_test.mjs build-wasm/site "$single" "$npm_dir" "$chromium" "$rows_tool" || status=1
node tests/web/phone_test.mjs build-wasm/site "$npm_dir" "$chromium" "$rows_tool" || status=1
node tests/web/load_test.mjs build-wasm/site "$npm_dir" "$chromium" || status=1
exit "$status"
