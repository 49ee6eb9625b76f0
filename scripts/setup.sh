#!/usr/bin/env bash
# Installs the Debian packages the game needs, if any are missing, then configures the build.
# Usage: scripts/setup.sh [PRESET]   (PRESET: debug, release or asan; default release)
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/need.sh g++ cmake make pkg-config \
  libsdl2-dev libsdl2-image-dev libfreetype-dev \
  nlohmann-json3-dev libgtest-dev libbenchmark-dev libtweeny-dev \
  xvfb xauth \
  clang-14 libc++-14-dev libc++abi-14-dev clang-format

preset="${1:-release}"
extra=()
if [ "$preset" != "release" ] || [ "${CI:-}" = "true" ]; then extra+=(-DSPUD_WERROR=ON); fi
cmake --preset "$preset" "${extra[@]}" >/dev/null
