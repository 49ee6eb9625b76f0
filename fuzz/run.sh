#!/usr/bin/env bash
# Fuzzes one built target for SECONDS seconds, starting from the seeds of its reader, which are
# the project's real files where there are some (taken from where they are, never copied into
# the repository) and else fuzz/seeds/NAME/. The corpus that grows, crash inputs and the
# targets' temporary files stay under WORKDIR (in the build folder).
# Usage: fuzz/run.sh BINARY SECONDS WORKDIR [LIBFUZZER OPTION...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
binary="$1" seconds="$2" work="$3"
shift 3
target="$(basename "$binary")"
name="${target%_fuzz}"

seeds=()
case "$name" in
  scene*) for f in "$root"/assets/scenes/*.json; do
            [ "$(basename "$f")" = build.json ] || seeds+=("$f")
          done ;;
  build_list) seeds=("$root/assets/scenes/build.json") ;;
  script) seeds=("$root"/tests/scripts/*.txt) ;;
  *) [ -d "$root/fuzz/seeds/$name" ] && seeds=("$root/fuzz/seeds/$name"/*) ;;
esac

corpus="$work/corpus/$name"
artifacts="$work/artifacts/$name"
tmp="$work/tmp/$name"
rm -rf "$tmp"
mkdir -p "$corpus" "$artifacts" "$tmp"
if ((${#seeds[@]})); then cp -f "${seeds[@]}" "$corpus/"; fi

echo "fuzzing $target for ${seconds}s from ${#seeds[@]} seed(s); corpus $corpus" >&2
status=0
TMPDIR="$tmp" UBSAN_OPTIONS="print_stacktrace=1:${UBSAN_OPTIONS:-}" \
  "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$artifacts/" "$@" "$corpus" || status=$?
rm -rf "$tmp"
if [ "$status" -ne 0 ]; then
  echo "fuzz: $target failed (exit $status); the input that did it is in $artifacts/" >&2
fi
exit "$status"
