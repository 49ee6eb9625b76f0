#!/usr/bin/env bash
# Builds the browser game with Debian's emscripten into build/web/site, one folder of static
# files: the SDL2 family is built from Debian's own sources once per machine and kept outside
# the clone (scripts/web-deps.sh), so later builds take seconds.
# Usage: scripts/web.sh           build
#        scripts/web.sh serve [PORT]   build, then serve it on 127.0.0.1 (default port 8080)
#        scripts/web.sh bench     build the game and the bare baseline page, then benchmark both
set -euo pipefail
cd "$(dirname "$0")/.."

mode="${1:-build}"
case "$mode" in
  build | serve | bench) ;;
  *)
    echo "usage: scripts/web.sh [build | serve [PORT] | bench]" >&2
    exit 2
    ;;
esac

scripts/need.sh emscripten nodejs cmake make
prefix="$(scripts/web-deps.sh)"
# The environment the libraries were built in (emcc's node modules, emscripten's cache).
# shellcheck disable=SC1091
source "$prefix/web-env.sh"
export SPUD_WEB_DEPS="$prefix"

jobs="${SPUD_JOBS:-$(nproc)}"; [ "$jobs" -gt 8 ] && jobs=8
extra=()
if [ "${CI:-}" = "true" ]; then extra+=(-DSPUD_WERROR=ON); fi
# SPUD_WEB_PROFILING=1 keeps the functions' names in the code, for a DevTools CPU profile
# (bench/web/first_frame_profile.mjs); a build without it drops them again.
extra+=("-DSPUD_WEB_PROFILING=$([ "${SPUD_WEB_PROFILING:-}" = 1 ] && echo ON || echo OFF)")
# CMake keeps where it found the libraries: a new prefix (other versions or build options of
# the libraries) configures afresh, so that nothing is still taken from the old one.
seen=build/web/.web-deps-prefix
if [ -f build/web/CMakeCache.txt ] && [ "$(cat "$seen" 2>/dev/null)" != "$prefix" ]; then
  rm -f build/web/CMakeCache.txt
fi
emcmake cmake --preset web "${extra[@]}" >/dev/null
echo "$prefix" >"$seen"
cmake --build --preset web -j "$jobs" --target spudworks
echo "The browser game is in build/web/site" >&2

case "$mode" in
  serve)
    exec node web/serve.mjs build/web/site "${2:-8080}"
    ;;
  bench)
    cmake --build --preset web -j "$jobs" --target spud_bare_page
    tests/web/npm.sh
    exec node bench/web/web_bench.mjs build/web/site build/web/bare
    ;;
esac
