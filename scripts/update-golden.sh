#!/usr/bin/env bash
# Writes the determinism fingerprints anew, of the fixed seeded run (tests/app/soak/determinism.golden) and
# of the other seeds' shorter runs (tests/app/soak/seeds.golden), after a change of the game's behaviour
# that is meant. Review and commit the file with the change.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-default}
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j"${DEADLANE_JOBS:-6}" --target app_soak_tests deadlane
DEADLANE_UPDATE_GOLDEN=1 "build/$preset/tests/app/soak/app_soak_tests" \
  --gtest_filter='Determinism.TwoRunsInOneProcessGiveTheSameStateLines:Determinism.OtherSeedsPlayAsPinned'
cat tests/app/soak/determinism.golden tests/app/soak/seeds.golden
