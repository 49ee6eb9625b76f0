#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors (the desktop game and
# the browser game) and runs the whole test suite through ctest, the browser test included,
# then the fuzz targets for a short while each, and the monkey under the sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh debug
jobs=$(nproc); [ "$jobs" -gt 8 ] && jobs=8
cmake --build --preset debug -j "$jobs"
scripts/web.sh
SPUD_WEB_REQUIRED=1 ctest --preset debug -j "$jobs"
scripts/fuzz.sh build && ctest --preset fuzz  # each fuzz target fuzzed for 20 s (docs/fuzzing.md)
# The monkey over every scene of the build in the address and undefined-behaviour sanitizers' build.
cmake --preset asan -DSPUD_WERROR=ON >/dev/null
cmake --build --preset asan -j "$jobs" --target spudworks spud_tests
ctest --preset asan -R Monkey -j "$jobs"
