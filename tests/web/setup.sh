# Run by ./test's web-build step, sourced by benchmark/run and tools/web-screenshot, from the top of the tree:
# installs the browsers (Debian's own: npm downloads none), builds the site and installs
# puppeteer-core and Lighthouse as locked. Sets chromium and npm_dir.
source tools/packages.sh
# The page's sessions run in Chromium, Firefox ESR and WebKitGTK, Safari's engine, in a
# virtual display.
ensure_tools web browser
chromium=$(command -v chromium)

web/build | sed 's/^/web: /'

npm_dir=build-wasm/test-npm
mkdir -p "$npm_dir"
# npm ci starts from nothing each time; skip it while the lock is the one installed.
if ! cmp -s tests/web/package-lock.json "$npm_dir/installed-lock.json"; then
  cp tests/web/package.json tests/web/package-lock.json "$npm_dir/"
  if ! (cd "$npm_dir" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error >/dev/null); then
    echo "web: npm ci failed: the npm registry must be reachable (npm config get registry: $(npm config get registry))" >&2
    exit 1
  fi
  cp tests/web/package-lock.json "$npm_dir/installed-lock.json"
fi
