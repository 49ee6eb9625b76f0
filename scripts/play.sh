#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it in its window.
# Extra arguments go to the game (try --help).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh release
jobs=$(nproc); [ "$jobs" -gt 8 ] && jobs=8
cmake --build --preset release -j "$jobs" --target spudworks
exec build/release/spudworks "$@"
