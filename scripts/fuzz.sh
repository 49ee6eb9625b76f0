#!/usr/bin/env bash
# Builds the fuzz targets (the fuzz preset: clang-14 with libFuzzer, address and
# undefined-behaviour sanitizers) and fuzzes one of them, or each in turn, for SECONDS seconds
# (default 30); `build` only builds them. See docs/fuzzing.md.
# Usage: scripts/fuzz.sh [TARGET|all|build] [SECONDS]   (TARGET: consent, script, build_list, ...)
set -euo pipefail
cd "$(dirname "$0")/.."
target="${1:-all}"
seconds="${2:-30}"

# libFuzzer and the sanitizers' run-time come with Debian's compiler-rt package.
scripts/need.sh clang-14 libclang-rt-14-dev cmake make pkg-config \
  libsdl2-dev libsdl2-image-dev libfreetype-dev nlohmann-json3-dev
jobs=$(nproc); [ "$jobs" -gt 8 ] && jobs=8
cmake --preset fuzz -DSPUD_WERROR=ON >/dev/null
cmake --build --preset fuzz -j "$jobs"
if [ "$target" = build ]; then exit 0; fi

bin=build/fuzz/fuzz
if [ "$target" = all ]; then
  targets=()
  for f in fuzz/*_fuzz.cpp; do targets+=("$(basename "$f" .cpp)"); done
else
  targets=("${target%_fuzz}_fuzz")
  [ -x "$bin/${targets[0]}" ] || { echo "fuzz: no target \"$target\" (fuzz/*_fuzz.cpp)" >&2; exit 2; }
fi
failed=()
for t in "${targets[@]}"; do
  fuzz/run.sh "$bin/$t" "$seconds" build/fuzz/fuzz/work || failed+=("$t")
done
if ((${#failed[@]})); then
  echo "fuzz: failed: ${failed[*]}" >&2
  exit 1
fi
echo "fuzz: ${#targets[@]} target(s) ran ${seconds}s each without a failure"
