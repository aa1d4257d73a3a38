#!/usr/bin/env bash
# Installs what is missing, builds from nothing and runs the whole test suite: the normal build, then the
# address and undefined-behaviour sanitizer build. DEADLANE_LONG_TESTS=1 adds the long soak and fuzz runs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)

echo "== format check"
scripts/check-format.sh

for preset in default asan; do
  echo "== $preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j"$jobs"
  if [ "$preset" = default ]; then
    # the includes as the compiler resolved them, from this build's dependency files
    echo "== layer check"
    scripts/check-layers.py --build build/default
    echo "== clang-tidy"
    scripts/tidy.py --build build/default --jobs "$jobs"
  fi
  echo "== $preset tests"
  ctest --preset "$preset" -j"$jobs"
done

# One game on every processor: the headless game built for arm64 (run under qemu-user) and with clang
# plays the pinned runs as this build does. DEADLANE_CROSS_CHECK=0 skips it.
if [ "${DEADLANE_CROSS_CHECK:-1}" = "1" ]; then
  echo "== cross-check"
  DEADLANE_JOBS=$jobs scripts/cross-check.sh
fi

# The browser build (emscripten) and its tests under node and in Chromium. DEADLANE_WEB_TESTS=0 skips them.
if [ "${DEADLANE_WEB_TESTS:-1}" = "1" ]; then
  echo "== web"
  scripts/web-test.sh
fi

if [ "${DEADLANE_LONG_TESTS:-0}" = "1" ]; then
  echo "== fuzzing"
  scripts/fuzz.sh "${DEADLANE_FUZZ_SECONDS:-60}"
fi
