#!/usr/bin/env bash
# Builds the fuzz targets with clang in build/fuzz and runs each one for a bounded time.
#   scripts/fuzz.sh [SECONDS]    seconds per target (default 60, or $DEADLANE_FUZZ_SECONDS)
# The seeds in fuzz/corpus/<target> stay as they are; what the fuzzer finds new goes to
# build/fuzz/corpus/<target>, and an input that breaks a reader to build/fuzz/findings/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-${DEADLANE_FUZZ_SECONDS:-60}}

cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DDEADLANE_FUZZ=ON -DDEADLANE_BUILD_TESTS=OFF -DDEADLANE_BUILD_BENCH=OFF -DDEADLANE_FRONTEND=OFF >/dev/null
cmake --build build/fuzz -j"$(nproc)" --target settings_fuzz input_fuzz settings_file_fuzz input_file_fuzz

status=0
for target in settings input settings_file input_file; do
  seeds=${target%_file}  # a file target starts from its reader's seeds and words
  corpus=build/fuzz/corpus/$target
  findings=build/fuzz/findings/$target
  mkdir -p "$corpus" "$findings"
  echo "== ${target}_fuzz for ${seconds} s"
  if ! build/fuzz/fuzz/${target}_fuzz -max_total_time="$seconds" -max_len=4096 -timeout=10 \
      -dict=fuzz/$seeds.dict -artifact_prefix="$findings/" -print_final_stats=1 \
      "$corpus" "fuzz/corpus/$seeds"; then
    echo "${target}_fuzz found a failing input in $findings" >&2
    status=1
  fi
done
exit $status
