#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors and runs the whole
# test suite through ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh debug
jobs=$(nproc); [ "$jobs" -gt 8 ] && jobs=8
cmake --build --preset debug -j "$jobs"
ctest --preset debug -j "$jobs"
