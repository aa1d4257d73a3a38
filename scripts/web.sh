#!/usr/bin/env bash
# Builds the browser version and serves it on this machine: open the address it prints (on a phone in the
# same network, use this machine's address instead of 127.0.0.1). PORT picks the port (default 8000).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/web-deps.sh
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
jobs=$(nproc)
cmake --preset web -DDEADLANE_BUILD_TESTS=OFF >/dev/null
cmake --build --preset web -j"$jobs" --target deadlane_site
port=${PORT:-8000}
echo "Deadlane for the browser: http://127.0.0.1:$port/  (Ctrl+C stops the server)"
# the build's gzip copies to browsers that take them
exec python3 scripts/web-serve.py build/web/site --port "$port" --bind "${BIND:-127.0.0.1}"
