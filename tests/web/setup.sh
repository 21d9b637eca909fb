# Sourced by tests/web/run.sh and tools/web-screenshot, from the top of the tree: builds
# the site and installs puppeteer-core and Lighthouse as locked (no browser download:
# they drive Debian's chromium). Sets chromium and npm_dir.
chromium=$(command -v chromium || true)
if [ -z "$chromium" ]; then
  echo "web: no chromium on PATH (Debian's package chromium)" >&2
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
