#!/usr/bin/env bash
# Builds the release game and the window benchmarks, then runs one under a virtual X server
# with a 1920x1080 screen (Mesa's software GL).
# Usage: bench/window/run.sh startup | memory [CYCLES] | drawing
set -euo pipefail
cd "$(dirname "$0")/../.."
case "${1:-}" in
  startup | memory) target=spud_bench_window ;;
  drawing) target=spud_bench_drawing ;;
  *)
    echo "usage: bench/window/run.sh startup | memory [CYCLES] | drawing" >&2
    exit 2
    ;;
esac
scripts/setup.sh release
cmake --build --preset release -j "$(nproc)" --target "$target" >/dev/null
args=("$@")
if [ "$1" = drawing ]; then args=(); fi
exec xvfb-run -a -s "-screen 0 1920x1080x24" "build/release/bench/$target" "${args[@]}"
