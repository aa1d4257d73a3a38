#!/usr/bin/env bash
# The browser build's tests: the unit suites built with emscripten and run under node, then the
# end-to-end test of the page in the system's Chromium and Firefox ESR (screenshots and the console logs
# go to build/web/e2e; DEADLANE_E2E_BROWSERS=chromium leaves Firefox out). The libraries come from build/web-deps (built once, see scripts/web-deps.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
jobs=$(nproc)

scripts/web-deps.sh
echo "== web build"
cmake --preset web -DDEADLANE_BUILD_TESTS=ON >/dev/null
cmake --build --preset web -j"$jobs"
echo "== web unit tests (node)"
ctest --preset web -j"$jobs"

echo "== web end-to-end test (Chromium, Firefox)"
e2e=build/web-e2e
mkdir -p "$e2e"
cp tests/web/package.json tests/web/package-lock.json "$e2e/"
if [ ! -d "$e2e/node_modules/puppeteer-core" ] || ! cmp -s tests/web/package-lock.json "$e2e/.installed-lock"; then
  # puppeteer-core never downloads a browser; the test uses the system's Chromium
  (cd "$e2e" && npm ci --no-audit --no-fund --loglevel=error)
  cp tests/web/package-lock.json "$e2e/.installed-lock"
fi
run=(node tests/web/e2e.js build/web/site build/web/e2e)
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  # Firefox draws WebGL2 only in a window: it gets an X server of its own
  run=(xvfb-run -a -s "-screen 0 1280x1024x24" "${run[@]}")
fi
NODE_PATH="$PWD/$e2e/node_modules" "${run[@]}"
